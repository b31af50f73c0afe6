/*
 * Assigns, removes and copies staff-style assignments by making a part current, building the
 * staff's list there, changing it and storing it with MergeAdjacent. The list stays in memory when
 * the current part changes, which is how copies travel: read under one part, stored under another.
 * Assignment over several parts comes back into AssignStaffStyle once per part with a narrower
 * scope. A guard object brings the caller's part back on early returns as well, while the undo
 * edits are opened and closed by hand.
 */
#include "velmar/layout/staff_style_commands.h"

#include "velmar/layout/staff_style_clearing.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/settings/settings_access.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/records/eregion.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/records/staff_style_masks.h"

namespace {

// Program setting (section "Settings"): ask before widening a staff style's
// range to whole measures.
constexpr SettingID kSettingAskWholeMeasureStyle = MakeSettingID(kSettingsSectionSettings, 324);
// Pins the packed id, so that a change to the section or to MakeSettingID breaks the build instead
// of reading another setting.
static_assert(kSettingAskWholeMeasureStyle == 131396);

// Mask B bits of a style that overrides the staff's independent key or
// time signatures, whatever value it sets.
constexpr uint16_t kStyleOverridesIndependentSigs = kStyleBIndependentKey | kStyleBIndependentTime;

// Only the positions are tested: measure 3 at 0 through the end of measure 5 passes, however many
// measures lie between.
bool StaffStyleRangeIsWholeMeasures(const MeasRange& range)
{
    return range.start.position == 0 && range.end.position == kEndOfMeasure;
}

// The part made current for a while and the one to come back to.
class StaffStylePartGuard {
public:
    StaffStylePartGuard() : saved(GetCurrentRecordPartID()) {}
    // Runs on every way out, such as a declined widening after the score was made current. A copy
    // would restore the part a second time, hence the deleted copy operations.
    ~StaffStylePartGuard() { SetCurrentPartID(saved, false); }
    StaffStylePartGuard(const StaffStylePartGuard&) = delete;
    StaffStylePartGuard& operator=(const StaffStylePartGuard&) = delete;
    int16_t Saved() const { return saved; }

private:
    int16_t saved;
};

}  // namespace

bool ConfirmWholeMeasureStyle()
{
    if (!GetSettingBool(kSettingAskWholeMeasureStyle, true))
        return true;
    return RunDialogBoxBool(kWholeMeasureStyleDialogId, WholeMeasureStyleDialogProc, nullptr, nullptr, nullptr);
}

INT_PTR WholeMeasureStyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // A ticked box stores false, which makes ConfirmWholeMeasureStyle agree without asking
            // from then on. Cancel leaves the setting as it was, even with the box ticked.
            SetSettingBool(kSettingAskWholeMeasureStyle, !IsDlgItemChecked(dialog, kWholeMeasureStyleDontAskItem));
            EndDialogBool(dialog, true);
            return TRUE;
        case IDCANCEL:
            EndDialogBool(dialog, false);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool WidenAssignRangeForStyle(const StaffStyleRecord& style, MeasRange* range)
{
    // A null range, whole measures or a style that leaves notes in place need no question, so the
    // answer is true with nothing changed. Otherwise a range from the middle of measure 3 to the
    // middle of 5 grows to all of 3 to 5, and a refusal leaves it untouched.
    if (!range || StaffStyleRangeIsWholeMeasures(*range) || !style.AffectsNotePositions())
        return true;
    if (!ConfirmWholeMeasureStyle())
        return false;
    range->start.position = 0;
    range->end.position = kEndOfMeasure;
    return true;
}

bool AssignStaffStyle(uint16_t styleId, int16_t staff, const StaffStyleAssignRequest& request)
{
    const StaffStylePartGuard part;
    bool refused = false;
    bool editOpen = false;
    if (request.scope != kStaffStyleScopeParts) {
        // The current-part scope stays where it is; AssignStaffStyleInParts relies on that.
        if ((request.scope == kStaffStyleScopeScore || request.scope == kStaffStyleScopeScoreAndParts) &&
            part.Saved() != 0)
            SetCurrentPartID(0, false);
        const StaffStyleRecord style(styleId);
        MeasRange range = request.range;
        // Asked before the edit is opened, so declining leaves no edit to cancel and the parts are
        // not reached either.
        if (!WidenAssignRangeForStyle(style, &range))
            return false;
        if (request.undo) {
            StartUndoEdit(kAssignStaffStyleUndoId, 0, 0, nullptr, 0, nullptr);
            editOpen = true;
        }
        StaffStyleAssignList list(staff);
        if (!list.AddAssignment(StaffStyleAssignRec(styleId, range), request.firstConflict))
            refused = true;
        list.MergeAdjacent(staff, false);
        // Only the measures of the range count here, and widening leaves those unchanged.
        if ((style.maskB & kStyleOverridesIndependentSigs) != 0)
            InitIndepSigsForStaff(staff, range.start.measure, range.end.measure);
    }
    if (request.scope == kStaffStyleScopeParts || request.scope == kStaffStyleScopeScoreAndParts) {
        if (AssignStaffStyleInParts(styleId, staff, request))
            refused = true;
    }
    // The guard would restore the part only after the edit is closed, so it is done here first.
    SetCurrentPartID(part.Saved(), false);
    // Only the edit this call began is closed: with the parts' scope alone
    // each part's assignment keeps its own.
    if (editOpen) {
        if (refused)
            CancelUndoEdit();
        else
            EndUndoEdit(0, 0);
    }
    return !refused;
}

