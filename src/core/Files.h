// Files in and out, by the rules of core/FileRules.h, with the reasons as
// values a person can read: the one way every file the programs read is
// opened, and the one writer of every file they write (picture data,
// previews, reports, font libraries, saved logs, lists and their choices
// files).
#pragma once

#include "core/FileRules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class QFile;

namespace core {

struct FileError {
    FileFault kind = FileFault::None;
    QString path;
    QString text;  // what is wrong with the file, translated, without its name
    bool ok() const { return kind == FileFault::None; }
    // "PATH：text" in the language shown.
    QString message() const;
};

// The text of a fault for `path` (the system's own for FileFault::System).
FileError fileError(const QString& path, const FileCheck& check);

// The identity of what `path` names now; false when nothing is there.
bool fileIdOf(const QString& path, FileId* id);
// The identities of the paths that name a file now (the inputs of a command).
QVector<FileId> fileIdsOf(const QStringList& paths);

// Opens `file` on the regular file `path` for reading, at once: a FIFO, a
// device or a folder is refused. `id` gets its identity.
FileError openInputFile(QFile& file, const QString& path, FileId* id = nullptr);
// The whole file at `path`, by the same rule; FileFault::TooLarge when it
// holds more than `maxBytes` (when not negative).
FileError readInputFile(const QString& path, QByteArray* bytes, qint64 maxBytes = -1);

// One output file. prepare() checks it before any work is done (before
// anything is sent to a module): it is not one of `inputs` and can be
// written. write() puts the bytes there whole: a regular file through a
// file of its own renamed into place (a failure leaves the old file as it
// was), anything else in place.
class OutputFile {
public:
    explicit OutputFile(QString path);
    const QString& path() const { return m_path; }
    FileError prepare(const QVector<FileId>& inputs = {});
    // Prepares first when prepare() was not called.
    FileError write(const QByteArray& bytes);

private:
    QString m_path;
    OutputTarget m_target;
    bool m_prepared = false;
};

// Opens `file` on `path` for a stream written as it goes (a log), after the
// checks of OutputFile::prepare; what is there already is kept and added to.
FileError openOutputStream(QFile& file, const QString& path, const QVector<FileId>& inputs = {});

// prepare() and write() in one.
FileError writeOutputFile(const QString& path, const QByteArray& bytes, const QVector<FileId>& inputs = {});

}  // namespace core
