/*
 * Turns a BMP file into picture data, either with the block converter here or with a conversion
 * passed in by the caller. Both routes keep one order: open the input and take its identity,
 * prepare the output against that identity, open the output only once the input has proved usable,
 * then write and finish. Failures become one line on stderr and exit code 1. System errors travel
 * through errno, so it has to be read or saved before another call can change it.
 */
#include "cli/PictureConvert.h"

#include "core/FileRules.h"
#include "imaging/BmpReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

using namespace imaging;

#ifdef _WIN32
// Takes a 64-bit offset. sizeOf below moves the position to the end of the file, so a caller has
// to seek before it reads again; convert does so for each block.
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

// The text of a fault, in the words convert always used.
std::string whyText(const core::FileCheck& check)
{
    // System text comes from the number stored in the check, not from errno, which may have
    // changed since. The three kinds that break share the general sentence after the switch.
    switch (check.fault) {
    case core::FileFault::None: return std::string();
    case core::FileFault::System: return std::strerror(check.error);
    case core::FileFault::Folder: return "a folder, not a BMP file";
    case core::FileFault::IsInput:
        return "is the input file; the picture data would overwrite the picture (give another output)";
    case core::FileFault::NoReader: return "a FIFO nobody reads from";
    case core::FileFault::TooLarge: return "too large";
    case core::FileFault::Fifo:
    case core::FileFault::Device:
    case core::FileFault::OtherKind: break;
    }
    return "not a regular file; only files are read";
}

// Converts block by block into small reused buffers: the file is read once,
// in a few large reads, and little memory is touched.
bool convert(FILE* in, const BmpLayout& layout, int out)
{
    uint8_t header[4];
    writePictureHeader(layout, header);
    if (!core::writeAll(out, header, 4))
        return false;
    // A picture without pixels is complete with its four header bytes. Leaving here also keeps a
    // zero outRow out of the division and the buffer sizes below.
    if (layout.width == 0 || layout.height == 0)
        return true;
    constexpr int64_t kBlockBytes = 64 * 1024;
    const int64_t outRow = 2 * int64_t(layout.width);
    // The wider of the two row forms decides, so neither buffer outgrows the block unless a single
    // row already does; then the max gives one row. For 800 pixels at 24 bits, stride is 2400 and
    // outRow 1600, so a block has 65536 / 2400 = 27 rows.
    const int rowsPerBlock = int(std::max<int64_t>(1, kBlockBytes / std::max(layout.stride, outRow)));
    // The last row is counted without its padding. With 10 pixels at 24 bits, a row has 30 bytes
    // and a stride of 32, so 2048 rows need 2047 * 32 + 30 = 65534 bytes. The length from rowsSpan
    // must fit in this.
    std::vector<uint8_t> stored(size_t((rowsPerBlock - 1) * layout.stride + layout.width * layout.bytesPerPixel));
    std::vector<uint8_t> converted(size_t(rowsPerBlock * outRow));
    for (int top = 0; top < layout.height; top += rowsPerBlock) {
        // The last block may be shorter: 60 rows in blocks of 27 go as 27, 27 and 6.
        const int count = std::min(rowsPerBlock, layout.height - top);
        const FileSpan span = rowsSpan(layout, top, count);
        size_t got = 0;
        if (seekTo(in, span.offset) == 0)
            got = std::fread(stored.data(), 1, size_t(span.length), in);
        // The count of bytes really read goes along because, after a short read or a failed seek,
        // the rest of the buffer still holds the previous block.
        convertRows(layout, top, count, stored.data(), span.offset, int64_t(got), converted.data());
        if (!core::writeAll(out, converted.data(), size_t(count * outRow)))
            return false;
    }
    return true;
}