// The answer is the reverse of AssignStaffStyle's: true means that a part refused, which includes
// the user declining to widen. Parts done before the refusal are not undone here.
bool AssignStaffStyleInParts(uint16_t styleId, int16_t staff, const StaffStyleAssignRequest& request)
{
    const StaffStylePartGuard guard;
    StaffStyleAssignRequest inPart = request;
    // Keeps the nested call in the part just selected; a scope that takes in the parts would call
    // this function again.
    inPart.scope = kStaffStyleScopeCurrentPart;
    int16_t part = 0;
    while (GetNextPartID(part)) {
        SetCurrentPartID(part, false);
        if (!AssignStaffStyle(styleId, staff, inPart))
            return true;
    }
    return false;
}

bool RemoveStaffStyleAssign(int16_t staff, const StaffStyleAssignRec& item)
{
    StaffStyleAssignList list(staff);
    bool removed = false;
    for (int32_t i = 0; i < list.GetCount();) {
        const StaffStyleAssignRec& stored = list.GetItems()[i];
        // Style and range must both match: an item over measures 1 to 4 does not remove a stored
        // one over 1 to 8. The loop goes on after a hit, so duplicates go as well.
        if (stored.styleId == item.styleId && stored.range == item.range) {
            list.RemoveAt(i);
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed)
        list.MergeAdjacent(staff, false);
    return removed;
}

void RemoveStaffStyleAssignFromParts(const StaffStyleAssignRec& item, int16_t staff)
{
    const StaffStylePartGuard guard;
    int16_t part = 0;
    while (GetNextPartID(part)) {
        SetCurrentPartID(part, false);
        RemoveStaffStyleAssign(staff, item);
    }
}

bool RemoveStaffStyleAssignAt(int16_t staff, int16_t n)
{
    const bool deleted = DeleteStaffStyleAssign(staff, n);
    RefreshStaffStyleAssignFlag(staff, false);
    return deleted;
}

bool DeleteAllStaffStyleAssigns(int16_t staff)
{
    RefreshStaffStyleAssignFlag(staff, false);
    return DeleteStaffStyleAssignsFrom(staff, 0);
}

bool CopyStaffStylesBetweenParts(int16_t sourcePart, int16_t destinationPart, int16_t staff, const MeasRange& range,
                                 bool* firstConflict)
{
    SetCurrentPartID(sourcePart, false);
    // Has to be read while the source part is current and before the destination is cleared.
    StaffStyleAssignList copied(staff, range, true, false);
    SetCurrentPartID(destinationPart, false);
    RemoveStaffStylesInRange(staff, range, destinationPart);
    return copied.AddAllTo(staff, firstConflict);
}

bool CopyStaffStylesToOtherParts(int16_t sourcePart, int16_t staff, const MeasRange& range, bool* firstConflict)
{
    const StaffStylePartGuard guard;
    bool any = false;
    int16_t part = -1;
    while (StepToNextPartIncludingScore(part)) {
        // The source already holds these assignments, and copying onto itself would only clear and
        // add them again.
        if (part == sourcePart)
            continue;
        if (CopyStaffStylesBetweenParts(sourcePart, part, staff, range, firstConflict))
            any = true;
    }
    return any;
}

void CopyRegionStaffStylesToOtherParts(const EREGION& region)
{
    StartUndoEdit(kCopyStaffStylesUndoId, 0, 0, nullptr, 0, nullptr);
    const int16_t current = GetCurrentRecordPartID();
    MeasRange range;
    range.InitFromEntries(region);
    const IULIST list(region.GetIUList());
    for (int16_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff == 0)
            continue;
        CopyStaffStylesToOtherParts(current, staff, range, nullptr);
        SetCurrentPartID(current, false);
    }
    EndUndoEdit(0, 0);
}

bool CopyScoreStaffStylesToPart()
{
    const int16_t current = GetCurrentRecordPartID();
    if (current == 0)
        return false;
    StartUndoEdit(kCopyStaffStylesUndoId, 0, 0, nullptr, 0, nullptr);
    const IULIST list(kScoreIUList);
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        // The first slot without a staff ends the list, whereas the region loop above skips such
        // slots and goes on.
        if (staff == 0)
            break;
        SetCurrentPartID(0, false);
        StaffStyleAssignList score(staff);
        // The switch between reading and storing is what does the copy: the list was filled from
        // the score, and MergeAdjacent stores it as the set of the part now current.
        SetCurrentPartID(current, false);
        score.MergeAdjacent(staff, false);
    }
    EndUndoEdit(0, 0);
    return true;
}
