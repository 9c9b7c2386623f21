/*
 * Packs colours into RGB565 through the shared tables, expands them again and writes values as
 * hexadecimal digits.
 */
#include "protocol/Rgb565.h"

namespace protocol {

uint16_t colorToRgb565(ColorRef c)
{
    return rgb565(redOf(c), greenOf(c), blueOf(c));
}

char hexDigitChar(int v)
{
    if (v >= 0 && v <= 9)
        return char('0' + v);
    if (v >= 10 && v <= 15)
        return char('A' + v - 10);
    return '0';
}

QString fourDigitText(uint16_t v)
{
    // One digit per four bits: 0xF81F splits into 15, 8, 1 and 15.
    const char digits[4] = {hexDigitChar(v / 4096), hexDigitChar((v % 4096) / 256),
                            hexDigitChar((v % 256) / 16), hexDigitChar(v % 16)};
    return QString::fromLatin1(digits, 4);
}

void rgb565ToRgb888(uint16_t v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const int r5 = (v >> 11) & 31, g6 = (v >> 5) & 63, b5 = v & 31;
    // Repeating the top bits below makes 31 expand to 248 | 7 = 255, full brightness.
    r = uint8_t((r5 << 3) | (r5 >> 2));
    g = uint8_t((g6 << 2) | (g6 >> 4));
    b = uint8_t((b5 << 3) | (b5 >> 2));
}

}  // namespace protocol
