// What the tool stored in a module's Flash, kept per module in the user's
// data folder so that it survives a restart: the picture in each slot (a
// thumbnail, the source file, fit and dither, size, when) and the font
// libraries (code, name, file, when). A module is known by its
// /dev/serial/by-id name where its port has one, else by the port's name.
//
//   ROOT/<module folder>/index.json      {"flashRecord": 1, "module": KEY,
//                                         "pictures": [...], "fonts": [...]}
//   ROOT/<module folder>/slot-N.png      the thumbnail of slot N
//
// The folder's name is a hash of the key: a port's name never becomes a
// path. The key is kept in the index too, and an index naming another key
// is not this module's. Files go through core's reader and writer; an
// index that cannot be read counts as empty (and is replaced on the next
// change). Only stored items are recorded; an erase clears its part.
#pragma once

#include "core/Files.h"
#include "imaging/ImageOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>
#include <optional>

namespace comm {
class LinkController;
}

namespace app {

struct RecordedPicture {
    int slot = 0;
    QString source;  // the file it was converted from
    imaging::Fit fit = imaging::Fit::None;
    imaging::Dither dither = imaging::Dither::None;
    int width = 0;
    int height = 0;
    QDateTime when;
    QString thumbnail;  // file name inside the module's folder; empty for none
};

struct RecordedFont {
    int code = 0;  // the library's code in its download command
    QString name;  // the library's file name ("88.txt")
    QString file;  // the file it was downloaded from
    QDateTime when;
};

struct ModuleFlash {
    QString module;
    QVector<RecordedPicture> pictures;  // in slot order
    QVector<RecordedFont> fonts;        // in code order
    const RecordedPicture* picture(int slot) const;
};

class FlashRecord {
public:
    // Thumbnails are at most this wide and high, aspect kept.
    static constexpr int kThumbnailSide = 64;

    // An empty root records nothing.
    explicit FlashRecord(QString root = defaultRoot());
    const QString& root() const { return m_root; }

    // "paneltool/flash" in the user's data folder: the window and panelctl
    // share it.
    static QString defaultRoot();
    // The module on the link's port: its by-id name where it has one.
    static QString moduleKey(const comm::LinkController& link);
    // The by-id name of `device` when one of /dev/serial/by-id leads to it, else `device`.
    static QString stableName(const QString& device, const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));
    // The module's folder below the root (a hash of the key).
    QString folderOf(const QString& module) const;

    ModuleFlash read(const QString& module) const;
    // `picture` (its data as sent: width, height, RGB565 high byte first)
    // now fills `entry.slot`; the thumbnail is made from it.
    core::FileError recordPicture(const QString& module, RecordedPicture entry, const QByteArray& picture);
    core::FileError recordFont(const QString& module, const RecordedFont& entry);
    core::FileError clearPictures(const QString& module);
    core::FileError clearFonts(const QString& module);

    // The index file's text and back; nullopt for bytes that are no index.
    static QByteArray encodeIndex(const ModuleFlash& flash);
    static std::optional<ModuleFlash> decodeIndex(const QByteArray& bytes);
    // The thumbnail of picture data as sent; null for data that is no picture.
    static QImage thumbnailOf(const QByteArray& picture);

private:
    core::FileError write(const ModuleFlash& flash) const;
    QString m_root;
};

// "位号 3、5、12" style list of the taken slots, for a tooltip; empty when none.
QString takenSlotsText(const ModuleFlash& flash);
// The log line before `slot` is overwritten; empty when the record has nothing there.
QString overwriteText(const ModuleFlash& flash, int slot);

}  // namespace app
