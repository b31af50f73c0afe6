/*
 * Splits a text unit into bytes; when they do not fit, neither the buffer nor the count changes.
 */
#include "velmar/text/unit_bytes.h"

void WriteUnitBytes(uint16_t unit, char* out, int32_t room, int32_t* count)
{
    // 0xFF41 is single and gives the byte 0x41.
    const bool single = unit < 256 || unit >= 0xFF00;
    const int32_t needed = single ? 1 : 2;
    if (room < needed)
        return;
    if (out) {
        out[0] = char(unit & 0xFF);
        if (!single)
            out[1] = char(unit >> 8);
    }
    if (count)
        *count += needed;
}
