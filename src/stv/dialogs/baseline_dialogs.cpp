/*
 * Edits the vertical offsets of chord, expression and lyric baselines at three levels: a default
 * kept under system 0 and staff 0, one for the staff, and one for the staff in a system. The base
 * class runs the shared fields, the stepping and the total, and the derived classes decide which
 * records a field is read from and written to. Each change of staff, system, kind or verse stores
 * the fields under the old key, then changes the key, then refreshes the display. A run of the
 * dialog is bracketed by one undo edit.
 */
#include "stv/dialogs/baseline_dialogs.h"

#include <cstdio>

#include "velmar/layout/staff_name_text.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/records/baseline_records.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/layout/view_mode.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/platform_services.h"

namespace {

// Keeps UpdateDisplay from running inside itself (field changes notify).
bool baselineDisplayUpdating = false;

// System keys share one int16_t: 1 to 32767 are numbered systems, 0 means all systems, and the
// negative values below are special keys that StepBaselineSystem links into one ring.
constexpr int16_t kBaselineLastSystem = 32767;
constexpr int16_t kBaselineSystemMinus136 = -136;
constexpr int16_t kBaselineFirstStaffSet = -36;
constexpr int16_t kBaselineLastStaffSet = -29;
constexpr int16_t kBaselineSystemMinus9 = -9;
constexpr int16_t kBaselineSystemMinus8 = -8;
constexpr int16_t kBaselineScrollStartSystem = -9;
constexpr int32_t kBaselineNameSize = 97;
constexpr int32_t kPageUnitsPerPoint = 4;
// Spacing between the default baselines of successive verses, points;
// downward.
constexpr int32_t kLyricBaselineVerseSpacing = 24;

// Tells a blank field from one that holds a number. Only the first character matters, so a buffer
// that cuts longer text short is enough.
bool BaselineFieldEmpty(HWND dialog, int item)
{
    char text[4] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text[0] == 0;
}

// Writes the value when the field shows another one (or nothing).
void SetBaselineFieldValue(HWND dialog, int item, int32_t value)
{
    // Rewriting an equal value would replace the text the user is typing and send another change
    // notification. The blank test comes first so that an offset of 0 still gets written into a
    // blank field.
    if (BaselineFieldEmpty(dialog, item) || GetDlgItemMeasurementLong(dialog, item, kUnitCurrent) != value)
        SetDlgItemMeasurementLong(dialog, item, value, kUnitCurrent);
}

void EmptyBaselineField(HWND dialog, int item)
{
    if (!BaselineFieldEmpty(dialog, item))
        SetDlgItemTextA(dialog, item, "");
}

// Picks a format string by the kind of key and prints the number into it. Formats for the special
// keys may leave the number unused.
void ShowBaselineSystemLabel(HWND dialog, int16_t system)
{
    int stringId = kBaselineSystemString;
    int number = uint16_t(system);
    if (system == 0) {
        stringId = kBaselineAllSystemsString;
    } else if (system == kBaselineSystemMinus8) {
        stringId = kBaselineSystemMinus8String;
    } else if (system >= kBaselineFirstStaffSet && system <= kBaselineLastStaffSet) {
        stringId = kBaselineStaffSetString;
        // Numbers the eight staff set keys from 1: -36 gives 1 and -29 gives 8.
        number = system + 37;
    } else if (system == kBaselineSystemMinus136) {
        stringId = kBaselineSystemMinus136String;
    }
    char format[128] = "";
    LoadResString(stringId, format, int(sizeof format));
    char text[160] = "";
    std::snprintf(text, sizeof text, format, number);
    SetDlgItemTextA(dialog, kBaselineSystemLabel, text);
}

bool IsBaselineCommandClick(WPARAM wParam)
{
    // Buttons send BN_CLICKED, and so does the dialog manager when Enter or Esc becomes IDOK or
    // IDCANCEL. Edit fields send other codes and so fail this test.
    return HIWORD(wParam) == BN_CLICKED;
}

}  // namespace

