// Deleting the measure texts of a staff measure by position.
#pragma once

#include <cstdint>

// Measure text assignments: detail 1056, cmp1 = staff, cmp2 = measure, one
// 10-byte incidence each (block id, then the VDU position in the measure).
constexpr uint16_t kMeasTextAssignTag = 1056;

// Deletes the assignments whose position lies in [from, to] (all of them,
// unread, for 0 to INT32_MAX; one in front of the measure when the pickup
// start is at or after from). The text blocks stay. True when one was deleted.
bool DeleteMeasTextsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to);
