/*
 * Runs three dialogs that edit staff systems and turns their answers into calls on the layout
 * operations. The insert and spacing dialogs load their controls from one shared
 * SystemLayoutValues and write it back in OnOK, and the Do...Command functions then read the same
 * object once DoModal returns IDOK. The attributes dialog works differently: its procedure loads
 * and saves the systems itself, and only the range travels back to the caller through
 * SystemAttributesData. Selection helpers supply the starting system for an insertion and mark
 * handles by range and side.
 */
#include "stv/measuretools/system_layout_dialogs.h"

#include <algorithm>

#include "velmar/db/undo_edit.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/page_operations.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/services/view_services.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace {

// Stands for an open end of the range. Loops bounded by it stop at the first system that fails to
// load, not at this number.
constexpr int16_t kLastSystemOfAll = 0x7FFF;
constexpr int16_t kFewestSystemsPerPage = 2;
constexpr uint16_t kSystemEditedFlag = 0x0010;

// Lives as long as the program, so a cancelled dialog leaves what its last OK stored. The
// exception is insertBefore, which DoInsertSystemsCommand sets before the dialog opens.
SystemLayoutValues systemLayoutValues;

// The range and values of dialog 364.
struct SystemAttributesData {
    int16_t first = 1;
    int16_t last = 1;
};

// Fills the fields from the range on WM_INITDIALOG and applies them to the systems on OK. The
// caller's SystemAttributesData must outlive the dialog, since it is both the input and the place
// where the final range is left.
INT_PTR SystemAttributesProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<SystemAttributesData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(window, kAttributesFirstField, data->first);
        if (data->last == kLastSystemOfAll)
            ClearDlgItemText(window, kAttributesLastField);
        else
            SetDlgItemShort(window, kAttributesLastField, data->last);
        StaffSystemSpec first;
        first.Load(data->first);
        SetDlgItemMeasurementShort(window, kAttributesDistanceA, first.extraStartSystemSpace, 0);
        SetDlgItemMeasurementShort(window, kAttributesDistanceB, first.extraEndSystemSpace, 0);
        int state = (first.staveflag & kSystemEditedFlag) ? 1 : 0;
        // The counter is wider than int16_t because data->last can be 0x7FFF: a 16-bit counter
        // could never pass that bound.
        for (int32_t s = data->first + 1; s <= data->last; ++s) {
            StaffSystemSpec other;
            if (!other.Load(int16_t(s)))
                break;
            // A blank distance means that the systems differ, and OK takes a blank as "leave
            // alone". With spaces of 24, 24 and 30 in systems 1 to 3, the field is cleared and
            // each system keeps its own value unless the user types one.
            if (other.extraStartSystemSpace != first.extraStartSystemSpace)
                ClearDlgItemText(window, kAttributesDistanceA);
            if (other.extraEndSystemSpace != first.extraEndSystemSpace)
                ClearDlgItemText(window, kAttributesDistanceB);
            // State 2 is the mixed state of the check box. On OK it matches neither the set nor
            // the clear branch, so the systems keep their differing flags.
            if (((other.staveflag & kSystemEditedFlag) != 0) != ((first.staveflag & kSystemEditedFlag) != 0))
                state = 2;
        }
        SetDlgItemTriState(window, kAttributesFlagCheck, state);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(window, FALSE);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK)
        return FALSE;
    data->first = std::max<int16_t>(1, GetDlgItemShort(window, kAttributesFirstField));
    const int16_t last = GetDlgItemShort(window, kAttributesLastField);
    // A last system of 0 or less becomes the open end, the counterpart of showing an open end as
    // an empty field.
    data->last = last <= 0 ? kLastSystemOfAll : last;
    // Emptiness has to be tested apart from the number, because 0 is a distance the user may
    // really want to set.
    const bool setA = !IsDlgItemTextEmpty(window, kAttributesDistanceA);
    const bool setB = !IsDlgItemTextEmpty(window, kAttributesDistanceB);
    const int16_t a = GetDlgItemMeasurementShort(window, kAttributesDistanceA, 0);
    const int16_t b = GetDlgItemMeasurementShort(window, kAttributesDistanceB, 0);
    const int state = GetDlgItemTriState(window, kAttributesFlagCheck);
    for (int32_t s = data->first; s <= data->last; ++s) {
        StaffSystemSpec system;
        if (!system.Load(int16_t(s)))
            break;
        // The copy lets the loop save only systems whose values really changed.
        const StaffSystemSpec before = system;
        if (setA)
            system.extraStartSystemSpace = a;
        if (setB)
            system.extraEndSystemSpace = b;
        if (state == 1)
            system.staveflag = uint16_t(system.staveflag | kSystemEditedFlag);
        else if (state == 0)
            system.staveflag = uint16_t(system.staveflag & ~kSystemEditedFlag);
        if (system.extraStartSystemSpace != before.extraStartSystemSpace ||
            system.extraEndSystemSpace != before.extraEndSystemSpace || system.staveflag != before.staveflag)
            system.Save(int16_t(s));
    }
    EndDialogBool(window, TRUE);
    return TRUE;
}

