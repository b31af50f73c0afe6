/*
 * Chooses zoom percentages, either by stepping along a fixed ladder or by asking for a number in a
 * dialog. Stepping works from values between the rungs as well, and the dialog hands its answer
 * back through a pointer to the caller's variable.
 */
#include "stv/shell/zoom_steps.h"

#include <algorithm>
#include <array>

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// Must stay in ascending order, because both step functions search it by halving.
constexpr std::array<int16_t, 16> kZoomLadder = {10,  25,  50,  75,  100, 125, 150, 200,
                                                 300, 400, 500, 600, 700, 800, 900, 1000};
constexpr int kCustomZoomMaximumCharacters = 4;

INT_PTR CustomZoomDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* percent = static_cast<int16_t*>(userData);
    if (message == WM_INITDIALOG) {
        SendDlgItemMessageA(dialog, kCustomZoomPercentItem, EM_LIMITTEXT, kCustomZoomMaximumCharacters, 0);
        SetDlgItemShort(dialog, kCustomZoomPercentItem, *percent);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        // Read unsigned, kept signed: a minus sign reads as no number.
        const int16_t typed = int16_t(GetDlgItemUShort(dialog, kCustomZoomPercentItem));
        *percent = std::clamp(typed, kCustomZoomLowest, kCustomZoomHighest);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    // The caller's value is left unwritten.
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Finds the first rung strictly above: 100 and 110 both give 125. From 1000 up the value is
// returned unchanged.
int16_t NextZoomStep(int16_t percent)
{
    if (percent >= kZoomLadder.back())
        return percent;
    const auto* step = std::upper_bound(kZoomLadder.begin(), kZoomLadder.end(), percent);
    return step != kZoomLadder.end() ? *step : percent;
}

// Finds the first rung not below the value and takes the one before it: 110 gives 100, and 100
// gives 75. At 10 or less the value stays.
int16_t PreviousZoomStep(int16_t percent)
{
    if (percent <= kZoomLadder.front())
        return percent;
    const auto* step = std::lower_bound(kZoomLadder.begin(), kZoomLadder.end(), percent);
    return step != kZoomLadder.begin() ? *(step - 1) : percent;
}

int16_t DoCustomZoomDialog(HWND parent, int16_t percent)
{
    int16_t answer = percent;
    if (!RunDialogBoxBool(kCustomZoomDialog, CustomZoomDialogProc, parent, &answer, nullptr))
        return percent;
    return answer;
}
