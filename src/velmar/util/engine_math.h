// The engine's small numeric toolkit: the 16-bit bounds, the angle
// constants, angle normalisation, rounding and the bounded random number.
#pragma once

#include <cstdint>

constexpr int16_t TWOBYTE_MIN = -32768;
constexpr int16_t TWOBYTE_MAX = 32767;

constexpr double kEnginePi = 3.14159265358979323846;
constexpr double kEngineTwoPi = 6.28318530717958647692;
constexpr double kDegreesPerTurn = 360.0;
constexpr double kDegreesPerHalfTurn = 180.0;

// Angle normalisation by whole turns. A non-finite input gives 0, and an
// input many turns away is first reduced with a remainder, so every call
// terminates and answers a value inside its range.
double NormalizeRadians(double radians);        // [0, 2pi)
double NormalizeRadiansSigned(double radians);  // [-pi, pi)
double NormalizeDegrees(double degrees);        // [0, 360)
double NormalizeDegreesSigned(double degrees);  // [-180, 180)

// Half away from zero (+-0.5, then truncated), held inside the 32-bit range;
// NaN gives 0.
int32_t RoundHalfAwayToInt32(double value);
// Truncated towards zero, held inside the 32-bit range; NaN gives 0.
int32_t TruncateToInt32(double value);
// A value in VVPU times 64 to whole VVPU, halves away from zero, and back;
// the empty-rectangle markers (the 32-bit extremes) pass unchanged.
int32_t VvpuFrom64(int32_t value);
int32_t VvpuTo64(int32_t value);
// Clamps to the int16_t range.
int16_t ClampToInt16(int32_t value);
// low < value < high.
template <typename T>
constexpr bool IsStrictlyBetween(T value, T low, T high)
{
    return low < value && value < high;
}

// A pseudo-random value from lo to hi inclusive, where lo and hi are a and b
// in ascending order. Drawn from the host's 16-bit source.
int16_t RandomInRange(int16_t a, int16_t b);
// The same for one given draw r of 0..65535 (clamped into it): the draws are
// spread evenly over the range, every draw lands inside it.
int16_t RandomInRangeFromDraw(int16_t a, int16_t b, int32_t draw);
