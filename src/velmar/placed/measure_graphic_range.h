// Deleting the measure graphics of a staff measure by position.
#pragma once

#include <cstdint>

// Measure graphics: detail 1053, cmp1 = staff, cmp2 = measure, four 10-byte
// incidences each; word 1 is the horizontal position (VVPU from the
// measure's left edge).
constexpr uint16_t kMeasureGraphicTag = 1053;
constexpr int16_t kMeasureGraphicIncidents = 4;

// Deletes the graphics whose position, as a moment of the measure, lies in
// [from, to] (all of them, unread, for 0 to INT32_MAX; one in front of the
// measure when the pickup start is at or after from). The number deleted.
int32_t DeleteMeasureGraphicsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to);
