// The name a staff list's slot shows in lists of staves: the staff's full
// name as it stands at the first measure, else its placeholder name.
#pragma once

#include <cstdint>

// Writes the name (cut to size - 1 characters, always terminated) and
// answers its length; an empty slot gives an empty name.
int32_t GetSlotStaffName(uint16_t listId, int32_t slot, char* buffer, int32_t size);
