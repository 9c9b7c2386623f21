#include "cli/PictureConvert.h"

#include "imaging/BmpReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cli {

namespace {

using namespace imaging;

#ifdef _WIN32
int seekTo(FILE* f, int64_t at) { return _fseeki64(f, at, SEEK_SET); }
int64_t sizeOf(FILE* f) { return _fseeki64(f, 0, SEEK_END) == 0 ? _ftelli64(f) : -1; }
#else
int seekTo(FILE* f, int64_t at) { return fseeko(f, off_t(at), SEEK_SET); }
int64_t sizeOf(FILE* f) { return fseeko(f, 0, SEEK_END) == 0 ? int64_t(ftello(f)) : -1; }
#endif

int fail(const char* in, const char* what)
{
    std::fprintf(stderr, "panelctl convert: %s: %s\n", in, what);
    return 1;
}

// Converts block by block into small reused buffers: the file is read once,
// in a few large reads, and little memory is touched.
bool convert(FILE* in, const BmpLayout& layout, FILE* out)
{
    uint8_t header[4];
    writePictureHeader(layout, header);
    if (std::fwrite(header, 1, 4, out) != 4)
        return false;
    if (layout.width == 0 || layout.height == 0)
        return true;
    constexpr int64_t kBlockBytes = 64 * 1024;
    const int64_t outRow = 2 * int64_t(layout.width);
    const int rowsPerBlock = int(std::max<int64_t>(1, kBlockBytes / std::max(layout.stride, outRow)));
    std::vector<uint8_t> stored(size_t((rowsPerBlock - 1) * layout.stride + layout.width * layout.bytesPerPixel));
    std::vector<uint8_t> converted(size_t(rowsPerBlock * outRow));
    for (int top = 0; top < layout.height; top += rowsPerBlock) {
        const int count = std::min(rowsPerBlock, layout.height - top);
        const FileSpan span = rowsSpan(layout, top, count);
        size_t got = 0;
        if (seekTo(in, span.offset) == 0)
            got = std::fread(stored.data(), 1, size_t(span.length), in);
        convertRows(layout, top, count, stored.data(), span.offset, int64_t(got), converted.data());
        const size_t bytes = size_t(count * outRow);
        if (std::fwrite(converted.data(), 1, bytes, out) != bytes)
            return false;
    }
    return true;
}

// Only a regular file is read: a FIFO or a device could hold the command
// for ever (the open itself does not wait) and a folder has no bytes.
FILE* openInput(const char* path, std::string* error)
{
#ifdef _WIN32
    FILE* f = std::fopen(path, "rb");
    if (!f)
        *error = std::strerror(errno);
    return f;
#else
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        *error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = S_ISDIR(st.st_mode) ? "a folder, not a BMP file" : "not a regular file; only files are read";
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        *error = std::strerror(errno);
        ::close(fd);
    }
    return f;
#endif
}

// Where the picture data goes. A regular file (or a new one) is written
// under a name of its own beside it and renamed over it once whole, so that
// a failure leaves the old file as it was; only that file of our own is
// removed on failure. Anything else that already exists (a device such as
// /dev/stdout, a FIFO) is written into as it is and never removed. The
// input itself, under whatever name, is refused.
class Output {
public:
    ~Output()
    {
        if (m_file)
            std::fclose(m_file);
        removeOwnFile();
    }

    bool prepare(const char* path, FILE* in, std::string* error)
    {
        m_path = path;
#ifndef _WIN32
        struct stat input, st;
        if (::fstat(fileno(in), &input) == 0 && ::stat(path, &st) == 0) {
            if (st.st_dev == input.st_dev && st.st_ino == input.st_ino) {
                *error = "is the input file; the picture data would overwrite the picture (give another output)";
                return false;
            }
            m_direct = !S_ISREG(st.st_mode);
            if (!m_direct) {
                // Written through a symbolic link, as opening the name would.
                char* real = ::realpath(path, nullptr);
                if (real) {
                    m_path = real;
                    std::free(real);
                }
                if (::access(m_path.c_str(), W_OK) != 0) {
                    *error = std::strerror(errno);
                    return false;
                }
                m_mode = st.st_mode & 07777;
            }
        }
#else
        (void)in;
        (void)error;
        m_direct = true;
#endif
        return true;
    }

    bool open(std::string* error)
    {
#ifdef _WIN32
        m_file = std::fopen(m_path.c_str(), "wb");
        if (!m_file)
            *error = std::strerror(errno);
#else
        if (m_direct) {
            // Neither created nor truncated: it is there already and no file.
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 || !(m_file = ::fdopen(fd, "wb"))) {
                *error = std::strerror(errno);
                if (fd >= 0)
                    ::close(fd);
            }
            return m_file != nullptr;
        }
        const size_t slash = m_path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_path.substr(0, slash);
        const std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
        std::string temp = folder + "/." + name + ".XXXXXX";
        const int fd = ::mkostemp(&temp[0], O_CLOEXEC);
        if (fd < 0) {
            *error = std::strerror(errno);
            return false;
        }
        m_own = temp;
        if (m_mode < 0) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            m_mode = int(0666 & ~mask);
        }
        ::fchmod(fd, mode_t(m_mode));  // the mode a plain open would give, or the old file's
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            *error = std::strerror(errno);
            ::close(fd);
        }
