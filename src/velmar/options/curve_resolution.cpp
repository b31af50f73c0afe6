/*
 * Keeps one process-wide value, clamped on write, so readers may divide by it.
 */
#include "velmar/options/curve_resolution.h"

namespace {

int16_t g_curveResolution = kDefaultCurveResolution;

}  // namespace

int16_t GetCurveResolution()
{
    return g_curveResolution;
}

void SetCurveResolution(int16_t value)
{
    // For example, -5 becomes 16 and 300 becomes 128.
    if (value <= 0)
        value = kDefaultCurveResolution;
    else if (value > 128)
        value = 128;
    g_curveResolution = value;
}
