/*
 * Runs the document checks in a fixed order and passes one status from step to step:
 * OD_STAT_CONTINUE lets the next step run, and other answers end the sequence. The counts gather
 * in one DataCheckState, from which the results dialog is filled. The drivers make the score
 * current before they touch records. Emptying a document for import ends in the same combined
 * check, and the merge of duplicates goes through a function pointer that has to be installed
 * beforehand.
 */
#include "velmar/datacheck/combined_data_check.h"

#include <utility>

#include "velmar/datacheck/data_check_progress.h"
#include "velmar/datacheck/entry_detail_check.h"
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/datacheck/test_file_integrity.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measures/measure_walks.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/measures/system_slot_refresh.h"
#include "velmar/records/tempo_records.h"
#include "velmar/measures/part_list_processing.h"
#include "velmar/services/progress_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/eregion.h"
#include "win32/winuser.h"

namespace {

// Errors a repairing step found and mended let the later steps run.
int32_t DoneWhenRepaired(int32_t status)
{
    // Just this one status is turned into "continue"; a cancel or a failure passes through and
    // still stops the check.
    return status == OD_STAT_ERRORS_FOUND ? OD_STAT_CONTINUE : status;
}

// Runs the passes from staves down to smart shapes and answers the first status that is not
// OD_STAT_CONTINUE; the passes after it do not run. The counts gathered up to then stay in
// `state`.
int32_t RunStructurePasses(DataCheckState& state)
{
    int32_t status = state.CheckStaves();
    if (status == OD_STAT_CONTINUE)
        status = state.CheckFrameHolders();
    if (status == OD_STAT_CONTINUE)
        status = state.CheckFrames();
    if (status == OD_STAT_CONTINUE)
        status = state.CheckEntries();
    if (status == OD_STAT_CONTINUE)
        status = state.CheckSmartShapes();
    return status;
}

DefinitionMerger installedMerger = nullptr;

// The staff lists of the score's views, each with its reserved companion.
constexpr uint16_t kContinuousViewLists = kLastStaffSetIUList - kFirstStaffSetIUList + 1;
constexpr uint16_t kRepeatStaffListType = 0;

}  // namespace

// The merger is shared by the whole program. Answering the previous one lets a caller install its
// own for a while and put the old one back.
DefinitionMerger SetDefinitionMerger(DefinitionMerger merger)
{
    return std::exchange(installedMerger, merger);
}

int32_t DefinitionMergeState::MergeDuplicates(bool keepConflicting, bool textExprs, bool shapeExprs, bool artics)
{
    // This test comes before the one for a merger, so a check that merges nothing also succeeds
    // when none is installed.
    if (!textExprs && !shapeExprs && !artics)
        return OD_STAT_CONTINUE;
    if (!installedMerger)
        return kDefinitionMergerMissing;
    return installedMerger(*this, keepConflicting, textExprs, shapeExprs, artics);
}

