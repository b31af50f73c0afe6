/*
 * Runs a modal dialog on a copy of the caller's clef change request. The dialog procedure fills
 * the controls from that copy at WM_INITDIALOG and reads them back on IDOK; the caller's request
 * is overwritten only after OK. While the dialog is open, the chosen clef is kept in the palette
 * block and the other settings in the controls.
 */
#include "stv/dialogs/change_clef_dialog.h"

#include <algorithm>

#include "stv/markingtools/clef_palette.h"
#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "win32/winuser.h"

namespace {

constexpr int16_t kChangeClefModes = 3;
constexpr int16_t kChangeClefShowModes = 3;

struct ChangeClefDialogData {
    ClefChangeRequest request;
    ClefPaletteBlock palette;
};

// Relies on the group's buttons having consecutive ids from first on. If none is checked the
// answer is 0, the same as for the first button.
int16_t CheckedOffset(HWND dialog, int first, int16_t count)
{
    for (int16_t i = 0; i < count; ++i)
        if (IsDlgItemChecked(dialog, first + i))
            return i;
    return 0;
}

// A chosen value outside 0..count-1 would leave the whole group unchecked, so callers clamp it
// first.
void CheckOneOf(HWND dialog, int first, int16_t count, int16_t chosen)
{
    for (int16_t i = 0; i < count; ++i)
        CheckDlgButton(dialog, first + i, i == chosen ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR ChangeClefDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ChangeClefDialogData*>(userData);
    // Everything below works through the data block, so a message without one is left unhandled.
    if (!data)
        return FALSE;
    ClefChangeRequest& request = data->request;
    if (message == WM_INITDIALOG) {
        ClefPalette::Init(&data->palette);
        // A negative clef selects cell 0 and one past the end selects the last cell.
        data->palette.selected =
            request.clef < 0 ? int16_t(0) : std::min<int16_t>(request.clef, int16_t(kClefPaletteCells - 1));
        ClefPalette::Attach(&data->palette, dialog, kChangeClefFirstCell, true);
        SetDlgItemShort(dialog, kChangeClefFirstMeasure, request.firstMeasure);
        SetDlgItemShort(dialog, kChangeClefLastMeasure, request.lastMeasure);
        CheckDlgButton(dialog, kChangeClefMidMeasure, request.midMeasure ? BST_CHECKED : BST_UNCHECKED);
        // Out-of-range modes still check a button: with three modes, 7 becomes 2 and -1 becomes 0.
        CheckOneOf(dialog, kChangeClefModeRegion, kChangeClefModes,
                   std::clamp<int16_t>(request.mode, 0, kChangeClefModes - 1));
        CheckOneOf(dialog, kChangeClefShowChanged, kChangeClefShowModes,
                   std::clamp<int16_t>(request.showMode, 0, kChangeClefShowModes - 1));
        SetDlgItemShort(dialog, kChangeClefSize, request.percent);
        CheckDlgButton(dialog, kChangeClefOption, request.optionFlag ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        request.clef = data->palette.selected;
        // The first measure is corrected before it serves as the lower bound of the last: entries
        // 0 and -2 give 1 and 1, entries 8 and 5 give 8 and 8.
        request.firstMeasure = std::max<int16_t>(1, GetDlgItemShort(dialog, kChangeClefFirstMeasure));
        request.lastMeasure =
            std::max<int16_t>(request.firstMeasure, GetDlgItemShort(dialog, kChangeClefLastMeasure));
        request.midMeasure = IsDlgItemChecked(dialog, kChangeClefMidMeasure);
        request.mode = CheckedOffset(dialog, kChangeClefModeRegion, kChangeClefModes);
        request.showMode = CheckedOffset(dialog, kChangeClefShowChanged, kChangeClefShowModes);
        request.percent = ClefSizeFromDialog(GetDlgItemShort(dialog, kChangeClefSize));
        request.optionFlag = IsDlgItemChecked(dialog, kChangeClefOption);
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

bool RunChangeClefDialog(HWND parent, ClefChangeRequest& request)
{
    ChangeClefDialogData data;
    data.request = request;
    // The earlier key setting is put back after OK and Cancel alike.
    const bool keptKeys = SetShowClefMetatoolKeys(true);
    const bool ok = RunDialogBoxBool(kChangeClefDialogId, ChangeClefDialogProc, parent, &data, nullptr);
    SetShowClefMetatoolKeys(keptKeys);
    if (ok)
        request = data.request;
    return ok;
}
