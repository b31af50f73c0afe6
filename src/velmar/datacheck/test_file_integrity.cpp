/*
 * Runs the integrity passes over the score's records in a fixed order, gathers their counts in one
 * IntegrityResults and turns those into a report. Each cancellable pass starts only while the
 * status is still OD_STAT_CONTINUE, and the entry marks set while repairing chains feed the frame
 * repair that follows. The outer entry points wrap this core: one adds the text block cleanup, the
 * next an undo edit and the redraw. The report goes to an installed display function, or to the
 * debug log when there is none.
 */
#include "velmar/datacheck/test_file_integrity.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "velmar/datacheck/entry_detail_check.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold_repair.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/staff_name_text.h"

#include "velmar/datacheck/data_check_progress.h"
#include "velmar/datacheck/text_block_cleanup.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

int32_t IntegrityResults::CountNoteDetailFixes() const
{
    int32_t sum = 0;
    for (int32_t fixes : noteDetailFixes)
        sum += fixes;
    return sum;
}

// Entries, details and expression assignments that were merely removed do not count here; that
// split decides which summary the report opens with.
bool IntegrityResults::HasRepairs() const
{
    return linksRepaired || framesRepaired || frameHoldersRepaired || instListsRepaired || clefListsSplit;
}

bool IntegrityResults::HasProblems() const
{
    return orphanDetails || CountNoteDetailFixes() || exprAssignsDeleted || entriesDeleted || HasRepairs();
}

// With entriesDeleted 2 and all else 0 this is true; one repaired frame besides makes it false.
bool IntegrityResults::HasOnlyDeletions() const
{
    const bool deletions = orphanDetails || CountNoteDetailFixes() || exprAssignsDeleted || entriesDeleted;
    return deletions && !HasRepairs();
}

// The broken lists are collected first and deleted afterwards, so the walk over the list numbers
// never runs on records that are being removed under it.
int32_t RepairInstLists()
{
    std::vector<uint16_t> broken;
    uint16_t list = kBeforeFirstIUList;
    while (NextInstListId(&list)) {
        INSTUSED first;
        // Only slot 0 is looked at: a list whose first slot cannot be loaded is left alone, as is
        // one with staff 0 in a later slot.
        if (first.Load(list, 0) && first.inst == 0)
            broken.push_back(list);
    }
    for (const uint16_t gone : broken) {
        DeleteInstList(gone, true);
        // A staff system keeps a list of its own: it gets a copy again.
        StaffSystemSpec system;
        // Numbers from kFirstReservedIUList upwards are not looked up as staff systems, so a
        // deleted reserved list is not rebuilt here.
        if (gone < kFirstReservedIUList && system.Load(int16_t(gone)))
            system.EnsureInstList();
    }
    return int32_t(broken.size());
}

// A strict ordering, as the sort requires: equal keys answer false both ways. Measure 2, staff 9
// comes before measure 3, staff 1, because the staff matters only within one measure.
bool FixedFrameBefore(const FixedFrameInfo& a, const FixedFrameInfo& b)
{
    if (a.measure != b.measure)
        return a.measure < b.measure;
    if (a.staff != b.staff)
        return a.staff < b.staff;
    return a.layer < b.layer;
}

namespace {

enum : int {
    kReportHeading = 7950,
    kReportEntriesDeleted = 7951,
    kReportOrphanDetails = 7952,
    kReportLinksRepaired = 7953,
    kReportFramesRepaired = 7954,
    kReportHoldersRepaired = 7955,
    kReportStaffListsRepaired = 7957,
    kReportFrameListHeading = 7958,
    kReportFrameMeasure = 7959,
    kReportFrameStaff = 7960,
    kReportFrameLayer = 7961,
    kReportExprAssignsDeleted = 7962,
    kReportClefListsSplit = 7964,
    kReportNoteDetailFixes = 7967,
};

// The resource text itself is the printf format, so its one conversion must take an int. Lines
// longer than 255 characters are cut by snprintf.
std::string FormatReportLine(int id, int32_t value)
{
    char format[256] = "";
    LoadResString(id, format, int(sizeof format));
    char line[256] = "";
    snprintf(line, sizeof line, format, value);
    return line;
}

// The same for strings whose conversion takes text; a resource id must go to the overload that
// matches its conversion.
std::string FormatReportLine(int id, const char* text)
{
    char format[256] = "";
    LoadResString(id, format, int(sizeof format));
    char line[256] = "";
    snprintf(line, sizeof line, format, text);
    return line;
}

}  // namespace

