/*
 * Keeps pictures and fonts as files in two subdirectories of one directory. Open() must come
 * first: it sets the path and scans the files into two maps, picture sizes by slot and font
 * contents by code. Later questions are answered from these maps; picture contents are read from
 * disk on demand, with the last one kept in memory. A store changes its map only once the file is
 * written, while an erase empties the map even if a file could not be removed.
 */
#include "sim/FlashStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sim {

namespace {
const QString kPictures = QStringLiteral("pictures");
const QString kFonts = QStringLiteral("fonts");
// The largest file a header can describe: 4 header bytes and 2 bytes for each of 65535 by 65535
// pixels, which needs 64-bit arithmetic.
constexpr qint64 kMaxPictureFile = 4 + 2LL * 65535 * 65535;

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes through a symbolic link; a link we did not make is
    // replaced, not followed.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    QSaveFile f(path);
    // The steps run in order and stop at the first failure. Only commit() puts the new file in
    // place, so a short write leaves an existing regular file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Unlike in WriteWhole(), error must not be null here; Open() passes a local string. A link is
// refused even when it leads to a directory.
bool MakeDir(const QString& path, QString* error)
{
    QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        *error = QStringLiteral("%1 is not a directory of its own").arg(path);
        return false;
    }
    if (!info.exists() && !QDir().mkpath(path)) {
        *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    return true;
}
}  // namespace

// Width and height are two bytes each, high byte first: 01 40 00 F0 gives 320 by 240. With fewer
// than four bytes the outputs are left untouched.
bool FlashStore::ParsePictureHeader(const QByteArray& data, int* w, int* h)
{
    if (data.size() < 4)
        return false;
    const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
    *w = (d[0] << 8) | d[1];
    *h = (d[2] << 8) | d[3];
    return true;
}

bool FlashStore::Open(const QString& dir, QString* error)
{
    dir_ = QDir(dir).absolutePath();
    QString e;
    if (!MakeDir(dir_, &e) || !MakeDir(dir_ + QLatin1Char('/') + kPictures, &e) ||
        !MakeDir(dir_ + QLatin1Char('/') + kFonts, &e)) {
        if (error)
            *error = e;
        return false;
    }
    QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The maps and the cached picture are emptied before the scan, so opening another directory
    // brings nothing over from the former one.
    pictures_.clear();
    fonts_.clear();
    lastPicture_.reset();
    const QFileInfoList pics = QDir(dir_ + QLatin1Char('/') + kPictures)
                                   .entryInfoList({QStringLiteral("?????.pic")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& fi : pics) {
        bool ok = false;
        // The pattern accepts any five characters, so the name must also read as a number:
        // "00007.pic" is slot 7, "abcde.pic" is passed over.
        const int slot = fi.completeBaseName().toInt(&ok);
        if (!ok || slot < 0 || slot > 65535 || fi.size() < 4 || fi.size() > kMaxPictureFile)
            continue;
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int w = 0, h = 0;
        // The size must match the header exactly: 320 by 240 needs 4 + 2 * 320 * 240 = 153604
        // bytes. A file that does not match is ignored, not deleted.
        if (ParsePictureHeader(f.read(4), &w, &h) && fi.size() == 4 + 2LL * w * h)
            pictures_[slot] = fi.size();
    }
    for (int i = 0; i < imaging::kFontCount; ++i) {
        const imaging::FontSpec& spec = imaging::FontSpecs()[i];
        QFileInfo fi(FontPath(spec));
        // A file shorter than the font's size is accepted, because a font download that ends early
        // is stored as it came.
        if (!fi.isFile() || fi.isSymLink() || fi.size() > spec.fileBytes)
            continue;
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly))
            fonts_[spec.fontCode] = f.read(spec.fileBytes);
    }
    return true;
}

// Slot 7 becomes "00007.pic". The five digits must agree with the pattern that Open() scans for,
// or stored pictures would not be found again.
QString FlashStore::PicturePath(int slot) const
{
    return QStringLiteral("%1/%2/%3.pic").arg(dir_, kPictures).arg(slot, 5, 10, QLatin1Char('0'));
}

