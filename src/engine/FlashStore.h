// The module's Flash, kept in a directory so that it survives restarts:
//
//   DIR/pictures/NNNNN.pic   picture of slot NNNNN (five decimal digits): the
//                            picture data as received (width, height, RGB565
//                            pixels high byte first, top row first)
//   DIR/fonts/88.txt ...     font libraries as received, under their file names
//
// Files are written whole (a temporary file renamed over the old one), so a
// panelsim killed in the middle leaves the previous content. Files that do
// not fit the layout are ignored. The picture area holds kPictureAreaBytes.
// The same Flash may also live in memory only (see load).
#pragma once

#include "imaging/FontLibrary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <optional>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    QByteArray data;  // header and pixels, as received
    const uint8_t* pixels() const { return reinterpret_cast<const uint8_t*>(data.constData()) + 4; }
};

class FlashStore {
public:
    static constexpr qint64 kPictureAreaBytes = 64LL * 1024 * 1024;

    // Opens (creating) the directory and reads what is stored; every change
    // is written there.
    bool open(const QString& dir, QString* error);
    // Reads what a directory of this layout stores and keeps every change in
    // memory: the directory is only read. False when it is no directory.
    // A store neither opened nor loaded is an empty Flash in memory.
    bool load(const QString& dir);
    QString dir() const { return m_dir; }

    QList<int> pictureSlots() const;
    qint64 pictureBytes() const;
    // Whether a picture of `bytes` fits into the picture area in `slot`.
    bool pictureFits(int slot, qint64 bytes) const;
    bool storePicture(int slot, const QByteArray& data, QString* error);
    std::optional<Picture> loadPicture(int slot) const;
    bool erasePictures(QString* error);

    QList<uint8_t> fontCodes() const;
    // The library's bytes, or null when it is not stored.
    const QByteArray* font(uint8_t fontCode) const;
    bool storeFont(const imaging::FontSpec& spec, const QByteArray& bytes, QString* error);
    bool eraseFonts(QString* error);

    static bool parsePictureHeader(const QByteArray& data, int* w, int* h);

private:
    void readStored();
    QString picturePath(int slot) const;
    QString fontPath(const imaging::FontSpec& spec) const;

    QString m_dir;
    bool m_writesDir = false;                  // false: changes stay in memory
    std::map<int, qint64> m_pictures;          // slot -> bytes
    std::map<int, QByteArray> m_heldPictures;  // stored in memory, not in the directory
    std::map<uint8_t, QByteArray> m_fonts;     // code -> library
    mutable std::optional<std::pair<int, Picture>> m_lastPicture;  // the one shown last
};

}  // namespace engine
