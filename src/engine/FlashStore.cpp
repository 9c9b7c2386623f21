/*
 * Keeps the module's pictures and font libraries, either mirrored in a directory or in memory
 * alone. m_writesDir decides which: open sets it, load clears it, and both then call readStored to
 * rebuild the maps. m_pictures is the index of what exists, holding sizes only; picture data comes
 * from m_heldPictures or from the file when loadPicture asks, and the last one read from a file
 * stays cached. Fonts are held in memory whole. A store writes its file before it changes the
 * maps, so a failed write leaves them as they were.
 */
#include "engine/FlashStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace engine {

namespace {
const QString kPictures = QStringLiteral("pictures");
const QString kFonts = QStringLiteral("fonts");
// The largest file a 16-bit width and height can describe, header included. LL is needed because
// the product does not fit into 32 bits.
constexpr qint64 kMaxPictureFile = 4 + 2LL * 65535 * 65535;

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes through a symbolic link; a link we did not make is
    // replaced, not followed.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    QSaveFile f(path);
    // commit() stands last in the chain, so after a short write it is not reached and the file at
    // `path` keeps its old content.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// `error` must not be null here, unlike in writeWhole; open passes a string of its own. A symbolic
// link is refused even when it leads to a directory.
bool makeDir(const QString& path, QString* error)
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

// Both values come high byte first: 01 40 00 F0 gives 320 by 240. With fewer than four bytes *w
// and *h stay untouched. Whether the pixels match the size is left to the caller.
bool FlashStore::parsePictureHeader(const QByteArray& data, int* w, int* h)
{
    if (data.size() < 4)
        return false;
    const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
    *w = (d[0] << 8) | d[1];
    *h = (d[2] << 8) | d[3];
    return true;
}

bool FlashStore::open(const QString& dir, QString* error)
{
    m_dir = QDir(dir).absolutePath();
    QString e;
    if (!makeDir(m_dir, &e) || !makeDir(m_dir + QLatin1Char('/') + kPictures, &e) ||
        !makeDir(m_dir + QLatin1Char('/') + kFonts, &e)) {
        if (error)
            *error = e;
        return false;
    }
    QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_writesDir = true;
    readStored();
    return true;
}

bool FlashStore::load(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.isDir())
        return false;
    m_dir = info.absoluteFilePath();
    m_writesDir = false;
    readStored();
    return true;
}

// Starts from nothing, so changes held in memory before are forgotten. Of a picture just the
// header is read here.
void FlashStore::readStored()
{
    m_pictures.clear();
    m_heldPictures.clear();
    m_fonts.clear();
    m_lastPicture.reset();
    const QFileInfoList pics = QDir(m_dir + QLatin1Char('/') + kPictures)
                                   .entryInfoList({QStringLiteral("?????.pic")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& fi : pics) {
        bool ok = false;
        const int slot = fi.completeBaseName().toInt(&ok);
        // Five digits can go up to 99999, beyond the two bytes a slot has in the commands.
        if (!ok || slot < 0 || slot > 65535 || fi.size() < 4 || fi.size() > kMaxPictureFile)
            continue;
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int w = 0, h = 0;
        // The size must match exactly: 320 by 240 needs 4 + 2 * 320 * 240 = 153604 bytes. Starting
        // with 2LL keeps the whole product in 64 bits.
        if (parsePictureHeader(f.read(4), &w, &h) && fi.size() == 4 + 2LL * w * h)
            m_pictures[slot] = fi.size();
    }
    for (int i = 0; i < imaging::kFontCount; ++i) {
        const imaging::FontSpec& spec = imaging::fontSpecs()[i];
        QFileInfo fi(fontPath(spec));
        // A library shorter than its nominal size is accepted, a longer one ignored.
        if (!fi.isFile() || fi.isSymLink() || fi.size() > spec.fileBytes)
            continue;
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly))
            m_fonts[spec.fontCode] = f.read(spec.fileBytes);
    }
}

QString FlashStore::picturePath(int slot) const
{
    return QStringLiteral("%1/%2/%3.pic").arg(m_dir, kPictures).arg(slot, 5, 10, QLatin1Char('0'));
}

QString FlashStore::fontPath(const imaging::FontSpec& spec) const
{
    return QStringLiteral("%1/%2/%3").arg(m_dir, kFonts, QLatin1String(spec.fileName));
}

QList<int> FlashStore::pictureSlots() const
{
    QList<int> list;
    for (const auto& [slot, bytes] : m_pictures)
        list << slot;
    return list;
}

