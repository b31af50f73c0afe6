#include "stv/clip/clip_positions.h"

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
