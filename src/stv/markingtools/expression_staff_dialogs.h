// The two small dialogs of the expression tool's commands: assign to
// staves (a stored staff list of expressions chosen from a list) and the
// value a rehearsal mark shows in its measure. They answer the commands
// unless other answers are installed.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int kRehearsalMarkSetTemplate = 57172;
enum : int {
    kAssignStavesList = 10,
    kRehearsalMarkValueField = 10,
};

// Dialog 57146: the highlighted staff list into *list; 1 for OK, 2 for
// cancel or when nothing is highlighted.
int32_t AssignStavesDlg(int16_t* list);
// The rehearsal-mark dialog: the field shows the value the mark shows now;
// on OK the typed value (1 or more) is the new offset. True for OK.
bool RehearsalMarkSetDialog(int16_t* offset, int32_t shownValue);
