#include "app/PictureList.h"

#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "imaging/BmpFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace app {

namespace {

const char kGbk[] = "GBK";
constexpr int kSlotFieldBytes = 16;
const QByteArray kCrLf("\r\n");

std::optional<QByteArray> toGbk(const QString& text)
{
    QStringEncoder encoder(kGbk);
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString quoted(const QString& text)
{
    return QStringLiteral("“%1”").arg(text);
}

}  // namespace

int PictureRows::rowCount() const
{
    QMutexLocker l(&m_mutex);
    return int(m_rows.size());
}

int PictureRows::selectedRow() const
{
    QMutexLocker l(&m_mutex);
    return m_selected;
}

PictureRow PictureRows::row(int index) const
{
    QMutexLocker l(&m_mutex);
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : PictureRow();
}

void PictureRows::setRows(const QVector<PictureRow>& rows)
{
    QMutexLocker l(&m_mutex);
    m_rows = rows;
    m_selected = -1;
}

void PictureRows::append(const PictureRow& row)
{
    QMutexLocker l(&m_mutex);
    m_rows.append(row);
}

void PictureRows::removeAt(int index)
{
    QMutexLocker l(&m_mutex);
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    if (m_selected >= m_rows.size())
        m_selected = -1;
}

void PictureRows::select(int index)
{
    QMutexLocker l(&m_mutex);
    m_selected = index;
}

QVector<PictureRow> PictureRows::rows() const
{
    QMutexLocker l(&m_mutex);
    return m_rows;
}

qint64 slotNumberOf(const QString& slotText)
{
    int i = 0;
    const int n = int(slotText.size());
    while (i < n && (slotText[i] == QLatin1Char(' ') || (slotText[i] >= QLatin1Char('\t') && slotText[i] <= QLatin1Char('\r'))))
        ++i;
    bool negative = false;
    if (i < n && (slotText[i] == QLatin1Char('+') || slotText[i] == QLatin1Char('-')))
        negative = slotText[i++] == QLatin1Char('-');
    qint64 value = 0;
    constexpr qint64 kSaturated = qint64(1) << 40;  // far beyond any slot; no overflow
    for (; i < n && slotText[i] >= QLatin1Char('0') && slotText[i] <= QLatin1Char('9'); ++i)
        value = qMin(kSaturated, value * 10 + (slotText[i].unicode() - '0'));
    return negative ? -value : value;
}

ChosenPictures sortChosenPictures(const QStringList& files, int screenWidth, int screenHeight)
{
    ChosenPictures chosen;
    for (const QString& file : files) {
        const QString problem = imaging::pictureHeaderProblem(file, screenWidth, screenHeight);
        if (problem.isEmpty())
            chosen.accepted << file;
        else
            chosen.notAdded.append({file, problem});
    }
    return chosen;
}

QString notAddedText(const QVector<RefusedPicture>& notAdded, int screenWidth, int screenHeight)
{
    QString text = QStringLiteral("  有%1个文件未添加成功！  请添加分辨率为%2*%3的图片")
                       .arg(notAdded.size())
                       .arg(screenWidth)
                       .arg(screenHeight);
    // Files of one choice share a folder: the name tells them apart.
    for (const RefusedPicture& r : notAdded)
        text += QStringLiteral("\r\n%1：%2").arg(QFileInfo(r.path).fileName(), r.reason);
    return text;
}

QStringList choosePicturesToAdd(comm::LinkController& link, QObject* page)
{
    if (!link.checkPortOpen())
        return {};
    core::Prompts& prompts = link.prompts();
    prompts.message(core::BoxKind::Plain, page, QStringLiteral("可以一次框选多个文件"));
    const QStringList files = prompts.openFiles(page, QStringLiteral("bmp图片文件(*.bmp)"));
    const int w = link.m_screenWidth, h = link.m_screenHeight;
    const ChosenPictures chosen = sortChosenPictures(files, w, h);
    if (!chosen.notAdded.isEmpty())
        prompts.message(core::BoxKind::Plain, page, notAddedText(chosen.notAdded, w, h));
    return chosen.accepted;
}

bool checkRowSelected(core::Prompts& prompts, QObject* page, int selectedRow)
{
    if (selectedRow >= 0)
        return true;
    prompts.message(core::BoxKind::Plain, page, QStringLiteral("没有文件被选中！"));
    return false;
}

ListFilePaths listFilePathsFor(const QString& chosen)
{
    auto withSuffix = [&](QLatin1String suffix) {
        return chosen.endsWith(suffix, Qt::CaseSensitive) ? chosen : chosen + suffix;
    };
    return {withSuffix(QLatin1String(".kin")), withSuffix(QLatin1String(".txt"))};
}

EncodedList encodePictureList(const QVector<PictureRow>& rows)
{
    EncodedList e;
    e.table = *toGbk(QStringLiteral("图片位号        路径\r\n"));
    for (const PictureRow& row : rows) {
        for (const QString& text : {row.slotText, row.path}) {
            if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
                e.error = QStringLiteral("列表未保存：%1含有换行符，无法写成列表中的一行。").arg(quoted(text));
                return {QByteArray(), QByteArray(), e.error};
            }
        }
        const std::optional<QByteArray> slot = toGbk(row.slotText);
        const std::optional<QByteArray> path = toGbk(row.path);
        if (!slot || !path) {
            e.error = QStringLiteral("列表未保存：%1含有 GBK 编码无法表示的字符。")
                          .arg(quoted(slot ? row.path : row.slotText));
            return {QByteArray(), QByteArray(), e.error};
        }
        e.list += *slot + kCrLf + *path + kCrLf;
        e.table += slot->left(kSlotFieldBytes).leftJustified(kSlotFieldBytes, ' ') + *path + kCrLf;
    }
    return e;
}

