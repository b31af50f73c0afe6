/*
 * Deletes a staff measure's text assignments by position, handing the shared span deletion a small
 * reader that takes the position out of each raw item.
 */
#include "velmar/text/meas_text_span.h"

#include <cstring>

#include "velmar/entry/staff_measure_span.h"

namespace {

// Byte offset of xdisp, behind the two-byte block id.
constexpr size_t kMeasTextPositionOffset = 2;

}  // namespace

bool DeleteMeasTextsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to)
{
    return DeleteStaffMeasureItemsInSpan(kMeasTextAssignTag, 1, uint16_t(staff), uint16_t(measure), from, to,
                                         [](const uint8_t* item) {
                                             int16_t position = 0;
                                             // Copied bytewise, since a raw item pointer promises
                                             // no int16_t alignment.
                                             std::memcpy(&position, item + kMeasTextPositionOffset, sizeof position);
                                             return int32_t(position);
                                         }) > 0;
}
