// The data checks other than the Test File Integrity command: the combined
// check of any selection of the structure passes, the font-table clean-up,
// Test File Integrity and the tempo order; the silent check the record
// database runs after copying records between documents; and the emptying
// of the current document before a standard MIDI file is read into it.
// Every driver works on the score and restores the part that was shown.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct DataCheckState;

constexpr int32_t kDataCheckResultsDialog = IDD_DATA_CHECK_RESULTS;

// The answer of a merge of duplicate definitions asked for while the program
// has installed no merger: the merge did not happen.
constexpr int32_t kDefinitionMergerMissing = 4;

// The merge of duplicate definitions that the combined check runs. The merge
// itself belongs to the program's library files, so the engine calls it
// through the merger the program installs at start.
class DefinitionMergeState {
public:
    explicit DefinitionMergeState(HWND dialog) : dialog(dialog) {}

    // Merges equal definitions of the chosen kinds (text expressions, shape
    // expressions, articulations, in that order) up to the first non-zero
    // answer. With keepConflicting two equal definitions bound to different
    // metatool keys both stay. Nothing chosen answers 0 at once; a merge
    // asked for without an installed merger answers kDefinitionMergerMissing.
    int32_t MergeDuplicates(bool keepConflicting, bool textExprs, bool shapeExprs, bool artics);

    HWND dialog = nullptr;  // where the merger may show its progress
    int32_t commandId = 0;  // the merger's own cell: a button that stopped it
    int16_t textExprExamined = 0;
    int16_t textExprMerged = 0;
    int16_t shapeExprExamined = 0;
    int16_t shapeExprMerged = 0;
    int16_t articExamined = 0;
    int16_t articMerged = 0;
};

// The program's merger: fills the state's counts and answers its status.
using DefinitionMerger = int32_t (*)(DefinitionMergeState& state, bool keepConflicting, bool textExprs,
                                     bool shapeExprs, bool artics);
// Installs the merger (null removes it); answers the one installed before.
DefinitionMerger SetDefinitionMerger(DefinitionMerger merger);

// Runs the chosen passes. The structure passes (staves, frame holders,
// frames, entries, smart shapes and the font table) stop at a cancel, which
// also skips everything after them. With showProgress the progress dialog
// is shown while the owner is disabled, and the counts of the structure
// passes follow; a dialog that cannot be created leaves the check running
// silently. The merge of duplicate definitions follows (mergeFlag keeps
// equal definitions bound to different metatool keys apart); its counts are
// shown with the others whenever a kind was chosen, and a merge that could
// not run (kDefinitionMergerMissing) or stopped ends the check there.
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
// structure passes, the merge of duplicate definitions of all three kinds
// and Test File Integrity silently; the check's status.
int32_t ClearDocumentForImport();

// Keeps the tempo changes of each measure while their positions increase
// and deletes the rest of that measure from the first one out of order.
// OD_STAT_ERRORS_FOUND when any went, else OD_STAT_CONTINUE; the number
// deleted goes to *removed when given. The owner and the interactive flag
// are accepted for the callers' sake and not used.
int32_t DoTempoDataCheck(HWND owner, bool interactive, int32_t* removed);
