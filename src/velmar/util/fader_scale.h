// The mixer's fader scale: a fader position is a floating-point number, 152
// standing for 0 dB; its level is position / 152 and the level's decibels
// are 40 log10(level). Hundredths of a decibel (centi-dB) are integers, with
// -32768 for silence.
#pragma once

#include <cstdint>

constexpr double kFaderZeroDbPosition = 152.0;
constexpr int32_t kFaderSilenceCentiDb = -32768;

double FaderLevelToDb(double level);
double FaderPositionToDb(double position);
// Rounded half away from zero; below -144 dB (position 0 and negative or
// not-a-number positions included) -32768.
int32_t FaderPositionToCentiDb(double position);
// 0 below -144 dB, else 10 to the power dB / 40.
double DbToFaderLevel(double db);
// 152 x the level of the decibels, rounded half away from zero; 0 for
// -32768 and everything below -14400.
int32_t CentiDbToFaderPosition(int32_t centiDb);
double CentiToUnits(int32_t value);
