// The music view's cursor follows the pointer: an arrow toward the nearest
// staff, a crosshair inside a staff, a note beside it when an entry lies
// under the pointer. It runs on every mouse move; a move to the point it
// last saw changes nothing. UI thread only.
#pragma once

#include "stv/ui/music_view_services.h"
#include "win32/wintypes.h"

class SelectionList;

// SetCursorForPoint and ResetCursorForPoint: stv/ui/music_view_services.h,
// answered by the shell_view functions below.
// The direction code of the last cursor set (1 at start).
int32_t GetLastCursorCode();

// The shell's answers to the music view services (installed at start-up).
namespace shell_view {
bool SetCursorForPoint(POINT point, bool checkEntries, SelectionList* selection, bool acceptPlaceholders);
void ResetCursorForPoint();
}  // namespace shell_view
