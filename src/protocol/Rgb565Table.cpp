/*
 * Computes the colour reduction once and shares the tables with every caller.
 */
#include "protocol/Rgb565Table.h"

namespace protocol {

namespace {
Rgb565Tables buildTables()
{
    Rgb565Tables t{};
    for (int v = 0; v < 256; ++v) {
        // 255 gives 262 >> 3 = 32 here and 258 >> 2 = 64 for green, hence the caps.
        int r5 = (v * 256 / 249) >> 3;
        int g6 = (v * 256 / 253) >> 2;
        if (r5 > 31)
            r5 = 31;
        if (g6 > 63)
            g6 = 63;
        t.red[v] = uint16_t(r5 << 11);
        t.green[v] = uint16_t(g6 << 5);
        t.blue[v] = uint16_t(r5);
    }
    return t;
}
}  // namespace

const Rgb565Tables& rgb565Table()
{
    // Built on the first call; C++ makes this initialisation thread-safe.
    static const Rgb565Tables tables = buildTables();
    return tables;
}

}  // namespace protocol
