/*
 * Opens input files and puts outputs in place through plain descriptors, reporting outcomes as a
 * FileCheck that carries errno where the system refused. An output goes through prepare, open, the
 * caller's writes and finish; for a regular file on POSIX, open creates a temporary file whose
 * name stays in m_own until finish renames it over m_path. openForAppend replaces the last two
 * steps and gives the descriptor away. What m_fd and m_own still hold is cleaned up by the
 * destructor.
 */
#include "core/FileRules.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace core {

namespace {

FileCheck faultOf(FileFault fault, int error = 0)
{
    return FileCheck{fault, error};
}

// What keeps a file of this mode from being read as a file.
FileFault kindFault(unsigned mode)
{
    if (S_ISREG(mode))
        return FileFault::None;
    if (S_ISDIR(mode))
        return FileFault::Folder;
#ifndef _WIN32
    if (S_ISFIFO(mode))
        return FileFault::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileFault::Device;
#else
    if (S_ISCHR(mode))
        return FileFault::Device;
#endif
    return FileFault::OtherKind;
}

}  // namespace

// On failure *id is left untouched, so it counts only after a true result.
bool fileIdOf(const char* path, FileId* id)
{
    struct stat st;
    if (::stat(path, &st) != 0)
        return false;
    *id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
#ifdef _WIN32
        // _write takes an unsigned count but returns an int, so a piece is capped at 1 GiB and the
        // loop sends the rest.
        const int n = ::_write(fd, at, unsigned(size > (1u << 30) ? (1u << 30) : size));
#else
        const ssize_t n = ::write(fd, at, size);
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO gives the caller a real error to
            // report.
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
        size -= size_t(n);
    }
    return true;
}

int openInputDescriptor(const char* path, FileCheck* why, FileId* id)
{
#ifdef _WIN32
    const int fd = ::_open(path, _O_RDONLY | _O_BINARY);
#else
    // Not blocking: a FIFO without a writer opens at once and is refused below.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
#endif
    struct stat st;
    // fstat judges the file actually opened, which a second look at the path could not promise.
    // errno is stored before close can overwrite it.
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        *why = faultOf(FileFault::System, errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    if (const FileFault fault = kindFault(st.st_mode); fault != FileFault::None) {
        ::close(fd);
        *why = faultOf(fault);
        return -1;
    }
#ifndef _WIN32
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
    if (id)
        *id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    *why = FileCheck();
    return fd;
}

// Does nothing after finish, which leaves m_fd at -1 and m_own empty.
OutputTarget::~OutputTarget()
{
    if (m_fd >= 0)
        ::close(m_fd);
    removeOwnFile();
}

void OutputTarget::removeOwnFile()
{
    if (!m_own.empty())
        std::remove(m_own.c_str());
    m_own.clear();
}

FileCheck OutputTarget::prepare(const char* path, const std::vector<FileId>& inputs)
{
    m_path = path;
    struct stat st;
    if (::stat(path, &st) != 0) {
        if (errno != ENOENT)
            return faultOf(FileFault::System, errno);
        // A new file: its folder must take it.
        const std::string at = m_path;
        const size_t slash = at.rfind('/');
        // "out.txt" gives ".", "/out.txt" gives "/", and "a/out.txt" gives "a".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
#ifndef _WIN32
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return faultOf(FileFault::System, errno);
#endif
        return FileCheck();
    }
    // Compared before anything is opened, and by identity, so a hard or symbolic link to an input
    // is caught too.
    for (const FileId& input : inputs)
        if (input == FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)})
            return faultOf(FileFault::IsInput);
    if (S_ISDIR(st.st_mode))
        return faultOf(FileFault::Folder);
#ifdef _WIN32
    m_direct = true;
    return FileCheck();
