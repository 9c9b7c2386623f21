// The module's colour rule as tables, one entry per 8-bit component value:
// red and blue reduced with the divisor 249, green with 253, capped at 31
// and 63. Plain C++ without Qt, so that panelctl's picture conversion can use
// the very same rule without loading Qt.
#pragma once

#include <array>
#include <cstdint>

namespace protocol {

struct Rgb565Tables {
    std::array<uint16_t, 256> red;    // already shifted to bits 15-11
    std::array<uint16_t, 256> green;  // bits 10-5
    std::array<uint16_t, 256> blue;   // bits 4-0
};
const Rgb565Tables& rgb565Table();

inline uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    const Rgb565Tables& t = rgb565Table();
    return uint16_t(t.red[r] | t.green[g] | t.blue[b]);
}

}  // namespace protocol
