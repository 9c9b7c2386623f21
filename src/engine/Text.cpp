/*
 * Walks a byte string from left to right, gives each character a cell at a moving pen position and
 * paints that cell into the frame buffer. drawText chooses the library, cell size and glyph index;
 * drawCell clips and colours, asking libraryBit through a lambda for each visible pixel. The pen
 * moves on even when the library is missing, so the layout does not depend on what is stored.
 */
#include "engine/Text.h"

#include "protocol/Frames.h"

namespace engine {

namespace {

// One glyph cell: `bit(gx, gy)` tells whether the glyph pixel under cell
// pixel (cx, cy) is set.
template <class Bit>
void drawCell(Screen& s, const TextStyle& st, int x0, int y0, int w, int h, Bit bit)
{
    const bool fore = st.flags & protocol::kTextFlagFore;
    const bool back = st.flags & protocol::kTextFlagBack;
    const Area on = s.clip({x0, y0, x0 + w - 1, y0 + h - 1});  // a cell beyond the screen costs nothing
    // cx and cy count from the cell's own corner, not the clipped one: with x0 = -3 the loop
    // starts at cx = 3, so the glyph is cut and not shifted.
    for (int cy = on.top - y0; cy <= on.bottom - y0; ++cy)
        for (int cx = on.left - x0; cx <= on.right - x0; ++cx) {
            if (bit(cx, cy)) {
                if (fore)
                    s.plot(x0 + cx, y0 + cy, st.fore);
            } else if (back) {
                s.plot(x0 + cx, y0 + cy, st.back);
            }
        }
}

bool libraryBit(const QByteArray& lib, const imaging::FontSpec& f, int glyph, int gx, int gy)
{
    // For a 16×16 library, glyph 94, gy 2, gx 9: 94 * 32 + 2 * 2 + 1 = byte 3013, bit 6.
    const qint64 at = qint64(glyph) * f.glyphBytes + gy * f.bytesPerRow + gx / 8;
    if (at >= lib.size())
        return false;
    return (uint8_t(lib[at]) >> (7 - gx % 8)) & 1;
}

}  // namespace

void drawText(Screen& screen, const TextStyle& st, const QByteArray& text, const QByteArray* gb,
              const QByteArray* ascii)
{
    if (!st.font)
        return;
    const int size = st.font->height;
    const imaging::FontSpec& asciiSpec = imaging::asciiFont();
    int x = st.x, y = st.y;
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        const uint8_t b = uint8_t(text[i]);
        if (b == 0x0D && i + 1 < n && uint8_t(text[i + 1]) == 0x0A) {
            x = st.x;
            y += size + st.spacingV;
            i += 2;
        } else if (b >= 0x20 && b <= 0x7E) {
            const int w = size / 2;
            if (ascii)
                drawCell(screen, st, x, y, w, size, [&](int cx, int cy) {
                    // At size 24 the cell is 12 wide: cx 11 reads column 88 / 12 = 7, cy 23 reads
                    // row 184 / 24 = 7.
                    return libraryBit(*ascii, asciiSpec, b, cx * asciiSpec.width / w, cy * asciiSpec.height / size);
                });
            x += w + st.spacingH;
            ++i;
        } else if (b >= 0x81 && b <= 0xFE && i + 1 < n && uint8_t(text[i + 1]) >= 0x40 &&
                   uint8_t(text[i + 1]) != 0x7F && uint8_t(text[i + 1]) != 0xFF) {
            const int glyph = imaging::gb2312GlyphIndex(b, uint8_t(text[i + 1]));
            if (gb)
                drawCell(screen, st, x, y, size, size, [&](int cx, int cy) {
                    // A pair outside the table has index -1 and counts as unset throughout, so the
                    // background flag still fills its cell.
                    return glyph >= 0 && libraryBit(*gb, *st.font, glyph, cx, cy);
                });
            x += size + st.spacingH;
            i += 2;
        } else {
            ++i;
        }
    }
}

}  // namespace engine
