// RGB565 colours as the module uses them: red in bits 15-11, green in 10-5,
// blue in 4-0. 8-bit components are reduced with the divisors 249 (red,
// blue) and 253 (green), capped at 31 and 63; this is not a plain truncation
// of the low bits, and the module's pictures and palette rely on it.
#pragma once

#include "protocol/Rgb565Table.h"

#include <QString>
#include <cstdint>

namespace protocol {

// A colour as the Windows COLORREF holds it: red in the lowest byte.
using ColorRef = uint32_t;
inline ColorRef makeColorRef(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (uint32_t(b) << 16); }
inline uint8_t redOf(ColorRef c) { return uint8_t(c); }
inline uint8_t greenOf(ColorRef c) { return uint8_t(c >> 8); }
inline uint8_t blueOf(ColorRef c) { return uint8_t(c >> 16); }

uint16_t colorToRgb565(ColorRef c);

// '0'-'9' for 0-9, 'A'-'F' for 10-15, '0' for any other value.
char hexDigitChar(int v);

// Four upper-case hexadecimal digits of a 16-bit value, leading zeros kept.
QString fourDigitText(uint16_t v);

// The 8-bit components of an RGB565 value, each 5-bit value v expanded to
// (v << 3) | (v >> 2) and each 6-bit value to (v << 2) | (v >> 4).
void rgb565ToRgb888(uint16_t v, uint8_t& r, uint8_t& g, uint8_t& b);

}  // namespace protocol
