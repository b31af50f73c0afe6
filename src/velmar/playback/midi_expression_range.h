// Deleting the MIDI controller data of a staff measure by time.
#pragma once

#include <cstdint>

// The timed MIDI events of a staff measure: detail 1054, cmp1 = staff,
// cmp2 = measure, one 10-byte incidence each, the time in VDU first.
constexpr uint16_t kMidiExpressionTag = 1054;

// Deletes the events whose time lies in [from, to] (every one, unread, for 0
// to INT32_MAX; one before the measure start when the pickup start is at or
// after from). True when anything was deleted.
bool DeleteMidiExpressionsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to);
