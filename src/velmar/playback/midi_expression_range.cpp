/*
 * Hands the shared span deletion a small reader that extracts each item's time, and reduces the
 * result to whether it is above zero.
 */
#include "velmar/playback/midi_expression_range.h"

#include <cstring>

#include "velmar/entry/staff_measure_span.h"

bool DeleteMidiExpressionsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to)
{
    return DeleteStaffMeasureItemsInSpan(kMidiExpressionTag, 1, uint16_t(staff), uint16_t(measure), from, to,
                                         [](const uint8_t* item) {
                                             int32_t time = 0;
                                             // Copied bytewise because a byte pointer promises no
                                             // alignment for a 32-bit read.
                                             std::memcpy(&time, item, sizeof time);
                                             return time;
                                         }) > 0;
}
