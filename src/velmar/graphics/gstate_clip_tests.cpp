/*
 * Sorts a span's two page values, scales them by the uniform scale and compares them strictly with
 * the update area, so that a span touching an edge counts as visible.
 */
#include <algorithm>

#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

namespace {

// A page position in the scaled units of the update area.
int32_t Scaled(float scale, int32_t value)
{
    // The product is formed in double and rounded once: 75 percent of 10 is 7.5, which becomes 8.
    return RoundHalfAwayToInt32(double(scale) * double(value) / 100.0);
}

}  // namespace

int32_t GState::ClipTestVert(int32_t a, int32_t b) const
{
    const int32_t hi = Scaled(uniformScale, std::max(a, b));
    const int32_t lo = Scaled(uniformScale, std::min(a, b));
    if (hi < updateArea.bottom)
        return 2;
    if (lo > updateArea.top)
        return 1;
    return 0;
}

int32_t GState::ClipTestHorz(int32_t a, int32_t b) const
{
    const int32_t hi = Scaled(uniformScale, std::max(a, b));
    const int32_t lo = Scaled(uniformScale, std::min(a, b));
    if (lo > updateArea.right)
        return 4;
    if (hi < updateArea.left)
        return 3;
    return 0;
}
