/*
 * Blends the three low bytes separately and leaves the top byte zero; the returning overload
 * delegates to the pointer one.
 */
#include "velmar/graphics/blend_colors.h"

#include <algorithm>

void BlendColors(COLORREF* out, int32_t percent, COLORREF a, COLORREF b)
{
    if (!out)
        return;
    const int32_t share = std::clamp(percent, 0, 100);
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t from = int32_t((a >> shift) & 0xFF);
        const int32_t to = int32_t((b >> shift) & 0xFF);
        // Signed, so a channel can fall: 10 to 5 at share 50 gives 10 + (-250 / 100) = 8.
        result |= COLORREF(uint32_t(from + share * (to - from) / 100) << shift);
    }
    *out = result;
}

COLORREF BlendColors(COLORREF a, COLORREF b, int percentage)
{
    COLORREF result = 0;
    BlendColors(&result, percentage, a, b);
    return result;
}