// Moves one place round the ring 1 ... 32767, -136, -36 ... -29, -9, -8, 0 and back to 1; backward
// is the exact reverse. For example, forward from -29 gives -9, and backward from 1 gives 0. A key
// outside the ring comes back unchanged, which the caller takes as no step. The two halves must be
// changed together, or Next followed by Previous would no longer return to the same key.
int16_t StepBaselineSystem(int16_t value, bool forward)
{
    if (forward) {
        if (value >= 1 && value < kBaselineLastSystem)
            return int16_t(value + 1);
        if (value == kBaselineLastSystem)
            return kBaselineSystemMinus136;
        if (value == kBaselineSystemMinus136)
            return kBaselineFirstStaffSet;
        if (value >= kBaselineFirstStaffSet && value < kBaselineLastStaffSet)
            return int16_t(value + 1);
        if (value == kBaselineLastStaffSet)
            return kBaselineSystemMinus9;
        if (value == kBaselineSystemMinus9)
            return kBaselineSystemMinus8;
        if (value == kBaselineSystemMinus8)
            return 0;
        if (value == 0)
            return 1;
        return value;
    }
    if (value > 1)
        return int16_t(value - 1);
    if (value == 1)
        return 0;
    if (value == 0)
        return kBaselineSystemMinus8;
    if (value == kBaselineSystemMinus8)
        return kBaselineSystemMinus9;
    if (value == kBaselineSystemMinus9)
        return kBaselineLastStaffSet;
    if (value > kBaselineFirstStaffSet && value <= kBaselineLastStaffSet)
        return int16_t(value - 1);
    if (value == kBaselineFirstStaffSet)
        return kBaselineSystemMinus136;
    if (value == kBaselineSystemMinus136)
        return kBaselineLastSystem;
    return value;
}

// ---- The base ---------------------------------------------------------------

BaselineDlgData::BaselineDlgData(int16_t kindValue, int16_t systemValue, int16_t staffValue, int16_t lookup)
    : kind(kindValue), system(systemValue), staff(staffValue), lookupSystem(lookup)
{
}

BaselineDlgData::~BaselineDlgData() = default;

// Shows the three levels for the current key, then the system label and staff name. It leaves the
// total to UpdateTotal, so callers run that afterwards.
void BaselineDlgData::UpdateDisplay()
{
    if (baselineDisplayUpdating)
        return;
    baselineDisplayUpdating = true;
    ShowField(kBaselineDefaultField, 0, 0);
    ShowField(kBaselineStaffField, 0, staff);
    ShowField(kBaselineSystemField, system, staff);
    ShowBaselineSystemLabel(dialog, system);
    char name[kBaselineNameSize] = "";
    GetStaffNameAt(staff, 1, name, kBaselineNameSize, true);
    SetDlgItemTextA(dialog, kBaselineStaffName, name);
    baselineDisplayUpdating = false;
}

// Empty in the base, as is StoreField: the record type and its key differ between the derived
// classes.
void BaselineDlgData::ShowField(int, int16_t, int16_t) {}

void BaselineDlgData::StoreField(int, int16_t, int16_t) {}

// Writes the fields under the current kind, system and staff, so it has to run before any of these
// members changes. Otherwise the numbers on screen would land in the records of the new key.
void BaselineDlgData::StoreAllFields()
{
    StoreField(kBaselineDefaultField, 0, 0);
    StoreField(kBaselineStaffField, 0, staff);
    StoreField(kBaselineSystemField, system, staff);
}

// Adds up what the fields show, not what the records hold, so typing that is not stored yet
// counts. Fields reading 96, -24 and 10 give 82.
void BaselineDlgData::UpdateTotal()
{
    const int32_t total = GetDlgItemMeasurementLong(dialog, kBaselineDefaultField, kUnitCurrent) +
                          GetDlgItemMeasurementLong(dialog, kBaselineStaffField, kUnitCurrent) +
                          GetDlgItemMeasurementLong(dialog, kBaselineSystemField, kUnitCurrent);
    SetBaselineFieldValue(dialog, kBaselineTotalField, total);
}

void BaselineDlgData::Refresh()
{
    UpdateDisplay();
    UpdateTotal();
    // Set even when no number differs, since the callers have stored fields by now. Cancel reports
    // this flag.
    changed = 1;
}

// A missing record leaves the field blank, which keeps "nothing set at this level" distinct from a
// number.
void BaselineDlgData::ShowRecordField(int item, int16_t atSystem, int16_t atStaff)
{
    Baseline record;
    if (LoadBaseline(&record, kind, atSystem, atStaff))
        SetBaselineFieldValue(dialog, item, record.offset);
    else
        EmptyBaselineField(dialog, item);
}

