/*
 * Runs the modal dialog that picks a clef, its placement and the measures it covers.
 * DoClefChangeDialog copies the caller's values into one ClefChangeData, which reaches the dialog
 * procedure as user data, and copies them back only after OK. Clicks on the placement and range
 * radios update that block and the enabling of the fields at once, while the measure fields,
 * number and check boxes are read when OK is pressed. A measure field that can't be read keeps the
 * dialog open.
 */
#include "stv/dialogs/clef_change_dialog.h"

#include <algorithm>

#include "stv/markingtools/clef_palette.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/eregion.h"
#include "win32/winuser.h"

namespace {

// The "from" kind of measure field.
constexpr int32_t kClefChangeMeasureFilter = 0;
// Upper bound for the incoming clef, which is used as a palette cell index: -1 becomes 0 and an
// index past the palette becomes the last cell.
constexpr int16_t kClefChangeLastClef = kClefPaletteCells - 1;

// The state of one run, living on DoClefChangeDialog's stack. Cancel simply drops it, so handlers
// may write to it freely before OK.
struct ClefChangeData {
    HWND dialog = nullptr;
    bool rangeFixed = false;
    int16_t start = 0;
    int16_t end = 0;
    int32_t rangeMode = kClefRangeToNextChange;
    int16_t number = 0;
    int32_t placement = 0;
    ClefPaletteBlock palette;
    int16_t clef = 0;
    bool atStart = true;
    // False when the selection begins inside a measure; the check box is then disabled and atStart
    // keeps the caller's value.
    bool atStartOffered = true;
    // Whether the caller passed an option pointer; without one the option's check box is hidden
    // and never read.
    bool optionGiven = false;
    bool optionFlag = false;
};

// Any mode other than the first two falls through to the "to next" radio.
int RangeRadio(int32_t mode)
{
    return mode == kClefRangeRegionOnly ? kClefChangeRangeRegion
           : mode == kClefRangeToEnd    ? kClefChangeRangeToEnd
                                        : kClefChangeRangeToNext;
}

// The selection allows a clef at its measure's start only when it begins
// there (an empty selection begins nowhere else).
bool SelectionBeginsAtMeasureStart()
{
    EREGION region;
    // With no usable region there is nothing that begins inside a measure, so the choice stays
    // offered.
    if (!GetCurERegion(&region, false) || !region.IsValid())
        return true;
    return region.GetStartVDU() <= MeasureStart(region.GetStartMeas());
}

// Works from the data block and not from the radios, so rangeMode and placement must be stored
// before the call.
void UpdateEnabling(HWND dialog, const ClefChangeData& data)
{
    for (int item : {kClefChangeRangeRegion, kClefChangeRangeToEnd, kClefChangeRangeToNext, kClefChangeRegionLabel,
                     kClefChangeToEndLabel, kClefChangeRangeTitle, kClefChangeToNextLabel})
        EnableDlgItemIf(dialog, item, !data.rangeFixed);
    const bool region = data.rangeMode == kClefRangeRegionOnly;
    // The measure fields follow the chosen mode as well as rangeFixed, so at most one mode's
    // fields accept input.
    EnableDlgItemIf(dialog, kClefChangeRegionFirst, !data.rangeFixed && region);
    EnableDlgItemIf(dialog, kClefChangeRegionLast, !data.rangeFixed && region);
    EnableDlgItemIf(dialog, kClefChangeToEndFirst, !data.rangeFixed && data.rangeMode == kClefRangeToEnd);
    EnableDlgItemIf(dialog, kClefChangeToNextFirst, !data.rangeFixed && data.rangeMode == kClefRangeToNextChange);
    for (int item : {kClefChangeNumberTitle, kClefChangeNumber, kClefChangeNumberLabel})
        EnableDlgItemIf(dialog, item, data.placement == 2);
}

// Sets each radio explicitly, leaving exactly one checked without relying on the control ids being
// consecutive.
void ShowRangeMode(HWND dialog, ClefChangeData& data, int32_t mode)
{
    data.rangeMode = mode;
    for (int32_t m : {kClefRangeRegionOnly, kClefRangeToNextChange, kClefRangeToEnd})
        CheckDlgButton(dialog, RangeRadio(m), m == mode ? BST_CHECKED : BST_UNCHECKED);
    UpdateEnabling(dialog, data);
}

// Unlike the range radios, the three placement radios must have consecutive ids, since p is added
// to the first.
void ShowPlacement(HWND dialog, ClefChangeData& data, int32_t placement)
{
    data.placement = placement;
    for (int32_t p = 0; p < 3; ++p)
        CheckDlgButton(dialog, kClefChangePlacement0 + p, p == placement ? BST_CHECKED : BST_UNCHECKED);
    UpdateEnabling(dialog, data);
}

void InitClefChange(HWND dialog, ClefChangeData& data)
{
    data.dialog = dialog;
    ClefPalette::Init(&data.palette);
    // Set after Init, so Init can't overwrite it, and before Attach, so the choice is in place
    // when the cells are connected.
    data.palette.selected = data.clef;
    ClefPalette::Attach(&data.palette, dialog, kClefChangeFirstCell, true);
    for (int item : {kClefChangeRegionFirst, kClefChangeToEndFirst, kClefChangeToNextFirst})
        SetDlgItemMeasureNumber(dialog, item, data.start, kClefChangeMeasureFilter);
    // Outside region mode the last measure starts out equal to the first: with start 5 and end 9
    // in "to end" mode the pair shows 5 and 5.
    SetDlgItemMeasureNumber(dialog, kClefChangeRegionLast,
                            data.rangeMode == kClefRangeRegionOnly ? data.end : data.start, 1);
    SetDlgItemShort(dialog, kClefChangeNumber, data.number);
    data.atStartOffered = SelectionBeginsAtMeasureStart();
    CheckDlgButton(dialog, kClefChangeAtMeasureStart, data.atStart ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItemIf(dialog, kClefChangeAtMeasureStart, data.atStartOffered);
    ShowWindow(GetDlgItem(dialog, kClefChangeOption), data.optionGiven ? SW_SHOW : SW_HIDE);
    CheckDlgButton(dialog, kClefChangeOption, data.optionFlag ? BST_CHECKED : BST_UNCHECKED);
    ShowPlacement(dialog, data, data.placement);
    ShowRangeMode(dialog, data, data.rangeMode);
}

// The range of the chosen mode; the item at fault, or 0.
int ReadRange(HWND dialog, ClefChangeData& data)
{
    // A fixed range is never read from the disabled fields; start and end stay as the caller gave
    // them.
    if (data.rangeFixed)
        return 0;
    int16_t first = 0;
    int16_t last = 0;
    if (data.rangeMode == kClefRangeRegionOnly) {
        const int fault = GetDlgMeasureRange(dialog, kClefChangeRegionFirst, kClefChangeRegionLast, &first, &last);
        if (fault != 0)
            return fault;
    } else {
        const int item = data.rangeMode == kClefRangeToEnd ? kClefChangeToEndFirst : kClefChangeToNextFirst;
        const int fault = GetDlgMeasureToEnd(dialog, item, &first);
        if (fault != 0)
            return fault;
        // The open-ended modes return end equal to start, so a caller must look at rangeMode to
        // learn how far the clef reaches.
        last = first;
    }
    // Stored only once the fields have been read without fault, so a failed OK leaves the earlier
    // range in place.
    data.start = first;
    data.end = last;
    return 0;
}

INT_PTR ClefChangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ClefChangeData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        InitClefChange(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kClefChangePlacement0:
    case kClefChangePlacement1:
    case kClefChangePlacement2:
        // The id's offset from the first radio is the placement, 0 to 2.
        ShowPlacement(dialog, *data, LOWORD(wParam) - kClefChangePlacement0);
        return TRUE;
    case kClefChangeRangeRegion: ShowRangeMode(dialog, *data, kClefRangeRegionOnly); return TRUE;
    case kClefChangeRangeToEnd: ShowRangeMode(dialog, *data, kClefRangeToEnd); return TRUE;
    case kClefChangeRangeToNext: ShowRangeMode(dialog, *data, kClefRangeToNextChange); return TRUE;
    // The mode has to be settled before ReadRange, which uses it to decide which measure fields to
    // read.
    case IDOK: {
        // The radios as they stand are the choice.
        for (int32_t m : {kClefRangeRegionOnly, kClefRangeToNextChange, kClefRangeToEnd})
            if (IsDlgItemChecked(dialog, RangeRadio(m)))
                data->rangeMode = m;
        for (int32_t p = 0; p < 3; ++p)
            if (IsDlgItemChecked(dialog, kClefChangePlacement0 + p))
                data->placement = p;
        // The field at fault gets the focus with its text selected, ready to be retyped, and the
        // dialog stays open.
        if (const int fault = ReadRange(dialog, *data); fault != 0) {
            FocusDlgItem(dialog, fault);
            SelectDlgItemText(dialog, fault, 0, -1);
            return TRUE;
        }
        data->clef = data->palette.selected;
        // The number counts only for placement 2, the one that enables its field; otherwise the
        // caller's number is returned unchanged.
        if (data->placement == 2)
            data->number = GetDlgItemShort(dialog, kClefChangeNumber);
        if (data->atStartOffered)
            data->atStart = IsDlgItemChecked(dialog, kClefChangeAtMeasureStart);
        if (data->optionGiven)
            data->optionFlag = IsDlgItemChecked(dialog, kClefChangeOption);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        // The palette's cells report their choice; the block keeps it.
        return FALSE;
    }
}

}  // namespace

// Returns true for OK. Every pointer but optionFlag is required, and a null one returns false
// before the dialog opens. On false the caller's values are untouched.
bool DoClefChangeDialog(HWND parent, int16_t* clef, bool rangeFixed, int16_t* start, int16_t* end, int32_t* rangeMode,
                        int32_t* placement, int16_t* number, bool* atStart, bool* optionFlag)
{
    if (!clef || !start || !end || !rangeMode || !placement || !number || !atStart)
        return false;
    ClefChangeData data;
    data.clef = std::clamp<int16_t>(*clef, 0, kClefChangeLastClef);
    data.rangeFixed = rangeFixed;
    data.start = *start;
    data.end = *end;
    // The clamp needs kClefRangeRegionOnly to be the lowest mode value and kClefRangeToEnd the
    // highest.
    data.rangeMode = std::clamp<int32_t>(*rangeMode, kClefRangeRegionOnly, kClefRangeToEnd);
    data.placement = std::clamp<int32_t>(*placement, 0, 2);
    data.number = *number;
    data.atStart = *atStart;
    data.optionGiven = optionFlag != nullptr;
    data.optionFlag = optionFlag && *optionFlag;
    // The cells show their metatool keys while the dialog is open.
    const bool keptKeys = SetShowClefMetatoolKeys(true);
    const bool ok = RunDialogBoxBool(kClefChangeDialogId, ClefChangeDialogProc, parent, &data, nullptr);
    // Restored before the result is tested, so Cancel puts the earlier setting back too.
    SetShowClefMetatoolKeys(keptKeys);
    if (!ok)
        return false;
    *clef = data.clef;
    *start = data.start;
    *end = data.end;
    *rangeMode = data.rangeMode;
    *placement = data.placement;
    *number = data.number;
    *atStart = data.atStart;
    if (optionFlag)
        *optionFlag = data.optionFlag;
    return true;
}
