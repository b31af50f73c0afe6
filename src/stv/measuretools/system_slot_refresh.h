// Refreshing the layout of some slots of the staff systems after a staff's
// attributes changed (its hide mode, for instance).
//
// Least form: the systems are walked and each refresh is handed to the
// installed refresher; without one there is nothing further to do yet (the
// system's slot layout is rebuilt the next time the page is laid out).
#pragma once

#include <cstdint>

// One system's slots first .. last to refresh.
using SystemSlotRefresher = void (*)(int16_t system, bool flag, int16_t firstSlot, int16_t lastSlot);
// Installs the refresher (null removes it).
void SetSystemSlotRefresher(SystemSlotRefresher refresher);

// For every staff system from first to last (0: to the last one), while the
// system exists, refreshes the given slots; answers how many systems it
// refreshed.
int32_t RefreshSystemSlots(int16_t firstSystem, int16_t lastSystem, bool flag, int16_t firstSlot, int16_t lastSlot);
