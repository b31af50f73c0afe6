// Linear interpolation for drawing: the y of x on the line through (x0, y0)
// that rises `rise` over `run`.
#pragma once

#include <cstdint>

// y0 when run is 0; otherwise y0 + rise * (x - x0) / run, the quotient
// rounded half away from zero.
int32_t Interpolate(int32_t run, int32_t rise, int32_t x0, int32_t y0, int32_t x);
// y0 when run is 0; otherwise y0 + (x - x0) * rise / run, not rounded.
float InterpolateF(int32_t run, int32_t rise, float x0, float y0, float x);
