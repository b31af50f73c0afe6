// The music view's cursor follows the pointer: an arrow toward the nearest
// staff, a crosshair inside a staff, a note beside it when an entry lies
// under the pointer. It runs on every mouse move; a move to the point it
// last saw changes nothing. UI thread only.
#pragma once

#include "win32/wintypes.h"

class SelectionList;

// Sets the current cell and the music view's cursor for the device point;
// a selection handle under the point keeps the cursor the selection code
// set. `checkEntries` looks for an entry under the point; `selection` null
// asks the current selection. Always true.
bool SetCursorForPoint(POINT point, bool checkEntries, SelectionList* selection, bool acceptPlaceholders);
// The direction code of the last cursor set (1 at start).
int32_t GetLastCursorCode();
// Forgets the last point, so the next call sets the cursor again.
void ResetCursorForPoint();
