/*
 * Runs the dialogs that collect settings for region commands: which layers go where, the
 * transposition interval and the nudge step. The last accepted transposition stays in
 * g_transposition; it fills the dialog on opening and is what AskTranspositionOptions reports,
 * even after Cancel. An interval is a signed step count in diatonic mode, or two signed bytes in
 * chromatic mode, steps low and alteration high. InitTranspose unpacks it and the OK branch of
 * TransposeProc packs it again, so the two must change together.
 */
#include "stv/measuretools/region_command_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "stv/tools/stv_track_mouse.h"
#include "velmar/entry/layer_moves.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/eregion.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// ---- the layer mover -------------------------------------------------

struct LayerMoverData {
    // These point at the caller's variables, with four elements in each array; the procedure
    // writes them just before the dialog ends with OK.
    int16_t* layerMap = nullptr;
    uint8_t* layerChoice = nullptr;
    // On opening, nonzero preselects "move"; on OK it becomes 1 for move or 0 for copy.
    uint8_t* option = nullptr;
};

// Layer 1 to 2, 2 to 1, 3 to 4, 4 to 3 (combo items, 1-based).
constexpr int kDefaultLayerDestination[4] = {2, 1, 4, 3};

// Check boxes and combos alternate in the id sequence: layer 0 has the first id and the one after
// it, layer 1 the next two.
int LayerCheck(int layer)
{
    return kLayerMoverFirstCheck + 2 * layer;
}

int LayerCombo(int layer)
{
    return kLayerMoverFirstCheck + 1 + 2 * layer;
}

INT_PTR LayerMoverProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<LayerMoverData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        for (int layer = 0; layer < 4; ++layer) {
            const int combo = LayerCombo(layer);
            for (int item = 1; item <= 4; ++item) {
                char text[16];
                std::snprintf(text, sizeof text, "Layer %d", item);
                SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            }
            // The table holds 1-based items while the combo counts from 0, hence the minus one.
            SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, WPARAM(kDefaultLayerDestination[layer] - 1), 0);
        }
        const bool move = *data->option != 0;
        CheckDlgButton(dialog, kLayerMoverMoveRadio, move ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kLayerMoverCopyRadio, move ? BST_UNCHECKED : BST_CHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        const bool move = IsDlgButtonChecked(dialog, kLayerMoverMoveRadio) == BST_CHECKED;
        // The answers are gathered in locals first, so a refused OK leaves the caller's arrays as
        // they were.
        int16_t map[4];
        uint8_t chosen[4];
        bool any = false;
        for (int layer = 0; layer < 4; ++layer) {
            chosen[layer] = IsDlgButtonChecked(dialog, LayerCheck(layer)) == BST_CHECKED ? 1 : 0;
            // A layer that is not ticked maps to itself, and so does a ticked one whose combo has
            // no selection (CB_GETCURSEL then gives a negative value).
            map[layer] = int16_t(layer);
            if (chosen[layer]) {
                any = true;
                const LRESULT item = SendDlgItemMessageA(dialog, LayerCombo(layer), CB_GETCURSEL, 0, 0);
                if (item >= 0 && item < 4)
                    map[layer] = int16_t(item);
            }
        }
        if (!any) {
            // Returning without EndDialogBool keeps the dialog open, so the user can tick a layer
            // or cancel.
            StvMessageBox(dialog, MB_OK, kNoLayerChosenMessage);
            return TRUE;
        }
        EREGION region;
        GetCurERegion(&region, false);
        // The question comes up when the region is not empty and the call returns nonzero. Cancel
        // there goes back to the open dialog, not out of it.
        if (!region.IsVelmarRegionEmpty() && MoveLayersInRegion(region, map, chosen, true, move) != 0 &&
            StvMessageBox(dialog, MB_OKCANCEL | MB_ICONQUESTION, kLayerMoveConflictMessage) == IDCANCEL)
            return TRUE;
        for (int layer = 0; layer < 4; ++layer) {
            data->layerMap[layer] = map[layer];
            data->layerChoice[layer] = chosen[layer];
        }
        *data->option = move ? 1 : 0;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the transposition interval ---------------------------------------

struct ChromaticInterval {
    // Steps count from 0 for a unison; the alteration is the change added to that step. The combo
    // shows the steps 1-based, so {1, -1} reads "2 -1".
    int16_t steps;
    int16_t alteration;
};
// Ids 1 to 26 in order.
constexpr ChromaticInterval kChromaticIntervals[] = {
    {0, 0},  {0, 1},  {1, -2}, {1, -1}, {1, 0},  {1, 1},  {2, -2}, {2, -1}, {2, 0},
    {2, 1},  {3, -1}, {3, 0},  {3, 1},  {4, -1}, {4, 0},  {4, 1},  {5, -2}, {5, -1},
    {5, 0},  {5, 1},  {6, -2}, {6, -1}, {6, 0},  {6, 1},  {7, -1}, {7, 0},
};
// kChromaticOtherItem must be one past this count: InitTranspose reads the table for each id below
// it.
constexpr int32_t kChromaticIntervalCount = int32_t(sizeof kChromaticIntervals / sizeof kChromaticIntervals[0]);
constexpr int32_t kDiatonicItemCount = 9;

// The meaning of `interval` depends on `diatonicMode`, so the two have to be set together.
struct RememberedTransposition {
    bool diatonicMode = true;
    int16_t interval = 0;
    uint8_t flag = 0;
};
RememberedTransposition g_transposition;

// The dialog's working copy. While it is open, `direction` carries the sign taken from the
// remembered interval, and OK multiplies it back in. Whole octaves are split off on opening, no
// item changes them, and OK adds them again.
struct TransposeData {
    bool diatonicMode = true;
    int16_t interval = 0;
    int16_t step = 0;
    int16_t alteration = 0;
    int16_t direction = 1;
    uint8_t flag = 0;
    bool flagAvailable = false;
    int16_t octaves = 0;
};

// A step count split into a step within the octave and octaves; exactly
// one octave shows as step 7.
void SplitOctaves(int16_t value, int16_t* step, int16_t* octaves)
{
    // Without this case 7 would become step 0 and one octave, and show as a unison. Other values
    // split plainly: 9 gives step 2 and one octave, 14 gives step 0 and two. The value must not be
    // negative; callers take the sign off first.
    if (value == 7) {
        *step = 7;
        *octaves = 0;
        return;
    }
    *step = int16_t(value % 7);
    *octaves = int16_t(value / 7);
}

int DiatonicItemOfStep(int16_t step)
{
    // Step 0 is item 1 and step 7 is item 8; anything larger shares the last item, 9.
    return step > 7 ? 9 : step + 1;
}

void SelectComboItem(HWND dialog, int combo, int32_t item)
{
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, WPARAM(item - 1), 0);
}

