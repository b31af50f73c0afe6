#include "velmar/util/interpolate.h"

#include <cmath>

int32_t Interpolate(int32_t run, int32_t rise, int32_t x0, int32_t y0, int32_t x)
{
    if (run == 0)
        return y0;
    const double offset = double(rise) * (double(x) - double(x0)) / double(run);
    return y0 + int32_t(std::lround(offset));
}

float InterpolateF(int32_t run, int32_t rise, float x0, float y0, float x)
{
    if (run == 0)
        return y0;
    return y0 + (x - x0) * float(rise) / float(run);
}
