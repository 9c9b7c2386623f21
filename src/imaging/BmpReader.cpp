#include "imaging/BmpReader.h"

#include "imaging/LittleEndian.h"
#include "protocol/Rgb565Table.h"

#include <algorithm>
#include <cstring>

namespace imaging {

namespace {

// The module's colour rule with the result already in line order (high byte
// first). Green and red, which follow each other in a pixel, share one table
// of 65,536 entries (128 KiB, it stays in the cache): a pixel is then two
// look-ups, one OR and one 16-bit store.
uint16_t inLineOrder(uint16_t v)
{
    const uint8_t bytes[2] = {uint8_t(v >> 8), uint8_t(v)};
    uint16_t stored;
    std::memcpy(&stored, bytes, 2);
    return stored;
}

struct LineOrderTables {
    uint16_t blue[256];
    uint16_t greenRed[65536];  // index: green | red << 8

    LineOrderTables()
    {
        const protocol::Rgb565Tables& rule = protocol::rgb565Table();
        for (int v = 0; v < 256; ++v)
            blue[v] = inLineOrder(rule.blue[v]);
        for (int i = 0; i < 65536; ++i)
            greenRed[i] = inLineOrder(uint16_t(rule.green[i & 0xFF] | rule.red[i >> 8]));
    }
};

const LineOrderTables& tables()
{
    static const LineOrderTables tables;
    return tables;
}

inline void prefetch(const uint8_t* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Converts `count` pixels of one row. `next` is the row converted after this
// one (the one before it in a bottom-up file), or null: it is fetched into
// the cache meanwhile, as the processor's own prefetching does not follow
// rows that go backwards through memory.
template <int BytesPerPixel>
void convertPixels(const uint8_t* src, int count, uint8_t* out, const uint8_t* next, const LineOrderTables& t)
{
    constexpr int kStep = 64 / BytesPerPixel;  // about one cache line of the row
    int x = 0;
    while (x < count) {
        if (next)
            prefetch(next + x * BytesPerPixel);
        for (const int end = std::min(count, x + kStep); x < end; ++x, src += BytesPerPixel, out += 2) {
            const uint16_t v = uint16_t(t.greenRed[src[1] | src[2] << 8] | t.blue[src[0]]);
            std::memcpy(out, &v, 2);
        }
    }
}

}  // namespace

BmpHeader parseBmpHeader(const uint8_t* bytes, size_t size)
{
    BmpHeader h;
    if (!bytes || size < size_t(kBmpFieldsEnd))
        return h;
    h.complete = true;
    h.pixelOffset = le32(bytes + 10);
    h.width = le16(bytes + 18);
    h.height = le16(bytes + 22);
    h.heightField = int32_t(le32(bytes + 22));
    h.depthTest = le32(bytes + 28);
    h.signature = bytes[0] == 'B' && bytes[1] == 'M';
    return h;
}

BmpLayout layoutOf(const BmpHeader& header)
{
    BmpLayout l;
    if (!header.complete)
        return l;  // TooShort
    if (!isSupportedDepth(header.depthTest)) {
        l.status = BmpStatus::UnsupportedDepth;
        return l;
    }
    const int depth = int(header.depthTest);
    l.bytesPerPixel = depth / 8;
    l.width = header.width;
    l.topDown = header.heightField < 0;
    // A top-down file's low half would be a height of 65,000 and more: the
    // rows it holds are the magnitude of the whole field.
    const int64_t rows = l.topDown ? -int64_t(header.heightField) : int64_t(header.height);
    l.stride = ((int64_t(l.width) * depth + 31) >> 3) & ~int64_t(3);
    l.pixelOffset = header.pixelOffset;
    if (l.width > kMaxPictureSide || rows > kMaxPictureSide) {
        l.height = int(std::min<int64_t>(rows, 0x7FFFFFFF));
        l.status = BmpStatus::TooLarge;
        return l;
    }
    l.height = int(rows);
    l.status = BmpStatus::Ok;
    return l;
}

void writePictureHeader(const BmpLayout& layout, uint8_t* out)
{
    out[0] = uint8_t(layout.width >> 8);
    out[1] = uint8_t(layout.width);
    out[2] = uint8_t(layout.height >> 8);
    out[3] = uint8_t(layout.height);
}

FileSpan rowsSpan(const BmpLayout& layout, int top, int count)
{
    FileSpan s;
    if (count <= 0 || layout.width == 0)
        return s;
    const int lowestRow = layout.topDown ? top : top + count - 1;  // the row that comes first in the file
    s.offset = layout.rowOffset(lowestRow);
    s.length = (count - 1) * layout.stride + int64_t(layout.width) * layout.bytesPerPixel;
    return s;
}

void convertRows(const BmpLayout& layout, int top, int count, const uint8_t* stored, int64_t storedOffset,
                 int64_t storedLength, uint8_t* out)
{
    const LineOrderTables& t = tables();
    const int bpp = layout.bytesPerPixel;
    const int64_t rowBytes = int64_t(layout.width) * bpp;
    for (int r = 0; r < count; ++r, out += 2 * size_t(layout.width)) {
        // Only the pixels the file really holds are read; the rest of the
        // row is black, so a cut-off file keeps the picture's size.
        const int64_t at = layout.rowOffset(top + r) - storedOffset;
        const int64_t available = at < 0 ? 0 : std::clamp<int64_t>(storedLength - at, 0, rowBytes);
        const int whole = int(available / bpp);
        const int64_t nextAt = r + 1 < count ? layout.rowOffset(top + r + 1) - storedOffset : -1;
        const uint8_t* next = nextAt >= 0 && nextAt + rowBytes <= storedLength ? stored + nextAt : nullptr;
        if (whole > 0) {
            if (bpp == 3)
                convertPixels<3>(stored + at, whole, out, next, t);
            else
                convertPixels<4>(stored + at, whole, out, next, t);
        }
        if (whole < layout.width)
            std::memset(out + 2 * size_t(whole), 0, 2 * size_t(layout.width - whole));
    }
}

void convertRgbWords(const uint32_t* pixels, int count, uint8_t* out)
{
    const LineOrderTables& t = tables();
    for (int x = 0; x < count; ++x, out += 2) {
        const uint32_t p = pixels[x];
        const uint16_t v = uint16_t(t.greenRed[(p >> 8) & 0xFFFF] | t.blue[p & 0xFF]);  // index green | red << 8
        std::memcpy(out, &v, 2);
    }
}

int64_t missingPixels(const BmpLayout& layout, int64_t fileSize)
{
    int64_t missing = 0;
    const int64_t rowBytes = int64_t(layout.width) * layout.bytesPerPixel;
    for (int r = 0; r < layout.height && rowBytes > 0; ++r) {
        const int64_t available = std::clamp<int64_t>(fileSize - layout.rowOffset(r), 0, rowBytes);
        missing += layout.width - available / layout.bytesPerPixel;
    }
    return missing;
}

int64_t convertBmpInMemory(const BmpLayout& layout, const uint8_t* file, int64_t size, uint8_t* out)
{
    writePictureHeader(layout, out);
    convertRows(layout, 0, layout.height, file, 0, size, out + 4);
    return missingPixels(layout, size);
}

}  // namespace imaging
