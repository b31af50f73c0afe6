/*
 * Each Run function copies the caller's values into a record on its own stack, hands a pointer to
 * a modal dialog procedure and writes the results back only after OK. The procedure gets that
 * pointer from lParam at WM_INITDIALOG and from the dialog's user data on later messages. The page
 * and system dialogs share one procedure, steered by a table of item ids, while the staff dialog
 * has its own because it also converts units and previews a size. On OK the percentage is forced
 * into its limits, but a bad range keeps the dialog open. The range check and the size calculation
 * stand outside the unnamed namespace, so other code can call them too.
 */
#include "stv/dialogs/resize_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "win32/winuser.h"

namespace {

// The standard staff height: 96 VVPU in 1/64 VVPU.
constexpr int32_t kResizeStandardStaffHeight64 = 6144;

struct PercentDialogRecord {
    int16_t percent = 100;
};

struct PagesDialogRecord {
    int16_t percent = 100;
    int16_t firstPage = 1;
    int16_t lastPage = 1;
    uint8_t rangeMode = 0;  // 1: first through last; 0: from first to the end
    uint8_t constantOne = 1;
    int16_t pageCount = 0;
    uint8_t optionA = 0;  // passed through
    uint8_t optionB = 0;
    uint8_t fromChecked = 0;  // the state of item 13 on OK
};

struct SystemsDialogRecord {
    int16_t percent = 100;
    int16_t firstSystem = 1;
    int16_t lastSystem = 1;
    uint8_t rangeMode = 0;
    int16_t systemCount = 0;
};

struct StaffDialogRecord {
    int16_t percent = 100;
    int32_t staffHeight = kResizeStandardStaffHeight64;
    int16_t firstSystem = 1;
    int16_t lastSystem = 1;
    uint8_t firstOption = 0;   // check box 14
    uint8_t secondOption = 0;  // check box 15
    uint8_t constantOne = 1;
    int16_t systemCount = 0;
    uint8_t thirdOption = 0;  // check box 24
    // Radio 18 is the from-field choice, so 1 here means from the first system to the end. That is
    // the reverse of the page and system records, where 1 means first through last.
    uint8_t rangeMode = 0;    // radio 18
    // Dialog state: the unit the height field shows, and set while the
    // dialog fills its own fields.
    int16_t shownUnit = kUnitInches;
    bool filling = false;
};

// Items of a range dialog: the two radios and three fields.
struct ResizeRangeItems {
    int rangeRadio;
    int fromRadio;
    int firstField;
    int lastField;
    int fromField;
    // Selects the count that limits the range, see ResizeRangeMaximum.
    int16_t tag;
};
// The values follow the member order of ResizeRangeItems: range radio 9, from radio 13, first
// field 10, last field 12, from field 14.
constexpr ResizeRangeItems kResizePagesItems = {9, 13, 10, 12, 14, kResizeRangePages};
constexpr ResizeRangeItems kResizeSystemsItems = {8, 12, 9, 11, 13, kResizeRangeSystems};
constexpr int kResizeStaffRangeRadio = 17;
constexpr int kResizeStaffFromRadio = 18;
constexpr int kResizeStaffFirstField = 19;
constexpr int kResizeStaffLastField = 21;
constexpr int kResizeStaffFromField = 22;
constexpr int kResizeStaffHeightField = 9;
constexpr int kResizeStaffUnitCombo = 10;
constexpr int kResizeStaffSizeLabel = 12;

// The cast is unchecked, so Record must be the very type whose address went to RunDialogBoxBool.
// For the page and system dialogs that is RangeDialogBinding, not their own record.
template <typename Record>
Record* ResizeDialogRecord(HWND dialog)
{
    return static_cast<Record*>(GetDialogUserData(dialog));
}

// Out-of-range input is corrected silently instead of being refused: 5 gives 10 and 1200 gives
// 999. The corrected number is not written back to the field.
int16_t ReadResizePercent(HWND dialog)
{
    const int16_t percent = GetDlgItemShort(dialog, kResizePercentItem);
    if (percent < kResizeMinPercent)
        return kResizeMinPercent;
    if (percent > kResizeMaxPercent)
        return kResizeMaxPercent;
    return percent;
}

// The highest number a range may end with. For systems it is one less than the answer of
// NewSystemNum(1); any tag other than kResizeRangeSystems is counted in pages.
int16_t ResizeRangeMaximum(int16_t tag)
{
    if (tag == kResizeRangeSystems)
        return int16_t(NewSystemNum(1) - 1);
    return GetPageCount();
}

// Keeps the radios and the fields in step: only the fields that belong to the checked radio accept
// input.
void ShowResizeRangeMode(HWND dialog, const ResizeRangeItems& items, bool rangeMode)
{
    // CheckRadioButton takes the lowest and highest id of the group, so min and max let an item
    // set give its two radios in either order.
    CheckRadioButton(dialog, std::min(items.rangeRadio, items.fromRadio), std::max(items.rangeRadio, items.fromRadio),
                     rangeMode ? items.rangeRadio : items.fromRadio);
    EnableDlgItemIf(dialog, items.firstField, rangeMode);
    EnableDlgItemIf(dialog, items.lastField, rangeMode);
    EnableDlgItemIf(dialog, items.fromField, !rangeMode);
}

// ---- Percentage dialogs ----

INT_PTR PercentDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    if (message == WM_INITDIALOG) {
        // The field shows the caller's percentage as it is; the limits are applied only when OK
        // reads it.
        SetDlgItemShort(dialog, kResizePercentItem, reinterpret_cast<PercentDialogRecord*>(lParam)->percent);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    auto* record = ResizeDialogRecord<PercentDialogRecord>(dialog);
    switch (LOWORD(wParam)) {
    case IDOK:
        record->percent = ReadResizePercent(dialog);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunPercentDialog(int templateId, HWND parent, int16_t* percent)
{
    PercentDialogRecord record;
    record.percent = *percent;
    // The dialog is modal, so the record on this stack frame outlives each use the procedure makes
    // of it.
    if (!RunDialogBoxBool(templateId, PercentDialogProc, parent, &record, nullptr))
        return false;
    *percent = record.percent;
    return true;
}

// ---- Page and system dialogs: one procedure, two item sets ----

struct RangeDialogBinding {
    const ResizeRangeItems* items;
    int16_t* percent;
    int16_t* first;
    int16_t* last;
    uint8_t* rangeMode;
    uint8_t* fromChecked;  // null for the system dialog
};

INT_PTR RangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    if (message == WM_INITDIALOG) {
        const auto* binding = reinterpret_cast<RangeDialogBinding*>(lParam);
        const ResizeRangeItems& items = *binding->items;
        SetDlgItemShort(dialog, kResizePercentItem, *binding->percent);
        SetDlgItemShort(dialog, items.firstField, *binding->first);
        // Both start fields get the same number, so switching the radio before any typing keeps
        // the starting page or system.
        SetDlgItemShort(dialog, items.fromField, *binding->first);
        SetDlgItemShort(dialog, items.lastField, *binding->last);
        *binding->rangeMode = 0;
        // The dialog opens on the from radio whatever mode the caller passed in, and the stored
        // mode was set to 0 to match.
        ShowResizeRangeMode(dialog, items, false);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    auto* binding = ResizeDialogRecord<RangeDialogBinding>(dialog);
    const ResizeRangeItems& items = *binding->items;
    const int item = LOWORD(wParam);
    if (item == items.rangeRadio || item == items.fromRadio) {
        // Other notifications of the radios are swallowed without changing the mode.
        if (HIWORD(wParam) == BN_CLICKED)
            ShowResizeRangeMode(dialog, items, item == items.rangeRadio);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, false);
        return TRUE;
    }
    if (item != IDOK)
        return FALSE;
    const int16_t percent = ReadResizePercent(dialog);
    // The range is collected in locals because ValidateResizeRange writes its outputs even when it
    // rejects them. The bound record changes only once the range has passed.
    int16_t first = 0;
    int16_t last = 0;
    if (ValidateResizeRange(dialog, items.rangeRadio, items.firstField, items.lastField, items.fromField, items.tag,
                            &first, &last) != 0)
        return TRUE;
    *binding->percent = percent;
    *binding->first = first;
    *binding->last = last;
    *binding->rangeMode = IsDlgItemChecked(dialog, items.rangeRadio) ? 1 : 0;
    // The binding decides whether this state is kept; a null pointer skips it.
    if (binding->fromChecked)
        *binding->fromChecked = IsDlgItemChecked(dialog, items.fromRadio) ? 1 : 0;
    EndDialogBool(dialog, true);
    return TRUE;
}

// ---- Staff dialog ----

void ShowResizedStaffSize(HWND dialog, StaffDialogRecord* record)
{
    const int32_t height = GetDlgItemMeasurementFixed(dialog, kResizeStaffHeightField, record->shownUnit);
    const int32_t size = ResizedStaffSizeHundredths(height, GetDlgItemShort(dialog, kResizePercentItem));
    char text[32];
    // The integer division drops the fraction: a height of 3072 at 75 percent gives 3750
    // hundredths and shows "37 %".
    std::snprintf(text, sizeof text, "%d %%", int(size / 100));
    SetDlgItemTextA(dialog, kResizeStaffSizeLabel, text);
}

void FillResizeStaffDialog(HWND dialog, StaffDialogRecord* record)
{
    // Writing to an edit field sends EN_CHANGE at once. The flag makes the procedure ignore these,
    // which would otherwise switch the range radio and compute previews from half-filled fields.
    record->filling = true;
    CheckDlgButton(dialog, 24, record->thirdOption ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemShort(dialog, kResizePercentItem, record->percent);
    SetDlgItemShort(dialog, kResizeStaffFirstField, record->firstSystem);
    SetDlgItemShort(dialog, kResizeStaffFromField, record->firstSystem);
    SetDlgItemShort(dialog, kResizeStaffLastField, record->lastSystem);
    FillComboFromResource(dialog, kResizeStaffUnitCombo, kMeasurementUnitListResource);
    // The unit has to be known before the height is written below, and later reads of that field
    // must use the same unit.
    record->shownUnit = GetMeasurementUnit();
    SetComboSel(dialog, kResizeStaffUnitCombo, record->shownUnit);
    SetDlgItemMeasurementFixed(dialog, kResizeStaffHeightField, record->staffHeight, record->shownUnit);
    CheckDlgButton(dialog, 14, record->firstOption ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, 15, record->secondOption ? BST_CHECKED : BST_UNCHECKED);
    // The from radio is checked at every opening; the mode in the record is not consulted.
    CheckRadioButton(dialog, kResizeStaffRangeRadio, kResizeStaffFromRadio, kResizeStaffFromRadio);
    // Called directly, since the change notifications that normally refresh the preview are being
    // ignored here.
    ShowResizedStaffSize(dialog, record);
    record->filling = false;
}

INT_PTR ResizeStaffDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    if (message == WM_INITDIALOG) {
        FillResizeStaffDialog(dialog, reinterpret_cast<StaffDialogRecord*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    auto* record = ResizeDialogRecord<StaffDialogRecord>(dialog);
    // Leaves commands alone that arrive before a record is attached or while the dialog writes its
    // own fields.
    if (!record || record->filling)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kResizePercentItem:
    case kResizeStaffHeightField:
        if (code == EN_CHANGE)
            ShowResizedStaffSize(dialog, record);
        return TRUE;
    // The fields stay enabled in this dialog, and typing picks the radio instead: the from field
    // selects 18, the first or last field selects 17.
    case kResizeStaffFromField:
        if (code == EN_CHANGE)
            CheckRadioButton(dialog, kResizeStaffRangeRadio, kResizeStaffFromRadio, kResizeStaffFromRadio);
        return TRUE;
    case kResizeStaffFirstField:
    case kResizeStaffLastField:
        if (code == EN_CHANGE)
            CheckRadioButton(dialog, kResizeStaffRangeRadio, kResizeStaffFromRadio, kResizeStaffRangeRadio);
        return TRUE;
    case kResizeStaffUnitCombo:
        if (code == CBN_SELCHANGE) {
            // Read in the old unit before shownUnit changes. Read afterwards, the same digits
            // would be taken as a measurement in the new unit.
            const int32_t height = GetDlgItemMeasurementFixed(dialog, kResizeStaffHeightField, record->shownUnit);
            const int position = GetComboSel(dialog, kResizeStaffUnitCombo);
            // The list position serves as the unit number. Position 0 and the negative answer for
            // no selection leave unit and field as they were.
            if (position > 0) {
                // Only the notation of the height changes, so the preview need not be recomputed
                // from the newly written text.
                record->filling = true;
                record->shownUnit = int16_t(position);
                SetDlgItemMeasurementFixed(dialog, kResizeStaffHeightField, height, record->shownUnit);
                record->filling = false;
            }
        }
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case IDOK: {
        const int32_t height = GetDlgItemMeasurementFixed(dialog, kResizeStaffHeightField, record->shownUnit);
        const int16_t percent = ReadResizePercent(dialog);
        // As in the shared range procedure, nothing reaches the record until the range is
        // accepted, so a refused OK leaves it whole.
        int16_t first = 0;
        int16_t last = 0;
        if (ValidateResizeRange(dialog, kResizeStaffRangeRadio, kResizeStaffFirstField, kResizeStaffLastField,
                                kResizeStaffFromField, kResizeRangeSystems, &first, &last) != 0)
            return TRUE;
        record->staffHeight = height;
        record->firstOption = IsDlgItemChecked(dialog, 14) ? 1 : 0;
        record->secondOption = IsDlgItemChecked(dialog, 15) ? 1 : 0;
        record->thirdOption = IsDlgItemChecked(dialog, 24) ? 1 : 0;
        record->percent = percent;
        record->firstSystem = first;
        record->lastSystem = last;
        // Reads the from radio, not the range radio, so a range of first through last is stored as
        // 0.
        record->rangeMode = IsDlgItemChecked(dialog, kResizeStaffFromRadio) ? 1 : 0;
        EndDialogBool(dialog, true);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

// Differs from RunPercentDialog253 only in the dialog template.
bool RunPercentDialog254(HWND parent, int16_t* percent)
{
    return RunPercentDialog(kPercentDialog254, parent, percent);
}

bool RunPercentDialog253(HWND parent, int16_t* percent)
{
    return RunPercentDialog(kPercentDialog253, parent, percent);
}

bool RunResizeSystemsDialog(HWND parent, int16_t* percent, int16_t* first, int16_t* last, uint8_t* rangeMode)
{
    SystemsDialogRecord record;
    record.percent = *percent;
    record.firstSystem = *first;
    record.lastSystem = *last;
    record.rangeMode = *rangeMode;
    record.systemCount = int16_t(NewSystemNum(1) - 1);
    // The binding points into the local record, so cancelling after edits cannot touch the
    // caller's variables. The final null says that this dialog keeps no from-radio state.
    RangeDialogBinding binding{&kResizeSystemsItems, &record.percent, &record.firstSystem, &record.lastSystem,
                               &record.rangeMode, nullptr};
    if (!RunDialogBoxBool(kResizeSystemsDialog, RangeDialogProc, parent, &binding, nullptr))
        return false;
    *percent = record.percent;
    *first = record.firstSystem;
    *last = record.lastSystem;
    *rangeMode = record.rangeMode;
    // After OK in from mode, last holds the highest system number rather than the text of the
    // disabled field.
    return true;
}

bool RunResizePagesDialog(HWND parent, int16_t* percent, int16_t* firstPage, int16_t* lastPage, uint8_t* rangeMode,
                          uint8_t* optionA, uint8_t* optionB)
{
    PagesDialogRecord record;
    record.percent = *percent;
    record.firstPage = *firstPage;
    record.lastPage = *lastPage;
    record.rangeMode = *rangeMode;
    record.pageCount = std::max<int16_t>(*lastPage, GetPageCount());
    record.optionA = *optionA;
    record.optionB = *optionB;
    // Only the percentage, range and radio state are bound; the two options stay out of the
    // procedure's reach and return as they came.
    RangeDialogBinding binding{&kResizePagesItems, &record.percent, &record.firstPage, &record.lastPage,
                               &record.rangeMode, &record.fromChecked};
    if (!RunDialogBoxBool(kResizePagesDialog, RangeDialogProc, parent, &binding, nullptr))
        return false;
    *percent = record.percent;
    *firstPage = record.firstPage;
    *lastPage = record.lastPage;
    *rangeMode = record.rangeMode;
    *optionA = record.optionA;
    *optionB = record.optionB;
    return true;
}

bool RunResizeStaffDialog(HWND parent, int16_t* percent, int32_t* staffHeight, int16_t* first, int16_t* last,
                          uint8_t* firstOption, uint8_t* secondOption, uint8_t* thirdOption, uint8_t* rangeMode)
{
    StaffDialogRecord record;
    record.percent = *percent;
    record.staffHeight = *staffHeight;
    record.firstSystem = *first;
    record.lastSystem = *last;
    record.firstOption = *firstOption;
    record.secondOption = *secondOption;
    record.thirdOption = *thirdOption;
    record.rangeMode = *rangeMode;
    record.systemCount = int16_t(NewSystemNum(1) - 1);
    // The record itself is passed, without a binding, because ResizeStaffDialogProc works on
    // StaffDialogRecord directly.
    if (!RunDialogBoxBool(kResizeStaffDialog, ResizeStaffDialogProc, parent, &record, nullptr))
        return false;
    *percent = record.percent;
    *staffHeight = record.staffHeight;
    *first = record.firstSystem;
    *last = record.lastSystem;
    *firstOption = record.firstOption;
    *secondOption = record.secondOption;
    *thirdOption = record.thirdOption;
    *rangeMode = record.rangeMode;
    return true;
}

int ValidateResizeRange(HWND dialog, int rangeRadio, int firstField, int lastField, int fromField, int16_t tag,
                        int16_t* first, int16_t* last)
{
    const int16_t maximum = ResizeRangeMaximum(tag);
    int result = 0;
    // The fields are read unsigned and cast to int16_t, so a number above 32767 turns negative and
    // is handled like one that is too small.
    if (IsDlgItemChecked(dialog, rangeRadio)) {
        *first = int16_t(GetDlgItemUShort(dialog, firstField));
        *last = int16_t(GetDlgItemUShort(dialog, lastField));
        // With 10 systems, a last of 0 or 25 becomes 10. The field keeps its text; only the output
        // changes.
        if (*last <= 0 || *last > maximum)
            *last = maximum;
        // Picks the field to blame. With a maximum of 10, first 8 and last 5 blames the last
        // field. First 12 and last 20 blames the first field, because last has become 10 and no
        // larger last could help.
        if (*first <= 0)
            result = firstField;
        else if (*last >= *first)
            result = 0;
        else
            result = maximum != *last ? lastField : firstField;
    } else {
        *first = int16_t(GetDlgItemUShort(dialog, fromField));
        *last = maximum;
        // Here the start is checked against the maximum directly. With a maximum of 0 no start
        // passes in either mode.
        result = *first > 0 && *first <= maximum ? 0 : fromField;
    }
    if (result != 0) {
        MessageBeep(MB_ICONEXCLAMATION);
        // At once rather than posted: the field to correct has the focus
        // when the check answers.
        if (HWND field = GetDlgItem(dialog, result))
            SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    }
    return result;
}

// Works in two rounded steps, size first and percentage second. A height of 6144 is 10000
// hundredths, so 50 percent gives 5000.
int32_t ResizedStaffSizeHundredths(int32_t staffHeight, int32_t percent)
{
    // Floating point avoids overflow of the 32-bit product for heights above 214748. Rounding here
    // affects the result: a height of 1000 gives 1628, and at 999 percent 16264, where a single
    // final rounding would give 16260.
    const double hundredths = std::round(double(staffHeight) * 10000.0 / double(kResizeStandardStaffHeight64));
    return int32_t(std::round(hundredths * double(percent) / 100.0));
}