bool savePictureList(const QString& chosen, const QVector<PictureRow>& rows, QString* error)
{
    const EncodedList e = encodePictureList(rows);
    if (!e.error.isEmpty()) {
        *error = e.error;
        return false;
    }
    const ListFilePaths paths = listFilePathsFor(chosen);
    for (const auto& [path, bytes] : {std::pair{paths.list, e.list}, std::pair{paths.table, e.table}}) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            *error = QStringLiteral("列表未保存：无法写入 %1（%2）").arg(path, file.errorString());
            return false;
        }
    }
    return true;
}

LoadedList decodePictureList(const QByteArray& bytes)
{
    LoadedList loaded;
    // Stateless: a lead byte cut off at the end of the file is an error too.
    QStringDecoder decoder(kGbk, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (!decoder.isValid() || decoder.hasError()) {
        loaded.error = QStringLiteral("加载文件失败！\r\n列表文件不是 GBK 编码的文本。");
        return loaded;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line, or an empty file
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i % 2 == 0) {
            loaded.rows.append({line, QString()});
        } else {
            loaded.rows.last().path = line;
            ++loaded.itemCount;
        }
    }
    return loaded;
}

LoadedList loadPictureList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadedList failed;
        failed.error = QStringLiteral("加载文件失败！");
        return failed;
    }
    return decodePictureList(file.readAll());
}

bool savePictureListAs(core::Prompts& prompts, QObject* mainWindow, const QVector<PictureRow>& rows)
{
    const QString chosen = prompts.saveFile(mainWindow, QStringLiteral("列表配置文件(*.*)"));
    if (chosen.isEmpty())
        return false;
    QString error;
    if (savePictureList(chosen, rows, &error))
        return true;
    prompts.message(core::BoxKind::Warning, nullptr, error);
    return false;
}

std::optional<LoadedList> loadPictureListFrom(core::Prompts& prompts, QObject* page)
{
    const QString path = prompts.openFile(page, QStringLiteral("列表配置文件(*.kin)"));
    const LoadedList loaded = path.isEmpty() ? LoadedList{{}, 0, QStringLiteral("加载文件失败！")} : loadPictureList(path);
    if (!loaded.error.isEmpty()) {
        prompts.message(core::BoxKind::Warning, nullptr, loaded.error);
        return std::nullopt;
    }
    return loaded;
}

}  // namespace app