// Both modes work on the same `step`, so switching the radio keeps it and selects the matching
// entry in the other combo. A step and alteration not in the table select "Other...".
void ShowMode(HWND dialog, const TransposeData& data)
{
    CheckDlgButton(dialog, kTransposeDiatonicRadio, data.diatonicMode ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kTransposeChromaticRadio, data.diatonicMode ? BST_UNCHECKED : BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, kTransposeDiatonicCombo), data.diatonicMode ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kTransposeChromaticCombo), data.diatonicMode ? FALSE : TRUE);
    if (data.diatonicMode)
        SelectComboItem(dialog, kTransposeDiatonicCombo, DiatonicItemOfStep(data.step));
    else
        SelectComboItem(dialog, kTransposeChromaticCombo, ChromaticIntervalId(data.step, data.alteration));
}

void ShowDirection(HWND dialog, const TransposeData& data)
{
    CheckDlgButton(dialog, kTransposeUpRadio, data.direction > 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kTransposeDownRadio, data.direction > 0 ? BST_UNCHECKED : BST_CHECKED);
}

void InitTranspose(HWND dialog, TransposeData& data)
{
    for (int32_t id = 1; id <= kChromaticOtherItem; ++id) {
        char text[24];
        if (id == kChromaticOtherItem)
            std::snprintf(text, sizeof text, "Other...");
        else
            std::snprintf(text, sizeof text, "%d %+d", kChromaticIntervals[id - 1].steps + 1,
                          kChromaticIntervals[id - 1].alteration);
        SendDlgItemMessageA(dialog, kTransposeChromaticCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    for (int32_t item = 1; item <= kDiatonicItemCount; ++item) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", item);
        SendDlgItemMessageA(dialog, kTransposeDiatonicCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    data.direction = 1;
    data.alteration = 0;
    if (data.diatonicMode) {
        int16_t value = data.interval;
        if (value < 0) {
            data.direction = -1;
            value = int16_t(-value);
        }
        SplitOctaves(value, &data.step, &data.octaves);
    } else {
        // Each byte is widened through int8_t to keep its sign. For example 0x01F7 has low byte -9
        // and high byte 1; the negative low byte means down, both signs flip, and the dialog shows
        // step 2 with alteration -1, keeping one octave aside.
        int16_t low = int16_t(int8_t(data.interval & 0xFF));
        int16_t high = int16_t(int8_t((data.interval >> 8) & 0xFF));
        if (low < 0) {
            low = int16_t(-low);
            high = int16_t(-high);
            data.direction = -1;
        }
        data.alteration = high;
        SplitOctaves(low, &data.step, &data.octaves);
    }
    ShowMode(dialog, data);
    // Without a flag from the caller the check box is disabled, and OK does not read it.
    if (data.flagAvailable)
        CheckDlgButton(dialog, kTransposeOptionCheck, data.flag ? BST_CHECKED : BST_UNCHECKED);
    else
        EnableWindow(GetDlgItem(dialog, kTransposeOptionCheck), FALSE);
    ShowDirection(dialog, data);
}

struct OtherIntervalData {
    int16_t* steps = nullptr;
    int16_t* alteration = nullptr;
};

INT_PTR OtherIntervalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<OtherIntervalData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // The interval as a signed 1-based number: a unison is 1, a second
        // down -2.
        const int steps = *data->steps;
        SetDlgItemInt(dialog, kOtherIntervalField, UINT(steps >= 0 ? steps + 1 : steps - 1), TRUE);
        // A null alteration means the caller wants steps alone: its label and field are disabled
        // here and not read on OK.
        if (data->alteration) {
            SetDlgItemInt(dialog, kOtherAlterationField, UINT(int(*data->alteration)), TRUE);
        } else {
            EnableWindow(GetDlgItem(dialog, kOtherAlterationLabel), FALSE);
            EnableWindow(GetDlgItem(dialog, kOtherAlterationField), FALSE);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        BOOL ok = FALSE;
        // Turns the 1-based number back into steps: 5 gives 4 and -3 gives -2.
        const int number = int(GetDlgItemInt(dialog, kOtherIntervalField, &ok, TRUE));
        *data->steps = int16_t(number >= 0 ? number - 1 : number + 1);
        if (data->alteration)
            *data->alteration = int16_t(int(GetDlgItemInt(dialog, kOtherAlterationField, &ok, TRUE)));
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR TransposeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<TransposeData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        InitTranspose(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case kTransposeUpRadio:
    case kTransposeDownRadio:
        // Only the sign is kept here; step and alteration stay unsigned by direction until OK.
        data->direction = item == kTransposeUpRadio ? 1 : -1;
        ShowDirection(dialog, *data);
        return TRUE;
    case kTransposeDiatonicRadio:
    case kTransposeChromaticRadio:
        data->diatonicMode = item == kTransposeDiatonicRadio;
        ShowMode(dialog, *data);
        return TRUE;
    case kTransposeDiatonicCombo:
    case kTransposeChromaticCombo: {
        // Combos send other notifications through WM_COMMAND as well; just a changed selection
        // matters here.
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return FALSE;
        // CB_GETCURSEL gives -1 without a selection, which becomes 0 and is ignored below.
        const int32_t chosen = int32_t(SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0)) + 1;
        if (chosen < 1)
            return TRUE;
        if (data->diatonicMode) {
            data->step = int16_t(chosen - 1);
        } else if (chosen != kChromaticOtherItem) {
            data->step = ChromaticIntervalFromId(chosen, &data->alteration);
        } else if (OtherIntervalDialog(dialog, &data->step, &data->alteration)) {
            // Typed values that match a table entry move the combo from "Other..." to it: 3 with
            // alteration 0 means 2 steps, which is id 9. CB_SETCURSEL sends no CBN_SELCHANGE, so
            // this does not run the branch again.
            SelectComboItem(dialog, kTransposeChromaticCombo, ChromaticIntervalId(data->step, data->alteration));
        }
        return TRUE;
    }
    case IDOK: {
        // Step 2, one octave, alteration -1 and down give value -9 and alteration 1, packed as
        // 0x01F7. The mask keeps the sign bits of a negative value out of the alteration byte, so
        // the steps have to fit a signed byte in chromatic mode.
        const int16_t value = int16_t((data->step + 7 * data->octaves) * data->direction);
        data->alteration = int16_t(data->alteration * data->direction);
        data->diatonicMode = IsDlgButtonChecked(dialog, kTransposeDiatonicRadio) == BST_CHECKED;
        data->interval = data->diatonicMode ? value : int16_t((data->alteration << 8) | (value & 0xFF));
        if (data->flagAvailable)
            data->flag = IsDlgButtonChecked(dialog, kTransposeOptionCheck) == BST_CHECKED ? 1 : 0;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the nudge options -------------------------------------------------

int32_t g_nudgeStep64 = 64 * 24;  // a quarter of a space

// A unit outside the known range falls back to inches. The field is both filled and read through
// this function, so a number is read in the unit it was shown in as long as the setting stays the
// same.
int32_t NudgeUnit()
{
    const int32_t unit = GetMeasurementUnit();
    return unit < kUnitVvpu || unit > kUnitSpaces ? kUnitInches : unit;
}

INT_PTR NudgeOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, kNudgeInvertCheck, GetInvertShiftConstraint() ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemMeasurementFixed(dialog, kNudgeStepField, GetNudgeStep(), NudgeUnit());
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Both settings are written on OK alone; Cancel changes neither.
        SetNudgeStep(GetDlgItemMeasurementFixed(dialog, kNudgeStepField, NudgeUnit()));
        SetInvertShiftConstraint(IsDlgButtonChecked(dialog, kNudgeInvertCheck) == BST_CHECKED);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool AskRegionTransformValues(HWND window, int16_t layerMap[4], uint8_t layerChoice[4], uint8_t* option)
{
    // All three are required, since the procedure reads and writes them unchecked. `option` must
    // hold a value beforehand, as it picks the radio shown first.
    if (!layerMap || !layerChoice || !option)
        return false;
    LayerMoverData data{layerMap, layerChoice, option};
    (void)window;  // the layer mover opens without an owner
    return RunDialogBoxBool(kLayerMoverDialog, LayerMoverProc, nullptr, &data, nullptr);
}

// Inverse of ChromaticIntervalFromId for the pairs in the table: {1, 0} gives 5. Any other pair,
// negative steps included, gives kChromaticOtherItem.
int32_t ChromaticIntervalId(int16_t steps, int16_t alteration)
{
    for (int32_t i = 0; i < kChromaticIntervalCount; ++i)
        if (kChromaticIntervals[i].steps == steps && kChromaticIntervals[i].alteration == alteration)
            return i + 1;
    return kChromaticOtherItem;
}

int16_t ChromaticIntervalFromId(int32_t id, int16_t* alteration)
{
    // An id outside the table, the "Other..." item included, gives a unison without alteration.
    if (id < 1 || id > kChromaticIntervalCount) {
        if (alteration)
            *alteration = 0;
        return 0;
    }
    if (alteration)
        *alteration = kChromaticIntervals[id - 1].alteration;
    return kChromaticIntervals[id - 1].steps;
}

bool OtherIntervalDialog(HWND parent, int16_t* steps, int16_t* alteration)
{
    if (!steps)
        return false;
    // The procedure writes straight through these pointers on OK; after Cancel they hold their old
    // values.
    OtherIntervalData data{steps, alteration};
    return RunDialogBoxBool(kOtherIntervalDialog, OtherIntervalProc, parent, &data, nullptr);
}

// `interval` must already be in the form of the mode given: a signed step count, or the packed
// bytes for chromatic. The next dialog opens with it.
void SetRememberedTransposition(bool diatonicMode, int16_t interval, uint8_t flag)
{
    g_transposition.diatonicMode = diatonicMode;
    g_transposition.interval = interval;
    g_transposition.flag = flag;
}

uint8_t GetRememberedTranspositionFlag()
{
    return g_transposition.flag;
}

bool AskTranspositionOptions(HWND window, int16_t* diatonic, int16_t* chromatic, uint8_t* flag)
{
    TransposeData data;
    data.diatonicMode = g_transposition.diatonicMode;
    data.interval = g_transposition.interval;
    // A caller that passes no flag gets the check box disabled, and the remembered flag survives
    // for the next one that does.
    data.flag = flag ? g_transposition.flag : 0;
    data.flagAvailable = flag != nullptr;
    const bool ok = RunDialogBoxBool(kTranspositionDialog, TransposeProc, window, &data, nullptr);
    if (ok) {
        g_transposition.diatonicMode = data.diatonicMode;
        g_transposition.interval = data.interval;
        if (flag)
            g_transposition.flag = data.flag;
    }
    // The results come from the remembered state, so they are filled after Cancel too, and the
    // return value alone tells whether the user agreed. The mode not in use reports 0: a chromatic
    // 0x01F7 gives diatonic 0 and chromatic 0x01F7.
    if (diatonic)
        *diatonic = g_transposition.diatonicMode ? g_transposition.interval : 0;
    if (chromatic)
        *chromatic = g_transposition.diatonicMode ? 0 : g_transposition.interval;
    if (flag)
        *flag = g_transposition.flag;
    return ok;
}

// The step is in 64ths, so the starting value 1536 stands for 24 whole units.
int32_t GetNudgeStep()
{
    return g_nudgeStep64;
}

// Stores the number as given, with no range check.
void SetNudgeStep(int32_t step64)
{
    g_nudgeStep64 = step64;
}

// The state is kept by the mouse tracking code, not here; the setter below passes it on to the
// same place.
bool GetInvertShiftConstraint()
{
    return IsTrackConstraintInverted();
}

void SetInvertShiftConstraint(bool inverted)
{
    SetTrackConstraintInverted(inverted);
}

bool RunNudgeOptionsDialog(HWND owner)
{
    return RunDialogBoxBool(kNudgeOptionsDialog, NudgeOptionsProc, owner, nullptr, nullptr);
}
