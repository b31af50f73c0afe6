/*
 * Converts fader positions to decibels and back, through a level that is 1 at position 152.
 * Position 76, for instance, is level 0.5, or about -12.04 dB, which becomes -1204.
 */
#include "velmar/util/fader_scale.h"

#include <cmath>

#include "velmar/util/engine_math.h"

namespace {

constexpr double kFaderLowestDb = -144.0;
constexpr int32_t kFaderLowestCentiDb = -14400;

}  // namespace

double FaderLevelToDb(double level)
{
    return 40.0 * std::log10(level);
}

double FaderPositionToDb(double position)
{
    return FaderLevelToDb(position / kFaderZeroDbPosition);
}

int32_t FaderPositionToCentiDb(double position)
{
    // Position 0 gives minus infinity here, which the lower bound below catches before the integer
    // conversion.
    const double centi = 100.0 * FaderPositionToDb(position);
    // A negative position has no logarithm: it is silence too, never a
    // not-a-number converted to an integer.
    if (std::isnan(centi) || centi < double(kFaderLowestCentiDb))
        return kFaderSilenceCentiDb;
    return RoundHalfAwayToInt32(centi);
}

double DbToFaderLevel(double db)
{
    // Exactly -144 dB still goes through the power: the level is about 0.00025, which rounds to
    // position 0.
    if (db < kFaderLowestDb)
        return 0.0;
    return std::pow(10.0, db / 40.0);
}

int32_t CentiDbToFaderPosition(int32_t centiDb)
{
    if (centiDb < kFaderLowestCentiDb)
        return 0;
    return RoundHalfAwayToInt32(kFaderZeroDbPosition * DbToFaderLevel(CentiToUnits(centiDb)));
}

double CentiToUnits(int32_t value)
{
    return double(value) / 100.0;
}