qint64 FlashStore::pictureBytes() const
{
    qint64 total = 0;
    for (const auto& [slot, bytes] : m_pictures)
        total += bytes;
    return total;
}

// The picture already in the slot is about to be replaced, so its bytes don't count. With 60 MiB
// stored, 8 of them in this slot, a picture of 10 MiB gives 62 and fits; in an unused slot it
// would give 70 and not fit.
bool FlashStore::pictureFits(int slot, qint64 bytes) const
{
    auto it = m_pictures.find(slot);
    const qint64 replaced = it == m_pictures.end() ? 0 : it->second;
    return pictureBytes() - replaced + bytes <= kPictureAreaBytes;
}

// Checks neither the header nor the space left; callers ask pictureFits first.
bool FlashStore::storePicture(int slot, const QByteArray& data, QString* error)
{
    if (!m_writesDir)
        m_heldPictures[slot] = data;
    else if (!writeWhole(picturePath(slot), data, error))
        return false;
    m_pictures[slot] = data.size();
    // Without this loadPicture would go on returning the replaced picture from its cache.
    if (m_lastPicture && m_lastPicture->first == slot)
        m_lastPicture.reset();
    return true;
}

std::optional<Picture> FlashStore::loadPicture(int slot) const
{
    if (m_lastPicture && m_lastPicture->first == slot)
        return m_lastPicture->second;
    auto it = m_pictures.find(slot);
    if (it == m_pictures.end())
        return std::nullopt;
    // Looked up before the file, because after load() the directory may still hold an older
    // picture for the same slot.
    if (auto held = m_heldPictures.find(slot); held != m_heldPictures.end()) {
        Picture p;
        p.data = held->second;
        parsePictureHeader(p.data, &p.width, &p.height);
        return p;
    }
    QFile f(picturePath(slot));
    // A file whose size has changed since it was indexed counts as no picture.
    if (!f.open(QIODevice::ReadOnly) || f.size() != it->second)
        return std::nullopt;
    Picture p;
    p.data = f.read(it->second);
    if (p.data.size() != it->second || !parsePictureHeader(p.data, &p.width, &p.height) ||
        p.data.size() != 4 + 2LL * p.width * p.height)
        return std::nullopt;
    // Cached only after every check has passed, so later calls can return it without opening the
    // file.
    m_lastPicture = std::make_pair(slot, p);
    return p;
}

bool FlashStore::erasePictures(QString* error)
{
    bool ok = true;
    if (m_writesDir) {
        // Goes by the index, so files that readStored ignored stay. remove() stands before `&& ok`
        // so that one failure does not stop the remaining removals.
        for (const auto& [slot, bytes] : m_pictures)
            ok = QFile::remove(picturePath(slot)) && ok;
    }
    m_pictures.clear();
    m_heldPictures.clear();
    m_lastPicture.reset();
    if (!ok && error)
        *error = QStringLiteral("some picture files could not be removed");
    return ok;
}

QList<uint8_t> FlashStore::fontCodes() const
{
    QList<uint8_t> codes;
    for (const auto& [code, bytes] : m_fonts)
        codes << code;
    return codes;
}

// Points into the map: storing the same code again changes the bytes behind the pointer, and
// eraseFonts, open or load end its life.
const QByteArray* FlashStore::font(uint8_t fontCode) const
{
    auto it = m_fonts.find(fontCode);
    return it == m_fonts.end() ? nullptr : &it->second;
}

// `bytes` must not be longer than spec.fileBytes, since readStored ignores a longer file.
bool FlashStore::storeFont(const imaging::FontSpec& spec, const QByteArray& bytes, QString* error)
{
    if (m_writesDir && !writeWhole(fontPath(spec), bytes, error))
        return false;
    m_fonts[spec.fontCode] = bytes;
    return true;
}

bool FlashStore::eraseFonts(QString* error)
{
    bool ok = true;
    // Goes through the known file names and not m_fonts, so a file that readStored ignored for its
    // size is removed too. In memory mode the condition is false at once.
    for (int i = 0; m_writesDir && i < imaging::kFontCount; ++i) {
        const QString path = fontPath(imaging::fontSpecs()[i]);
        // exists() follows a link and is false for a dangling one, hence the second test.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            ok = QFile::remove(path) && ok;
    }
    m_fonts.clear();
    if (!ok && error)
        *error = QStringLiteral("some font files could not be removed");
    return ok;
}

}  // namespace engine