void BaselineDlgData::StoreRecordField(int item, int16_t atSystem, int16_t atStaff)
{
    const int32_t value = GetDlgItemMeasurementLong(dialog, item, kUnitCurrent);
    // Zero is never saved: it removes the record, and the level shows blank the next time it is
    // displayed.
    if (value == 0) {
        DeleteBaselines(kind, atSystem, atStaff);
        return;
    }
    Baseline record;
    // Loading first keeps whatever else an existing record holds, as only the offset is replaced.
    // The result is ignored because a missing record is simply created by the save.
    LoadBaseline(&record, kind, atSystem, atStaff);
    record.offset = value;
    SaveBaseline(record, kind, atSystem, atStaff, false);
}

// Hands the kind's current default to SetBaselineDefault. The fields are stored first so that a
// default just typed is the one used; kBaselineResetDefault steps in only when no default record
// loads, for instance after the field was set to 0.
void BaselineDlgData::ResetDefault()
{
    StoreAllFields();
    Baseline record;
    const int32_t offset = LoadBaseline(&record, kind, 0, 0) ? record.offset : kBaselineResetDefault;
    SetBaselineDefault(kind, offset);
    Refresh();
}

INT_PTR BaselineDlgData::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        changed = 0;
        IMTRACKER tracker;
        // A tracker found for the staff supplies the system to start on. Without one, the dialog
        // starts on the first staff of the score list, at system 1 or, in scroll and studio view,
        // at key -9.
        if (FindStaffTracker(staff, lookupSystem, &tracker) >= 0) {
            system = tracker.system;
        } else {
            const int view = GetCurrentViewMode();
            system = (view == kScrollViewMode || view == kStudioViewMode) ? kBaselineScrollStartSystem : int16_t(1);
            staff = GetInstFromSlot(kScoreIUList, 1);
        }
        // Not Refresh, which would set the changed flag before the user has done anything.
        UpdateDisplay();
        UpdateTotal();
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    // Handled ahead of the click test because edit notifications are not clicks; this is how the
    // total follows the typing.
    case kBaselineDefaultField:
    case kBaselineStaffField:
    case kBaselineSystemField:
        UpdateTotal();
        return TRUE;
    default:
        break;
    }
    if (!IsBaselineCommandClick(wParam))
        return FALSE;
    switch (item) {
    case IDOK:
        StoreAllFields();
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        // Cancel drops only the numbers now on screen. Stores made by earlier steps or resets
        // stay, so the result is true if there were any.
        EndDialogBool(dialog, changed != 0);
        return TRUE;
    case kBaselinePreviousStaff:
    case kBaselineNextStaff: {
        const int32_t slot = GetSlotFromInst(kScoreIUList, staff) + (item == kBaselineNextStaff ? 1 : -1);
        // Stepping back from slot 1 gives 0 and stops here; stepping past the end is caught below,
        // when the slot yields staff 0. Both leave the fields unstored and the dialog as it was.
        if (slot <= 0)
            return TRUE;
        const int16_t next = GetInstFromSlot(kScoreIUList, slot);
        if (next == 0)
            return TRUE;
        StoreAllFields();
        staff = next;
        Refresh();
        return TRUE;
    }
    case kBaselinePreviousSystem:
    case kBaselineNextSystem: {
        const int16_t next = StepBaselineSystem(system, item == kBaselineNextSystem);
        if (next == system)
            return TRUE;
        StoreAllFields();
        system = next;
        Refresh();
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// ---- Chord ------------------------------------------------------------------

ChordBaselineDlgData::ChordBaselineDlgData(int16_t staffValue, int16_t lookup)
    : BaselineDlgData(kChordBaselineKind, 1, staffValue, lookup)
{
}

ChordBaselineDlgData::~ChordBaselineDlgData() = default;

void ChordBaselineDlgData::ShowField(int item, int16_t atSystem, int16_t atStaff)
{
    ShowRecordField(item, atSystem, atStaff);
}

void ChordBaselineDlgData::StoreField(int item, int16_t atSystem, int16_t atStaff)
{
    StoreRecordField(item, atSystem, atStaff);
}

INT_PTR ChordBaselineDlgData::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The reset button is taken here because the base does not handle it; everything else goes on
    // to the base.
    if (message == WM_COMMAND && LOWORD(wParam) == kBaselineResetButton && IsBaselineCommandClick(wParam)) {
        ResetDefault();
        return TRUE;
    }
    return BaselineDlgData::HandleMessage(message, wParam, lParam);
}

// ---- Expressions ------------------------------------------------------------

ExprBaselineDlgData::ExprBaselineDlgData(bool above, int16_t staffValue, int16_t lookup)
    : BaselineDlgData(above ? kBaselineExprAbove : kBaselineExprBelow, 1, staffValue, lookup)
{
}

ExprBaselineDlgData::~ExprBaselineDlgData() = default;

// Brings the radio buttons in line with the kind before the base fills the fields. It needs its
// own guard, since the base's flag is not yet set while the buttons change.
void ExprBaselineDlgData::UpdateDisplay()
{
    static bool updating = false;
    if (updating)
        return;
    updating = true;
    radioId = kind == kBaselineExprAbove ? kBaselineRadio6 : kBaselineRadio8;
    if (IsDlgButtonChecked(dialog, radioId) != BST_CHECKED)
        CheckRadioButton(dialog, kBaselineRadio6, kBaselineRadio8, radioId);
    BaselineDlgData::UpdateDisplay();
    updating = false;
}

void ExprBaselineDlgData::ShowField(int item, int16_t atSystem, int16_t atStaff)
{
    ShowRecordField(item, atSystem, atStaff);
}

void ExprBaselineDlgData::StoreField(int item, int16_t atSystem, int16_t atStaff)
{
    StoreRecordField(item, atSystem, atStaff);
}

INT_PTR ExprBaselineDlgData::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && IsBaselineCommandClick(wParam)) {
        const int item = LOWORD(wParam);
        if (item == kBaselineResetButton) {
            ResetDefault();
            return TRUE;
        }
        // Clicking the button already chosen must not store and refresh, so only a change of kind
        // passes.
        if ((item == kBaselineRadio6 || item == kBaselineRadio8) && item != radioId) {
            // StoreRecordField files under the current kind, so the fields are saved before it
            // switches between above and below.
            StoreAllFields();
            CheckRadioButton(dialog, kBaselineRadio6, kBaselineRadio8, item);
            kind = item == kBaselineRadio6 ? kBaselineExprAbove : kBaselineExprBelow;
            Refresh();
            return TRUE;
        }
    }
    return BaselineDlgData::HandleMessage(message, wParam, lParam);
}

