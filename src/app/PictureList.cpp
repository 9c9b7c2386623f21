/*
 * Keeps the picture list and moves it to and from disk. A saved list is a GBK file with two lines
 * per row, slot text then path, beside a padded table for reading and, where needed, a JSON file
 * with the fit and dither of the rows. Loading decodes the list first and then lays the choices
 * over it by position and path, with defaults taken from the picture files for the rest.
 * PictureRows holds the live rows behind a mutex, and the free functions check chosen files and
 * build the texts for the user.
 */
#include "app/PictureList.h"

#include "comm/LinkController.h"
#include "core/Files.h"
#include "imaging/BmpFile.h"
#include "imaging/ImageFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <memory>

namespace app {

namespace {

const char kGbk[] = "GBK";
constexpr int kSlotFieldBytes = 16;
const QByteArray kCrLf("\r\n");

std::optional<QByteArray> toGbk(const QString& text)
{
    QStringEncoder encoder(kGbk);
    // Nothing is returned both when this Qt has no GBK codec and when a character has no GBK form;
    // the caller cannot tell which.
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

const QString kChoicesKey = QStringLiteral("pictureChoices");
// Written as the value of the marker key, and a file with another number is taken as damaged.
// Raise it only together with the decoder.
constexpr int kChoicesVersion = 1;

bool namesOtherImageKind(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* kind : {"png", "jpg", "jpeg", "gif", "webp", "tif", "tiff", "svg", "svgz"})
        if (suffix == QLatin1String(kind))
            return true;
    return false;
}

// The file a row names is read again here: "加载列表" and "保存列表" must
// agree on a row's defaults, and the file is what they have in common.
bool isBmpFile(const QString& path)
{
    QFile file;
    // A file that cannot be opened is judged by its name: a.png is no BMP, while a.bmp, a.dat or a
    // name without an ending counts as one.
    if (!core::openInputFile(file, path).ok())
        return !namesOtherImageKind(path);
    // Only the header bytes are read. A shorter file gives a shorter array, so its real size must
    // go to the parser.
    const QByteArray head = file.read(imaging::kBmpFieldsEnd);
    const imaging::BmpHeader h =
        imaging::parseBmpHeader(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
    // The conversion of a BMP never asked for "BM": fields it takes are a BMP too.
    return head.startsWith("BM") || (h.complete && imaging::isSupportedDepth(h.depthTest));
}

}  // namespace

PictureChoices defaultChoicesOf(const QString& path)
{
    // The answer depends on the file as it is now, so a row's defaults can change when its picture
    // is replaced or removed.
    if (isBmpFile(path))
        return {};
    return {imaging::Fit::Contain, imaging::Dither::Diffusion};
}

PictureRow withDefaultChoices(PictureRow row)
{
    const PictureChoices c = defaultChoicesOf(row.path);
    row.fit = c.fit;
    row.dither = c.dither;
    return row;
}

// The ending is added, not exchanged: a.kin gives a.kin.json.
QString listChoicesPath(const QString& listPath)
{
    return listPath + QStringLiteral(".json");
}

QByteArray encodeListChoices(const QVector<PictureRow>& rows)
{
    // One entry per row, in list order and without gaps, because withListChoices() pairs entry i
    // with row i.
    QJsonArray entries;
    for (const PictureRow& row : rows)
        entries.append(QJsonObject{{QStringLiteral("path"), row.path},
                                   {QStringLiteral("fit"), QLatin1String(imaging::nameOf(row.fit))},
                                   {QStringLiteral("dither"), QLatin1String(imaging::nameOf(row.dither))}});
    return QJsonDocument(QJsonObject{{kChoicesKey, kChoicesVersion}, {QStringLiteral("rows"), entries}}).toJson();
}

// Reads entries up to the first bad one and still returns those before it. If the second of three
// has an unknown fit, the result holds one entry and *damaged is true. The flag may be null, and
// the number of entries is not compared with the list here.
QVector<ListChoice> decodeListChoices(const QByteArray& bytes, bool* damaged)
{
    QVector<ListChoice> choices;
    // Starts false, so that bytes that are no JSON, another version or a missing rows array are
    // all told as damaged.
    bool whole = false;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonValue rows = doc.object().value(QStringLiteral("rows"));
    // A missing marker key reads as 0, which never equals the version 1.
    if (doc.isObject() && doc.object().value(kChoicesKey).toInt() == kChoicesVersion && rows.isArray()) {
        whole = true;
        for (const QJsonValue& value : rows.toArray()) {
            const QJsonObject entry = value.toObject();
            const QJsonValue path = entry.value(QStringLiteral("path"));
            const std::optional<imaging::Fit> fit = imaging::fitNamed(entry.value(QStringLiteral("fit")).toString());
            const std::optional<imaging::Dither> dither =
                imaging::ditherNamed(entry.value(QStringLiteral("dither")).toString());
            if (!path.isString() || !fit || !dither) {
                whole = false;
                break;
            }
            choices.append({path.toString(), {*fit, *dither}});
        }
    }
    if (damaged)
        *damaged = !whole;
    return choices;
}

QString damagedChoicesPath(const QString& choicesPath)
{
    return choicesPath + QStringLiteral(".bad");
}

QVector<PictureRow> withListChoices(QVector<PictureRow> rows, const QVector<ListChoice>& entries)
{
    for (int i = 0; i < rows.size(); ++i) {
        // Position and path must both agree. With rows A, B and entries A, C, row A takes its
        // stored choices and B its defaults; a row inserted at the top of an edited list shifts
        // the later rows away from their entries. This keeps a choice from landing on another
        // picture.
        if (i < entries.size() && entries[i].path == rows[i].path) {
            rows[i].fit = entries[i].choices.fit;
            rows[i].dither = entries[i].choices.dither;
        } else {
            rows[i] = withDefaultChoices(rows[i]);
        }
    }
    return rows;
}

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
    // A count read earlier may be out of date, as the lock is released between calls, so a bad
    // index gives an empty row.
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : PictureRow();
}

void PictureRows::setRows(const QVector<PictureRow>& rows)
{
    QMutexLocker l(&m_mutex);
    m_rows = rows;
    // The old index would name some unrelated row of the new list.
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
    // With three rows and index 2 selected, removing one leaves two rows, so the selection is
    // dropped and not left pointing past the end.
    if (m_selected >= m_rows.size())
        m_selected = -1;
}

void PictureRows::select(int index)
{
    QMutexLocker l(&m_mutex);
    // Taken unchecked, -1 for none; row() answers an index outside the list with an empty row.
    m_selected = index;
}

QVector<PictureRow> PictureRows::rows() const
{
    // The caller gets its own copy, which later changes to the list do not touch.
    QMutexLocker l(&m_mutex);
    return m_rows;
}

// Reads a leading whole number the way C's atoi does: white space, one sign, then digits up to the
// first other character. " +12ab" gives 12, "-3" gives -3, and empty text or "ab" gives 0. The
// caller checks the range.
qint64 slotNumberOf(const QString& slotText)
{
    int i = 0;
    const int n = int(slotText.size());
    // Besides the space, the codes from tab to carriage return (9 to 13) count as white space.
    while (i < n && (slotText[i] == QLatin1Char(' ') || (slotText[i] >= QLatin1Char('\t') && slotText[i] <= QLatin1Char('\r'))))
        ++i;
    bool negative = false;
    if (i < n && (slotText[i] == QLatin1Char('+') || slotText[i] == QLatin1Char('-')))
        negative = slotText[i++] == QLatin1Char('-');
    qint64 value = 0;
    constexpr qint64 kSaturated = qint64(1) << 40;  // far beyond any slot; no overflow
    // "070" runs through 0, 7 and 70. The cap is applied at each digit, so the product stays near
    // ten times 2^40 and fits in 64 bits however long the text is.
    for (; i < n && slotText[i] >= QLatin1Char('0') && slotText[i] <= QLatin1Char('9'); ++i)
        value = qMin(kSaturated, value * 10 + (slotText[i].unicode() - '0'));
    return negative ? -value : value;
}

ChosenPictures sortChosenPictures(const QStringList& files, int screenWidth, int screenHeight)
{
    ChosenPictures chosen;
    for (const QString& file : files) {
        // BMP files keep their rule (as they are, they must be the screen's
        // size); other images are fitted, so a reader that knows them will do.
        const imaging::PictureData probe = imaging::probeImageFile(file);
        // The BMP header is tested only for a file probed as BMP or with no format recognised; for
        // other formats this stays empty.
        const QString bmpProblem = probe.format.isEmpty() || probe.format == "bmp"
                                       ? imaging::pictureHeaderProblem(file, screenWidth, screenHeight)
                                       : QString();
        // A BMP or a file that cannot be opened is judged by the header test alone. Otherwise a
        // readable image is accepted, and so is one whose header test found nothing. The probe's
        // own reason is used only when no format was recognised and both tests failed.
        const QString problem = probe.format == "bmp" || probe.status == imaging::PictureStatus::CannotOpen ? bmpProblem
                                : probe.ok() || bmpProblem.isEmpty() ? QString()
                                : imaging::noPictureReason(probe);
        if (problem.isEmpty())
            chosen.accepted << file;
        else
            chosen.notAdded.append({file, problem});
    }
    return chosen;
}

QString notAddedText(const QVector<RefusedPicture>& notAdded, int screenWidth, int screenHeight)
{
    QString text = QCoreApplication::translate("app::PictureList", "  有%1个文件未添加成功！  请添加分辨率为%2*%3的图片")
                       .arg(notAdded.size())
                       .arg(screenWidth)
                       .arg(screenHeight);
    // Files of one choice share a folder: the name tells them apart.
    for (const RefusedPicture& r : notAdded)
        text += QStringLiteral("\r\n%1：%2").arg(QFileInfo(r.path).fileName(), r.reason);
    return text;
}

QString pictureChooserFilter()
{
    // Every kind Qt's installed readers take, by their file name endings.
    QStringList patterns;
    // An ending such as png becomes the pattern *.png; the patterns are joined with spaces, as
    // Qt's file dialog filters expect.
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return QCoreApplication::translate("app::PictureList", "图片文件(%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString addPicturesHint()
{
    return QCoreApplication::translate("app::PictureList", "可以一次框选多个文件");
}

std::optional<core::Problem> rowProblem(int selectedRow)
{
    if (selectedRow >= 0)
        return std::nullopt;
    return core::Problem{core::ProblemKind::Input, QCoreApplication::translate("app::PictureList", "没有文件被选中！"), {}};
}

ListFilePaths listFilePathsFor(const QString& chosen)
{
    auto withSuffix = [&](QLatin1String suffix) {
        // Each ending is tested by itself and with its case: "a" gives a.kin and a.txt, "a.kin"
        // gives a.kin and a.kin.txt, and "a.KIN" gives a.KIN.kin.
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
            // A line break inside a field would add a line to the file, and from there on the
            // loader would take paths for slots and slots for paths.
            if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
                e.error = QCoreApplication::translate("app::PictureList", "列表未保存：%1含有换行符，无法写成列表中的一行。").arg(quoted(text));
                // The rows encoded so far are dropped, so a caller never gets half a list along
                // with the error.
                return {QByteArray(), QByteArray(), e.error};
            }
        }
        const std::optional<QByteArray> slot = toGbk(row.slotText);
        const std::optional<QByteArray> path = toGbk(row.path);
        if (!slot || !path) {
            // The slot is named first if it failed; the path is named only when the slot could be
            // encoded.
            e.error = QCoreApplication::translate("app::PictureList", "列表未保存：%1含有 GBK 编码无法表示的字符。")
                          .arg(quoted(slot ? row.path : row.slotText));
            return {QByteArray(), QByteArray(), e.error};
        }
        e.list += *slot + kCrLf + *path + kCrLf;
        // Cut and padded in bytes after encoding, so the paths line up under the heading, whose
        // first column is four two-byte characters and eight spaces, 16 bytes. A longer slot text
        // is cut only here; the list keeps it whole.
        e.table += slot->left(kSlotFieldBytes).leftJustified(kSlotFieldBytes, ' ') + *path + kCrLf;
    }
    return e;
}

// Works in stages: encode, prepare every output, put a damaged choices file aside, then write. On
// false, *error says why, so error must not be null; note may be null and is set only when a
// damaged file was put aside.
bool savePictureList(const QString& chosen, const QVector<PictureRow>& rows, QString* error, QString* note)
{
    // Encoding comes first, so a row that cannot be written ends the save before any file is
    // touched.
    const EncodedList e = encodePictureList(rows);
    if (!e.error.isEmpty()) {
        *error = e.error;
        return false;
    }
    const ListFilePaths paths = listFilePathsFor(chosen);
    QVector<std::pair<QString, QByteArray>> files{{paths.list, e.list}, {paths.table, e.table}};
    const QString choicesPath = listChoicesPath(paths.list);
    // Rows that all have their defaults need no choices file, since loading without one gives the
    // same defaults.
    const bool defaultsOnly = std::all_of(rows.begin(), rows.end(), [](const PictureRow& row) {
        return PictureChoices{row.fit, row.dither} == defaultChoicesOf(row.path);
    });
    // One left from an earlier save is written over, never removed.
    if (!defaultsOnly || QFileInfo::exists(choicesPath))
        files.append({choicesPath, encodeListChoices(rows)});
    auto refuse = [&](const core::FileError& why) {
        *error = QCoreApplication::translate("app::PictureList", "列表未保存：无法写入 %1（%2）").arg(why.path, why.text);
        return false;
    };
    // Every file is checked before the first is written: none may be a
    // picture of the list.
    QStringList pictures;
    for (const PictureRow& row : rows)
        pictures << row.path;
    const QVector<core::FileId> inputs = core::fileIdsOf(pictures);
    std::vector<std::unique_ptr<core::OutputFile>> outputs;
    // The outputs stay in the order of files, because the write loop pairs the two by index.
    for (const auto& file : files) {
        outputs.push_back(std::make_unique<core::OutputFile>(file.first));
        if (const core::FileError why = outputs.back()->prepare(inputs); !why.ok())
            return refuse(why);
    }
    // A damaged choices file is kept: it may hold what the user wants back.
    QByteArray old;
    bool damaged = false;
    // More than two files means that the choices file is about to be written; otherwise there is
    // nothing to put aside. One that does not exist or cannot be read is passed over.
    if (files.size() > 2 && core::readInputFile(choicesPath, &old).ok()) {
        decodeListChoices(old, &damaged);
        if (damaged) {
            const QString kept = damagedChoicesPath(choicesPath);
            // The copy must succeed before the original is written over; if it fails, the save
            // ends before the write loop.
            if (const core::FileError why = core::writeOutputFile(kept, old, inputs); !why.ok())
                return refuse(why);
            if (note)
                *note = QCoreApplication::translate("app::PictureList", "选项文件 %1 已损坏：原文件另存为 %2，再写入新的选项文件。")
                            .arg(choicesPath, kept);
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i)
        if (const core::FileError why = outputs[i]->write(files[int(i)].second); !why.ok())
            return refuse(why);
    return true;
}

// Turns the bytes into rows without touching the disk. The rows still lack their choices, which
// loadPictureList() adds; an empty file gives an empty list and no error.
LoadedList decodePictureList(const QByteArray& bytes)
{
    LoadedList loaded;
    // Stateless: a lead byte cut off at the end of the file is an error too.
    QStringDecoder decoder(kGbk, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (!decoder.isValid() || decoder.hasError()) {
        loaded.error = QCoreApplication::translate("app::PictureList", "加载文件失败！\r\n列表文件不是 GBK 编码的文本。");
        return loaded;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line, or an empty file
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Removing the carriage return here lets lists with plain line feeds load as well.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Even lines open a row with the slot text and odd lines complete it with the path. Five
        // lines give three rows but an itemCount of 2, the last row having an empty path.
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
    QByteArray bytes;
    // Failing to read the list ends the load, while trouble with the choices file further down
    // only sets a warning.
    if (const core::FileError e = core::readInputFile(path, &bytes); !e.ok()) {
        LoadedList failed;
        failed.error = QCoreApplication::translate("app::PictureList", "加载文件失败！");
        // A file that is there but no file to read says what it is.
        if (e.kind != core::FileFault::System)
            failed.error += QStringLiteral("\r\n") + e.message();
        return failed;
    }
    LoadedList loaded = decodePictureList(bytes);
    if (!loaded.error.isEmpty())
        return loaded;
    const QString choicesPath = listChoicesPath(path);
    QByteArray choices;
    bool damaged = false;
    QVector<ListChoice> entries;
    const core::FileError read = core::readInputFile(choicesPath, &choices);
    // When the read fails the entries stay empty and every row falls back to its defaults.
    if (read.ok())
        entries = decodeListChoices(choices, &damaged);
    // No choices file is the normal case for a list with default choices and gives no warning. The
    // warning is for one that was read but is damaged, or that exists and could not be read.
    if (damaged || (!read.ok() && !(read.kind == core::FileFault::System && !QFileInfo::exists(choicesPath))))
        loaded.warning = QCoreApplication::translate("app::PictureList", "选项文件 %1 已损坏或无法读取（%2）：各行的适配和抖动取其文件的默认值。")
                             .arg(choicesPath, read.ok() ? QCoreApplication::translate("app::PictureList", "不是列表的选项文件") : read.text);
    // Needed even without entries, because this is the step that gives the decoded rows their
    // defaults.
    loaded.rows = withListChoices(loaded.rows, entries);
    return loaded;
}

QString listSaveFilter()
{
    // Any name may be chosen here, as listFilePathsFor() adds the endings.
    return QCoreApplication::translate("app::PictureList", "列表配置文件(*.*)");
}

QString listOpenFilter()
{
    return QCoreApplication::translate("app::PictureList", "列表配置文件(*.kin)");
}

QString loadFailedText()
{
    return QCoreApplication::translate("app::PictureList", "加载文件失败！");
}

}  // namespace app
