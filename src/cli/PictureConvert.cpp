#include "cli/PictureConvert.h"

#include "imaging/BmpReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace cli {

namespace {

using namespace imaging;

#ifdef _WIN32
int SeekTo(FILE* f, int64_t at) { return _fseeki64(f, at, SEEK_SET); }
int64_t SizeOf(FILE* f) { return _fseeki64(f, 0, SEEK_END) == 0 ? _ftelli64(f) : -1; }
#else
int SeekTo(FILE* f, int64_t at) { return fseeko(f, off_t(at), SEEK_SET); }
int64_t SizeOf(FILE* f) { return fseeko(f, 0, SEEK_END) == 0 ? int64_t(ftello(f)) : -1; }
#endif

const char kUsage[] =
    "Usage: panelctl convert IN.bmp OUT.bin\n\n"
    "Writes the picture data the module stores for a BMP file: width and height\n"
    "(16 bits each, high byte first), then every pixel as RGB565, high byte first,\n"
    "top row first. Takes uncompressed 24-bit and 32-bit BMP files; anything else,\n"
    "or a file cut short, is refused and nothing is written.\n";

int Fail(const char* in, const char* what)
{
    std::fprintf(stderr, "panelctl convert: %s: %s\n", in, what);
    return 1;
}

// Converts block by block into small reused buffers: the file is read once,
// in a few large reads, and little memory is touched.
bool Convert(FILE* in, const BmpLayout& layout, FILE* out)
{
    uint8_t header[4];
    WritePictureHeader(layout, header);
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
        const FileSpan span = RowsSpan(layout, top, count);
        size_t got = 0;
        if (SeekTo(in, span.offset) == 0)
            got = std::fread(stored.data(), 1, size_t(span.length), in);
        ConvertRows(layout, top, count, stored.data(), span.offset, int64_t(got), converted.data());
        const size_t bytes = size_t(count * outRow);
        if (std::fwrite(converted.data(), 1, bytes, out) != bytes)
            return false;
    }
    return true;
}

}  // namespace

int RunPictureConvert(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (argc != 3) {
        std::fputs("panelctl convert: expected IN.bmp and OUT.bin (see panelctl convert --help)\n", stderr);
        return 2;
    }
    const char* inPath = argv[1];
    const char* outPath = argv[2];
    FILE* in = std::fopen(inPath, "rb");
    if (!in)
        return Fail(inPath, std::strerror(errno));

    uint8_t fields[kBmpFieldsEnd];
    const size_t n = std::fread(fields, 1, sizeof fields, in);
    const BmpHeader header = ParseBmpHeader(fields, n);
    const BmpLayout layout = LayoutOf(header);
    const int64_t size = SizeOf(in);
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
    const int64_t missing = layout.ok() && size >= 0 ? MissingPixels(layout, size) : 0;
    if (layout.ok() && size < 0)
        std::snprintf(why, sizeof why, "cannot read: %s", std::strerror(errno));
    else if (missing > 0)
        std::snprintf(why, sizeof why, "malformed BMP: the file is cut short, %lld of %lld pixels missing",
                      static_cast<long long>(missing), static_cast<long long>(int64_t(layout.width) * layout.height));
    if (why[0]) {
        std::fclose(in);
        return Fail(inPath, why);
    }

    FILE* out = std::fopen(outPath, "wb");
    if (!out) {
        std::fclose(in);
        return Fail(outPath, std::strerror(errno));
    }
    const bool written = Convert(in, layout, out);
    std::fclose(in);
    if (std::fclose(out) != 0 || !written) {
        const int e = errno;
        std::remove(outPath);  // never leave half a picture behind
        return Fail(outPath, std::strerror(e));
    }
    return 0;
}

}  // namespace cli
