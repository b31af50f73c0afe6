// The synthesiser's units and their conversions: timecents (1200 a doubling
// of time), absolute cents (6900 = 440 Hz) and centibels of attenuation.
// Each power is taken of the step it stands for (one timecent, one
// centibel), as the voices compute them. The curves that turn velocities
// and controllers into attenuation are the modulators' (sf_modulators.h).
#pragma once

#include <cmath>
#include <cstdint>

namespace synth_units {

// One timecent and one centibel as factors.
constexpr double kTimecentStep = 1.0005778074264526;
constexpr double kCentibelStep = 1.0115795135498047;
// Attenuation at which a voice is silent, and the most it computes with.
constexpr int32_t kSilentCentibels = 960;
constexpr int32_t kMaxCentibels = 1440;

// 0 for times of -12000 timecents and below.
inline float TimecentsToSeconds(int32_t tc)
{
    return tc < -11999 ? 0.0f : float(std::pow(kTimecentStep, double(tc)));
}

inline float AbsoluteCentsToHz(int32_t cents)
{
    return float(440.0 * std::pow(2.0, (double(cents) - 6900.0) / 1200.0));
}

inline float CentibelsToGain(int32_t centibels)
{
    return float(std::pow(kCentibelStep, -double(centibels)));
}

// truncate(200 log10 x); -2000 for x at or below 1e-10.
inline int32_t AmplitudeToCentibels(double x)
{
    return x > 1e-10 ? int32_t(200.0 * std::log10(x)) : -2000;
}

// The nearest integer, halves away from zero.
inline int32_t Round(double x)
{
    return int32_t(std::lround(x));
}

}  // namespace synth_units
