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

// Sets the switch from the page-view list id that a document's view settings
// name: 1 for the special list while no linked part is current (a part
// always shows its own staves), else 0. Answers the switch.
int32_t LoadScoreSpecialStaffFlag(uint16_t pageViewListId);
// View settings back at their defaults: the page view uses list 0.
void ResetScoreSpecialStaffFlag();