// ---- Lyrics -----------------------------------------------------------------

namespace {

constexpr int16_t kLyricBaselineChorusKind = 1106;
constexpr int16_t kLyricBaselineSectionKind = 1107;
constexpr int16_t kLyricBaselineVerseKind = 1108;

// Kinds other than chorus and section fall back to the verse button, and LyricBaselineKindOf
// mirrors this.
int LyricBaselineRadioOf(int16_t kind)
{
    if (kind == kLyricBaselineChorusKind)
        return kBaselineRadio7;
    if (kind == kLyricBaselineSectionKind)
        return kBaselineRadio8;
    return kBaselineRadio6;
}

int16_t LyricBaselineKindOf(int radio)
{
    if (radio == kBaselineRadio7)
        return kLyricBaselineChorusKind;
    if (radio == kBaselineRadio8)
        return kLyricBaselineSectionKind;
    return kLyricBaselineVerseKind;
}

}  // namespace

LyricBaselineDlgData::LyricBaselineDlgData(int16_t kindValue, int16_t verseValue, int16_t staffValue, int16_t lookup)
    : BaselineDlgData(kindValue, 1, staffValue, lookup), verse(verseValue)
{
}

LyricBaselineDlgData::~LyricBaselineDlgData() = default;

void LyricBaselineDlgData::UpdateDisplay()
{
    static bool updating = false;
    if (updating)
        return;
    updating = true;
    radioId = int16_t(LyricBaselineRadioOf(kind));
    if (IsDlgButtonChecked(dialog, radioId) != BST_CHECKED)
        CheckRadioButton(dialog, kBaselineRadio6, kBaselineRadio8, radioId);
    // The field is left alone when it already shows the verse, so the caret stays put while the
    // user types. When it is rewritten, the whole number is selected and the next digit replaces
    // it.
    if (BaselineFieldEmpty(dialog, kBaselineVerseField) || GetDlgItemShort(dialog, kBaselineVerseField) != verse) {
        SetDlgItemShort(dialog, kBaselineVerseField, verse);
        SendDlgItemMessageA(dialog, kBaselineVerseField, EM_SETSEL, 0, -1);
    }
    BaselineDlgData::UpdateDisplay();
    updating = false;
}

