// Putting hidden staves back into the staff systems after a staff's
// attributes changed (its hide mode, for instance): each system shows again
// the staves of the slots that hold music there (all of them with force,
// except those their hide mode hides).
#pragma once

#include <cstdint>

// What is done for one system's slots first .. last; the default puts the
// hidden staves back (a test may watch instead).
using SystemSlotRefresher = void (*)(int16_t system, bool force, int16_t firstSlot, int16_t lastSlot);
// Installs the refresher (null: the default).
void SetSystemSlotRefresher(SystemSlotRefresher refresher);

// For every staff system from first to last (0: to the last one), while the
// system exists, puts back the hidden staves of the slots; answers how many
// systems it visited.
int32_t RestoreHiddenStavesInSystems(int16_t firstSystem, int16_t lastSystem, bool force, int16_t firstSlot,
                                     int16_t lastSlot);
