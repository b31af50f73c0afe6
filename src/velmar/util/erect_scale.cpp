/*
 * Scales an ERECT by integer ratios, multiplying in double so the product cannot overflow 32 bits;
 * 5 times 1/2 gives 3.
 */
#include "velmar/util/engine_math.h"
#include "velmar/util/erect.h"

void ERECT::ScaleXY(int32_t xNum, int32_t yNum, int32_t denom)
{
    if (denom == 0)
        return;
    const auto scaled = [denom](int32_t value, int32_t num) {
        return RoundHalfAwayToInt32(double(value) * double(num) / double(denom));
    };
    left = scaled(left, xNum);
    right = scaled(right, xNum);
    top = scaled(top, yNum);
    bottom = scaled(bottom, yNum);
}
