// The page-view staff list switch: whether the page view shows the score
// through the special instruments-used list 0xFFF8 instead of list 0. One
// program-wide value, set when a document's view settings are read; code
// that works on the scroll views suspends it while it works.
#pragma once

#include <cstdint>

int32_t GetScoreSpecialStaffFlag();
// Stores the switch and answers it.
int32_t SetScoreSpecialStaffFlag(int32_t flag);
// 0xFFF8 (65528) for the value 1, else 0.
uint16_t SpecialStaffFlagToStaffId(int32_t flag);
bool IsSpecialStaffId(int16_t listId);
