// The print dialog as the tools and the views run it.
#pragma once

#include "win32/wintypes.h"

// Shows the program's print dialog over the main window inside one undoable
// edit (`force` opens it even while recording is off); on OK its choices go
// into the print settings and the printer's device context comes back in
// `dc` (the caller deletes it). False for a cancel.
bool RunPrintDialog(HDC* dc, bool force);