// The input by the rules every file is read by (core/FileRules.h); its
// identity, for the output's check.
FILE* openInput(const char* path, std::string* error, core::FileId* id)
{
    core::FileCheck check;
    const int fd = core::openInputDescriptor(path, &check, id);
    if (fd < 0) {
        *error = whyText(check);
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "rb");
    // The error text is taken before close, which may change errno. Once fdopen succeeds, the
    // descriptor belongs to the FILE and fclose releases it.
    if (!f) {
        *error = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

}  // namespace

bool isPlainConvert(int argc, char** argv)
{
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-')
        return false;
    // What the file cannot tell (unreadable, empty, no regular file) the BMP
    // path reports as always.
    std::string error;
    FILE* f = openInput(argv[1], &error, nullptr);
    if (!f)
        return true;
    // Zeroed, but the zeros never count as file content: each test below also compares its length
    // with n. An empty file therefore matches nothing and stays with the BMP path.
    unsigned char head[16] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // The length is passed in because the TIFF signatures contain a zero byte, where strlen would
    // stop or miscount.
    auto starts = [&](const char* signature, size_t length) {
        return n >= length && std::memcmp(head, signature, length) == 0;
    };
    // RIFF is a container for other formats too, so the form name at byte 8 must also match.
    // Content with an unknown start is left to the BMP path, which then says what is wrong with
    // it.
    const bool otherKind = starts("\x89PNG", 4) || starts("\xFF\xD8\xFF", 3) || starts("GIF8", 4)
                           || (starts("RIFF", 4) && n >= 12 && std::memcmp(head + 8, "WEBP", 4) == 0)
                           || starts("II*\0", 4) || starts("MM\0*", 4) || starts("\x1F\x8B", 2)
                           || starts("<", 1) || starts("\xEF\xBB\xBF<", 4);
    return !otherKind;
}

int convertThrough(const char* inPath, const char* outPath, const ConvertFn& convert)
{
    std::string error;
    core::FileId input;
    FILE* in = openInput(inPath, &error, &input);
    if (!in)
        return fail(inPath, error.c_str());
    core::OutputTarget out;
    // Checked before the conversion, so an unusable output costs no work and the input's identity
    // is compared while the input is still open.
    if (const core::FileCheck check = out.prepare(outPath, {input}); !check.ok()) {
        std::fclose(in);
        return fail(outPath, whyText(check).c_str());
    }
    std::string bytes;
    // The whole result is gathered in memory first, so a failed conversion returns before the
    // output is opened.
    const bool converted = convert(in, &bytes, &error);
    std::fclose(in);
    if (!converted)
        return fail(inPath, error.c_str());
    core::FileCheck check;
    const int fd = out.open(&check);
    if (fd < 0)
        return fail(outPath, whyText(check).c_str());
    const bool written = core::writeAll(fd, bytes.data(), bytes.size());
    // finish is called after a failed write as well, and errno is passed straight after writeAll
    // with no call in between.
    if (const core::FileCheck done = out.finish(written, errno); !done.ok())
        return fail(outPath, whyText(done).c_str());
    return 0;
}

int runPictureConvert(const char* inPath, const char* outPath)
{
    std::string error;
    core::FileId input;
    FILE* in = openInput(inPath, &error, &input);
    if (!in)
        return fail(inPath, error.c_str());
    core::OutputTarget out;
    if (const core::FileCheck check = out.prepare(outPath, {input}); !check.ok()) {
        std::fclose(in);
        return fail(outPath, whyText(check).c_str());
    }

    uint8_t fields[kBmpFieldsEnd];
    const size_t n = std::fread(fields, 1, sizeof fields, in);
    const BmpHeader header = parseBmpHeader(fields, n);
    const BmpLayout layout = layoutOf(header);
    const int64_t size = sizeOf(in);
    // An empty text means the input is usable; every problem found below fills it, and a single
    // exit then closes the input and reports.
    char why[200] = "";
    switch (layout.status) {
    case BmpStatus::Ok: break;
    case BmpStatus::TooShort:
        std::snprintf(why, sizeof why, "not a BMP file: %zu bytes, the header fields need %d", n, kBmpFieldsEnd);
        break;
    case BmpStatus::UnsupportedDepth:
        // depthTest carries two fields: the low 16 bits are the depth, the bits above them the
        // compression. 0x00010008 prints as 8 bits per pixel, compression 1.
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
    // errno still belongs to sizeOf here: with an Ok layout the switch prints nothing, and
    // missingPixels is not called for a negative size.
    if (layout.ok() && size < 0)
        std::snprintf(why, sizeof why, "cannot read: %s", std::strerror(errno));
    else if (missing > 0)
        std::snprintf(why, sizeof why, "malformed BMP: the file is cut short, %lld of %lld pixels missing",
                      static_cast<long long>(missing), static_cast<long long>(int64_t(layout.width) * layout.height));
    // The output has only been prepared so far, so a rejected picture ends the run before
    // out.open.
    if (why[0]) {
        std::fclose(in);
        return fail(inPath, why);
    }

    core::FileCheck check;
    const int fd = out.open(&check);
    if (fd < 0) {
        std::fclose(in);
        return fail(outPath, whyText(check).c_str());
    }
    const bool written = convert(in, layout, fd);
    // Saved before fclose, which may overwrite the reason for a failed write that finish is to
    // report.
    const int e = errno;
    std::fclose(in);
    if (const core::FileCheck done = out.finish(written, e); !done.ok())
        return fail(outPath, whyText(done).c_str());
    return 0;
}

}  // namespace cli