#endif
        return m_file != nullptr;
    }

    FILE* file() const { return m_file; }

    // Closes the output and puts it in place; false with the reason when
    // writing, closing or renaming failed (errno after the writing given).
    bool finish(bool written, int writeErrno, std::string* error)
    {
        const bool closed = std::fclose(m_file) == 0;
        const int closeErrno = errno;
        m_file = nullptr;
        if (!written || !closed) {
            *error = std::strerror(written ? closeErrno : writeErrno);
            return false;
        }
#ifndef _WIN32
        if (!m_own.empty()) {
            if (::rename(m_own.c_str(), m_path.c_str()) != 0) {
                *error = std::strerror(errno);
                return false;
            }
            m_own.clear();
        }
#endif
        return true;
    }

private:
    void removeOwnFile()
    {
        if (!m_own.empty())
            std::remove(m_own.c_str());
        m_own.clear();
    }

    std::string m_path;
    std::string m_own;  // the file of our own, until it is renamed into place
    bool m_direct = false;
    int m_mode = -1;
    FILE* m_file = nullptr;
};

}  // namespace

bool isPlainConvert(int argc, char** argv)
{
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-')
        return false;
    // What the file cannot tell (unreadable, empty, no regular file) the BMP
    // path reports as always.
    std::string error;
    FILE* f = openInput(argv[1], &error);
    if (!f)
        return true;
    unsigned char head[16] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    auto starts = [&](const char* signature, size_t length) {
        return n >= length && std::memcmp(head, signature, length) == 0;
    };
    const bool otherKind = starts("\x89PNG", 4) || starts("\xFF\xD8\xFF", 3) || starts("GIF8", 4)
                           || (starts("RIFF", 4) && n >= 12 && std::memcmp(head + 8, "WEBP", 4) == 0)
                           || starts("II*\0", 4) || starts("MM\0*", 4) || starts("\x1F\x8B", 2)
                           || starts("<", 1) || starts("\xEF\xBB\xBF<", 4);
    return !otherKind;
}

int convertThrough(const char* inPath, const char* outPath, const ConvertFn& convert)
{
    std::string error;
    FILE* in = openInput(inPath, &error);
    if (!in)
        return fail(inPath, error.c_str());
    Output out;
    if (!out.prepare(outPath, in, &error)) {
        std::fclose(in);
        return fail(outPath, error.c_str());
    }
    std::string bytes;
    const bool converted = convert(in, &bytes, &error);
    std::fclose(in);
    if (!converted)
        return fail(inPath, error.c_str());
    if (!out.open(&error))
        return fail(outPath, error.c_str());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.file()) == bytes.size();
    if (!out.finish(written, errno, &error))
        return fail(outPath, error.c_str());
    return 0;
}

int runPictureConvert(const char* inPath, const char* outPath)
{
    std::string error;
    FILE* in = openInput(inPath, &error);
    if (!in)
        return fail(inPath, error.c_str());
    Output out;
    if (!out.prepare(outPath, in, &error)) {
        std::fclose(in);
        return fail(outPath, error.c_str());
    }

    uint8_t fields[kBmpFieldsEnd];
    const size_t n = std::fread(fields, 1, sizeof fields, in);
    const BmpHeader header = parseBmpHeader(fields, n);
    const BmpLayout layout = layoutOf(header);
    const int64_t size = sizeOf(in);
    char why[200] = "";
    switch (layout.status) {
    case BmpStatus::Ok: break;
    case BmpStatus::TooShort:
        std::snprintf(why, sizeof why, "not a BMP file: %zu bytes, the header fields need %d", n, kBmpFieldsEnd);
        break;
    case BmpStatus::UnsupportedDepth:
        std::snprintf(why, sizeof why,
                      "unsupported BMP: %u bits per pixel, compression %u; only uncompressed 24-bit and 32-bit files",
                      unsigned(header.depthTest & 0xFFFF), unsigned(header.depthTest >> 16));
        break;
    case BmpStatus::TooLarge:
        std::snprintf(why, sizeof why, "picture of %d x %d pixels is too large (at most %d x %d)", layout.width,
                      layout.height, kMaxPictureSide, kMaxPictureSide);
        break;
    }
    // The tool sends black for what a short file lacks; a script asking for
    // the data of a file wants to hear that the file is broken instead.
    const int64_t missing = layout.ok() && size >= 0 ? missingPixels(layout, size) : 0;
    if (layout.ok() && size < 0)
        std::snprintf(why, sizeof why, "cannot read: %s", std::strerror(errno));
    else if (missing > 0)
        std::snprintf(why, sizeof why, "malformed BMP: the file is cut short, %lld of %lld pixels missing",
                      static_cast<long long>(missing), static_cast<long long>(int64_t(layout.width) * layout.height));
    if (why[0]) {
        std::fclose(in);
        return fail(inPath, why);
    }

    if (!out.open(&error)) {
        std::fclose(in);
        return fail(outPath, error.c_str());
    }
    const bool written = convert(in, layout, out.file());
    const int e = errno;
    std::fclose(in);
    if (!out.finish(written, e, &error))
        return fail(outPath, error.c_str());
    return 0;
}

}  // namespace cli