#else
    m_direct = !S_ISREG(st.st_mode);
    if (m_direct) {
        // Opened now and held: a FIFO nobody reads is refused at once (it
        // would hold the command), and a reader that is there sees one
        // stream, not an end of file before the bytes.
        m_fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // A write-only, non-blocking open of a FIFO without a reader fails with ENXIO. Devices can
        // return ENXIO as well, hence the second test.
        if (m_fd < 0)
            return faultOf(errno == ENXIO && S_ISFIFO(st.st_mode) ? FileFault::NoReader : FileFault::System, errno);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        return FileCheck();
    }
    // Written through a symbolic link, as opening the name would.
    if (char* real = ::realpath(path, nullptr)) {
        // With the resolved path, the temporary file and the rename land beside the real file, and
        // the link itself survives.
        m_path = real;
        std::free(real);
    }
    // A rename needs rights on the folder only, so without this test a write-protected file would
    // be replaced.
    if (::access(m_path.c_str(), W_OK) != 0)
        return faultOf(FileFault::System, errno);
    const size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_path.substr(0, slash);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return faultOf(FileFault::System, errno);
    m_mode = int(st.st_mode & 07777);
    return FileCheck();
#endif
}

int OutputTarget::open(FileCheck* why)
{
    *why = FileCheck();
    // Already open: a device or FIFO held since prepare, or a repeated call.
    if (m_fd >= 0)
        return m_fd;
#ifdef _WIN32
    m_fd = ::_open(m_path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (m_fd < 0)
        *why = faultOf(FileFault::System, errno);
    return m_fd;
#else
    const size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_path.substr(0, slash);
    const std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    // For /tmp/a.txt the template is /tmp/.a.txt.XXXXXX. Staying in the same folder keeps the
    // later rename within one file system.
    std::string temp = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) {
        *why = faultOf(FileFault::System, errno);
        return -1;
    }
    m_own = temp;
    // m_mode is still -1 for a new file. The umask can only be read by setting it, so it is put
    // back at once; 022 gives 0644. mkostemp creates the file as 0600, which is why the mode is
    // set explicitly.
    if (m_mode < 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        m_mode = int(0666 & ~mask);
    }
    ::fchmod(fd, mode_t(m_mode));  // the mode a plain open would give, or the old file's
    m_fd = fd;
    return m_fd;
#endif
}

int OutputTarget::openForAppend(FileCheck* why)
{
    *why = FileCheck();
    int fd = m_fd;  // a device or FIFO, opened by prepare()
    // Ownership passes to the caller here; otherwise the destructor would close the descriptor a
    // second time.
    m_fd = -1;
    if (fd >= 0)
        return fd;
#ifdef _WIN32
    fd = ::_open(m_path.c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
#endif
    if (fd < 0)
        *why = faultOf(FileFault::System, errno);
    return fd;
}

FileCheck OutputTarget::finish(bool written, int writeError)
{
    int closeError = 0;
    bool closed = true;
    if (m_fd >= 0) {
#ifndef _WIN32
        // The new file is on the disk before it takes the old one's name.
        if (written && !m_own.empty() && ::fsync(m_fd) != 0) {
            closed = false;
            closeError = errno;
        }
#endif
        // The close runs even after a failed fsync, so the descriptor is released, but the first
        // error is the one kept.
        if (::close(m_fd) != 0 && closed) {
            closed = false;
            closeError = errno;
        }
        m_fd = -1;
    }
    if (!written || !closed) {
        removeOwnFile();
        // A failed write by the caller outranks a close error that followed it.
        return faultOf(FileFault::System, written ? closeError : writeError);
    }
#ifndef _WIN32
    // m_own is empty for a target written directly, so nothing is renamed then.
    if (!m_own.empty()) {
        if (::rename(m_own.c_str(), m_path.c_str()) != 0) {
            // Saved first, because removing the file may change errno.
            const int e = errno;
            removeOwnFile();
            return faultOf(FileFault::System, e);
        }
        // The temporary name no longer exists after the rename, so the destructor must not try to
        // remove it.
        m_own.clear();
    }
#endif
    return FileCheck();
}

}  // namespace core
