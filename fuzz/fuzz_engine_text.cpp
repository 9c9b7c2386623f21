// The engine's text drawing with any library bytes and any text, anywhere on
// or beyond the screen: nothing is read outside the library or written
// outside the screen, and where a VK-320A and a VK-480B screen overlap they
// show the same pixels.
//
// Input: x, y (16 bits each, high byte first), size code (low two bits:
// 12 to 32 dots), flags, horizontal and vertical spacing, the library's
// length (16 bits), the library (given as both the ASCII and the GB2312
// one), then the text.
#include "imaging/FontLibrary.h"
#include "engine/Screen.h"
#include "engine/Text.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kFields = 10;
    if (size < kFields)
        return 0;
    engine::TextStyle style;
    style.x = data[0] << 8 | data[1];
    style.y = data[2] << 8 | data[3];
    style.font = imaging::fontForSizeCode(uint8_t(0x20 + (data[4] & 3)));
    style.flags = data[5];
    style.fore = 0xF800;
    style.back = 0x07E0;
    style.spacingH = data[6];
    style.spacingV = data[7];
    const size_t libraryBytes = std::min<size_t>(size_t(data[8] << 8 | data[9]), size - kFields);
    const QByteArray library(reinterpret_cast<const char*>(data + kFields), qsizetype(libraryBytes));
    const QByteArray text(reinterpret_cast<const char*>(data + kFields + libraryBytes),
                          qsizetype(size - kFields - libraryBytes));

    engine::Screen small(320, 240), large(480, 272);
    engine::drawText(small, style, text, &library, &library);
    engine::drawText(large, style, text, &library, &library);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (small.pixel(x, y) != large.pixel(x, y))
                abort();
    return 0;
}
