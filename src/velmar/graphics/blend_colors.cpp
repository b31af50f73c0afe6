#include "velmar/graphics/blend_colors.h"

#include <algorithm>
#include <cstdint>

COLORREF BlendColors(COLORREF a, COLORREF b, int percentage)
{
    const int share = std::clamp(percentage, 0, 100);
    COLORREF result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int from = int((a >> shift) & 0xFF);
        const int to = int((b >> shift) & 0xFF);
        const int mixed = from + (to - from) * share / 100;
        result |= COLORREF(uint32_t(mixed) << shift);
    }
    return result;
}