constexpr int16_t kSystemHandleKind = 223;
constexpr int16_t kPageHandleKind = 187;

// A system handle keys its system in the low key word; its side is the
// first byte of its name words.
bool SystemHandleSide(const SELECTIONS& item)
{
    // Only the low byte counts: 0x0100 gives false, 0x0101 gives true.
    return (item.extraKeyWords[0] & 0xFF) != 0;
}

void RedrawAfterSystemChange()
{
    UpdateDocumentViews(kSystemsChangedHint);
}

}  // namespace

// Hands out the live object, not a copy, so a change made through it shows up in the next dialog
// and command.
SystemLayoutValues& GetSystemLayoutValues()
{
    return systemLayoutValues;
}

SCInsertSystems::SCInsertSystems(CWnd* parent) : SCStavioDialog(kInsertSystemsDialogId, parent) {}

BOOL SCInsertSystems::OnInitDialog()
{
    const BOOL result = SCStavioDialog::OnInitDialog();
    const SystemLayoutValues& v = systemLayoutValues;
    SetItemShort(kInsertMeasuresField, v.measuresPerSystem);
    SetItemShort(kInsertBeforeField, v.insertBefore);
    SetItemShort(kInsertSystemCountField, v.systemCount);
    ::CheckDlgButton(GetSafeHwnd(), kInsertSpaceEvenlyCheck, v.spaceEvenly ? BST_CHECKED : BST_UNCHECKED);
    return result;
}

// Clamps the input before storing it: a count of -3 becomes 0, and an insert position of 0 becomes
// 1 because systems are numbered from 1. The base OnOK comes last so the values are in place when
// the command continues.
void SCInsertSystems::OnOK()
{
    SystemLayoutValues& v = systemLayoutValues;
    v.measuresPerSystem = std::max<int16_t>(0, GetItemShort(kInsertMeasuresField));
    v.insertBefore = std::max<int16_t>(1, GetItemShort(kInsertBeforeField));
    v.systemCount = std::max<int16_t>(0, GetItemShort(kInsertSystemCountField));
    v.spaceEvenly = ::IsDlgButtonChecked(GetSafeHwnd(), kInsertSpaceEvenlyCheck) == BST_CHECKED;
    SCStavioDialog::OnOK();
}

SCSpaceSystemsEvenly::SCSpaceSystemsEvenly(CWnd* parent) : SCStavioDialog(kSpaceSystemsDialogId, parent) {}

// The fill field stays enabled in the reset mode too, since only the per-page mode turns it off.
// Call this after the radio buttons are set, because it reads their state.
void SCSpaceSystemsEvenly::EnableModeFields()
{
    const bool perPage = ::IsDlgButtonChecked(GetSafeHwnd(), kSpacePerPageRadio) == BST_CHECKED;
    EnableDlgItemIf(GetSafeHwnd(), kSpacePerPageField, perPage);
    EnableDlgItemIf(GetSafeHwnd(), kSpaceFillField, !perPage);
}