int IntegrityReportSummaryId(const IntegrityResults& results)
{
    if (!results.HasProblems())
        return kIntegrityReportClean;
    return results.HasOnlyDeletions() ? kIntegrityReportDeletions : kIntegrityReportRepairs;
}

std::vector<std::string> IntegrityReportLines(const IntegrityResults& results)
{
    std::vector<std::string> lines;
    char heading[256] = "";
    lines.push_back(LoadResString(kReportHeading, heading, int(sizeof heading)));
    // The order here is the order in the report, and counts of 0 get a line too.
    const std::pair<int, int32_t> counts[] = {
        {kReportEntriesDeleted, results.entriesDeleted},
        {kReportOrphanDetails, results.orphanDetails},
        {kReportNoteDetailFixes, results.CountNoteDetailFixes()},
        {kReportLinksRepaired, results.linksRepaired},
        {kReportFramesRepaired, results.framesRepaired},
        {kReportHoldersRepaired, results.frameHoldersRepaired},
        {kReportStaffListsRepaired, results.instListsRepaired},
        {kReportExprAssignsDeleted, results.exprAssignsDeleted},
        {kReportClefListsSplit, results.clefListsSplit},
    };
    for (const auto& [id, value] : counts)
        lines.push_back(FormatReportLine(id, value));
    if (results.fixedFrames.empty())
        return lines;
    std::vector<FixedFrameInfo> frames = results.fixedFrames;
    // The results are const, so a copy is sorted. The stable sort keeps frames of the same
    // measure, staff and layer in the order they were recorded.
    std::stable_sort(frames.begin(), frames.end(), FixedFrameBefore);
    char listHeading[256] = "";
    lines.push_back(LoadResString(kReportFrameListHeading, listHeading, int(sizeof listHeading)));
    for (const FixedFrameInfo& frame : frames) {
        lines.push_back(FormatReportLine(kReportFrameMeasure, frame.measure));
        char name[97] = "";
        GetStaffNameAt(frame.staff, 0, name, int32_t(sizeof name), frame.nameStyle, true, true);
        lines.push_back(FormatReportLine(kReportFrameStaff, name));
        // Layers are stored from 0, so layer 0 is shown as 1 and layer 3 as 4.
        lines.push_back(FormatReportLine(kReportFrameLayer, frame.layer + 1));
    }
    return lines;
}

namespace {

IntegrityReportDisplay reportDisplay = nullptr;

void LogIntegrityReport(const IntegrityResults& results)
{
    char summary[256] = "";
    DebugPrintf("%s\n", LoadResString(IntegrityReportSummaryId(results), summary, int(sizeof summary)));
    for (const std::string& line : IntegrityReportLines(results))
        DebugPrintf("%s\n", line.c_str());
}

}  // namespace

void SetIntegrityReportDisplay(IntegrityReportDisplay display)
{
    reportDisplay = display;
}

IntegrityReportDisplay GetIntegrityReportDisplay()
{
    return reportDisplay;
}

void ShowIntegrityReport(HWND owner, const IntegrityResults& results)
{
    if (reportDisplay)
        reportDisplay(owner, results);
    else
        LogIntegrityReport(results);
}

