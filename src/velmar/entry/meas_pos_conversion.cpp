/*
 * Turns a moment of a measure into a horizontal position and back. VduToMeasPos and MeasPosToVdu
 * load the measure's spec, settle its duration and its front and back space, and pass them to
 * their Core functions, which also serve callers that bring their own values. Each core first asks
 * ChartModeOrFallback for the mode. In modes 2 and 6 that call has just built the chart, which the
 * core then reads with argument 0, so nothing may build another chart in between. The staff
 * percentage functions at the end stand apart from this.
 */
#include "velmar/entry/meas_pos_conversion.h"

#include <algorithm>

#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_build.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr uint16_t kPositioningModeMask = 0x0007;

int32_t RoundToVdu(double value)
{
    return RoundHalfAwayToInt32(value);
}

// Modes 2 and 6 place by the chart when the measure has one with a duration;
// the chart is then built for the music width. Otherwise 2 falls back to 1
// and 6 to 4. Answers the mode to use and, for a chart, its duration.
int16_t ChartModeOrFallback(int16_t measure, int16_t mode, int32_t musicWidth, int32_t* chartDuration)
{
    if (mode != 2 && mode != 6)
        return mode;
    // Stays false when the measure has no chart items, the header cannot be read or its duration
    // is 0. A zero duration must not get through, because the cores divide by it or interpolate
    // over it.
    bool usable = false;
    if (GetBeatChartCount(measure) != 0) {
        BEATCHARTSTUFF header;
        if (GetBeatChartItems(0) && GetBeatChartHeader(0, &header) && header.dura != 0) {
            BuildBeatChart(measure, int16_t(musicWidth));
            *chartDuration = header.dura;
            usable = true;
        }
    }
    if (usable)
        return mode;
    return mode == 2 ? int16_t(1) : int16_t(4);
}

int32_t MeasureDuration(int16_t staff, int16_t measure, const MSPEC& spec, int32_t minDuration)
{
    // The longer of the two counts, so a minDuration of 0 leaves the time signature's length in
    // force.
    return std::max(TIMESIG(staff, measure, spec).GetMeasureDuration(), minDuration);
}

}  // namespace

int32_t VduToMeasPos(int16_t staff, int16_t measure, int32_t vdu, int16_t system, uint16_t flags, int32_t minDuration)
{
    MSPEC spec;
    if (measure == 0 || !spec.Load(measure))
        return 0;
    // Mode 1 passes through ChartModeOrFallback unchanged, so the linear flag keeps the chart out
    // altogether.
    const int16_t mode = (flags & kMeasPosLinear) ? int16_t(1) : int16_t(spec.record.auxflag & kPositioningModeMask);
    // Justification may have stretched the measure on screen: its tracker knows.
    int32_t width = spec.record.measpace;
    GetDrawnMeasureWidth(system, measure, &width);
    const int32_t front = GetMeasSpacingOpts().GetFrontSpaceOfMSPEC(spec.record);
    const int32_t back = GetMeasSpacingOpts().GetBackSpaceOfMSPEC(spec.record);
    const int32_t duration = MeasureDuration(staff, measure, spec, minDuration);
    if (duration == 0)
        return 0;
    return VduToMeasPosCore(measure, vdu, mode, width - (front + back), duration, front, flags);
}

int32_t VduToMeasPosCore(int16_t measure, int32_t vdu, int16_t mode, int32_t musicWidth, int32_t duration,
                         int32_t frontSpace, uint16_t flags)
{
    // p is the moment used for the lookup, while vdu keeps the caller's value. A negative moment
    // is looked up as 0 and added back at the end: vdu -50 with a front space of 20 gives 20 - 50
    // = -30 in linear mode.
    int32_t p = vdu;
    if (vdu < 0) {
        if ((flags & kMeasPosBeforeMusic) == 0)
            return 0;
        p = 0;
    }
    if (measure == 0)
        mode = 1;
    int32_t chartDuration = 0;
    mode = ChartModeOrFallback(measure, mode, musicWidth, &chartDuration);
    int32_t result = 0;
    if (mode == 2 || mode == 6) {
        const int32_t T = chartDuration;
        // With a chart of 4096 and a measure of 3072, moment 1536 becomes 2048, which is halfway
        // in both.
        if (p != 0 && T != duration && duration != 0)
            p = RoundToVdu(double(p) * T / duration);  // into the chart's time
        const int32_t count = GetBeatChartCount(0);
        const BEATCHARTSTUFF* items = GetBeatChartItems(0);
        int32_t s0 = 0, x0 = 0, x1 = 0, s1 = T;
        bool passedEnd = true;
        // Finds the last point at or before p; the next point's time closes the segment. With
        // points at time 0 (x 0 to 300) and 1024 (x 320 to 600), p = 512 gives 0 + 512 x 300 /
        // 1024 = 150.
        for (int32_t i = 1; i < count; ++i) {
            if (items[i].dura > p) {
                s1 = items[i].dura;
                passedEnd = false;
                break;
            }
            s0 = items[i].dura;
            x0 = items[i].xAtWidth;
            x1 = items[i].endAtWidth;
        }
        // No point lies beyond p, so the last segment is stretched to the chart's end and the full
        // music width.
        if (passedEnd) {
            s1 = T;
            x1 = musicWidth;
        }
        // Two equal times would divide by zero; this happens when the last point lies exactly at
        // the chart's end.
        result = s1 == s0 ? x0 : x0 + RoundToVdu(double(p - s0) * (x1 - x0) / double(s1 - s0));
    } else {
        result = duration != 0 ? RoundToVdu(double(p) * musicWidth / duration) : p;
    }
    if ((flags & kMeasPosMusicArea) == 0)
        result += frontSpace;
    if (vdu < 0)
        result += vdu;  // before the measure: VDU taken one for one as VVPU
    return result;
}

