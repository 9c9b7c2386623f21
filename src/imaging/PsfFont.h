// PSF bitmap fonts (the Linux console's, such as Debian's console-setup
// fonts), version 1 and 2, plain or gzip-compressed, and the 8×8 ASCII
// library made from one: at eight dots a designed bitmap font reads far
// better than an outline font drawn small.
//
// PSF1: 36 04, a mode byte, the glyph height; 256 glyphs (512 with mode bit
// 0x01), 8 pixels wide, one byte a row. With mode bit 0x02 or 0x04 a Unicode
// table follows the glyphs: per glyph, 16-bit little-endian code points
// ended by FFFF; FFFE opens the sequences of several code points.
// PSF2: 72 B5 4A 86, then 32-bit little-endian version, header size, flags
// (bit 0: a Unicode table), glyph count, bytes per glyph, height, width; the
// glyphs start at the header size, rows of ceil(width / 8) bytes, the most
// significant bit leftmost. The table gives per glyph UTF-8 characters ended
// by FF; FE opens the sequences.
//
// Fonts come from outside: every length is checked against the file, and
// a compressed file may unpack to kMaxPsfBytes at most.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

namespace imaging {

constexpr int kMaxPsfBytes = 16 << 20;

struct PsfFont {
    int version = 0;  // 1 or 2
    int width = 0;
    int height = 0;
    int glyphCount = 0;
    int bytesPerGlyph = 0;  // height × ceil(width / 8)
    QByteArray glyphs;      // glyphCount × bytesPerGlyph
    bool hasUnicodeTable = false;
    // The glyph of each single code point the table lists (the first glyph
    // that lists it); sequences of several code points are left out.
    QHash<char32_t, int> glyphOf;

    const uint8_t* glyphAt(int index) const
    {
        return reinterpret_cast<const uint8_t*>(glyphs.constData()) + qsizetype(index) * bytesPerGlyph;
    }
};

// True when `head` (the first bytes of a file, four will do) starts like a
// PSF font: either header, or gzip data, which is how fonts are shipped.
bool looksLikePsf(const QByteArray& head);

// The font a whole file holds, plain or gzip-compressed; nullopt with the
// reason (in English, for panelctl) when it is refused.
std::optional<PsfFont> readPsf(const QByteArray& file, QString* error);

// The 8×8 ASCII library (asciiFont()'s layout) from a font 8 pixels wide
// and 8 high: 0x20-0x7E through the font's Unicode table when it has one,
// by code otherwise; the control codes and characters the font lacks stay
// blank. Other sizes are refused with the reason.
struct PsfLibrary {
    QByteArray bytes;
    int taken = 0;  // positions filled from a glyph of the font
    int blank = 0;
};
std::optional<PsfLibrary> asciiLibraryFromPsf(const PsfFont& font, QString* error);

}  // namespace imaging
