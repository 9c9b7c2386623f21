/*
 * Keeps a record on disk of the pictures and fonts downloaded to each module: one folder per
 * module, with a JSON index and a PNG thumbnail per picture where one could be made. A module is
 * known by a key string, which is hashed into the folder's name and also stored in the index. Each
 * change reads the whole index, edits one of its two lists and writes the whole index back, so the
 * other list is carried along. An index that is absent or cannot be used counts as an empty
 * record, not as an error. With an empty root nothing is read or written. The last two functions
 * turn a record into text for the user.
 */
#include "app/FlashRecord.h"

#include "app/LogCategories.h"
#include "comm/LinkController.h"
#include "protocol/Rgb565.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>

namespace app {

namespace {

// decodeIndex refuses every other number, so raising this makes the existing records read as
// empty, and the next recorded item then replaces them.
constexpr int kIndexVersion = 1;
constexpr qint64 kMaxIndexBytes = 4 * 1024 * 1024;
constexpr int kMaxSlotNumber = 0xFFFF;
const QString kIndexName = QStringLiteral("index.json");

QString thumbnailName(int slot)
{
    return QStringLiteral("slot-%1.png").arg(slot);
}

// Stored in UTC to whole seconds, so a record keeps its meaning when the computer's time zone
// changes; overwriteText turns it back into local time.
QString stamp(const QDateTime& when)
{
    return when.toUTC().toString(Qt::ISODate);
}

}  // namespace

// The pointer leads into the pictures list itself, so it holds only until that list changes or the
// record goes away.
const RecordedPicture* ModuleFlash::picture(int slot) const
{
    for (const RecordedPicture& p : pictures)
        if (p.slot == slot)
            return &p;
    return nullptr;
}

FlashRecord::FlashRecord(QString root) : m_root(std::move(root)) {}

// Empty when the system names no data folder; the empty root then turns recording off without an
// error.
QString FlashRecord::defaultRoot()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/paneltool/flash");
}

// Finds a name for the port that does not depend on the order of plugging in: the link in the
// by-id folder that resolves to the same device. Without such a link, or when the device does not
// exist, the name comes back as given.
QString FlashRecord::stableName(const QString& device, const QString& byIdFolder)
{
    const QFileInfo port(device);
    // A name already inside the by-id folder is kept unresolved; resolving it would give the
    // changeable device name again.
    if (port.absolutePath() == QDir(byIdFolder).absolutePath())
        return port.absoluteFilePath();
    const QString target = port.canonicalFilePath();
    if (!target.isEmpty()) {
        const QDir byId(byIdFolder);
        // QDir::System is needed because links to device nodes are not regular files and
        // QDir::Files alone would skip them. Sorting by name makes the choice repeatable when
        // several links lead to one device.
        for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
            if (link.isSymLink() && link.canonicalFilePath() == target)
                return link.absoluteFilePath();
    }
    return device;
}

QString FlashRecord::moduleKey(const comm::LinkController& link)
{
    const int port = link.port();
    return port == comm::kListedPort ? stableName(link.listedPath()) : QStringLiteral("COM%1").arg(port);
}

