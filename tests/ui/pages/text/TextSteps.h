// A font library for the text page's tests on a module: the 24 x 24 library
// blank but for the glyph of "啊" (B0 A1, the first hanzi of GB2312), a frame
// crossed by the rising diagonal.
#pragma once

#include "imaging/FontLibrary.h"

#include <QByteArray>

namespace testing {

inline bool inTestGlyph(int x, int y)
{
    return x == 0 || y == 0 || x == 23 || y == 23 || x + y == 23;
}

// A whole library: the module takes it at its full length, without waiting
// for a gap after it.
inline QByteArray libraryWithTheTestGlyph()
{
    const imaging::FontSpec& font = *imaging::fontForFileName(QStringLiteral("2424.txt"));
    const int index = imaging::gb2312GlyphIndex(0xB0, 0xA1);
    QByteArray library(font.fileBytes, '\0');
    char* glyph = library.data() + qsizetype(index) * font.glyphBytes;
    for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x)
            if (inTestGlyph(x, y))
                glyph[y * font.bytesPerRow + x / 8] = char(glyph[y * font.bytesPerRow + x / 8] | (0x80 >> (x % 8)));
    return library;
}

}  // namespace testing
