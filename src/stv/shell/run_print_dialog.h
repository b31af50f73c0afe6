// The print dialog as the tools and the views run it.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// Shows the program's print dialog over the main window inside one undoable
// edit (`force` opens it even while recording is off); on OK its choices go
// into the print settings and the printer's device context comes back in
// `dc` (the caller deletes it). False for a cancel.
bool RunPrintDialog(HDC* dc, bool force);

constexpr int32_t kPrintScoreUndoTextId = IDS_PRINT_SCORE_UNDO;

// The score view's print dialog before interactive printing: run without a
// parent inside an undoable edit of its own (kept even when empty). On OK the
// choices go into the print settings and the dialog's printer device context
// comes back in `dc` (the caller deletes it); a cancel answers false and
// leaves `dc` null.
bool RunPrintScoreDialog(HDC* dc);