BOOL SCSpaceSystemsEvenly::OnInitDialog()
{
    const BOOL result = SCStavioDialog::OnInitDialog();
    const SystemLayoutValues& v = systemLayoutValues;
    HWND window = GetSafeHwnd();
    const int choice = v.pageChoice == 0 ? kSpaceAllPagesRadio : v.pageChoice;
    ::CheckRadioButton(window, kSpaceOnePageRadio, kSpaceRangeRadio, choice);
    SetItemShort(kSpaceOnePageField, currentPage);
    // firstPage is 0 until an OK has stored a range, and is shown as 1. A lastPage of 0 is an open
    // end and is shown blank.
    SetItemShort(kSpaceRangeFirstField, v.firstPage > 0 ? v.firstPage : int16_t(1));
    if (v.lastPage > 0)
        SetItemShort(kSpaceRangeLastField, v.lastPage);
    else
        ClearItemText(kSpaceRangeLastField);
    SetItemShort(kSpaceFillField, v.fillPercent);
    SetItemShort(kSpacePerPageField, v.systemsPerPage);
    // Reset wins over per-page if both flags are set. The per-page and fill buttons have adjacent
    // ids, so one CheckRadioButton call with 0 clears both; the reset button's id, 63527, lies
    // outside that span and is cleared on its own before the chosen mode is checked.
    const int mode = v.resetSpacing ? kSpaceResetRadio : v.perPageMode ? kSpacePerPageRadio : kSpaceFillRadio;
    ::CheckRadioButton(window, kSpacePerPageRadio, kSpaceFillRadio, 0);
    ::CheckDlgButton(window, kSpaceResetRadio, BST_UNCHECKED);
    ::CheckDlgButton(window, mode, BST_CHECKED);
    EnableModeFields();
    return result;
}

BOOL SCSpaceSystemsEvenly::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    if (item == kSpacePerPageRadio || item == kSpaceFillRadio || item == kSpaceResetRadio) {
        HWND window = GetSafeHwnd();
        // Keeps the three modes exclusive by hand, as their ids do not form one contiguous group.
        for (int radio : {kSpacePerPageRadio, kSpaceFillRadio, kSpaceResetRadio})
            ::CheckDlgButton(window, radio, radio == item ? BST_CHECKED : BST_UNCHECKED);
        EnableModeFields();
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

void SCSpaceSystemsEvenly::OnOK()
{
    HWND window = GetSafeHwnd();
    SystemLayoutValues& v = systemLayoutValues;
    const bool perPage = ::IsDlgButtonChecked(window, kSpacePerPageRadio) == BST_CHECKED;
    int16_t perPageCount = GetItemShort(kSpacePerPageField);
    // This check runs before anything is stored, so answering No keeps the earlier values intact.
    // Entering 1 and answering Yes stores 2. In the other modes the count is stored unchecked, as
    // the command does not use it there.
    if (perPage && perPageCount < kFewestSystemsPerPage) {
        if (StvMessageBox(window, MB_YESNO | MB_ICONQUESTION, kTooFewSystemsMessage) != IDYES)
            return;  // the dialog stays open
        perPageCount = kFewestSystemsPerPage;
    }
    v.perPageMode = perPage;
    v.resetSpacing = ::IsDlgButtonChecked(window, kSpaceResetRadio) == BST_CHECKED;
    v.systemsPerPage = perPageCount;
    const int16_t fill = GetItemShort(kSpaceFillField);
    // Limits the fill to 0 to 100: -5 is stored as 0 and 250 as 100.
    v.fillPercent = fill < 1 ? int16_t(0) : std::min<int16_t>(fill, 100);
    v.pageChoice = ::IsDlgButtonChecked(window, kSpaceOnePageRadio) == BST_CHECKED ? kSpaceOnePageRadio
                   : ::IsDlgButtonChecked(window, kSpaceRangeRadio) == BST_CHECKED ? kSpaceRangeRadio
                                                                                : kSpaceAllPagesRadio;
    // Each choice is reduced to a first and last page, so the command need not look at pageChoice.
    // One page 5 gives 5 and 5, a range from 3 with a blank end gives 3 and 0, and all pages gives
    // 1 and 0.
    if (v.pageChoice == kSpaceOnePageRadio) {
        v.firstPage = v.lastPage = std::max<int16_t>(1, GetItemShort(kSpaceOnePageField));
    } else if (v.pageChoice == kSpaceRangeRadio) {
        v.firstPage = std::max<int16_t>(1, GetItemShort(kSpaceRangeFirstField));
        v.lastPage = IsItemTextEmpty(kSpaceRangeLastField) ? int16_t(0) : GetItemShort(kSpaceRangeLastField);
    } else {
        v.firstPage = 1;
        v.lastPage = 0;
    }
    SCStavioDialog::OnOK();
}

// Returns the first match in selection order, which need not be the lowest system number.
int16_t GetSelectedSystemHandle()
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true))
        if (item->itemKind == kSystemHandleKind)
            return int16_t(item->keyLow);
    return 0;
}