void LyricBaselineDlgData::ShowField(int item, int16_t atSystem, int16_t atStaff)
{
    LyricBaseline record;
    if (FindLyricBaseline(&record, kind, atSystem, atStaff, verse) >= 0)
        SetBaselineFieldValue(dialog, item, record.offset);
    else
        EmptyBaselineField(dialog, item);
}

// Works like StoreRecordField, with the verse as a further part of the key: 0 deletes, and other
// values update the found record or add one.
void LyricBaselineDlgData::StoreField(int item, int16_t atSystem, int16_t atStaff)
{
    const int32_t value = GetDlgItemMeasurementLong(dialog, item, kUnitCurrent);
    if (value == 0) {
        DeleteLyricBaseline(kind, atSystem, atStaff, verse);
        return;
    }
    LyricBaseline record;
    FindLyricBaseline(&record, kind, atSystem, atStaff, verse);
    record.offset = value;
    SaveLyricBaseline(record, kind, atSystem, atStaff, verse, false);
}

INT_PTR LyricBaselineDlgData::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        if (item == kBaselineVerseField) {
            if (HIWORD(wParam) == EN_CHANGE) {
                const int16_t number = GetDlgItemShort(dialog, kBaselineVerseField);
                // A blank field is passed over so the user can clear it before typing a new
                // number. Each digit counts as a change: going from verse 3 to 12 shows verse 1 on
                // the way. The comparison also ignores the notification caused by UpdateDisplay
                // writing the same verse.
                if (number != verse && !BaselineFieldEmpty(dialog, kBaselineVerseField)) {
                    StoreAllFields();
                    verse = number;
                    Refresh();
                }
            }
            return TRUE;
        }
        if (IsBaselineCommandClick(wParam)) {
            if (item == kBaselineResetButton) {
                StoreAllFields();
                LyricBaseline record;
                // The new defaults start from verse 1's default, whichever verse is on screen. The
                // step passed along is -24 * 4 = -96 page units per verse.
                const int32_t first = FindLyricBaseline(&record, kind, 0, 0, 1) >= 0 ? record.offset
                                                                                     : kBaselineResetDefault;
                SetLyricBaselineDefaults(kind, first, -kLyricBaselineVerseSpacing * kPageUnitsPerPoint);
                Refresh();
                return TRUE;
            }
            if ((item == kBaselineRadio6 || item == kBaselineRadio7 || item == kBaselineRadio8) && item != radioId) {
                StoreAllFields();
                CheckRadioButton(dialog, kBaselineRadio6, kBaselineRadio8, item);
                kind = LyricBaselineKindOf(item);
                Refresh();
                return TRUE;
            }
        }
    }
    return BaselineDlgData::HandleMessage(message, wParam, lParam);
}

// ---- Running ----------------------------------------------------------------

INT_PTR BaselineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    auto* data = static_cast<BaselineDlgData*>(GetDialogUserData(dialog));
    // The data pointer arrives in lParam with WM_INITDIALOG. Windows sends some messages, such as
    // WM_SETFONT, before that, and these are declined while no data is set.
    if (message == WM_INITDIALOG) {
        data = reinterpret_cast<BaselineDlgData*>(lParam);
    }
    if (!data)
        return FALSE;
    data->dialog = dialog;
    return data->HandleMessage(message, wParam, lParam);
}

// Steps and resets store records while the dialog is still open, so the undo edit must open before
// it and close after it, on Cancel as well as OK. The data lives on the caller's stack, which
// works because the call returns only once the dialog has ended.
bool RunBaselineDialog(HWND parent, int templateId, BaselineDlgData& data)
{
    StartUndoEdit(kBaselineDialogUndoId, 0, 0, nullptr, 0, nullptr);
    const bool result = RunDialogBoxBool(templateId, BaselineDialogProc, parent, &data, nullptr);
    EndUndoEdit(0, 0);
    return result;
}

bool RunChordBaselineDialog(HWND parent, int16_t staff, int16_t system)
{
    ChordBaselineDlgData data(staff, system);
    return RunBaselineDialog(parent, kChordBaselineTemplate, data);
}

bool RunExprBaselineDialog(HWND parent, bool above, int16_t staff, int16_t system)
{
    ExprBaselineDlgData data(above, staff, system);
    return RunBaselineDialog(parent, kExprBaselineTemplate, data);
}
