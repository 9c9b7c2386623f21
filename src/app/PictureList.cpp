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

std::optional<QByteArray> ToGbk(const QString& text)
{
    QStringEncoder encoder(kGbk);
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString Quoted(const QString& text)
{
    return QStringLiteral("“%1”").arg(text);
}

}  // namespace

int PictureRows::RowCount() const
{
    QMutexLocker l(&mutex_);
    return int(rows_.size());
}

int PictureRows::SelectedRow() const
{
    QMutexLocker l(&mutex_);
    return selected_;
}

PictureRow PictureRows::Row(int index) const
{
    QMutexLocker l(&mutex_);
    return index >= 0 && index < rows_.size() ? rows_.at(index) : PictureRow();
}

void PictureRows::SetRows(const QVector<PictureRow>& rows)
{
    QMutexLocker l(&mutex_);
    rows_ = rows;
    selected_ = -1;
}

void PictureRows::Append(const PictureRow& row)
{
    QMutexLocker l(&mutex_);
    rows_.append(row);
}

void PictureRows::RemoveAt(int index)
{
    QMutexLocker l(&mutex_);
    if (index < 0 || index >= rows_.size())
        return;
    rows_.removeAt(index);
    if (selected_ >= rows_.size())
        selected_ = -1;
}

void PictureRows::Select(int index)
{
    QMutexLocker l(&mutex_);
    selected_ = index;
}

QVector<PictureRow> PictureRows::Rows() const
{
    QMutexLocker l(&mutex_);
    return rows_;
}

qint64 SlotNumberOf(const QString& slotText)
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

ChosenPictures SortChosenPictures(const QStringList& files, int screenWidth, int screenHeight)
{
    ChosenPictures chosen;
    for (const QString& file : files) {
        const QString problem = imaging::PictureHeaderProblem(file, screenWidth, screenHeight);
        if (problem.isEmpty())
            chosen.accepted << file;
        else
            chosen.notAdded.append({file, problem});
    }
    return chosen;
}

QString NotAddedText(const QVector<RefusedPicture>& notAdded, int screenWidth, int screenHeight)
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

QStringList ChoosePicturesToAdd(comm::LinkController& link, QObject* page)
{
    if (!link.CheckPortOpen())
        return {};
    core::Prompts& prompts = link.Prompts();
    prompts.Message(core::BoxKind::Plain, page, QStringLiteral("可以一次框选多个文件"));
    const QStringList files = prompts.OpenFiles(page, QStringLiteral("bmp图片文件(*.bmp)"));
    const int w = link.m_nScreenWidth, h = link.m_nScreenHeight;
    const ChosenPictures chosen = SortChosenPictures(files, w, h);
    if (!chosen.notAdded.isEmpty())
        prompts.Message(core::BoxKind::Plain, page, NotAddedText(chosen.notAdded, w, h));
    return chosen.accepted;
}

bool CheckRowSelected(core::Prompts& prompts, QObject* page, int selectedRow)
{
    if (selectedRow >= 0)
        return true;
    prompts.Message(core::BoxKind::Plain, page, QStringLiteral("没有文件被选中！"));
    return false;
}

ListFilePaths ListFilePathsFor(const QString& chosen)
{
    auto withSuffix = [&](QLatin1String suffix) {
        return chosen.endsWith(suffix, Qt::CaseSensitive) ? chosen : chosen + suffix;
    };
    return {withSuffix(QLatin1String(".kin")), withSuffix(QLatin1String(".txt"))};
}

EncodedList EncodePictureList(const QVector<PictureRow>& rows)
{
    EncodedList e;
    e.table = *ToGbk(QStringLiteral("图片位号        路径\r\n"));
    for (const PictureRow& row : rows) {
        for (const QString& text : {row.slotText, row.path}) {
            if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
                e.error = QStringLiteral("列表未保存：%1含有换行符，无法写成列表中的一行。").arg(Quoted(text));
                return {QByteArray(), QByteArray(), e.error};
            }
        }
        const std::optional<QByteArray> slot = ToGbk(row.slotText);
        const std::optional<QByteArray> path = ToGbk(row.path);
        if (!slot || !path) {
            e.error = QStringLiteral("列表未保存：%1含有 GBK 编码无法表示的字符。")
                          .arg(Quoted(slot ? row.path : row.slotText));
            return {QByteArray(), QByteArray(), e.error};
        }
        e.list += *slot + kCrLf + *path + kCrLf;
        e.table += slot->left(kSlotFieldBytes).leftJustified(kSlotFieldBytes, ' ') + *path + kCrLf;
    }
    return e;
}

bool SavePictureList(const QString& chosen, const QVector<PictureRow>& rows, QString* error)
{
    const EncodedList e = EncodePictureList(rows);
    if (!e.error.isEmpty()) {
        *error = e.error;
        return false;
    }
    const ListFilePaths paths = ListFilePathsFor(chosen);
    for (const auto& [path, bytes] : {std::pair{paths.list, e.list}, std::pair{paths.table, e.table}}) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            *error = QStringLiteral("列表未保存：无法写入 %1（%2）").arg(path, file.errorString());
            return false;
        }
    }
    return true;
}

LoadedList DecodePictureList(const QByteArray& bytes)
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

LoadedList LoadPictureList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadedList failed;
        failed.error = QStringLiteral("加载文件失败！");
        return failed;
    }
    return DecodePictureList(file.readAll());
}

bool SavePictureListAs(core::Prompts& prompts, QObject* mainWindow, const QVector<PictureRow>& rows)
{
    const QString chosen = prompts.SaveFile(mainWindow, QStringLiteral("列表配置文件(*.*)"));
    if (chosen.isEmpty())
        return false;
    QString error;
    if (SavePictureList(chosen, rows, &error))
        return true;
    prompts.Message(core::BoxKind::Warning, nullptr, error);
    return false;
}

std::optional<LoadedList> LoadPictureListFrom(core::Prompts& prompts, QObject* page)
{
    const QString path = prompts.OpenFile(page, QStringLiteral("列表配置文件(*.kin)"));
    const LoadedList loaded = path.isEmpty() ? LoadedList{{}, 0, QStringLiteral("加载文件失败！")} : LoadPictureList(path);
    if (!loaded.error.isEmpty()) {
        prompts.Message(core::BoxKind::Warning, nullptr, loaded.error);
        return std::nullopt;
    }
    return loaded;
}

}  // namespace app