// The key may be a path with slashes, so its hash names the folder. Changing the hash or its
// length of 32 hex digits would leave the existing records unfound.
QString FlashRecord::folderOf(const QString& module) const
{
    const QByteArray hash = QCryptographicHash::hash(module.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return m_root + QStringLiteral("/m-") + QString::fromLatin1(hash);
}

// Fit and dither are stored by name, which decodeIndex must be able to read back. The thumbnail's
// path is left out, since read works it out from the slot.
QByteArray FlashRecord::encodeIndex(const ModuleFlash& flash)
{
    QJsonArray pictures;
    for (const RecordedPicture& p : flash.pictures)
        pictures.append(QJsonObject{{QStringLiteral("slot"), p.slot},
                                    {QStringLiteral("source"), p.source},
                                    {QStringLiteral("fit"), QLatin1String(imaging::nameOf(p.fit))},
                                    {QStringLiteral("dither"), QLatin1String(imaging::nameOf(p.dither))},
                                    {QStringLiteral("width"), p.width},
                                    {QStringLiteral("height"), p.height},
                                    {QStringLiteral("when"), stamp(p.when)}});
    QJsonArray fonts;
    for (const RecordedFont& f : flash.fonts)
        fonts.append(QJsonObject{{QStringLiteral("code"), f.code},
                                 {QStringLiteral("name"), f.name},
                                 {QStringLiteral("file"), f.file},
                                 {QStringLiteral("when"), stamp(f.when)}});
    const QJsonObject index{{QStringLiteral("flashRecord"), kIndexVersion},
                            {QStringLiteral("module"), flash.module},
                            {QStringLiteral("pictures"), pictures},
                            {QStringLiteral("fonts"), fonts}};
    return QJsonDocument(index).toJson();
}

std::optional<ModuleFlash> FlashRecord::decodeIndex(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject index = doc.object();
    // A failed parse gives an empty object, and a missing version reads as 0, so neither passes
    // for version 1.
    if (error.error != QJsonParseError::NoError || index.value(QStringLiteral("flashRecord")).toInt() != kIndexVersion ||
        !index.value(QStringLiteral("module")).isString())
        return std::nullopt;
    ModuleFlash flash;
    flash.module = index.value(QStringLiteral("module")).toString();
    // An entry that does not hold together is left out; the others stand.
    for (const QJsonValue& v : index.value(QStringLiteral("pictures")).toArray()) {
        const QJsonObject o = v.toObject();
        const std::optional<imaging::Fit> fit = imaging::fitNamed(o.value(QStringLiteral("fit")).toString());
        const std::optional<imaging::Dither> dither = imaging::ditherNamed(o.value(QStringLiteral("dither")).toString());
        // A missing slot or one that is not a number becomes -1 and is dropped by the range check
        // below. Of two entries for one slot the first stands.
        const int slot = o.value(QStringLiteral("slot")).toInt(-1);
        if (slot < 0 || slot > kMaxSlotNumber || !fit || !dither || flash.picture(slot))
            continue;
        RecordedPicture p;
        p.slot = slot;
        p.source = o.value(QStringLiteral("source")).toString();
        p.fit = *fit;
        p.dither = *dither;
        // A missing or negative size becomes 0 and does not cost the entry its place.
        p.width = std::max(0, o.value(QStringLiteral("width")).toInt());
        p.height = std::max(0, o.value(QStringLiteral("height")).toInt());
        p.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODate);
        flash.pictures.append(p);
    }
    for (const QJsonValue& v : index.value(QStringLiteral("fonts")).toArray()) {
        const QJsonObject o = v.toObject();
        const int code = o.value(QStringLiteral("code")).toInt(-1);
        // Font codes fit one byte, 0 to 255; here too the first of two equal codes stands.
        if (code < 0 || code > 0xFF ||
            std::any_of(flash.fonts.cbegin(), flash.fonts.cend(), [code](const RecordedFont& f) { return f.code == code; }))
            continue;
        flash.fonts.append({code, o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("file")).toString(),
                            QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODate)});
    }
    // The binary searches in recordPicture and recordFont need sorted lists, whatever order the
    // file had.
    std::sort(flash.pictures.begin(), flash.pictures.end(),
              [](const RecordedPicture& a, const RecordedPicture& b) { return a.slot < b.slot; });
    std::sort(flash.fonts.begin(), flash.fonts.end(), [](const RecordedFont& a, const RecordedFont& b) { return a.code < b.code; });
    return flash;
}

// Expects the width and height as two big-endian 16-bit numbers, then two bytes per pixel. The
// bytes 00 F0 01 40 mean 240 x 320, so the data must be exactly 4 + 153600 bytes long; anything
// else gives a null image.
QImage FlashRecord::thumbnailOf(const QByteArray& picture)
{
    if (picture.size() < 4)
        return {};
    const auto* d = reinterpret_cast<const uint8_t*>(picture.constData());
    const int w = (d[0] << 8) | d[1];
    const int h = (d[2] << 8) | d[3];
    // 2LL makes the product 64-bit; two sides of 65535 would overflow an int.
    if (w == 0 || h == 0 || picture.size() != 4 + 2LL * w * h)
        return {};
    // Every n-th pixel is enough for a thumbnail: the whole picture is never expanded.
    const int step = std::max(1, (std::max(w, h) + kThumbnailSide - 1) / kThumbnailSide);
    // Rounding up keeps the last sample inside the picture. Were the side limit 100, 240 x 320
    // would give step 4 and a 60 x 80 thumbnail; a width of 241 would give 61 columns, the last
    // taken from pixel 240.
    QImage thumb((w + step - 1) / step, (h + step - 1) / step, QImage::Format_RGB32);
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x) {
            const uint8_t* px = d + 4 + 2LL * (qint64(y) * step * w + qint64(x) * step);
            uint8_t r = 0, g = 0, b = 0;
            protocol::rgb565ToRgb888(uint16_t((px[0] << 8) | px[1]), r, g, b);
            thumb.setPixel(x, y, qRgb(r, g, b));
        }
    return thumb;
}