QString FlashStore::FontPath(const imaging::FontSpec& spec) const
{
    return QStringLiteral("%1/%2/%3").arg(dir_, kFonts, QLatin1String(spec.fileName));
}

QList<int> FlashStore::PictureSlots() const
{
    QList<int> list;
    for (const auto& [slot, bytes] : pictures_)
        list << slot;
    return list;
}

qint64 FlashStore::PictureBytes() const
{
    qint64 total = 0;
    for (const auto& [slot, bytes] : pictures_)
        total += bytes;
    return total;
}

// The picture already in the slot does not count, as it will be replaced. In an area of 1000 bytes
// with 900 used, 200 of them by this slot, 300 new bytes just fit: 900 - 200 + 300.
bool FlashStore::PictureFits(int slot, qint64 bytes) const
{
    auto it = pictures_.find(slot);
    const qint64 replaced = it == pictures_.end() ? 0 : it->second;
    return PictureBytes() - replaced + bytes <= kPictureAreaBytes;
}

bool FlashStore::StorePicture(int slot, const QByteArray& data, QString* error)
{
    if (!WriteWhole(PicturePath(slot), data, error))
        return false;
    pictures_[slot] = data.size();
    // Without this, LoadPicture() would go on returning the old picture from memory.
    if (lastPicture_ && lastPicture_->first == slot)
        lastPicture_.reset();
    return true;
}

// A cached slot is answered without looking at the disk. Otherwise the file must still have the
// recorded size and a header that agrees with it; failures are not cached, so the next call tries
// again.
std::optional<Picture> FlashStore::LoadPicture(int slot) const
{
    if (lastPicture_ && lastPicture_->first == slot)
        return lastPicture_->second;
    auto it = pictures_.find(slot);
    if (it == pictures_.end())
        return std::nullopt;
    QFile f(PicturePath(slot));
    if (!f.open(QIODevice::ReadOnly) || f.size() != it->second)
        return std::nullopt;
    Picture p;
    p.data = f.read(it->second);
    if (p.data.size() != it->second || !ParsePictureHeader(p.data, &p.width, &p.height) ||
        p.data.size() != 4 + 2LL * p.width * p.height)
        return std::nullopt;
    lastPicture_ = std::make_pair(slot, p);
    return p;
}

bool FlashStore::ErasePictures(QString* error)
{
    bool ok = true;
    // The removal stands before "&& ok", so the remaining files are still tried after one has
    // failed.
    for (const auto& [slot, bytes] : pictures_)
        ok = QFile::remove(PicturePath(slot)) && ok;
    pictures_.clear();
    lastPicture_.reset();
    if (!ok && error)
        *error = QStringLiteral("some picture files could not be removed");
    return ok;
}

QList<uint8_t> FlashStore::FontCodes() const
{
    QList<uint8_t> codes;
    for (const auto& [code, bytes] : fonts_)
        codes << code;
    return codes;
}

// The pointer leads into fonts_, so it must not be kept across EraseFonts() or Open(), which empty
// the map. It is null for a font that is not stored.
const QByteArray* FlashStore::Font(uint8_t fontCode) const
{
    auto it = fonts_.find(fontCode);
    return it == fonts_.end() ? nullptr : &it->second;
}

bool FlashStore::StoreFont(const imaging::FontSpec& spec, const QByteArray& bytes, QString* error)
{
    if (!WriteWhole(FontPath(spec), bytes, error))
        return false;
    fonts_[spec.fontCode] = bytes;
    return true;
}

bool FlashStore::EraseFonts(QString* error)
{
    bool ok = true;
    // Goes through the known fonts and not the map, so files that Open() passed over are removed
    // as well.
    for (int i = 0; i < imaging::kFontCount; ++i) {
        const QString path = FontPath(imaging::FontSpecs()[i]);
        // exists() follows links and is false for one that leads nowhere; the second test catches
        // that case.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            ok = QFile::remove(path) && ok;
    }
    fonts_.clear();
    if (!ok && error)
        *error = QStringLiteral("some font files could not be removed");
    return ok;
}

}  // namespace sim