// Fills the fields once at start, from the state passed as user data, and afterwards reacts only
// to the two closing commands. Without a state the fields keep what the dialog template gives
// them.
INT_PTR DataCheckResultsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* state = static_cast<const DataCheckState*>(userData);
        if (!state)
            return TRUE;
        const std::pair<int, int16_t> counts[] = {
            {7, state->stavesExamined},      {8, state->stavesDeleted},     {10, state->holdersExamined},
            {11, state->holdersDeleted},     {16, state->frameKeysListed},  {17, state->framesDeleted},
            {22, state->fontsExamined},      {23, state->fontsRemoved},     {25, state->articExamined},
            {26, state->articMerged},        {28, state->textExprExamined}, {29, state->textExprMerged},
            {38, state->shapeExprExamined},  {39, state->shapeExprMerged},  {31, state->marksExamined},
            {32, state->shapesDeleted},
        };
        // Widening to 32 bits before the cast keeps the sign, and the last argument shows the
        // number as signed: a count of -1 appears as -1, not as 4294967295.
        for (const auto& [item, value] : counts)
            SetDlgItemInt(dialog, item, UINT(int32_t(value)), TRUE);
        SetDlgItemInt(dialog, 19, UINT(state->entriesCounted), TRUE);
        SetDlgItemInt(dialog, 20, UINT(state->entriesRemoved), TRUE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialogBool(dialog, 1);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

void ShowDataCheckResults(const DataCheckState& state, HWND owner)
{
    // The dialog call takes a non-const pointer; the procedure turns it back into a const one and
    // only reads it.
    RunDialogBoxBool(kDataCheckResultsDialog, DataCheckResultsProc, owner,
                     const_cast<DataCheckState*>(&state), nullptr);
}

int32_t RunDataCheck(HWND owner, bool showProgress, bool runStructure, bool mergeFlag, bool mergeTextExprs,
                     bool mergeShapeExprs, bool mergeArtics, bool runIntegrity, bool runTempo)
{
    DataCheckState state;
    HCURSOR previousCursor = nullptr;
    if (showProgress) {
        state.dialog = CreateDataCheckProgressDialog(owner, &state.commandId);
        if (state.dialog) {
            // Without a progress dialog the owner stays enabled and the cursor unchanged, and the
            // clean-up below tests the same handle to match.
            if (owner)
                EnableWindow(owner, FALSE);
            previousCursor = SetCursor(WaitCursor);
        }
    }
    int32_t status = OD_STAT_CONTINUE;
    bool showResults = false;
    {
        // The score stays current until the end of this block, so the results dialog, the
        // integrity test and the tempo check run inside it too.
        ScoreCurrentForEdit score;
        if (runStructure) {
            status = RunStructurePasses(state);
            if (status == OD_STAT_CONTINUE)
                status = CleanUpFontTable(&state);
            showResults = true;
        }
        if (status == OD_STAT_CONTINUE) {
            DefinitionMergeState merge(state.dialog);
            status = merge.MergeDuplicates(mergeFlag, mergeTextExprs, mergeShapeExprs, mergeArtics);
            // The merge counts are taken over only from a merge that completed. The command id is
            // copied in either case, so a button that stopped the merge remains known.
            if (status == OD_STAT_CONTINUE) {
                state.textExprExamined = merge.textExprExamined;
                state.textExprMerged = merge.textExprMerged;
                state.shapeExprExamined = merge.shapeExprExamined;
                state.shapeExprMerged = merge.shapeExprMerged;
                state.articExamined = merge.articExamined;
                state.articMerged = merge.articMerged;
            }
            state.commandId = merge.commandId;
            showResults = showResults || mergeTextExprs || mergeShapeExprs || mergeArtics;
        }
        if (showProgress) {
            if (state.dialog) {
                SetCursor(previousCursor);
                // The owner is enabled before the progress dialog goes; otherwise Windows could
                // hand the activation to another program's window.
                if (owner)
                    EnableWindow(owner, TRUE);
                DestroyDataCheckProgressDialog(state.dialog);
                state.dialog = nullptr;
            }
            if (showResults && status == OD_STAT_CONTINUE)
                ShowDataCheckResults(state, owner);
        }
        // An integrity test that found and repaired errors counts as done, so the tempo check
        // below still runs after it.
        if (status == OD_STAT_CONTINUE && runIntegrity)
            status = DoneWhenRepaired(TestFileIntegrityWithUndo(showProgress));
        if (status == OD_STAT_CONTINUE && runTempo)
            status = DoneWhenRepaired(DoTempoDataCheck(owner, showProgress, nullptr));
        // Staff 0 names no staff; a damaged document may still store one.
        if (StaffExists(0))
            DeleteStaffRecord(0);
    }
    // The removal of staff 0 just above does not depend on the status and does not change it; it
    // also takes place after a cancelled or failed step.
    return status;
}

// The entry details run last, after the structure passes have gone through. Their results go into
// a local object that is dropped on return, so the caller learns just the status.
int32_t RunSilentDataCheck(bool withFontCheck)
{
    ScoreCurrentForEdit score;
    DataCheckState state;
    IntegrityResults results;
    int32_t status = RunStructurePasses(state);
    if (status == OD_STAT_CONTINUE && withFontCheck)
        status = CleanUpFontTable(&state);
    if (status == OD_STAT_CONTINUE)
        status = CheckEntryDetails(results, state);
    return status;
}

int32_t ClearDocumentForImport()
{
    EREGION all;
    all.SelectAllInIUList(kScoreIUList, false);
    // The region's end is read again in each round. The loop also stops at the first measure that
    // does not load or cannot be clipped; a start below 1 skips it entirely.
    for (int32_t m = all.GetStartMeas(); m >= 1 && m <= all.GetEndMeas(); ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            break;
        EREGION measure;
        if (!measure.ClipToMeasure(all, int16_t(m)))
            break;
        ClearMeasureLevelItems(int16_t(m), false, true);
        // The first pass erases the music of every staff and layer at once.
        if (m == all.GetStartMeas())
            ClearRegionMusic(all, true, true, false);
        ClearRegionMeasureItems(measure, true, true);
    }
    DeleteAllLinkedParts(false);
    ClearAllStaffStyles();
    RestoreHiddenStavesInSystems(1, 0, true, 1, 0x7FFF);
    DeleteInstListAndPair(kScoreIUList);
    // Goes through the lists from kFirstStaffSetIUList to kLastStaffSetIUList, both included.
    for (uint16_t i = 0; i < kContinuousViewLists; ++i)
        DeleteInstListAndPair(uint16_t(kFirstStaffSetIUList + i));
    for (uint16_t list = kFirstReservedIUList; list <= kLastReservedIUList; ++list)
        DeleteInstListAndPair(list);
    DeleteAllStaffListsOfType(kRepeatStaffListType);
    // Silent, with everything but the tempo check. Without an installed merger the answer is
    // kDefinitionMergerMissing: the document is already emptied by then, and the integrity test is
    // skipped.
    return RunDataCheck(nullptr, false, true, true, true, true, true, true, false);
}

int32_t DoTempoDataCheck(HWND /*owner*/, bool /*interactive*/, int32_t* removed)
{
    const HCURSOR previousCursor = SetCursor(WaitCursor);
    int32_t count = 0;
    int32_t status = OD_STAT_CONTINUE;
    int32_t previousPosition = -1;
    int16_t currentMeasure = 0;
    int16_t measure = 0;
    int16_t incident = 0;
    while (NextTempoRecord(&measure, &incident)) {
        // Positions are compared within one measure; starting again at -1 lets a change at
        // position 0 stand first.
        if (measure != currentMeasure) {
            previousPosition = -1;
            currentMeasure = measure;
        }
        const TempoDef change(measure, incident);
        // An equal position counts as out of order too. With positions 0, 1024, 512, 2048 the
        // third change fails, and the third and fourth are both deleted although 2048 would fit
        // again.
        if (previousPosition >= change.eldur) {
            status = OD_STAT_ERRORS_FOUND;
            // Deleting from the last record down keeps the numbers of the records still to be
            // deleted valid. The count is read once, before the first deletion changes it.
            for (int16_t last = int16_t(TempoDef::Count(measure) - 1); last >= incident; --last) {
                if (DeleteTempoRecord(measure, last))
                    ++count;
            }
        }
        previousPosition = change.eldur;
    }
    SetCursor(previousCursor);
    // The number counts successful deletions, while the status reports errors as soon as one
    // change was out of order.
    if (removed)
        *removed = count;
    return status;
}
