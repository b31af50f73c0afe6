#include "stv/dialogs/repeat_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "stv/ui/measure_number_fields.h"
#include "velmar/db/record_keys.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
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

constexpr uint16_t kResetCountBit = 0x0004;
constexpr uint16_t kEndingPlaybackBit = 0x2000;
constexpr int32_t kMeasureFilterFrom = 2;

void SetBit(RepeatBack& r, uint16_t bit, bool on)
{
    r.SetFlag(on ? uint16_t(r.GetFlag() | bit) : uint16_t(r.GetFlag() & ~bit));
}

// The window text of the template as a format with the measure in it.
void TitleWithMeasures(HWND dialog, const char* format, int16_t first, int16_t last, bool two)
{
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
    combo.SetSel(1);
    int on = all;
    if (topOnly) {
        on = top;
    } else if (staffList != 0) {
        on = list;
        combo.SelectValue(staffList);
    }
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
    const int16_t list = EditStaffList(dialog, newList ? int16_t(0) : int16_t(combo.GetSelValue()));
    FillStaffListCombo(combo, true);
    if (list == 0 || combo.SelectValue(list) == 0)
        combo.SetSel(1);
}

// ---- Backward repeat ----

void UpdateBackwardControls(BackwardRepeatDialogData& data)
{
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
    EnableDlgItemIf(d, kBackJumpField, choice != 1);
    ShowWindow(GetDlgItem(d, kBackBackLabel), choice == 3 ? SW_SHOW : SW_HIDE);
    if (data.staffListControls) {
        const bool list = IsDlgItemChecked(d, kBackStaffList);
        EnableDlgItemIf(d, kBackStaffListCombo, list);
        EnableDlgItemIf(d, kBackStaffListEdit, list);
    }
}

void InitBackwardDialog(BackwardRepeatDialogData& data)
{
    HWND d = data.dialog;
    RepeatBack& r = data.record;
    char format[256] = "";
    GetWindowTextA(d, format, int(sizeof format));
    TitleWithMeasures(d, format, data.measure, data.measure, false);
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
        if (r.GetTarget() > 0)
            SetDlgItemMeasureNumber(d, kBackJumpField, r.GetTarget(), kMeasureFilterFrom);
        else
            SetDlgItemShort(d, kBackJumpField, r.GetTarget());
        break;
    case kRepeatTargetBack:
        choice = 3;
        SetDlgItemShort(d, kBackJumpField, int16_t(-r.GetTarget()));
        break;
    default:
        break;
    }
    FillComboFromResource(d, kBackJumpChoice, kBackwardJumpChoiceList);
    SetComboSel(d, kBackJumpChoice, choice);
    CheckDlgButton(d, kBackResetCount, (r.GetFlag() & kResetCountBit) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(d, kBackIndividual, r.TestFlag1() ? BST_CHECKED : BST_UNCHECKED);
    if (data.staffListControls) {
        data.staffLists.Attach(d, kBackStaffListCombo);
        FillStaffListCombo(data.staffLists, true);
        ShowStaffListChoice(data.staffLists, d, kBackAllStaves, kBackTopStaff, kBackStaffList, r.TestFlag2(),
                            r.GetStaffList());
    } else {
        for (const int item : {kBackAllStaves, kBackTopStaff, kBackStaffList, kBackStaffListCombo, kBackStaffListEdit,
                               kBackIndividual})
            DisableDlgItem(d, item);
    }
    UpdateBackwardControls(data);
}

void AcceptBackwardDialog(BackwardRepeatDialogData& data)
{
    HWND d = data.dialog;
    RepeatBack& r = data.record;
    SetBit(r, kResetCountBit, IsDlgItemChecked(d, kBackResetCount));
    const bool individual = IsDlgItemChecked(d, kBackIndividual);
    if (individual != r.TestFlag1())
        r.SetIndividualPlacement(individual, uint16_t(data.measure), false);
    switch (GetComboSel(d, kBackJumpChoice)) {
    case 2:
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
        r.SetFlagField10to11(kRepeatPassAlways);
    }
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
        if (HWND box = GetDlgItem(d, kEndAddBackward))
            DestroyWindow(box);
    }
    CheckDlgButton(d, kEndPlaybackFlag, (r.GetFlag() & kEndingPlaybackBit) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(d, kEndIndividual, r.TestFlag1() ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(d, kEndText, data.text);

    int choice = 1;
    switch (r.GetFlagField4to6()) {
    case kRepeatTargetNone:
    case kRepeatTargetNextEnding:
        choice = r.GetFlagField4to6() == kRepeatTargetNone ? 1 : 3;
        r.SetNextEnd(0);
        ShowEndingJump(data, choice);
        break;
    case kRepeatTargetMeasure:
        choice = 2;
        ShowEndingJump(data, choice);
        break;
    case kRepeatTargetNoContinuation:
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
    data.lastJumpChoice = choice;
    FillComboFromResource(d, kEndJumpChoice, kEndingJumpChoiceList);
    SetComboSel(d, kEndJumpChoice, choice);

    STVLIST<short> passes;
    int32_t count = 0;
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
    const int32_t kept = std::min<int32_t>(passes.GetCount(), kEndingPassCapacity);
    for (int32_t i = 0; i < kEndingPassCapacity; ++i)
        data.passes[i] = i < kept ? passes.GetItems()[i] : int16_t(0);
    GetDlgItemTextA(d, kEndText, data.text, kEndingTextCapacity);
    switch (GetComboSel(d, kEndJumpChoice)) {
    case 2:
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
    r.SetFlagField10to11(kRepeatPassNumber);
    r.SetFlag0x2000(IsDlgItemChecked(d, kEndPlaybackFlag));
    const bool individual = IsDlgItemChecked(d, kEndIndividual);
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

EndingDialogData::EndingDialogData()
{
    std::memset(text, 0, sizeof text);
    std::memset(passes, 0, sizeof passes);
}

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
        if (key.cmp1 == last)
            continue;
        last = key.cmp1;
        char name[32];
        std::snprintf(name, sizeof name, "%u", unsigned(key.cmp1));
        combo.AddItemWithValue(name, int32_t(key.cmp1));
    }
}

int16_t EditStaffList(HWND, int16_t list)
{
    return list;
}

bool RunBackwardRepeatDialog(HWND owner, RepeatBack& record, int16_t measure, bool staffListControls)
{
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
    EndingDialogData working;
    working.record = data.record;
    std::memcpy(working.text, data.text, sizeof working.text);
    working.text[kEndingTextCapacity - 1] = '\0';
    std::memcpy(working.passes, data.passes, sizeof working.passes);
    working.firstMeasure = data.firstMeasure;
    working.lastMeasure = data.lastMeasure;
    working.isNew = data.isNew;
    working.addBackwardRepeat = data.addBackwardRepeat;
    working.lastJumpChoice = data.lastJumpChoice;
    if (!RunDialogBoxBool(kEndingDialog, EndingProc, nullptr, &working, nullptr))
        return false;
    data.record = working.record;
    std::memcpy(data.text, working.text, sizeof data.text);
    std::memcpy(data.passes, working.passes, sizeof data.passes);
    data.addBackwardRepeat = working.addBackwardRepeat;
    data.lastJumpChoice = working.lastJumpChoice;
    return true;
}
