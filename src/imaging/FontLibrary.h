// The dot-matrix font libraries the module stores in Flash, as panelsim
// reads them and "panelctl make-font" writes them.
//
// 88.txt    code 0x55  8×8 ASCII: 128 glyphs (codes 0x00-0x7F), 8 bytes each, 1,024 bytes.
// 1212.txt  code 0x11  12×12 GB2312: 8,836 glyphs, 24 bytes each, 212,064 bytes.
// 1616.txt  code 0x22  16×16 GB2312: 8,836 glyphs, 32 bytes each, 282,752 bytes.
// 2424.txt  code 0x44  24×24 GB2312: 8,836 glyphs, 72 bytes each, 636,192 bytes.
// 3232.txt  code 0x33  32×32 GB2312: 8,836 glyphs, 128 bytes each, 1,131,008 bytes.
//
// A glyph is stored row by row from the top, each row in ceil(width / 8)
// bytes, the most significant bit leftmost; unused low bits of a row's last
// byte are 0. The GB2312 glyph of the two bytes hi lo (both 0xA1-0xFE) has
// index (hi - 0xA1) × 94 + (lo - 0xA1); the ASCII glyph of byte c has
// index c.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace imaging {

struct FontSpec {
    const char* fileName;
    uint8_t fontCode;   // the third byte of the font download command
    uint8_t sizeCode;   // the character command's size code (0 for the ASCII library)
    int width;
    int height;
    int glyphCount;
    int bytesPerRow;
    int glyphBytes;
    qint64 fileBytes;
};

// The five libraries, ASCII first.
const FontSpec* fontSpecs();
constexpr int kFontCount = 5;

const FontSpec* fontForFileName(const QString& fileName);  // exact, case-sensitive
const FontSpec* fontForCode(uint8_t fontCode);
const FontSpec* fontForSizeCode(uint8_t sizeCode);          // 0x20 12×12 ... 0x23 32×32
const FontSpec& asciiFont();

// Index of a GB2312 glyph, or -1 when hi lo is not in the 94×94 table.
int gb2312GlyphIndex(uint8_t hi, uint8_t lo);

// One pixel of a glyph whose bytes start at `glyph`.
inline bool glyphPixel(const uint8_t* glyph, const FontSpec& f, int x, int y)
{
    return (glyph[y * f.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace imaging
