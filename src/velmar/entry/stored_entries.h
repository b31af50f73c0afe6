// Changes to the stored entry chain that frame editing makes directly.
#pragma once

#include <cstdint>

// Takes the stored entry out of its chain: its neighbours are joined around
// it and its own links cleared. Nothing for an entry that is missing or has
// no link.
void UnlinkStoredEntry(int32_t entryNumber);
