// The rules for every file the programs read or write, in plain C++ without
// Qt (panelctl's front door converts without loading Qt, see
// cli/front/main.cpp); core/Files.h puts them in Qt's terms with texts.
//
// Reading: only a regular file. A FIFO, a device or a folder is refused at
// once; opening never waits (a FIFO without a writer would hold the program
// for ever, a device such as /dev/zero never ends).
//
// Writing: never over an input of the same command (the same device and
// inode, under whatever name). A regular file, or a new one, is written
// beside itself under a name of its own and renamed into place once whole,
// so a failure leaves the old file as it was; only that file of our own is
// ever removed. Anything else that is there already (a device such as
// /dev/stdout or /dev/null, a FIFO) is written into as it is, never
// replaced or removed; a FIFO nobody reads is refused at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

enum class FileFault {
    None,
    System,    // the system refused; errno in FileCheck::error
    Folder,
    Fifo,
    Device,
    OtherKind,  // a socket or another kind that is no regular file
    IsInput,    // an output that names an input of the same command
    NoReader,   // an output FIFO that nobody reads from
    TooLarge,   // an input larger than its reader takes
};

struct FileCheck {
    FileFault fault = FileFault::None;
    int error = 0;  // errno, for FileFault::System
    bool ok() const { return fault == FileFault::None; }
};

// What a path names, told apart from every other file.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};

// The identity of what `path` names now, through symbolic links; false when
// nothing is there.
bool fileIdOf(const char* path, FileId* id);

// Opens a regular file for reading, at once, never waiting. The descriptor
// (close-on-exec, blocking again for the reads), or -1 and why. `id` gets the
// file's identity.
int openInputDescriptor(const char* path, FileCheck* why, FileId* id = nullptr);

// Where one output goes. prepare() before any work (before anything is sent
// to a module): what cannot be written is known then. open() gives the
// descriptor to write into, finish() puts the file in place.
class OutputTarget {
public:
    OutputTarget() = default;
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // Refuses an input of the command, a folder, a FIFO nobody reads and a
    // regular file or folder the user may not write. What is no regular
    // file is opened for writing now and held until finish().
    FileCheck prepare(const char* path, const std::vector<FileId>& inputs);
    // The descriptor to write the bytes into (owned here), or -1 and why.
    int open(FileCheck* why);
    // Closes, and renames the written file into place; with `written` false
    // (or a failed close or rename) the old file stays as it was and why is
    // `writeError` (errno), or the close's or the rename's.
    FileCheck finish(bool written, int writeError);
    // Instead of open() and finish(), for a file written as it goes (a log):
    // the target itself opened for appending, created when new. The
    // descriptor is the caller's to close; -1 and why.
    int openForAppend(FileCheck* why);

private:
    void removeOwnFile();

    std::string m_path;
    std::string m_own;  // the file of our own, until it is renamed into place
    int m_fd = -1;
    bool m_direct = false;
    int m_mode = -1;
};

// Writes `size` bytes whole into `fd`, again after a short write or a
// signal; false with errno set on failure.
bool writeAll(int fd, const void* data, size_t size);

}  // namespace core
