/*
 * Moves positions by a span of time and works out where a span lands. The two shift functions
 * rewrite the caller's measure and position in place, using MeasPos to carry across measures. The
 * landing code walks the measures with ClipMeasureDuration, which also supplies a length for
 * measures past the last one.
 */
#include "stv/clip/clip_positions.h"

#include <climits>
#include <cstdlib>

#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/mspec.h"
#include "velmar/records/measure_position.h"

void ShiftClipPosition(int32_t shift, int16_t staff, int32_t measureWidth, int16_t* measure, int32_t* position)
{
    if (!measure || !position || shift == 0)
        return;
    if (*position >= 0) {
        MeasPos place(*measure, *position);
        place.Advance(shift, false);
        *measure = place.measure;
        *position = place.position;
        return;
    }
    // The size is converted as a positive amount and the sign put back afterwards, so -512 covers
    // the same distance as 512, to the left.
    const int32_t size = shift < 0 ? -shift : shift;
    int32_t distance = VduToMeasPos(staff, *measure, size, 0, 0, 0);
    if (shift < 0)
        distance = -distance;
    if (distance != 0)
        *position = MeasPosToVdu(measureWidth, *position + distance, staff, *measure, 0, 0);
}

void ShiftClipMeasPosition(int32_t shift, int16_t staff, int32_t measureWidth, int16_t* measure, int32_t* position)
{
    if (!measure || !position || shift == 0)
        return;
    const int32_t vdu = MeasPosToVdu(measureWidth, *position, staff, *measure, 0, 0);
    MeasPos place(*measure, vdu);
    // Advance may change the measure, so the way back converts in the measure reached, not the one
    // passed in.
    place.Advance(shift, false);
    *measure = place.measure;
    *position = VduToMeasPos(staff, place.measure, place.position, 0, 0, 0);
}

int32_t ClipMeasureDuration(int16_t measure)
{
    const int16_t count = GetMeasureCount();
    if (measure > count)
        measure = count;
    MSPEC spec;
    if (measure < 1 || !spec.Load(measure))
        return 0;
    return spec.GetDuration(measure, true);
}

bool LandClipOffset(int64_t offset, bool atEnd, int16_t* measure, int32_t* position)
{
    const int16_t count = GetMeasureCount();
    int64_t at = offset;
    int64_t landed = *measure;
    // With measures of 1024, offset 2500 from measure 3 lands in measure 5 at 452. A duration of 0
    // ends the walk.
    for (int32_t duration = ClipMeasureDuration(int16_t(landed)); duration > 0 && at >= duration;
         duration = ClipMeasureDuration(int16_t(landed))) {
        if (at == duration && atEnd)
            break;
        if (landed >= count) {
            // Every later measure has this length: the rest at once, not a
            // measure at a time for an offset the size of the file's number.
            int64_t whole = at / duration;
            // With atEnd, 3072 over 1024 takes off two measures and leaves 1024, not three and 0.
            if (atEnd && at % duration == 0)
                --whole;
            at -= whole * duration;
            landed += whole;
            break;
        }
        at -= duration;
        ++landed;
    }
    // The outputs are written only after this test, so on false the caller keeps its values.
    if (landed > INT16_MAX || at > INT32_MAX)
        return false;
    *measure = int16_t(landed);
    *position = int32_t(at);
    return true;
}
