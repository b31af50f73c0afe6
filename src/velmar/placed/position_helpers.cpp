/*
 * Converts both ways between fractional beats and measure positions by linear interpolation
 * between the beat boundaries the time signature reports. Both directions reject an unusable
 * signature first, then clamp the input, then take separate paths inside the measure and past its
 * end. The remaining helpers look up a slot's staff and scale 1/64 units.
 */
#include "velmar/placed/position_helpers.h"

#include <algorithm>
#include <cmath>

#include "velmar/layout/iulist.h"
#include "velmar/records/timesig.h"

namespace {

// Keeps a beat just inside the last beat of the measure.
constexpr double kBeatPositionLastBeatMargin = 0.0000001;

// A stored signature may hold no beats or no length; the conversions would
// then index beat -1 or divide by zero.
bool BeatPositionTimeSigUsable(const TIMESIG& timeSig)
{
    return timeSig.GetBeatCount() > 0 && timeSig.GetMeasureDuration() > 0;
}

}  // namespace

int16_t GetStaffAtSlotPair(const STVMUSICPOINT& point)
{
    return GetInstFromSlot(point.iuList, point.slot, kAnySlotKind);
}

int32_t BeatIndexToMeasurePos(int16_t staff, int16_t measure, double beat, bool allowPastEnd)
{
    const TIMESIG timeSig(staff, measure);
    if (!BeatPositionTimeSigUsable(timeSig))
        return 0;
    const int32_t beatCount = timeSig.GetBeatCount();
    const int32_t duration = timeSig.GetMeasureDuration();
    double x = std::max(beat, 0.0);
    if (!allowPastEnd)
        x = std::min(x, double(beatCount) - kBeatPositionLastBeatMargin);
    if (x < double(beatCount)) {
        const int32_t i = int32_t(std::floor(x));
        const int32_t p0 = timeSig.GetVduOfBeat(i);
        int32_t p1 = timeSig.GetVduOfBeat(int32_t(std::floor(x + 1.0)));
        // A boundary that runs backwards gives a beat of zero length, so the result stays at its
        // start.
        if (p1 < p0)
            p1 = p0;
        const int32_t result = int32_t(double(p1 - p0) * (x - double(i)) + 0.5) + p0;
        // Rounding can land on the barline: with four beats of 1024, beat 3.9999999 gives 1024 +
        // 3072 = 4096, capped here to 4095.
        return std::min(result, duration - 1);
    }
    const double past = double(timeSig.GetBeatDuration(beatCount)) * (x - double(beatCount)) + double(duration);
    // Tested as a double, because converting a value too large for int32_t is undefined.
    if (past >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(past);
}

double MeasurePosToBeatIndex(int16_t staff, int16_t measure, int32_t position, bool allowPastEnd)
{
    const TIMESIG timeSig(staff, measure);
    if (!BeatPositionTimeSigUsable(timeSig))
        return 0.0;
    const int32_t duration = timeSig.GetMeasureDuration();
    int32_t e = std::max(position, 0);
    if (!allowPastEnd)
        e = std::min(e, duration - 1);
    if (e < duration) {
        const int32_t i = timeSig.GetBeatAtVdu(e);
        const int32_t p0 = timeSig.GetVduOfBeat(i);
        const int32_t p1 = timeSig.GetVduOfBeat(i + 1);
        double result = double(i);
        // A beat of zero length keeps its whole number instead of dividing by zero.
        if (p0 < p1)
            result += double(e - p0) / double(p1 - p0);
        return result;
    }
    // Past the end, counting continues from the last beat's start: with four beats of 1024,
    // position 5120 gives 3 + 2048 / 1024 = 5.
    const int32_t i = timeSig.GetBeatAtVdu(duration - 1);
    const int32_t beatLength = timeSig.GetBeatDuration(i);
    if (beatLength <= 0)
        return double(i);
    return double(i) + double(e - timeSig.GetVduOfBeat(i)) / double(beatLength);
}

FRECT FloatRectFromVvpu64(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return FRECT(float(left) / 64.0f, float(top) / 64.0f, float(right) / 64.0f, float(bottom) / 64.0f);
}
