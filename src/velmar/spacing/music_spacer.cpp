/*
 * Turns a duration into a width in one of two ways, chosen by `useWidthTable`: a power formula
 * around the reference duration, or a lookup in stored records that can interpolate between
 * neighbours. The member function applies its own object's settings, while the free function of
 * the same name asks the one global object. Nothing here changes settings or records, and the
 * table is read afresh on each call that uses it.
 */
#include "velmar/options/music_spacer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/stvlist.h"

MusicSpacer GlobalMusicSpacer;

namespace {

// Doubling the duration multiplies the width by the ratio; the reference
// duration gets the reference width. Worked in single precision as the
// settings are stored. A reference that cannot divide, or a width that is
// not a finite 32-bit value, answers the reference width.
int32_t RatioWidth(const MusicSpacer& spacer, int32_t duration)
{
    if (spacer.referenceDuration <= 0)
        return spacer.referenceWidth;
    // The magnitude keeps the logarithm defined for a negative duration. With the default settings
    // 2048 gives share 2, exponent 1 and 84 * 1.618 = 135.9, so 136; 512 gives exponent -1 and
    // 51.9, so 52.
    const float share = std::fabs(float(duration) / float(spacer.referenceDuration));
    const float exponent = std::log(share) / std::log(2.0f);
    const float width = float(spacer.referenceWidth) * std::pow(spacer.spacingRatio, exponent);
    if (!std::isfinite(width) || std::fabs(double(width)) >= 2147483647.0)
        return spacer.referenceWidth;
    return RoundHalfAwayToInt32(double(width));
}

int16_t StoredWidth(uint16_t cmper)
{
    OTHERBLOCK record{};
    LoadOtherRecord(kDurationWidthTag, cmper, 0, &record, nullptr);
    int16_t width = 0;
    static_assert(sizeof(record) >= sizeof(width));
    std::memcpy(&width, &record, sizeof(width));
    return width;
}

struct TableNeighbour {
    bool found = false;
    int32_t key = 0;
    int32_t width = 0;
};

int32_t TableWidth(const MusicSpacer& spacer, int32_t duration, bool interpolate)
{
    int32_t fallback = spacer.tableDefaultWidth;
    TableNeighbour lower;
    TableNeighbour upper;
    STVLIST<uint16_t> cmpers;
    CollectOtherCmpers(kDurationWidthTag, 0, 0xFFFF, cmpers);
    const uint16_t wanted = uint16_t(duration);
    // The walk relies on ascending cmpers: `lower` is overwritten until the first larger key sets
    // `upper` and ends the loop.
    for (int32_t i = 0; i < cmpers.GetCount(); ++i) {
        const uint16_t cmper = cmpers.GetItems()[i];
        if (cmper == wanted) {
            const int16_t width = StoredWidth(cmper);
            if (width != 0)
                return width;
            break;  // a listed width of 0 counts as unlisted
        }
        if (cmper == 0) {
            fallback = StoredWidth(cmper);
        } else if (cmper < wanted) {
            lower = {true, cmper, StoredWidth(cmper)};
        } else {
            upper = {true, cmper, StoredWidth(cmper)};
            break;
        }
    }
    if (interpolate) {
        // Linear between the neighbours: with 512 at 52 and 1024 at 84, duration 768 gives 52 + 32
        // * 256 / 512 = 68. Outside the listed range the one neighbour found answers unscaled.
        if (lower.found && upper.found)
            return lower.width + RoundHalfAwayToInt32(double(upper.width - lower.width) * double(duration - lower.key) /
                                                      double(upper.key - lower.key));
        if (lower.found)
            return lower.width;
        if (upper.found)
            return upper.width;
        return fallback;
    }
    // Without interpolation a neighbour counts only within 2 units, so 1022 takes the width listed
    // for 1024. When both are that near, the lower one wins.
    if (lower.found && std::llabs(int64_t(duration) - lower.key) <= 2)
        return lower.width;
    if (upper.found && std::llabs(int64_t(upper.key) - duration) <= 2)
        return upper.width;
    return fallback;
}

}  // namespace

int32_t MusicSpacer::DurationWidth(int32_t duration, bool interpolate) const
{
    return useWidthTable ? TableWidth(*this, duration, interpolate) : RatioWidth(*this, duration);
}

int32_t DurationWidth(int32_t duration, bool interpolate)
{
    return GlobalMusicSpacer.DurationWidth(duration, interpolate);
}