void MarkSystemsInMarginRange(bool side)
{
    // Must be counted before the loop below clears the marks; afterwards the count could no longer
    // tell whether a system handle had been marked.
    const bool systemMarked = GetSelectionCount(kSystemHandleKind, true) > 0;
    const auto keepsPageHandle = [&](const SELECTIONS& item) {
        return !systemMarked && item.itemKind == kPageHandleKind;
    };
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (!keepsPageHandle(*item))
            item->marked = false;
    int16_t first = 0;
    int16_t last = 0;
    GetMarginSystemRange(&first, &last);
    // Without a range nothing gets marked, but the earlier marks are already gone by now.
    if (first == 0)
        return;
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (keepsPageHandle(*item))
            continue;
        const int16_t system = int16_t(item->keyLow);
        // The comparison is inverted: for a range of 2 to 4 and `side` true, system 3's handle is
        // marked if its side byte is 0 and unmarked if it is 1.
        item->marked = item->itemKind == kSystemHandleKind && system >= first && system <= last &&
                       (!SystemHandleSide(*item)) == side;
    }
    RedrawMusicViewClip();
}

bool DoInsertSystemsCommand()
{
    SystemLayoutValues& v = systemLayoutValues;
    const int16_t selected = GetSelectedSystemHandle();
    // Replaces the remembered position on each run, so the dialog opens at the selected system, or
    // at 1 without one.
    v.insertBefore = selected > 0 ? selected : int16_t(1);
    SCInsertSystems dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    // The edit opens only after OK, so cancelling leaves no undo entry. Everything up to
    // EndUndoEdit belongs to this one edit; a new early return in between would have to close it
    // first.
    StartUndoEdit(kUndoInsertSystems, 0, 0, nullptr, 0, nullptr);
    InsertSystemsInEdit(v.insertBefore, v.systemCount, v.measuresPerSystem, true);
    ReflowWholeLayout();
    UpdateLyricSmartShapes(true, true, 0, false, false);
    if (v.spaceEvenly)
        SpaceSystemsOnPages(0, 0, 0, true, true, true, false);
    RedrawAfterSystemChange();
    EndUndoEdit(1, 0);
    return true;
}

bool DoSpaceSystemsEvenlyCommand()
{
    SCSpaceSystemsEvenly dialog;
    const int32_t page = GetCurrentPageNumber();
    // Has to be set before DoModal, since OnInitDialog copies it into the one-page field.
    dialog.currentPage = int16_t(page > 0 ? page : 1);
    if (dialog.DoModal() != IDOK)
        return false;
    const SystemLayoutValues& v = systemLayoutValues;
    // Brings the layout up to date first, so the spacing below works on current systems and pages.
    DoUpdateLayoutCommand(false, false, false);
    if (v.perPageMode)
        FitSystemsPerPage(v.firstPage, v.lastPage, v.systemsPerPage, true);
    else
        SpaceSystemsOnPages(v.firstPage, v.lastPage, v.fillPercent, v.resetSpacing, false, false, true);
    RedrawAfterSystemChange();
    return true;
}

bool RunSystemAttributesDialog(HWND parent, int16_t* firstSystem, int16_t* lastSystem)
{
    SystemAttributesData data;
    data.first = *firstSystem <= 0 ? int16_t(1) : *firstSystem;
    int16_t lastExisting = 0;
    // Walks to the highest-placed system to find a concrete end, so the dialog shows a real number
    // instead of a blank. With no systems it stays 0.
    for (int16_t s = 0; NextSystemNum(&s);)
        lastExisting = s;
    data.last = *lastSystem <= 0 ? lastExisting : *lastSystem;
    // On cancel the caller's range is untouched. On OK the systems have already been saved by the
    // procedure, and the last system handed back is 0x7FFF if the user left the end open; passing
    // that in again shows a blank end.
    if (!RunDialogBoxBool(kSystemAttributesDialogId, SystemAttributesProc, parent, &data, nullptr))
        return false;
    *firstSystem = data.first;
    *lastSystem = data.last;
    return true;
}
