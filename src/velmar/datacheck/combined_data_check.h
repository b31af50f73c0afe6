// The data checks other than the Test File Integrity command: the combined
// check of any selection of the structure passes, the font-table clean-up,
// Test File Integrity and the tempo order; the silent check the record
// database runs after copying records between documents; and the emptying
// of the current document before a standard MIDI file is read into it.
// Every driver works on the score and restores the part that was shown.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct DataCheckState;

constexpr int32_t kDataCheckResultsDialog = 57156;

// Runs the chosen passes. The structure passes (staves, frame holders,
// frames, entries, smart shapes and the font table) stop at a cancel, which
// also skips everything after them. With showProgress the progress dialog
// is shown while the owner is disabled, and the counts of the structure
// passes follow; a dialog that cannot be created leaves the check running
// silently. The merge of duplicate definitions is
// not run here: the flags are accepted and no merge counts are reported.
// The status of the last step that ran (errors found count as done).
int32_t RunDataCheck(HWND owner, bool showProgress, bool runStructure, bool mergeFlag, bool mergeTextExprs,
                     bool mergeShapeExprs, bool mergeArtics, bool runIntegrity, bool runTempo);

// The counts of a run, examined and changed, in a modal dialog; OK or the
// close box ends it.
void ShowDataCheckResults(const DataCheckState& state, HWND owner);
INT_PTR DataCheckResultsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// The structure passes, the font table when asked, then the entry details;
// nothing is shown or reported.
int32_t RunSilentDataCheck(bool withFontCheck);

// Empties the current document's music, measure items, linked parts,
// staff-style assignments, hidden staves and staff lists, then runs the
// structure passes and Test File Integrity silently.
void ClearDocumentForImport();

// Keeps the tempo changes of each measure while their positions increase
// and deletes the rest of that measure from the first one out of order.
// OD_STAT_ERRORS_FOUND when any went, else OD_STAT_CONTINUE; the number
// deleted goes to *removed when given. The owner and the interactive flag
// are accepted for the callers' sake and not used.
int32_t DoTempoDataCheck(HWND owner, bool interactive, int32_t* removed);
