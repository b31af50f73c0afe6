// The state of a dialog that its own handle does not show: whether
// EndDialog has ended it. A modal dialog stays a window until its run
// returns, so a driver that presses OK learns here whether the dialog took
// its values or stayed open on one of them.
#pragma once

#include "win32/wintypes.h"

extern "C" {
// FALSE for a window that is not a dialog.
STVPLATFORM_API BOOL StvDialogHasEnded(HWND dialog);
}
