/*
 * Keeps one constant table of the font libraries and finds entries by file name, download code or
 * size code, with null for no match. Returned pointers lead into that static table: they stay
 * valid throughout and must not be freed.
 */
#include "imaging/FontLibrary.h"

#include "protocol/Frames.h"

namespace imaging {

namespace {
constexpr int kGbGlyphs = 94 * 94;
// The 8×8 entry must stay first, as asciiFont returns entry 0.
constexpr FontSpec kFonts[kFontCount] = {
    {"88.txt", protocol::FontAscii8, 0, 8, 8, 128, 1, 8, 128 * 8},
    {"1212.txt", protocol::FontGb12, protocol::Size12, 12, 12, kGbGlyphs, 2, 24, kGbGlyphs * 24},
    {"1616.txt", protocol::FontGb16, protocol::Size16, 16, 16, kGbGlyphs, 2, 32, kGbGlyphs * 32},
    {"2424.txt", protocol::FontGb24, protocol::Size24, 24, 24, kGbGlyphs, 3, 72, kGbGlyphs * 72},
    {"3232.txt", protocol::FontGb32, protocol::Size32, 32, 32, kGbGlyphs, 4, 128, qint64(kGbGlyphs) * 128},
};
}  // namespace

const FontSpec* fontSpecs()
{
    return kFonts;
}

const FontSpec* fontForFileName(const QString& fileName)
{
    for (const FontSpec& f : kFonts)
        if (fileName == QLatin1String(f.fileName))
            return &f;
    return nullptr;
}

const FontSpec* fontForCode(uint8_t fontCode)
{
    for (const FontSpec& f : kFonts)
        if (f.fontCode == fontCode)
            return &f;
    return nullptr;
}

const FontSpec* fontForSizeCode(uint8_t sizeCode)
{
    // Size code 0 marks the ASCII library as not selectable; without the first test, a request for
    // 0 would return it.
    for (const FontSpec& f : kFonts)
        if (f.sizeCode && f.sizeCode == sizeCode)
            return &f;
    return nullptr;
}

const FontSpec& asciiFont()
{
    return kFonts[0];
}

int gb2312GlyphIndex(uint8_t hi, uint8_t lo)
{
    if (hi < 0xA1 || hi > 0xFE || lo < 0xA1 || lo > 0xFE)
        return -1;
    // B0 A1 gives 15 * 94 + 0 = 1410; the last pair, FE FE, gives 8835.
    return (hi - 0xA1) * 94 + (lo - 0xA1);
}

}  // namespace imaging
