/*
 * Halves down from the longest base, then counts dots by subtracting successive halves.
 */
#include "velmar/records/duration_dots.h"

namespace {

constexpr int32_t kLongestBase = 0x8000;

}  // namespace

int32_t GetBaseDuration(int32_t duration)
{
    if (duration <= 0)
        return 0;
    int32_t base = kLongestBase;
    while (base > duration)
        base >>= 1;
    return base;
}

int32_t CountDurationDots(int32_t duration)
{
    const int32_t base = GetBaseDuration(duration);
    int32_t half = base / 2;
    if (half == 0)
        return 0;
    int32_t rest = duration - base;
    int32_t dots = 0;
    // 1792 leaves 768 over base 1024: minus 512, minus 256, two dots; any smaller leftover is
    // ignored.
    while (half != 0 && rest >= half) {
        rest -= half;
        half /= 2;
        ++dots;
    }
    return dots;
}
