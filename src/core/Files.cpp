/*
 * Turns file names into checked descriptors and every failed check into a FileError, so callers
 * get a value and no exception. Names pass through QFile::encodeName to the checks of FileRules,
 * and fileError puts the resulting FileCheck into words. Reading wraps the checked descriptor in a
 * QFile. Writing goes through an OutputTarget, which must be prepared before it is opened;
 * OutputFile keeps one between the two steps.
 */
#include "core/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace core {

QString FileError::message() const
{
    // Both values go into one arg() call, so a "%2" inside a file name is not taken for a place to
    // fill.
    return QCoreApplication::translate("core::Files", "%1：%2").arg(path, text);
}

FileError fileError(const QString& path, const FileCheck& check)
{
    FileError e{check.fault, path, QString()};
    // FileFault::None leaves the text empty and the result ok(), which lets callers return
    // fileError(...) directly without testing the check first.
    switch (check.fault) {
    case FileFault::None: break;
    case FileFault::System: e.text = QString::fromLocal8Bit(std::strerror(check.error)); break;
    case FileFault::Folder: e.text = QCoreApplication::translate("core::Files", "是文件夹，不是文件"); break;
    case FileFault::Fifo:
        e.text = QCoreApplication::translate("core::Files", "是命名管道（FIFO），不是普通文件；只读取普通文件");
        break;
    case FileFault::Device:
        e.text = QCoreApplication::translate("core::Files", "是设备，不是普通文件；只读取普通文件");
        break;
    case FileFault::OtherKind: e.text = QCoreApplication::translate("core::Files", "不是普通文件"); break;
    case FileFault::IsInput:
        e.text = QCoreApplication::translate("core::Files", "是本命令读取的文件，写入会覆盖它（请另给一个文件）");
        break;
    case FileFault::NoReader:
        e.text = QCoreApplication::translate("core::Files", "是没有读取方的命名管道（FIFO）");
        break;
    case FileFault::TooLarge: e.text = QCoreApplication::translate("core::Files", "文件过大"); break;
    }
    return e;
}

bool fileIdOf(const QString& path, FileId* id)
{
    return !path.isEmpty() && fileIdOf(QFile::encodeName(path).constData(), id);
}

QVector<FileId> fileIdsOf(const QStringList& paths)
{
    // Paths that name nothing are dropped, so the result can be shorter than `paths` and positions
    // do not correspond.
    QVector<FileId> ids;
    for (const QString& path : paths)
        if (FileId id; fileIdOf(path, &id))
            ids.append(id);
    return ids;
}

FileError openInputFile(QFile& file, const QString& path, FileId* id)
{
    FileCheck check;
    // An empty path becomes "no such file" through the comma expression, without a call to
    // openInputDescriptor; `id` is then left untouched.
    const int fd = path.isEmpty() ? (check = {FileFault::System, ENOENT}, -1)
                                  : openInputDescriptor(QFile::encodeName(path).constData(), &check, id);
    if (fd < 0)
        return fileError(path, check);
    // With AutoCloseHandle the QFile closes the descriptor later. When open() fails it has not
    // taken it over, so it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileError{FileFault::System, path, file.errorString()};
    }
    return FileError();
}

FileError readInputFile(const QString& path, QByteArray* bytes, qint64 maxBytes)
{
    QFile file;
    if (FileError e = openInputFile(file, path); !e.ok())
        return e;
    *bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes + 1);
    // One byte more than allowed was asked for, which tells a full file from an oversized one
    // without reading the rest: with maxBytes 100, 100 bytes pass and 101 are refused.
    if (maxBytes >= 0 && bytes->size() > maxBytes) {
        bytes->clear();
        return FileError{FileFault::TooLarge, path,
                         QCoreApplication::translate("core::Files", "大于 %1 字节").arg(maxBytes)};
    }
    // The read itself reports a failure only through error(), since a short or empty result may
    // also be a short or empty file.
    if (file.error() != QFileDevice::NoError)
        return FileError{FileFault::System, path, file.errorString()};
    return FileError();
}

OutputFile::OutputFile(QString path) : m_path(std::move(path)) {}

FileError OutputFile::prepare(const QVector<FileId>& inputs)
{
    m_prepared = true;
    if (m_path.isEmpty())
        return fileError(m_path, {FileFault::System, ENOENT});
    return fileError(m_path, m_target.prepare(QFile::encodeName(m_path).constData(),
                                              std::vector<FileId>(inputs.begin(), inputs.end())));
}

FileError OutputFile::write(const QByteArray& bytes)
{
    // This late prepare() has no inputs to compare with; a caller that reads files must call
    // prepare(inputs) itself.
    if (!m_prepared)
        if (FileError e = prepare(); !e.ok())
            return e;
    FileCheck check;
    const int fd = m_target.open(&check);
    if (fd < 0)
        return fileError(m_path, check);
    const bool written = writeAll(fd, bytes.constData(), size_t(bytes.size()));
    // errno is picked up as an argument directly after writeAll, so no other call may come
    // between. finish() runs after a failed write too.
    return fileError(m_path, m_target.finish(written, errno));
}

FileError openOutputStream(QFile& file, const QString& path, const QVector<FileId>& inputs)
{
    if (path.isEmpty())
        return fileError(path, {FileFault::System, ENOENT});
    OutputTarget target;
    FileCheck check = target.prepare(QFile::encodeName(path).constData(), std::vector<FileId>(inputs.begin(), inputs.end()));
    // When the check failed nothing is opened, and `check` still holds the fault to report.
    const int fd = check.ok() ? target.openForAppend(&check) : -1;
    if (fd < 0)
        return fileError(path, check);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileError{FileFault::System, path, file.errorString()};
    }
    return FileError();
}

FileError writeOutputFile(const QString& path, const QByteArray& bytes, const QVector<FileId>& inputs)
{
    OutputFile file(path);
    if (FileError e = file.prepare(inputs); !e.ok())
        return e;
    return file.write(bytes);
}

}  // namespace core
