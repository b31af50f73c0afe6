// The name a staff list's slot shows in lists of staves: the staff's full
// name as it stands at the first measure, else its placeholder name.
#pragma once

#include <cstdint>

class IULIST;

// Writes the name (cut to size - 1 characters, always terminated) and
// answers its length; an empty slot gives an empty name.
int32_t GetSlotStaffName(uint16_t listId, int32_t slot, char* buffer, int32_t size);
// The same of a list already loaded (a caller naming many slots of one list).
int32_t GetSlotStaffName(const IULIST& list, int32_t slot, char* buffer, int32_t size);
