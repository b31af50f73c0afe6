/*
 * Converts between beat unit indexes, durations and menu commands, and between stored timing
 * offsets and the percentages shown for them. Commands reach a duration by way of the index, so
 * the table order ties all three together.
 */
#include "velmar/options/beat_units.h"

#include <cmath>

namespace {

// Durations of the nine units in index order (index 1 first).
constexpr int32_t kBeatUnitDurations[kBeatUnitCount] = {4096, 2048, 1024, 512, 256, 3072, 1536, 768, 384};
constexpr int32_t kBeatUnitQuarter = 1024;

}  // namespace

int32_t BeatUnitIndexToDuration(int32_t index)
{
    if (index < 1 || index > kBeatUnitCount)
        return kBeatUnitQuarter;
    return kBeatUnitDurations[index - 1];
}

int32_t DurationToBeatUnitIndex(int32_t duration)
{
    // The tests run from longest to shortest, and the first match wins: 1500 misses 1536 but
    // passes 1024, giving index 3.
    if (duration > 4095)
        return 1;
    if (duration >= 3072)
        return 6;
    if (duration >= 2048)
        return 2;
    if (duration >= 1536)
        return 7;
    if (duration >= 1024)
        return 3;
    if (duration >= 768)
        return 8;
    if (duration >= 512)
        return 4;
    // What is left is below 512: 300 gives index 5, while 400 gives the dotted unit, index 9.
    if (duration < 384)
        return 5;
    return 9;
}

int32_t BeatUnitControlIdToIndex(int32_t commandId)
{
    const int32_t index = commandId - kFirstBeatUnitCommand + 1;
    return index >= 1 && index <= kBeatUnitCount ? index : 0;
}

int32_t BeatUnitControlIdToDuration(int32_t commandId)
{
    // A foreign command becomes index 0, which the duration lookup answers with a quarter.
    return BeatUnitIndexToDuration(BeatUnitControlIdToIndex(commandId));
}

int32_t BeatUnitIndexToControlId(int16_t index)
{
    if (index < 1 || index > kBeatUnitCount)
        return 0;
    return kFirstBeatUnitCommand + index - 1;
}

double VduToDisplayUnits(int16_t vdu)
{
    return double(vdu) * 100.0 / 1024.0;
}

int16_t DisplayUnitsToVdu(double displayUnits)
{
    // A typed number may lie far outside what 16 bits hold (5000 % would be
    // 51200 VDU): keep the stored value at the nearest end instead.
    if (std::isnan(displayUnits))
        return 0;
    // Adding 0.5 before floor rounds halves upward: 50 % gives 512. The range is tested while the
    // value is still a double, before the narrowing cast.
    const double vdu = std::floor(displayUnits * 10.24 + 0.5);
    if (vdu >= 32767.0)
        return INT16_MAX;
    if (vdu <= -32768.0)
        return INT16_MIN;
    return int16_t(vdu);
}