ModuleFlash FlashRecord::read(const QString& module) const
{
    ModuleFlash flash;
    flash.module = module;
    if (m_root.isEmpty())
        return flash;
    const QString folder = folderOf(module);
    QByteArray bytes;
    if (!QFileInfo::exists(folder + QLatin1Char('/') + kIndexName) ||
        !core::readInputFile(folder + QLatin1Char('/') + kIndexName, &bytes, kMaxIndexBytes).ok())
        return flash;
    std::optional<ModuleFlash> stored = decodeIndex(bytes);
    // The stored key is compared as well, so an index that belongs to another module is not taken
    // for this one's.
    if (!stored || stored->module != module) {
        qCDebug(lcDownload) << "flash record of" << module << "unreadable; taken as empty";
        return flash;
    }
    for (RecordedPicture& p : stored->pictures) {
        const QString thumb = folder + QLatin1Char('/') + thumbnailName(p.slot);
        // A picture can be on record without a thumbnail, because the index is written first and
        // some data yields no image.
        p.thumbnail = QFileInfo::exists(thumb) ? thumb : QString();
    }
    return *stored;
}

// Callers check for an empty root first; without that the folder would land at the top of the file
// system.
core::FileError FlashRecord::write(const ModuleFlash& flash) const
{
    const QString folder = folderOf(flash.module);
    if (!QDir().mkpath(folder))
        return {core::FileFault::System, folder,
                QCoreApplication::translate("app::FlashRecord", "无法创建文件夹")};
    return core::writeOutputFile(folder + QLatin1Char('/') + kIndexName, encodeIndex(flash));
}

core::FileError FlashRecord::recordPicture(const QString& module, RecordedPicture entry, const QByteArray& picture)
{
    if (m_root.isEmpty())
        return {};
    ModuleFlash flash = read(module);
    // Dropping the slot's old entry and inserting at the lower bound keeps one entry per slot, in
    // ascending order.
    flash.pictures.erase(std::remove_if(flash.pictures.begin(), flash.pictures.end(),
                                        [&](const RecordedPicture& p) { return p.slot == entry.slot; }),
                         flash.pictures.end());
    entry.thumbnail.clear();
    flash.pictures.insert(std::lower_bound(flash.pictures.begin(), flash.pictures.end(), entry,
                                           [](const RecordedPicture& a, const RecordedPicture& b) { return a.slot < b.slot; }),
                          entry);
    // The index goes first: if it fails, no thumbnail is written. An error from the thumbnail
    // afterwards leaves the picture recorded.
    if (core::FileError e = write(flash); !e.ok())
        return e;
    const QImage thumb = thumbnailOf(picture);
    if (thumb.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    thumb.save(&buffer, "PNG");
    return core::writeOutputFile(folderOf(module) + QLatin1Char('/') + thumbnailName(entry.slot), png);
}

core::FileError FlashRecord::recordFont(const QString& module, const RecordedFont& entry)
{
    if (m_root.isEmpty())
        return {};
    ModuleFlash flash = read(module);
    flash.fonts.erase(std::remove_if(flash.fonts.begin(), flash.fonts.end(),
                                     [&](const RecordedFont& f) { return f.code == entry.code; }),
                      flash.fonts.end());
    flash.fonts.insert(std::lower_bound(flash.fonts.begin(), flash.fonts.end(), entry,
                                        [](const RecordedFont& a, const RecordedFont& b) { return a.code < b.code; }),
                       entry);
    return write(flash);
}

core::FileError FlashRecord::clearPictures(const QString& module)
{
    if (m_root.isEmpty())
        return {};
    ModuleFlash flash = read(module);
    if (flash.pictures.isEmpty())
        return {};
    // The copy keeps the slot numbers for deleting the thumbnails once the list is emptied.
    const QVector<RecordedPicture> gone = flash.pictures;
    flash.pictures.clear();
    const core::FileError e = write(flash);
    // Only the thumbnails this record made, by the names it gives them.
    for (const RecordedPicture& p : gone)
        QFile::remove(folderOf(module) + QLatin1Char('/') + thumbnailName(p.slot));
    return e;
}

core::FileError FlashRecord::clearFonts(const QString& module)
{
    if (m_root.isEmpty())
        return {};
    ModuleFlash flash = read(module);
    if (flash.fonts.isEmpty())
        return {};
    flash.fonts.clear();
    return write(flash);
}

// Lists the slots in the record's order, for instance "3, 7"; an empty string when there are none.
QString takenSlotsText(const ModuleFlash& flash)
{
    QStringList taken;
    for (const RecordedPicture& p : flash.pictures)
        taken << QString::number(p.slot);
    return taken.isEmpty() ? QString()
                           : QCoreApplication::translate("app::FlashRecord", "本工具下载过的位号：%1").arg(taken.join(QStringLiteral(", ")));
}

// Empty when the slot has no recorded picture, so the result also tells whether there is anything
// to warn about.
QString overwriteText(const ModuleFlash& flash, int slot)
{
    const RecordedPicture* p = flash.picture(slot);
    if (!p)
        return {};
    return QCoreApplication::translate("app::FlashRecord", "位号 %1 中已有本工具下载的图片 %2（%3 * %4，%5），将被覆盖。\r\n")
        .arg(slot)
        .arg(QFileInfo(p->source).fileName())
        .arg(p->width)
        .arg(p->height)
        .arg(p->when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

}  // namespace app