// Answers OD_STAT_CANCELLED both when a pass is stopped and when the progress dialog cannot be
// created; in the latter case no pass has run and *resultsOut is not written.
int32_t DoTestFileIntegrity(VELMARFILE* file, bool showProgress, bool reportWhenClean, bool reportWhenProblems,
                            IntegrityResults* resultsOut)
{
    // The passes work on the current part, so the score is selected here. Both ways out put the
    // old part back, and a new early return would have to do so too.
    const uint16_t part = CurrentPartID;
    CurrentPartID = 0;
    DataCheckState state;
    IntegrityResults results;
    results.file = file;
    if (showProgress) {
        state.dialog = CreateDataCheckProgressDialog(MainWindowHandle, &state.commandId);
        if (!state.dialog) {
            MessageBoxA(MainWindowHandle, "Could not create Test File Integrity dialog.", nullptr,
                        MB_OK | MB_ICONEXCLAMATION);
            CurrentPartID = part;
            return OD_STAT_CANCELLED;
        }
        // Cancel polls dispatch window messages during the run. Disabling the main window keeps
        // its mouse and keyboard input from reaching it while records are half repaired.
        if (MainWindowHandle)
            EnableWindow(MainWindowHandle, FALSE);
    }
    const HCURSOR previousCursor = SetCursor(WaitCursor);
    if (state.dialog) {
        if (file) {
            char path[kVelmarPathSize] = "";
            file->CopyPathTo(path);
            SetDlgItemTextA(state.dialog, kDataCheckPathItem, path);
        }
        SetDataCheckStatus(state.dialog, kIntegrityStartStatus);
    }
    int32_t status = OD_STAT_CONTINUE;
    RemoveEmptyMeasExprAssigns(true, &results.exprAssignsDeleted);
    // From here on a cancel skips the remaining passes but takes back nothing; undoing the changes
    // already made is left to a caller with an undo edit open.
    status = state.CheckFrameHolders();
    if (status == OD_STAT_CONTINUE) {
        if (state.dialog)
            SetDataCheckStatus(state.dialog, kFixSharedClefListsStatus);
        FixSharedClefLists(false, true, &results.clefListsSplit);
    }
    if (status == OD_STAT_CONTINUE)
        status = state.CheckFrames();
    if (status == OD_STAT_CONTINUE)
        status = state.CheckEntries();
    // Added whatever the status, so the results also hold the entries removed before a cancel.
    results.entriesDeleted += state.entriesRemoved;
    EntryMarks visited;
    if (status == OD_STAT_CONTINUE)
        status = RepairEntryChains(visited, results, state);
    // The copy is taken after the chains are walked, so both sets start out equal. An entry
    // claimed only through a shared frame loses its mark in the copy but keeps it in the first
    // set; not being marked in both, it survives.
    EntryMarks visitedCopy = visited;
    if (status == OD_STAT_CONTINUE)
        status = RepairFrames(visited, visitedCopy, results, state);
    if (status == OD_STAT_CONTINUE)
        status = CheckEntryDetails(results, state);
    if (status == OD_STAT_CONTINUE) {
        if (state.dialog)
            SetDataCheckStatus(state.dialog, kRepairInstListsStatus);
        results.instListsRepaired += RepairInstLists();
    }
    SetCursor(previousCursor);
    if (state.dialog) {
        // The main window is enabled before the dialog goes away; otherwise Windows would look for
        // another window to activate, possibly one of a different program.
        if (MainWindowHandle)
            EnableWindow(MainWindowHandle, TRUE);
        DestroyDataCheckProgressDialog(state.dialog);
        state.dialog = nullptr;
    }
    const bool problems = results.HasProblems();
    // A stopped run is never reported. OD_STAT_ERRORS_FOUND is set only together with a shown
    // report: with reportWhenProblems false, a run that repaired something still answers
    // OD_STAT_CONTINUE, and the caller has to look at resultsOut.
    if (status == OD_STAT_CONTINUE && ((problems && reportWhenProblems) || (!problems && reportWhenClean))) {
        ShowIntegrityReport(MainWindowHandle, results);
        if (problems)
            status = OD_STAT_ERRORS_FOUND;
    }
    CurrentPartID = part;
    // Moving empties the local results, so this has to come after the report and the last test of
    // them.
    if (resultsOut)
        *resultsOut = std::move(results);
    return status;
}

int32_t RunTestFileIntegrity(VELMARFILE* file, bool showProgress, bool reportWhenClean, bool reportWhenProblems,
                             bool cleanUpTexts)
{
    const int32_t status = DoTestFileIntegrity(file, showProgress, reportWhenClean, reportWhenProblems);
    // The cleanup does not depend on the status, so it also runs after a cancelled check.
    if (cleanUpTexts)
        CleanUpTextBlocks(true, true);
    return status;
}

int32_t TestFileIntegrityWithUndo(bool interactive)
{
    // The row's file names the document in the dialogs.
    EDOCREC row;
    // The pointer leads into the local row, which therefore has to outlive the check. Without a
    // document record the check runs with a null file and shows no path.
    VELMARFILE* file = GetDocumentRecord(row, int16_t(CurrentDocumentNumber)) ? &row.file : nullptr;
    if (interactive)
        StartUndoEdit(kIntegrityUndoId, 0, 0, nullptr, 0, nullptr);
    const int32_t status = RunTestFileIntegrity(file, interactive, interactive, interactive, true);
    if (interactive) {
        // A cancel rolls back the whole edit, including the text cleanup that ran after the
        // stopped check.
        if (status == OD_STAT_CANCELLED)
            CancelUndoEdit();
        else
            EndUndoEdit(1, 0);
    }
    // Only an interactive run gets here with this status, since a silent one passes false for both
    // report flags.
    if (status == OD_STAT_ERRORS_FOUND)
        UpdateDocumentViews(0);
    return status;
}
