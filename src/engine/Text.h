// Text of the character command drawn from the stored font libraries.
//
// Bytes 0xA1-0xFE pairs are GB2312 glyphs of the library of the size code;
// ASCII bytes 0x20-0x7E come from the 8×8 library, scaled nearest-neighbour
// to size/2 wide and size tall; other GBK pairs (lead 0x81-0xFE, trail
// 0x40-0xFE but 0x7F) are a blank full-width cell; 0D 0A starts the next line
// (back to the start x, down by size + vertical spacing); any other byte is
// skipped. Horizontal spacing follows every character. Flags bit 7 draws the
// glyph's set pixels in the foreground colour, bit 6 its unset pixels in the
// background colour. A character whose library is not stored draws nothing
// but keeps its place; glyph bytes beyond a short library count as unset.
#pragma once

#include "imaging/FontLibrary.h"
#include "engine/Screen.h"

#include <QByteArray>

namespace engine {

struct TextStyle {
    int x = 0, y = 0;
    const imaging::FontSpec* font = nullptr;  // the GB2312 library of the size code
    int flags = 0;
    uint16_t fore = 0, back = 0;
    int spacingH = 0, spacingV = 0;
};

// `gb` and `ascii` are the stored libraries, null when missing.
void drawText(Screen& screen, const TextStyle& style, const QByteArray& text, const QByteArray* gb,
              const QByteArray* ascii);

}  // namespace engine
