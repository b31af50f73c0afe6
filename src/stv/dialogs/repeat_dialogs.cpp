/*
 * Runs the dialogs that edit backward repeats, endings, text repeat definitions and text repeat
 * assignments. The Run functions fill a working struct, hand it to a modal dialog procedure and
 * copy the results back on OK, so Cancel leaves the caller's struct alone. Init code turns record
 * fields into control states, the message handlers keep dependent controls in step, and Accept
 * code turns the controls back into fields; the two directions must stay mirror images. Combo
 * items count from 1. EditTextRepeatEnclosure differs: it stages scratch records in the document
 * for a preview, inside an undo edit.
 */
#include "stv/dialogs/repeat_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "stv/dialogs/enclosure_designer.h"
#include "stv/dialogs/staff_list_editor.h"
#include "stv/measuretools/repeat_items.h"
#include "stv/ui/font_dialog_fields.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/text_repeat_layout.h"
#include "velmar/records/fontspec.h"
#include "velmar/view/selection_list.h"
#include "velmar/db/record_keys.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/number_ranges.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/stvlist.h"
#include "win32/winuser.h"

namespace {

// The staff lists of the document.
constexpr uint16_t kStaffListTag = 225;
// The new-list entry of a staff-list combo.
constexpr int kNewStaffListPosition = 2;
constexpr int kNumberTextCapacity = 1024;

// Controls of the backward repeat dialog.
enum : int {
    kBackJumpField = 8,
    kBackPassAlways = 9,
    kBackPassNumber = 10,
    kBackPassCount = 11,
    kBackResetCount = 14,
    kBackIndividual = 15,
    kBackBackLabel = 16,
    kBackJumpChoice = 17,
    kBackPassNumberField = 18,
    kBackPassCountField = 19,
    kBackStaffListCombo = 20,
    kBackStaffListEdit = 21,
    kBackAllStaves = 22,
    kBackTopStaff = 23,
    kBackStaffList = 24,
};
// Controls of the ending dialog.
enum : int {
    kEndText = 6,
    kEndJumpField = 8,
    kEndPasses = 10,
    kEndIndividual = 11,
    kEndPlaybackFlag = 12,
    kEndJumpChoice = 13,
    kEndHiddenLabel = 14,
    kEndAddBackward = 17,
    kEndStaffListCombo = 18,
    kEndStaffListEdit = 19,
    kEndAllStaves = 20,
    kEndTopStaff = 21,
    kEndStaffList = 22,
};

// Pairs a check box with the flag bit it shows. InitBackwardDialog loops over the table, but
// AcceptBackwardDialog writes the two bits one by one, because individual placement must go
// through SetIndividualPlacement.
constexpr RepeatFlagBox kBackwardBoxes[] = {
    {kBackResetCount, kSeparateUserResetPasses},
    {kBackIndividual, kSeparateUserIndividual},
};
constexpr RepeatFlagBox kEndingBoxes[] = {
    {kEndIndividual, kSeparateUserIndividual},
    {kEndPlaybackFlag, kSeparateUserPlayback},
};
constexpr int32_t kMeasureFilterFrom = 2;

// The casts bring the result back to 16 bits, since the bit operators widen their operands to int.
void SetBit(RepeatBack& r, uint16_t bit, bool on)
{
    r.SetFlag(on ? uint16_t(r.GetFlag() | bit) : uint16_t(r.GetFlag() & ~bit));
}

// The window text of the template as a format with the measure in it.
void TitleWithMeasures(HWND dialog, const char* format, int16_t first, int16_t last, bool two)
{
    // The format must hold one %s, or two when `two` is set, because the measures are passed as
    // finished text. The callers read it from the window before this function overwrites the
    // title, so it can run once per dialog.
    char a[32] = "";
    char b[32] = "";
    FormatMeasureNumber(first, a, int(sizeof a), GetUseDisplayedMeasureNumbers());
    FormatMeasureNumber(last, b, int(sizeof b), GetUseDisplayedMeasureNumbers());
    char title[256] = "";
    if (two)
        std::snprintf(title, sizeof title, format, a, b);
    else
        std::snprintf(title, sizeof title, format, a);
    SetWindowTextA(dialog, title);
}

// The radios of the staves that show the mark, from the record's
// top-staff bit and staff list.
void ShowStaffListChoice(DlgValueCombo& combo, HWND dialog, int all, int top, int list, bool topOnly,
                         int16_t staffList)
{
    // Entry 1 is the fallback selection when no staff list applies. The top-staff bit is tested
    // first, so a record that has both the bit and a list shows the top-staff radio.
    combo.SetSel(1);
    int on = all;
    if (topOnly) {
        on = top;
    } else if (staffList != 0) {
        on = list;
        combo.SelectValue(staffList);
    }
    // The three radios must have consecutive ids with `all` lowest and `list` highest, since the
    // whole range is cleared before one is checked.
    CheckRadioButton(dialog, all, list, on);
}

// The top-staff bit and staff list the radios stand for.
void ReadStaffListChoice(const DlgValueCombo& combo, HWND dialog, int top, int list, bool* topOnly,
                         int16_t* staffList)
{
    *topOnly = IsDlgItemChecked(dialog, top);
    *staffList = IsDlgItemChecked(dialog, list) ? int16_t(combo.GetSelValue()) : int16_t(0);
}

// A staff list chosen or edited: the editor's list selected in the
// refilled combo.
void EditChosenStaffList(DlgValueCombo& combo, HWND dialog, bool newList)
{
    // Passing 0 asks for a new list. The combo is refilled afterwards because the set of lists may
    // have changed, and refilling loses the selection. If the editor answers 0, or its list is not
    // among the entries, the selection falls back to entry 1.
    const int16_t list = EditStaffList(dialog, newList ? int16_t(0) : int16_t(combo.GetSelValue()));
    FillStaffListCombo(combo, true);
    if (list == 0 || combo.SelectValue(list) == 0)
        combo.SetSel(1);
}

// ---- Backward repeat ----

void UpdateBackwardControls(BackwardRepeatDialogData& data)
{
    // Disables the pass controls first and then enables what the current radio needs, so no state
    // is left over from the previous radio. It goes by data.passRadio and not by the buttons, so
    // callers set that field before the call.
    HWND d = data.dialog;
    DisableDlgItem(d, kBackPassCountField);
    DisableDlgItem(d, kBackPassNumberField);
    DisableDlgItem(d, kBackResetCount);
    if (data.passRadio == kBackPassNumber) {
        EnableDlgItem(d, kBackPassNumberField);
        EnableDlgItem(d, kBackResetCount);
    } else if (data.passRadio == kBackPassCount) {
        EnableDlgItem(d, kBackPassCountField);
        EnableDlgItem(d, kBackResetCount);
    }
    const int choice = GetComboSel(d, kBackJumpChoice);
    // Item 1 is the choice without a target, so the field is closed for it. The label belongs to
    // item 3, where the field counts measures back.
    EnableDlgItemIf(d, kBackJumpField, choice != 1);
    ShowWindow(GetDlgItem(d, kBackBackLabel), choice == 3 ? SW_SHOW : SW_HIDE);
    if (data.staffListControls) {
        const bool list = IsDlgItemChecked(d, kBackStaffList);
        EnableDlgItemIf(d, kBackStaffListCombo, list);
        EnableDlgItemIf(d, kBackStaffListEdit, list);
    }
}

// Fills the controls from the record. The order matters at the end: UpdateBackwardControls reads
// the jump combo, the staff radios and passRadio, so it has to run after all of them are set.
void InitBackwardDialog(BackwardRepeatDialogData& data)
{
    HWND d = data.dialog;
    RepeatBack& r = data.record;
    char format[256] = "";
    GetWindowTextA(d, format, int(sizeof format));
    TitleWithMeasures(d, format, data.measure, data.measure, false);
    // Both fields start with a usable number, and the record's value then replaces the one that
    // belongs to its pass kind. Switching radios therefore never shows an empty field.
    SetDlgItemShort(d, kBackPassCountField, 2);
    SetDlgItemShort(d, kBackPassNumberField, 1);
    switch (r.GetFlagField10to11()) {
    case kRepeatPassNumber:
        data.passRadio = kBackPassNumber;
        SetDlgItemShort(d, kBackPassNumberField, r.GetActuate());
        break;
    case kRepeatPassCount:
        data.passRadio = kBackPassCount;
        SetDlgItemShort(d, kBackPassCountField, r.GetActuate());
        break;
    default:
        data.passRadio = kBackPassAlways;
        break;
    }
    CheckRadioButton(d, kBackPassAlways, kBackPassCount, data.passRadio);
    int choice = 1;
    switch (r.GetFlagField4to6()) {
    case kRepeatTargetMeasure:
    case kRepeatTargetNoContinuation:
        choice = 2;
        // Positive targets are shown as measure numbers. Zero and negative values, such as the -1
        // of a repeat without continuation, are no measures and are shown as they are.
        if (r.GetTarget() > 0)
            SetDlgItemMeasureNumber(d, kBackJumpField, r.GetTarget(), kMeasureFilterFrom);
        else
            SetDlgItemShort(d, kBackJumpField, r.GetTarget());
        break;
    case kRepeatTargetBack:
        choice = 3;
        // The distance back is stored negative and shown positive: a target of -4 appears as 4,
        // and AcceptBackwardDialog negates it again.
        SetDlgItemShort(d, kBackJumpField, int16_t(-r.GetTarget()));
        break;
    default:
        break;
    }
    FillComboFromResource(d, kBackJumpChoice, kBackwardJumpChoiceList);
    SetComboSel(d, kBackJumpChoice, choice);
    for (const RepeatFlagBox& box : kBackwardBoxes)
        CheckDlgButton(d, box.item, (r.GetFlag() & box.flag) ? BST_CHECKED : BST_UNCHECKED);
    if (data.staffListControls) {
        data.staffLists.Attach(d, kBackStaffListCombo);
        FillStaffListCombo(data.staffLists, true);
        ShowStaffListChoice(data.staffLists, d, kBackAllStaves, kBackTopStaff, kBackStaffList, r.TestFlag2(),
                            r.GetStaffList());
    } else {
        // The individual box is closed along with the staff controls. A disabled box keeps its
        // check, so AcceptBackwardDialog finds it unchanged and leaves the placements alone.
        for (const int item : {kBackAllStaves, kBackTopStaff, kBackStaffList, kBackStaffListCombo, kBackStaffListEdit,
                               kBackIndividual})
            DisableDlgItem(d, item);
    }
    UpdateBackwardControls(data);
}

// Writes the controls into the working record; RunBackwardRepeatDialog copies that to the caller
// once the dialog has ended with OK.
void AcceptBackwardDialog(BackwardRepeatDialogData& data)
{
    HWND d = data.dialog;
    RepeatBack& r = data.record;
    SetBit(r, kSeparateUserResetPasses, IsDlgItemChecked(d, kBackResetCount));
    // Individual placement brings the per-staff placements with it.
    const bool individual = IsDlgItemChecked(d, kBackIndividual);
    // Called on a real change only, so that pressing OK with the box untouched does not rework
    // placements that already exist.
    if (individual != r.TestFlag1())
        r.SetIndividualPlacement(individual, uint16_t(data.measure), false);
    switch (GetComboSel(d, kBackJumpChoice)) {
    case 2:
        // The plain number is read first because -1 is a special entry here, not a measure. Typing
        // -1 stores the no-continuation kind with target -1, which InitBackwardDialog shows again
        // as item 2 with -1.
        if (GetDlgItemShort(d, kBackJumpField) == -1) {
            r.SetFlagField4to6(kRepeatTargetNoContinuation);
            r.SetTarget(-1);
        } else {
            r.SetFlagField4to6(kRepeatTargetMeasure);
            r.SetTarget(int16_t(GetDlgItemMeasureNumber(d, kBackJumpField)));
        }
        break;
    case 3:
        r.SetFlagField4to6(kRepeatTargetBack);
        r.SetTarget(int16_t(-GetDlgItemShort(d, kBackJumpField)));
        break;
    default:
        // The old target number stays in the record; the kind alone says that there is no jump.
        r.SetFlagField4to6(kRepeatTargetNone);
        break;
    }
    if (data.passRadio == kBackPassNumber) {
        r.SetActuate(int16_t(GetDlgItemUShort(d, kBackPassNumberField)));
        r.SetFlagField10to11(kRepeatPassNumber);
    } else if (data.passRadio == kBackPassCount) {
        r.SetActuate(int16_t(GetDlgItemUShort(d, kBackPassCountField)));
        r.SetFlagField10to11(kRepeatPassCount);
    } else {
        // The pass number is left as it was, since this kind does not read one from the dialog.
        r.SetFlagField10to11(kRepeatPassAlways);
    }
    // Without the staff controls the record keeps its top-staff bit and staff list, because the
    // radios were never set from them.
    if (data.staffListControls) {
        bool topOnly = false;
        int16_t list = 0;
        ReadStaffListChoice(data.staffLists, d, kBackTopStaff, kBackStaffList, &topOnly, &list);
        r.SetFlag2(topOnly);
        r.SetStaffList(list);
    }
}

INT_PTR BackwardRepeatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<BackwardRepeatDialogData*>(userData);
    if (!data)
        return FALSE;
    // Stored on each message because the helpers reach the controls through data->dialog, and the
    // first of them already runs during WM_INITDIALOG.
    data->dialog = dialog;
    if (message == WM_INITDIALOG) {
        (void)lParam;
        InitBackwardDialog(*data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case IDOK:
        AcceptBackwardDialog(*data);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kBackPassAlways:
    case kBackPassNumber:
    case kBackPassCount:
        // The field is updated before UpdateBackwardControls runs, which decides from it which
        // number field is open.
        data->passRadio = item;
        CheckRadioButton(dialog, kBackPassAlways, kBackPassCount, item);
        UpdateBackwardControls(*data);
        return TRUE;
    case kBackJumpChoice:
    case kBackAllStaves:
    case kBackTopStaff:
    case kBackStaffList:
        UpdateBackwardControls(*data);
        return TRUE;
    case kBackStaffListCombo:
        // The second entry is a command, not a list: choosing it opens the editor on a new list.
        // Other choices need no work here, as OK reads the combo itself.
        if (HIWORD(wParam) == CBN_SELCHANGE && data->staffLists.GetSel() == kNewStaffListPosition)
            EditChosenStaffList(data->staffLists, dialog, true);
        return TRUE;
    case kBackStaffListEdit:
        EditChosenStaffList(data->staffLists, dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Ending ----

void ShowEndingJump(EndingDialogData& data, int choice)
{
    // Sets the jump field for a combo choice. Item 2 shows the measure held in the record, while
    // the other items blank the field, so a typed number must be saved to the record before this
    // runs.
    HWND d = data.dialog;
    HideDlgItem(d, kEndHiddenLabel);
    if (choice == 2) {
        EnableDlgItem(d, kEndJumpField);
        SetDlgItemMeasureNumber(d, kEndJumpField, data.record.GetNextEnd(), kMeasureFilterFrom);
    } else {
        SetDlgItemTextA(d, kEndJumpField, "");
        DisableDlgItem(d, kEndJumpField);
    }
}

void UpdateEndingStaffControls(EndingDialogData& data)
{
    const bool list = IsDlgItemChecked(data.dialog, kEndStaffList);
    EnableDlgItemIf(data.dialog, kEndStaffListCombo, list);
    EnableDlgItemIf(data.dialog, kEndStaffListEdit, list);
}

void InitEndingDialog(EndingDialogData& data)
{
    HWND d = data.dialog;
    RepeatEndingStart& r = data.record;
    if (data.isNew) {
        char format[256] = "";
        // The dialog's own title has room for one measure. An ending that spans several takes the
        // range string instead, which needs two.
        if (data.firstMeasure == data.lastMeasure)
            GetWindowTextA(d, format, int(sizeof format));
        else
            LoadResString(kEndingRangeTitleString, format, int(sizeof format));
        TitleWithMeasures(d, format, data.firstMeasure, data.lastMeasure, data.firstMeasure != data.lastMeasure);
        CheckDlgButton(d, kEndAddBackward, data.addBackwardRepeat ? BST_CHECKED : BST_UNCHECKED);
    } else {
        char title[256] = "";
        LoadResString(kEndingExistingTitleString, title, int(sizeof title));
        SetWindowTextA(d, title);
        // An ending that exists already cannot ask for a new backward repeat, so the box is
        // removed. AcceptEndingDialog reads it for new endings only, which matches.
        if (HWND box = GetDlgItem(d, kEndAddBackward))
            DestroyWindow(box);
    }
    for (const RepeatFlagBox& box : kEndingBoxes)
        CheckDlgButton(d, box.item, (r.GetFlag() & box.flag) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(d, kEndText, data.text);

    int choice = 1;
    switch (r.GetFlagField4to6()) {
    case kRepeatTargetNone:
    case kRepeatTargetNextEnding:
        choice = r.GetFlagField4to6() == kRepeatTargetNone ? 1 : 3;
        // Clears a leftover measure from the working record, so that switching to item 2 later
        // starts from 0 and not from a number this kind does not use.
        r.SetNextEnd(0);
        ShowEndingJump(data, choice);
        break;
    case kRepeatTargetMeasure:
        choice = 2;
        ShowEndingJump(data, choice);
        break;
    case kRepeatTargetNoContinuation:
        // Fills the field directly and not through ShowEndingJump, which would treat the -1 as a
        // measure number.
        if (r.GetNextEnd() == -1) {
            choice = 2;
            HideDlgItem(d, kEndHiddenLabel);
            EnableDlgItem(d, kEndJumpField);
            SetDlgItemShort(d, kEndJumpField, -1);
        }
        break;
    default:
        break;
    }
    // Remembers which item the field currently belongs to, so the combo handler knows whether its
    // text is a measure worth keeping.
    data.lastJumpChoice = choice;
    FillComboFromResource(d, kEndJumpChoice, kEndingJumpChoiceList);
    SetComboSel(d, kEndJumpChoice, choice);

    STVLIST<short> passes;
    int32_t count = 0;
    // The pass array ends at its first zero or at its capacity. With 1, 2, 3, 0, 7 the count is 3,
    // and the fill below also wipes the stray 7.
    while (count < kEndingPassCapacity && data.passes[count] != 0)
        passes.Add(data.passes[count++]);
    std::fill(data.passes + count, data.passes + kEndingPassCapacity, int16_t(0));
    char text[kNumberTextCapacity] = "";
    FormatNumberRanges(text, int32_t(sizeof text), passes);
    SetDlgItemTextA(d, kEndPasses, text);

    data.staffLists.Attach(d, kEndStaffListCombo);
    FillStaffListCombo(data.staffLists, true);
    ShowStaffListChoice(data.staffLists, d, kEndAllStaves, kEndTopStaff, kEndStaffList, r.TestFlag2(),
                        r.GetStaffList());
    UpdateEndingStaffControls(data);
}

void AcceptEndingDialog(EndingDialogData& data)
{
    HWND d = data.dialog;
    RepeatEndingStart& r = data.record;
    char text[kNumberTextCapacity] = "";
    GetDlgItemTextA(d, kEndPasses, text, int(sizeof text));
    STVLIST<short> passes;
    ParseNumberRanges(text, passes);
    // Numbers beyond the capacity are dropped and unused places are zeroed. A completely full
    // array has no closing zero, so readers must also stop at the capacity, as InitEndingDialog
    // does.
    const int32_t kept = std::min<int32_t>(passes.GetCount(), kEndingPassCapacity);
    for (int32_t i = 0; i < kEndingPassCapacity; ++i)
        data.passes[i] = i < kept ? passes.GetItems()[i] : int16_t(0);
    GetDlgItemTextA(d, kEndText, data.text, kEndingTextCapacity);
    switch (GetComboSel(d, kEndJumpChoice)) {
    case 2:
        // As in the backward repeat, -1 is checked as a plain number before the text is read as a
        // measure. Any other negative result is raised to 0 below.
        if (GetDlgItemShort(d, kEndJumpField) == -1) {
            r.SetFlagField4to6(kRepeatTargetNoContinuation);
            r.SetNextEnd(-1);
        } else {
            r.SetFlagField4to6(kRepeatTargetMeasure);
            r.SetNextEnd(int16_t(std::max(0, GetDlgItemMeasureNumber(d, kEndJumpField))));
        }
        break;
    case 3:
        r.SetFlagField4to6(kRepeatTargetNextEnding);
        r.SetNextEnd(0);
        break;
    default:
        r.SetFlagField4to6(kRepeatTargetNone);
        r.SetNextEnd(0);
        break;
    }
    // An ending is stored with the pass-number kind whatever was typed; the numbers themselves
    // travel in data.passes.
    r.SetFlagField10to11(kRepeatPassNumber);
    r.SetFlag0x2000(IsDlgItemChecked(d, kEndPlaybackFlag));
    const bool individual = IsDlgItemChecked(d, kEndIndividual);
    // The placements are created or dropped for the first measure of the ending, and only when the
    // box differs from the record.
    if (individual != r.TestFlag1())
        r.SetIndividualPlacement(individual, uint16_t(data.firstMeasure), false);
    bool topOnly = false;
    int16_t list = 0;
    ReadStaffListChoice(data.staffLists, d, kEndTopStaff, kEndStaffList, &topOnly, &list);
    r.SetFlag2(topOnly);
    r.SetStaffList(list);
    if (data.isNew)
        data.addBackwardRepeat = IsDlgItemChecked(d, kEndAddBackward);
}

INT_PTR EndingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<EndingDialogData*>(userData);
    if (!data)
        return FALSE;
    data->dialog = dialog;
    if (message == WM_INITDIALOG) {
        InitEndingDialog(*data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case IDOK:
        AcceptEndingDialog(*data);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kEndJumpChoice: {
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return TRUE;
        // Keeps the typed measure before ShowEndingJump blanks the field, so leaving item 2 and
        // coming back shows it again. If the dialog is accepted under another item,
        // AcceptEndingDialog resets the number to 0.
        if (data->lastJumpChoice == 2)
            data->record.SetNextEnd(int16_t(GetDlgItemMeasureNumber(dialog, kEndJumpField)));
        const int choice = GetComboSel(dialog, kEndJumpChoice);
        ShowEndingJump(*data, choice);
        data->lastJumpChoice = choice;
        FocusDlgItem(dialog, kEndJumpField);
        return TRUE;
    }
    case kEndStaffListCombo:
        if (HIWORD(wParam) == CBN_SELCHANGE && data->staffLists.GetSel() == kNewStaffListPosition)
            EditChosenStaffList(data->staffLists, dialog, true);
        return TRUE;
    case kEndStaffListEdit:
        EditChosenStaffList(data->staffLists, dialog, false);
        return TRUE;
    case kEndAllStaves:
    case kEndTopStaff:
    case kEndStaffList:
        UpdateEndingStaffControls(*data);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// The zeros matter: a pass array that starts with 0 counts as empty, and the text must be
// terminated before it is shown.
EndingDialogData::EndingDialogData()
{
    std::memset(text, 0, sizeof text);
    std::memset(passes, 0, sizeof passes);
}

// Rebuilds the combo. With the extra items, entries 1 and 2 both carry the value 0, which stands
// for no list in the record, and the document's lists follow under their own numbers.
void FillStaffListCombo(DlgValueCombo& combo, bool extraItems)
{
    combo.Clear();
    if (extraItems) {
        combo.AddStringItemWithValue(kStaffListAllString, 0);
        combo.AddStringItemWithValue(kStaffListNewString, 0);
    }
    OtherRecKey key;
    uint16_t last = 0;
    while (key.Next(kStaffListTag)) {
        // A list may own several records, and this collapses a run of them into one entry, which
        // relies on the records of a list coming in succession. Since `last` starts at 0, a list
        // numbered 0 gets no entry, in line with 0 meaning no list.
        if (key.cmp1 == last)
            continue;
        last = key.cmp1;
        char name[32];
        std::snprintf(name, sizeof name, "%u", unsigned(key.cmp1));
        combo.AddItemWithValue(name, int32_t(key.cmp1));
    }
}

int16_t EditStaffList(HWND owner, int16_t list)
{
    return DoStaffListEditorDialog(owner, list);
}

bool RunBackwardRepeatDialog(HWND owner, RepeatBack& record, int16_t measure, bool staffListControls)
{
    // The dialog edits its own copy of the record, so the caller's record changes in one step
    // after OK and not at all on Cancel.
    BackwardRepeatDialogData data;
    data.record = record;
    data.measure = measure;
    data.staffListControls = staffListControls;
    if (!RunDialogBoxBool(kBackwardRepeatDialog, BackwardRepeatProc, owner, &data, nullptr))
        return false;
    record = data.record;
    return true;
}

bool RunEndingDialog(EndingDialogData& data)
{
    // Copies the input fields one by one into a fresh struct, so the dialog handle and the combo
    // state start out new.
    EndingDialogData working;
    working.record = data.record;
    std::memcpy(working.text, data.text, sizeof working.text);
    // The text is copied as raw bytes, so the last place is forced to zero in case the caller
    // filled the whole buffer.
    working.text[kEndingTextCapacity - 1] = '\0';
    std::memcpy(working.passes, data.passes, sizeof working.passes);
    working.firstMeasure = data.firstMeasure;
    working.lastMeasure = data.lastMeasure;
    working.isNew = data.isNew;
    working.addBackwardRepeat = data.addBackwardRepeat;
    working.lastJumpChoice = data.lastJumpChoice;
    if (!RunDialogBoxBool(kEndingDialog, EndingProc, nullptr, &working, nullptr))
        return false;
    // Only what the dialog can change goes back. The measures and isNew are input and stay as the
    // caller set them.
    data.record = working.record;
    std::memcpy(data.text, working.text, sizeof data.text);
    std::memcpy(data.passes, working.passes, sizeof data.passes);
    data.addBackwardRepeat = working.addBackwardRepeat;
    data.lastJumpChoice = working.lastJumpChoice;
    return true;
}

// ---- Text repeats ----

namespace {

// Controls of the definition dialog.
enum : int {
    kDefText = 6,
    kDefMarker = 7,
    kDefOwnFont = 9,
    kDefEnclosure = 10,
    kDefEditEnclosure = 11,
    kDefFont = 12,
    kDefFontDescription = 13,
    kDefAnchorLeft = 14,
    kDefAnchorRight = 15,
    kDefAnchorMiddle = 16,
};
// Controls of the assignment dialog.
enum : int {
    kAsgDefinition = 6,
    kAsgJumpChoice = 9,
    kAsgFollows = 10,
    kAsgTarget = 11,
    kAsgTargetLabel = 12,
    kAsgNoEffect = 15,
    kAsgIndividual = 16,
    kAsgEveryPass = 17,
    kAsgListedPasses = 18,
    kAsgUntilPlayed = 19,
    kAsgStopOnPass = 20,
    kAsgPassText = 22,
    kAsgResetCount = 24,
    kAsgIgnoringRepeats = 25,
    kAsgHorizontal = 29,
    kAsgVertical = 30,
    kAsgPassCount = 31,
    kAsgStopPass = 32,
    kAsgStaffListCombo = 33,
    kAsgStaffListEdit = 34,
    kAsgAllStaves = 35,
    kAsgTopStaff = 36,
    kAsgStaffList = 37,
};
// Target kinds of a text repeat beyond those of the other marks.
constexpr int32_t kTextRepeatTargetDefinition = 3;
// Here all four bits are written straight from their boxes on OK, so both InitAssignDialog and
// AcceptAssignDialog can loop over the table. A new plain flag box needs just a line here.
constexpr RepeatFlagBox kTextRepeatBoxes[] = {
    {kAsgFollows, kSeparateUserTargetFollows},
    {kAsgResetCount, kSeparateUserResetPasses},
    {kAsgIgnoringRepeats, kSeparateUserPlayback},
    {kAsgIndividual, kSeparateUserIndividual},
};

void SetAsgBit(TextRepeatAssign& a, uint16_t bit, bool on)
{
    a.SetFlag(on ? uint16_t(a.GetFlag() | bit) : uint16_t(a.GetFlag() & ~bit));
}

FONTSPEC FontOf(const TextRepeatDef& def)
{
    return FONTSPEC{def.font, def.size, def.efx};
}

// Fills the definition dialog from the working copy. The enclosure combo has to be set before its
// edit button, whose state is read back from the combo.
void InitDefinitionDialog(TextRepeatDefDialogData& data)
{
    HWND d = data.dialog;
    TextRepeatDef& def = data.definition;
    data.textFont.Create(d, kDefText);
    // One place of the buffer is kept for the terminator, so the text read back on OK is never
    // cut.
    SendDlgItemMessageA(d, kDefText, EM_LIMITTEXT, kTextRepeatDefTextCapacity - 1, 0);
    SetDlgItemTextA(d, kDefText, data.text);
    SetDlgItemFontDescription(d, kDefFontDescription, FontOf(def), true, true);
    if (def.GetInsertMode() == kTextRepeatInsertTargetText) {
        data.markerChoice = 1;
        CheckDlgButton(d, kDefOwnFont, def.TestFlag0x20() ? BST_CHECKED : BST_UNCHECKED);
    } else {
        DisableDlgItem(d, kDefOwnFont);
        // markerChoice counts from 0 while combo items count from 1, hence the + 1 below: no
        // marker is 0 and item 1, the target's text 1 and item 2, the measure 2 and item 3.
        data.markerChoice = def.GetInsertMode() == kTextRepeatInsertMeasure ? 2 : 0;
    }
    FillComboFromResource(d, kDefMarker, kTextRepeatMarkerList);
    SetComboSel(d, kDefMarker, data.markerChoice + 1);
    FillComboFromResource(d, kDefEnclosure, kEnclosureShapeList);
    // Without the enclosure bit the combo shows item 1, whatever shape the enclosure data still
    // holds.
    SetComboSel(d, kDefEnclosure, def.TestFlag0x800() ? EnclosureShapeToComboItem(data.enclosure.GetShapeKind()) : 1);
    EnableDlgItemIf(d, kDefEditEnclosure, GetComboSel(d, kDefEnclosure) != 1);
    const int32_t anchor = def.GetFlagField0to1();
    // The record's order is left 0, right 1, middle 2; any other value is shown as left.
    // AcceptDefinitionDialog uses the same three numbers.
    data.anchorRadio = anchor == 1 ? kDefAnchorRight : (anchor == 2 ? kDefAnchorMiddle : kDefAnchorLeft);
    CheckRadioButton(d, kDefAnchorLeft, kDefAnchorMiddle, data.anchorRadio);
}

void AcceptDefinitionDialog(TextRepeatDefDialogData& data)
{
    HWND d = data.dialog;
    TextRepeatDef& def = data.definition;
    GetDlgItemTextA(d, kDefText, data.text, kTextRepeatDefTextCapacity);
    def.SetInsertMode(data.markerChoice == 1 || data.markerChoice == 2 ? data.markerChoice : 0);
    // Choosing a marker other than the target's text unticks this box, so the bit is then cleared
    // on OK.
    def.SetFlag0x20(IsDlgItemChecked(d, kDefOwnFont));
    def.SetFlagField0to1(data.anchorRadio == kDefAnchorRight ? 1 : (data.anchorRadio == kDefAnchorMiddle ? 2 : 0));
    const int item = GetComboSel(d, kDefEnclosure);
    // Item 1, or no selection, means no enclosure: the bit goes and the enclosure data is reset.
    // Other items change the shape alone and keep the remaining settings.
    if (item <= 1) {
        def.SetFlag0x800(false);
        data.enclosure.Init();
    } else {
        def.SetFlag0x800(true);
        data.enclosure.SetShapeKind(ComboItemToEnclosureShape(item));
    }
}

void ShowTarget(HWND d, int16_t target)
{
    if (target > 0)
        SetDlgItemMeasureNumber(d, kAsgTarget, target, kMeasureFilterFrom);
    else
        SetDlgItemShort(d, kAsgTarget, target);
}

// Fills the assignment dialog. One record field, the target kind, feeds two controls, the jump
// combo and the action radios, so it is examined twice below.
void InitAssignDialog(TextRepeatAssignDialogData& data)
{
    HWND d = data.dialog;
    TextRepeatAssign& a = data.assignment;
    char format[256] = "";
    GetWindowTextA(d, format, int(sizeof format));
    TitleWithMeasures(d, format, data.measure, data.measure, false);
    // The id is shown unsigned, so a stored 16-bit value of -1 appears as 65535.
    SetDlgItemInt(d, kAsgDefinition, uint16_t(a.GetRepnum()), FALSE);

    int choice = 2;
    // Written as a measure first; the kinds below that hold a distance or a definition id then
    // overwrite the field with a plain number.
    ShowTarget(d, a.GetTarget());
    bool label = false;
    switch (a.GetFlagField4to6()) {
    case kRepeatTargetBack:
        label = true;
        // One stored kind covers both directions and the sign tells them apart. A target of -3
        // selects item 3 and shows 3, while 5 selects item 4 and shows 5.
        if (a.GetTarget() < 0) {
            choice = 3;
            SetDlgItemShort(d, kAsgTarget, int16_t(-a.GetTarget()));
        } else {
            choice = 4;
            SetDlgItemShort(d, kAsgTarget, a.GetTarget());
        }
        break;
    case kTextRepeatTargetDefinition:
        choice = 1;
        SetDlgItemShort(d, kAsgTarget, a.GetTarget());
        break;
    default:
        break;
    }
    ShowWindow(GetDlgItem(d, kAsgTargetLabel), label ? SW_SHOW : SW_HIDE);
    data.targetChoice = choice;
    FillComboFromResource(d, kAsgJumpChoice, kTextRepeatJumpChoiceList);
    SetComboSel(d, kAsgJumpChoice, choice);

    const uint16_t flag = a.GetFlag();
    for (const RepeatFlagBox& box : kTextRepeatBoxes)
        CheckDlgButton(d, box.item, (flag & box.flag) ? BST_CHECKED : BST_UNCHECKED);

    char passText[kNumberTextCapacity] = "";
    // The list counts only when its bit is set and its first entry is not zero. Otherwise the
    // single pass in the record supplies the text and the array is cleared, so OK cannot bring
    // back old entries.
    if ((flag & kSeparateUserPassList) && data.passes[0] != 0) {
        STVLIST<short> passes;
        int32_t count = 0;
        while (count < kTextRepeatPassesMax && data.passes[count] != 0)
            passes.Add(data.passes[count++]);
        std::fill(data.passes + count, data.passes + kTextRepeatPassesMax, int16_t(0));
        FormatNumberRanges(passText, int32_t(sizeof passText), passes);
    } else {
        std::fill(data.passes, data.passes + kTextRepeatPassesMax, int16_t(0));
        std::snprintf(passText, sizeof passText, "%d", int(a.GetActuate()));
    }

    // Gives every pass field a sensible number; the switch below replaces just the one that
    // belongs to the record's action.
    SetDlgItemShort(d, kAsgStopPass, 2);
    SetDlgItemTextA(d, kAsgPassText, "1");
    SetDlgItemShort(d, kAsgPassCount, 2);
    // These two target kinds stand for actions and not for jumps, so they are tested before the
    // pass kind. A stop record also carries the pass-number kind and would otherwise be shown as a
    // list of passes.
    if (a.GetFlagField4to6() == kRepeatTargetNoContinuation) {
        data.actionRadio = kAsgStopOnPass;
        SetDlgItemShort(d, kAsgStopPass, a.GetActuate());
    } else if (a.GetFlagField4to6() == kRepeatTargetNextEnding) {
        data.actionRadio = kAsgNoEffect;
    } else {
        switch (a.GetFlagField10to11()) {
        case kRepeatPassNumber:
            data.actionRadio = kAsgListedPasses;
            SetDlgItemTextA(d, kAsgPassText, passText);
            break;
        case kRepeatPassCount:
            data.actionRadio = kAsgUntilPlayed;
            SetDlgItemShort(d, kAsgPassCount, a.GetActuate());
            break;
        default:
            data.actionRadio = kAsgEveryPass;
            break;
        }
    }
    CheckRadioButton(d, kAsgNoEffect, kAsgStopOnPass, data.actionRadio);

    SetDlgItemMeasurementShort(d, kAsgHorizontal, a.GetHorzPos(), 0);
    SetDlgItemMeasurementShort(d, kAsgVertical, a.GetVertPos(), 0);

    data.staffLists.Attach(d, kAsgStaffListCombo);
    FillStaffListCombo(data.staffLists, true);
    ShowStaffListChoice(data.staffLists, d, kAsgAllStaves, kAsgTopStaff, kAsgStaffList, a.TestFlag2(),
                        a.GetStaffList());
    data.UpdateControls();
}

// Writes the controls into the working record. The jump choice comes first and the action second,
// because two of the actions replace the target kind that the jump choice has just set.
void AcceptAssignDialog(TextRepeatAssignDialogData& data)
{
    HWND d = data.dialog;
    TextRepeatAssign& a = data.assignment;
    switch (GetComboSel(d, kAsgJumpChoice)) {
    case 1:
        a.SetTarget(GetDlgItemShort(d, kAsgTarget));
        a.SetFlagField4to6(kTextRepeatTargetDefinition);
        break;
    case 3:
        // Stored negative so that InitAssignDialog can tell item 3 from item 4. A distance of 0
        // has no sign and comes back as item 4.
        a.SetTarget(int16_t(-GetDlgItemShort(d, kAsgTarget)));
        a.SetFlagField4to6(kRepeatTargetBack);
        break;
    case 4:
        a.SetTarget(GetDlgItemShort(d, kAsgTarget));
        a.SetFlagField4to6(kRepeatTargetBack);
        break;
    default:
        // A negative measure typed counts as none.
        a.SetTarget(int16_t(std::max(0, GetDlgItemMeasureNumber(d, kAsgTarget))));
        a.SetFlagField4to6(kRepeatTargetMeasure);
        break;
    }
    // Cleared for every action, so the bit cannot outlive a change from several listed passes to
    // something else.
    SetAsgBit(a, kSeparateUserPassList, false);
    switch (data.actionRadio) {
    case kAsgNoEffect:
        // Overrides the kind chosen above but keeps the target number that was stored with it.
        a.SetFlagField4to6(kRepeatTargetNextEnding);
        break;
    case kAsgEveryPass:
        a.SetFlagField10to11(kRepeatPassAlways);
        break;
    case kAsgListedPasses: {
        a.SetFlagField10to11(kRepeatPassNumber);
        char text[kNumberTextCapacity] = "";
        GetDlgItemTextA(d, kAsgPassText, text, int(sizeof text));
        STVLIST<short> parsed;
        ParseNumberRanges(text, parsed);
        int32_t kept = 0;
        // Stops at the first zero, since zero ends the stored array. A parsed list of 1, 3, 0, 5
        // keeps 1 and 3, sets the list bit and puts 1 into the record as its pass.
        while (kept < parsed.GetCount() && kept < kTextRepeatPassesMax && parsed.GetItems()[kept] != 0)
            ++kept;
        for (int32_t i = 0; i < kTextRepeatPassesMax; ++i)
            data.passes[i] = i < kept ? parsed.GetItems()[i] : int16_t(0);
        // A single pass fits in the record's own number, so the bit is set from two passes up. An
        // empty list stores 0.
        SetAsgBit(a, kSeparateUserPassList, kept > 1);
        a.SetActuate(data.passes[0]);
        break;
    }
    case kAsgUntilPlayed: {
        a.SetFlagField10to11(kRepeatPassCount);
        const int16_t count = int16_t(GetDlgItemUShort(d, kAsgPassCount));
        // The count must be at least 1. Zero is raised to 1, and so is a number that turns
        // negative in 16 bits, such as 40000.
        a.SetActuate(count > 0 ? count : int16_t(1));
        break;
    }
    case kAsgStopOnPass:
        // Both fields are needed: the target kind marks the stop, and the pass kind with its
        // number says on which pass.
        a.SetFlagField10to11(kRepeatPassNumber);
        a.SetFlagField4to6(kRepeatTargetNoContinuation);
        a.SetActuate(int16_t(GetDlgItemUShort(d, kAsgStopPass)));
        break;
    default:
        break;
    }
    // Disabled boxes are read as well. They keep their check, so a setting survives an action that
    // greys it out.
    for (const RepeatFlagBox& box : kTextRepeatBoxes)
        SetAsgBit(a, box.flag, IsDlgItemChecked(d, box.item));
    a.SetHorzPos(GetDlgItemMeasurementShort(d, kAsgHorizontal, 0));
    a.SetVertPos(GetDlgItemMeasurementShort(d, kAsgVertical, 0));
    bool topOnly = false;
    int16_t list = 0;
    ReadStaffListChoice(data.staffLists, d, kAsgTopStaff, kAsgStaffList, &topOnly, &list);
    a.SetFlag2(topOnly);
    a.SetStaffList(list);
}

// The target the field gives under a jump choice, as a measure.
int32_t TargetMeasureUnder(HWND d, int choice, int16_t measure)
{
    // Turns the field into one common unit so ChangeJumpChoice can convert between items. At
    // measure 10 a field of 4 gives 6 under item 3 and 14 under item 4. A definition id has no
    // measure and gives 0.
    switch (choice) {
    case 2: return GetDlgItemMeasureNumber(d, kAsgTarget);
    case 3: return measure - GetDlgItemShort(d, kAsgTarget);
    case 4: return measure + GetDlgItemShort(d, kAsgTarget);
    default: return 0;
    }
}

// Rewrites the target field when the jump choice changes, so that it keeps pointing at the same
// measure. At measure 10, a target measure of 14 under item 2 becomes 4 under item 4.
void ChangeJumpChoice(TextRepeatAssignDialogData& data)
{
    HWND d = data.dialog;
    // Must be read under the old choice and before the field is rewritten, because the same digits
    // mean something else under the new one.
    const int32_t v = TargetMeasureUnder(d, data.targetChoice, data.measure);
    const int choice = GetComboSel(d, kAsgJumpChoice);
    switch (choice) {
    case 1:
        // A definition id cannot be derived from a measure, so the number held in the working
        // record is shown.
        SetDlgItemShort(d, kAsgTarget, data.assignment.GetTarget());
        HideDlgItem(d, kAsgTargetLabel);
        break;
    case 2:
        ShowTarget(d, int16_t(v));
        HideDlgItem(d, kAsgTargetLabel);
        break;
    case 3:
        SetDlgItemShort(d, kAsgTarget, int16_t(data.measure - v));
        ShowWindow(GetDlgItem(d, kAsgTargetLabel), SW_SHOW);
        break;
    case 4:
        SetDlgItemShort(d, kAsgTarget, int16_t(v - data.measure));
        ShowWindow(GetDlgItem(d, kAsgTargetLabel), SW_SHOW);
        break;
    default:
        break;
    }
    // From here on the field's text belongs to the new choice. The next change relies on this to
    // read it correctly.
    data.targetChoice = choice;
    data.UpdateControls();
}

INT_PTR TextRepeatDefProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<TextRepeatDefDialogData*>(userData);
    if (!data)
        return FALSE;
    data->dialog = dialog;
    return data->HandleMessage(message, wParam) ? TRUE : FALSE;
}

INT_PTR TextRepeatAssignProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<TextRepeatAssignDialogData*>(userData);
    if (!data)
        return FALSE;
    data->dialog = dialog;
    return data->HandleMessage(message, wParam) ? TRUE : FALSE;
}

}  // namespace

int32_t EnclosureShapeToComboItem(int32_t kind)
{
    // Shapes 1 to 11 map to the item of the same number. Anything else, such as 0 or 14, is shown
    // as item 11.
    return kind >= 1 && kind <= 11 ? kind : 11;
}

int32_t ComboItemToEnclosureShape(int32_t item)
{
    // The way back: an item outside 1 to 11, for example when nothing is selected, gives shape 1,
    // which counts as no enclosure.
    return item >= 1 && item <= 11 ? item : 1;
}

TextRepeatDefDialogData::TextRepeatDefDialogData()
{
    std::memset(text, 0, sizeof text);
}

bool TextRepeatDefDialogData::HandleMessage(UINT message, WPARAM wParam)
{
    if (message == WM_INITDIALOG) {
        InitDefinitionDialog(*this);
        return true;
    }
    if (message != WM_COMMAND)
        return false;
    HWND d = dialog;
    const int item = LOWORD(wParam);
    switch (item) {
    case IDOK:
        AcceptDefinitionDialog(*this);
        EndDialogBool(d, true);
        return true;
    case IDCANCEL:
        EndDialogBool(d, false);
        return true;
    case kDefMarker:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            // Raising the selection to at least 1 makes an empty combo count as the first item, so
            // markerChoice cannot become -1.
            markerChoice = std::max(1, GetComboSel(d, kDefMarker)) - 1;
            if (markerChoice == 1) {
                EnableDlgItem(d, kDefOwnFont);
                // The tick is restored from the working definition, which the box's own handler
                // keeps current. Going to another marker and back therefore does not lose it.
                CheckDlgButton(d, kDefOwnFont, definition.TestFlag0x20() ? BST_CHECKED : BST_UNCHECKED);
            } else {
                DisableDlgItem(d, kDefOwnFont);
                CheckDlgButton(d, kDefOwnFont, BST_UNCHECKED);
            }
        }
        return true;
    case kDefOwnFont:
        definition.SetFlag0x20(IsDlgItemChecked(d, kDefOwnFont));
        return true;
    case kDefEnclosure:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            EnableDlgItemIf(d, kDefEditEnclosure, GetComboSel(d, kDefEnclosure) != 1);
        return true;
    case kDefEditEnclosure: {
        // The designer's preview draws the text as it stands in the dialog, so the current content
        // is fetched first.
        GetDlgItemTextA(d, kDefText, text, kTextRepeatDefTextCapacity);
        int32_t kind = ComboItemToEnclosureShape(GetComboSel(d, kDefEnclosure));
        const bool own = EditTextRepeatEnclosure(d, definitionId, definition, text, kind, enclosure);
        // The designer may have changed the shape or removed the enclosure, so the combo and its
        // button are set anew from the answer.
        SetComboSel(d, kDefEnclosure, own ? EnclosureShapeToComboItem(kind) : 1);
        EnableDlgItemIf(d, kDefEditEnclosure, GetComboSel(d, kDefEnclosure) != 1);
        return true;
    }
    case kDefFont: {
        GetDlgItemTextA(d, kDefText, text, kTextRepeatDefTextCapacity);
        FONTSPEC font = FontOf(definition);
        // The definition takes the new font when the font dialog is accepted; otherwise it keeps
        // the old one.
        if (RunFontDialogFontSpec(d, &font, 0, 0)) {
            definition.font = font.fontId;
            definition.size = font.size;
            definition.efx = font.effects;
            SetDlgItemFontDescription(d, kDefFontDescription, font, true, true);
            FocusDlgItem(d, IDOK);
        }
        return true;
    }
    case kDefAnchorLeft:
    case kDefAnchorRight:
    case kDefAnchorMiddle:
        // The old button is unticked before the new one is ticked. In the reverse order a second
        // click on the same button would leave none ticked.
        CheckDlgButton(d, anchorRadio, BST_UNCHECKED);
        CheckDlgButton(d, item, BST_CHECKED);
        anchorRadio = item;
        return true;
    default:
        return false;
    }
}

TextRepeatAssignDialogData::TextRepeatAssignDialogData()
{
    std::memset(passes, 0, sizeof passes);
}

// Opens the controls that the current action uses. It goes by actionRadio, so that field must be
// set before the call.
void TextRepeatAssignDialogData::UpdateControls()
{
    HWND d = dialog;
    // kAsgFollows is not in this list, so every action has to enable or disable it itself. A new
    // action that forgets to do so inherits the previous state.
    for (const int item : {kAsgPassText, kAsgPassCount, kAsgStopPass, kAsgResetCount, kAsgJumpChoice, kAsgTarget,
                           kAsgTargetLabel})
        DisableDlgItem(d, item);
    auto enable = [d](std::initializer_list<int> items) {
        for (const int item : items)
            EnableDlgItem(d, item);
    };
    switch (actionRadio) {
    case kAsgNoEffect:
        DisableDlgItem(d, kAsgFollows);
        break;
    case kAsgEveryPass:
        enable({kAsgJumpChoice, kAsgTarget, kAsgTargetLabel, kAsgFollows});
        break;
    case kAsgListedPasses:
        enable({kAsgPassText, kAsgJumpChoice, kAsgTarget, kAsgTargetLabel, kAsgFollows});
        break;
    case kAsgUntilPlayed:
        // The reset box is opened for this action alone, as it concerns the running count of
        // passes.
        enable({kAsgPassCount, kAsgResetCount, kAsgJumpChoice, kAsgTarget, kAsgTargetLabel, kAsgFollows});
        break;
    case kAsgStopOnPass:
        enable({kAsgStopPass});
        DisableDlgItem(d, kAsgFollows);
        break;
    default:
        break;
    }
    const bool list = IsDlgItemChecked(d, kAsgStaffList);
    EnableDlgItemIf(d, kAsgStaffListCombo, list);
    EnableDlgItemIf(d, kAsgStaffListEdit, list);
}

bool TextRepeatAssignDialogData::HandleMessage(UINT message, WPARAM wParam)
{
    if (message == WM_INITDIALOG) {
        InitAssignDialog(*this);
        return true;
    }
    if (message != WM_COMMAND)
        return false;
    HWND d = dialog;
    const int item = LOWORD(wParam);
    switch (item) {
    case IDOK:
        AcceptAssignDialog(*this);
        EndDialogBool(d, true);
        return true;
    case IDCANCEL:
        EndDialogBool(d, false);
        return true;
    case kAsgJumpChoice:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            ChangeJumpChoice(*this);
        return true;
    case kAsgNoEffect:
    case kAsgEveryPass:
    case kAsgListedPasses:
    case kAsgUntilPlayed:
    case kAsgStopOnPass:
        // Unticks before ticking, so a click on the active button keeps it on. actionRadio changes
        // before UpdateControls, which switches on it.
        CheckDlgButton(d, actionRadio, BST_UNCHECKED);
        CheckDlgButton(d, item, BST_CHECKED);
        actionRadio = item;
        UpdateControls();
        return true;
    case kAsgStaffListCombo:
        if (HIWORD(wParam) == CBN_SELCHANGE && staffLists.GetSel() == kNewStaffListPosition)
            EditChosenStaffList(staffLists, d, true);
        return true;
    case kAsgStaffListEdit:
        EditChosenStaffList(staffLists, d, false);
        return true;
    case kAsgAllStaves:
    case kAsgTopStaff:
    case kAsgStaffList:
        UpdateControls();
        return true;
    default:
        return false;
    }
}

bool RunTextRepeatDefDialog(HWND owner, TextRepeatDefDialogData& data)
{
    // The anchor radio and marker choice are not copied in, because InitDefinitionDialog derives
    // both from the definition. They are handed back after OK.
    TextRepeatDefDialogData working;
    working.definitionId = data.definitionId;
    working.definition = data.definition;
    std::memcpy(working.text, data.text, sizeof working.text);
    working.text[kTextRepeatDefTextCapacity - 1] = '\0';
    working.enclosure = data.enclosure;
    if (!RunDialogBoxBool(kTextRepeatDefDialog, TextRepeatDefProc, owner, &working, nullptr))
        return false;
    data.definition = working.definition;
    std::memcpy(data.text, working.text, sizeof data.text);
    data.enclosure = working.enclosure;
    data.anchorRadio = working.anchorRadio;
    data.markerChoice = working.markerChoice;
    return true;
}

bool RunTextRepeatAssignDialog(HWND owner, TextRepeatAssignDialogData& data)
{
    // Only the record, its passes and the measure go in. InitAssignDialog works out the jump
    // choice and the action from them.
    TextRepeatAssignDialogData working;
    working.assignment = data.assignment;
    std::memcpy(working.passes, data.passes, sizeof working.passes);
    working.measure = data.measure;
    if (!RunDialogBoxBool(kTextRepeatAssignDialog, TextRepeatAssignProc, owner, &working, nullptr))
        return false;
    data.assignment = working.assignment;
    std::memcpy(data.passes, working.passes, sizeof data.passes);
    data.targetChoice = working.targetChoice;
    data.actionRadio = working.actionRadio;
    return true;
}

// Lets the enclosure designer work on a scratch copy. The definition, its text, its enclosure and
// a sample assignment are saved under a scratch id, which ReptEnclUpdate draws from, and the
// accepted enclosure is then saved under the real id. Answers whether the definition has an
// enclosure afterwards, also after Cancel.
bool EditTextRepeatEnclosure(HWND owner, int16_t id, TextRepeatDef& definition, const char* text, int32_t& kind,
                             Enclosure& enclosure)
{
    // All record changes up to EndUndoEdit belong to this edit. There is no return in between, and
    // a new one would have to close the edit first.
    StartUndoEdit(kUndoTextRepeatEnclosure, 0, 0, nullptr, 0, nullptr);
    // The text repeat the preview shows: one of this definition among the
    // selection, else a plain one pointing at the definition itself.
    TextRepeatAssign preview;
    bool found = false;
    const int32_t count = GetSelectionCount();
    for (int32_t i = 0; i < count && !found; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || !item->valid || item->itemKind != kRepeatHandleText)
            continue;
        const RepeatItemFields f = ReadRepeatItem(*item);
        if (f.key != id)
            continue;
        // A selected text repeat of this definition makes the preview look like the real mark. If
        // loading fails, found stays false and the plain sample below is used.
        found = preview.Load(uint16_t(f.measure), f.index);
        break;
    }
    if (!found) {
        preview = TextRepeatAssign();
        preview.SetActuate(1);
        preview.SetTarget(id);
        preview.SetRepnum(int16_t(kTextRepeatScratchId));
    }
    preview.Save(kTextRepeatScratchId, -1);
    // Saves the dialog's unsaved state under the scratch id, so the preview shows the current
    // settings while the real definition stays untouched.
    definition.Save(kTextRepeatScratchId);
    SaveOtherString(kTextRepeatTextTag, kTextRepeatScratchId, 0, text ? text : "");
    // Starts from the enclosure stored under the real id, or from the defaults when there is none;
    // of the dialog's own choices just the shape is laid over it.
    if (!enclosure.LoadForTextRepeat(uint16_t(id)))
        enclosure.Init();
    // Item 11 also stands for shapes outside 1 to 11, so it must not overwrite the stored one. A
    // stored 14 arrives here as 11 and stays 14.
    if (kind != 11)
        enclosure.SetShapeKind(kind);
    enclosure.SaveForTextRepeat(kTextRepeatScratchId);

    ReptEnclUpdate drawer;
    if (RunEnclosureDesigner(owner, kTextRepeatEnclosureTag, kTextRepeatScratchId, &drawer, nullptr)) {
        enclosure.LoadForTextRepeat(kTextRepeatScratchId);
        // Shape 1 means no enclosure, so the stored record is deleted and the bit cleared. The
        // record and the bit have to change together, as the bit decides what the dialog shows.
        if (enclosure.GetShapeKind() != 1) {
            enclosure.SaveForTextRepeat(uint16_t(id));
            definition.SetFlag0x800(true);
        } else {
            Enclosure::Delete(kTextRepeatEnclosureTag, uint16_t(id));
            definition.SetFlag0x800(false);
        }
        kind = enclosure.GetShapeKind();
    }
    // The scratch records exist for the preview alone and go after OK and Cancel alike.
    DeleteAllTextRepeatAssigns(kTextRepeatScratchId);
    DeleteTextRepeatDef(kTextRepeatScratchId);
    EndUndoEdit(0, 0);
    return definition.TestFlag0x800();
}

// Draws the preview with the text centred on x. It depends on the scratch records that
// EditTextRepeatEnclosure saves, and answers false when they are missing or no graphics context is
// current.
bool ReptEnclUpdate::Update(int32_t x, int32_t y, ERECT* out)
{
    TextRepeatAssign assign;
    TextRepeatDef def;
    if (!assign.Load(kTextRepeatScratchId, 0) || !def.Load(kTextRepeatScratchId))
        return false;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return false;
    const FONTSPEC font = FontOf(def);
    const bool ownFont = def.TestFlag0x20();
    // This first call supplies the width, which is needed before the left edge is known; the text
    // is drawn in its place further down.
    const int32_t width =
        DrawTextRepeatText(assign, uint16_t(assign.GetRepnum()), 0, y, font, ownFont, true);
    const int32_t left = x - width / 2;
    // Adding the full width keeps odd sizes exact: with x 300 and width 101 the box runs from 250
    // to 351.
    const int32_t right = left + width;
    int32_t top = y;
    int32_t bottom = y;
    if (const REALISEDFONTMETRICS* metrics = context->GetRealizedFont()) {
        // Y grows upwards here, so the ascent is added and the descent subtracted. Without font
        // metrics the box keeps no height and lies on the baseline.
        top = y + metrics->ascent;
        bottom = y - metrics->descent;
    }
    Enclosure enclosure;
    if (!enclosure.LoadForTextRepeat(kTextRepeatScratchId))
        enclosure.Init();
    enclosure.Draw(left, top, right, bottom, out, true);
    DrawTextRepeatText(assign, uint16_t(assign.GetRepnum()), left, y, font, ownFont, false);
    return true;
}

// The three functions give views of constant tables that last as long as the program, so callers
// may keep them.
std::span<const RepeatFlagBox> BackwardRepeatFlagBoxes()
{
    return kBackwardBoxes;
}

std::span<const RepeatFlagBox> EndingFlagBoxes()
{
    return kEndingBoxes;
}

std::span<const RepeatFlagBox> TextRepeatFlagBoxes()
{
    return kTextRepeatBoxes;
}
