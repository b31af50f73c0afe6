/*
 * Deletes one staff measure's graphics by giving the shared span deletion a callback that turns
 * each item's stored x into a moment of the measure.
 */
#include "velmar/placed/measure_graphic_range.h"

#include <cstring>

#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/staff_measure_span.h"

namespace {

constexpr size_t kMeasureGraphicXOffset = 2;

}  // namespace

int32_t DeleteMeasureGraphicsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to)
{
    MSPEC spec;
    // Only the position conversion needs the width, so a span covering the whole measure skips
    // loading the record.
    if (!IsWholeMeasureSpan(from, to))
        spec.Load(measure);
    const int32_t width = spec.record.measpace;
    return DeleteStaffMeasureItemsInSpan(
        kMeasureGraphicTag, kMeasureGraphicIncidents, uint16_t(staff), uint16_t(measure), from, to,
        [width, staff, measure](const uint8_t* item) {
            int16_t x = 0;
            std::memcpy(&x, item + kMeasureGraphicXOffset, sizeof x);
            return MeasPosToVdu(width, x, staff, measure, kMeasPosBeforeMusic, 0);
        });
}
