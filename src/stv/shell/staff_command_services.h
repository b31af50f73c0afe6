// Small services of the staff tools and the shell: the undo step a staff
// change leaves, and a staff command that is not finished and does nothing.
#pragma once

#include <cstdint>

// Adds a staff-set special edit to the current document's open undo
// transaction; nothing when none is open. The staff is not used.
void AddStaffSpecialUndo(int16_t staff);
// The handler of a staff command that is not finished: changes nothing and
// shows nothing.
void RunUnfinishedStaffCommand();