int32_t MeasPosToVdu(int32_t width, int32_t x, int16_t staff, int16_t measure, uint16_t flags, int32_t minDuration)
{
    MSPEC spec;
    if (measure == 0 || !spec.Load(measure))
        return 0;
    const int32_t duration = MeasureDuration(staff, measure, spec, minDuration);
    return MeasPosToVduCore(width, x, measure, flags, int16_t(spec.record.auxflag & kPositioningModeMask), duration,
                            GetMeasSpacingOpts().GetFrontSpaceOfMSPEC(spec.record), GetMeasSpacingOpts().GetBackSpaceOfMSPEC(spec.record));
}

int32_t MeasPosToVduCore(int32_t width, int32_t x, int16_t measure, uint16_t flags, int16_t mode, int32_t duration,
                         int32_t frontSpace, int32_t backSpace)
{
    // Covers callers of both functions, since MeasPosToVdu does not test the duration itself.
    if (duration == 0)
        return 0;
    if (measure == 0 || (flags & kMeasPosLinear))
        mode = 1;
    int32_t w = width;
    int32_t q = x;
    if ((flags & kMeasPosMusicArea) == 0) {
        w = width - (frontSpace + backSpace);
        q = x - frontSpace;
    }
    if (q < 0 && (flags & kMeasPosBeforeMusic) == 0)
        return 0;
    int32_t chartDuration = 0;
    mode = ChartModeOrFallback(measure, mode, w, &chartDuration);
    if (mode != 2 && mode != 6) {
        // Positions before the music come back one for one, matching how VduToMeasPosCore adds
        // negative moments. The same exit avoids dividing by a zero width.
        if (q <= 0 || w == 0)
            return q;
        return RoundToVdu(double(q) * duration / w);
    }
    const int32_t T = chartDuration;
    const int32_t count = GetBeatChartCount(0);
    const BEATCHARTSTUFF* items = GetBeatChartItems(0);
    int32_t found = count - 1;
    int32_t s0 = 0, x0 = 0, x1 = 0;
    bool passedEnd = true;
    // Stops at the first point whose right end lies beyond q, so q may also fall in the gap before
    // that point's own start.
    for (int32_t i = 1; i < count; ++i) {
        s0 = items[i].dura;
        x0 = items[i].xAtWidth;
        x1 = items[i].endAtWidth;
        if (q < x1) {
            found = i;
            passedEnd = false;
            break;
        }
    }
    if (passedEnd)
        x1 = w;
    const int32_t s1 = (passedEnd || found == count - 1) ? duration : items[found + 1].dura;
    // Left of the first point of the music (the pickup's start in measure 1):
    // a moment before the measure, counted one for one from the point.
    if (q < x0 && (s0 == 0 || s0 == duration - GetPickupValue(measure)))
        return q - x0;
    int32_t result = 0;
    // In the gap before a point the answer snaps to that point's time: with points spanning 0 to
    // 300 and 320 to 600, q = 310 gives the second point's moment. A point without width would
    // otherwise divide by zero.
    if (q < x0 || x1 == x0)
        result = s0;
    else
        result = s0 + RoundToVdu(double(q - x0) * (s1 - s0) / double(x1 - x0));
    if (duration != T && result > 0 && T != 0)
        result = RoundToVdu(double(result) * duration / T);  // back into the measure's time
    return result;
}

int16_t GetStaffPercentInSystem(int16_t system, int16_t staff)
{
    const StaffSystemSpec spec(system);
    return spec.GetStaffPercent(staff);
}

int16_t GetStaffPercentAtMeasure(int16_t measure, int16_t staff)
{
    return GetStaffPercentInSystem(GetSystemOfMeasure(measure), staff);
}

int16_t ScaleByStaffPercent(int16_t value, int16_t measure, int16_t staff)
{
    // At 75 percent, 50 becomes 37.5 and is stored as 38, and -50 becomes -38.
    return int16_t(RoundToVdu(double(value) * GetStaffPercentAtMeasure(measure, staff) / 100.0));
}
