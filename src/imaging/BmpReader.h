// BMP files as the module's pictures come in, and the picture data the
// module stores: width and height (16 bits each, high byte first), then one
// RGB565 value per pixel, high byte first, top row first, no row padding:
// 4 + 2 × width × height bytes.
//
// Fields read (little-endian in the file):
//   offset 10, 4 bytes: where the pixel array starts;
//   offset 18, low 2 of 4 bytes: width;   offset 22, low 2 of 4 bytes: height;
//   offset 28, 4 bytes: bit count and the low half of the compression field
//   as one value, the depth test: exactly 24 or 32 is a supported file (no
//   compression); anything else, bit fields included, gives no picture.
// Nothing else is looked at (no "BM" check, no header size), as the module's
// users have always made their pictures with tools that agree on these.
//
// Rows are stored bottom-up, each padded to a multiple of four bytes; pixels
// are blue, green, red (and a fourth byte, ignored, at depth 32).
//
// Plain C++ without Qt: panelctl converts pictures without loading Qt.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging {

// The fields read end here; a shorter file is no picture.
constexpr int kBmpFieldsEnd = 32;

// The largest picture converted: far beyond any module's screen (480 × 272),
// small enough that a forged header cannot make the tool allocate gigabytes.
constexpr int kMaxPictureSide = 4096;
constexpr int64_t kMaxPicturePixels = int64_t(kMaxPictureSide) * kMaxPictureSide;

struct BmpHeader {
    bool complete = false;     // the file holds all the fields
    uint32_t pixelOffset = 0;  // offset 10
    uint16_t width = 0;        // low half of the width field (offset 18)
    uint16_t height = 0;       // low half of the height field (offset 22)
    int32_t heightField = 0;   // the whole height field; negative for a top-down file
    uint32_t depthTest = 0;    // offset 28
    bool signature = false;    // starts with "BM"; only to say why a file is refused
};

BmpHeader parseBmpHeader(const uint8_t* bytes, size_t size);

inline bool isSupportedDepth(uint32_t depthTest) { return depthTest == 24 || depthTest == 32; }

enum class BmpStatus {
    Ok,
    TooShort,          // the file ends before the fields
    UnsupportedDepth,  // not a 24-bit or 32-bit uncompressed file
    TooLarge,          // wider or taller than kMaxPictureSide
};

// Where the pixels of a supported file lie and what picture they give.
struct BmpLayout {
    BmpStatus status = BmpStatus::TooShort;
    int width = 0;   // of the picture data
    int height = 0;  // of the picture data: the stored rows, whatever their order
    bool topDown = false;
    int bytesPerPixel = 0;  // 3 or 4
    int64_t stride = 0;     // ((width × depth + 31) >> 3) with the two low bits cleared
    int64_t pixelOffset = 0;

    bool ok() const { return status == BmpStatus::Ok; }
    int64_t dataLength() const { return 4 + 2 * int64_t(width) * height; }
    // The file offset of picture row `row` (0 is the top row).
    int64_t rowOffset(int row) const { return pixelOffset + (topDown ? row : height - 1 - row) * stride; }
};

// A top-down file (negative height field) is converted in its own row order,
// so that it never becomes a picture of the wrong size.
BmpLayout layoutOf(const BmpHeader& header);

// The 4-byte size header of the picture data.
void writePictureHeader(const BmpLayout& layout, uint8_t* out);

// The file bytes that picture rows [top, top + count) occupy, padding of the
// row lowest in the file excluded.
struct FileSpan {
    int64_t offset = 0;
    int64_t length = 0;
};
FileSpan rowsSpan(const BmpLayout& layout, int top, int count);

// Converts picture rows [top, top + count) into `out` (count × width × 2
// bytes). `stored` holds `storedLength` bytes of the file from `storedOffset`
// on; pixels outside them (a file cut short) come out black.
void convertRows(const BmpLayout& layout, int top, int count, const uint8_t* stored, int64_t storedOffset,
                 int64_t storedLength, uint8_t* out);

// The same colour rule for `count` pixels held as 0xAARRGGBB words (Qt's
// QRgb; the alpha byte is ignored): images of other kinds give the very
// bytes a BMP of the same pixels gives.
void convertRgbWords(const uint32_t* pixels, int count, uint8_t* out);

// The whole conversion of a file held in memory: `out` must hold
// layout.dataLength() bytes. Returns the number of pixels the file lacks (0
// for a whole file); they are black.
int64_t convertBmpInMemory(const BmpLayout& layout, const uint8_t* file, int64_t size, uint8_t* out);

// How many pixels of the picture a file of `fileSize` bytes lacks.
int64_t missingPixels(const BmpLayout& layout, int64_t fileSize);

}  // namespace imaging
