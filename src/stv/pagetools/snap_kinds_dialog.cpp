/*
 * Runs the two snap-kind dialogs through one shared dialog procedure; they differ only in the
 * dialog resource. The procedure works on a copy of the caller's array, fills the check boxes from
 * it and writes them back on OK, and the copy reaches the caller only when the dialog ends with
 * true. One table pairs check boxes with kinds and drives the loading, the reading, the check-all
 * and check-none buttons and the lookup.
 */
#include "stv/pagetools/snap_kinds_dialog.h"

#include <array>
#include <cstring>

#include "velmar/dialogs/dialog_bool.h"
#include "velmar/view/grid_and_guides.h"
#include "win32/winuser.h"

namespace {

// (check box, kind) for every kind that can snap.
constexpr std::array<std::array<int, 2>, 13> kBoxes = {{{10, 1},
                                                        {11, 2},
                                                        {12, 3},
                                                        {13, 4},
                                                        {14, 5},
                                                        {15, 7},
                                                        {16, 8},
                                                        {17, 9},
                                                        {18, 10},
                                                        {20, 12},
                                                        {21, 13},
                                                        {22, 14},
                                                        {23, 15}}};

bool RunSnapKinds(int32_t dialogId, HWND parent, int16_t* kinds, int32_t count)
{
    // The count must match exactly, because the copy below takes the full array whatever the
    // caller passed.
    if (!kinds || count != kSnapKindCount)
        return false;
    int16_t copy[kSnapKindCount];
    std::memcpy(copy, kinds, sizeof copy);
    const bool ok = RunDialogBoxBool(dialogId, SnapKindsDialogProc, parent, copy, nullptr);
    if (ok)
        std::memcpy(kinds, copy, sizeof copy);
    return ok;
}

}  // namespace

int SnapKindCheckBox(int32_t kind)
{
    // Box and kind numbers do not run in parallel, so the table is searched: kind 5 gives box 14,
    // kind 7 gives 15 and kind 12 gives 20.
    for (const auto& box : kBoxes)
        if (box[1] == kind)
            return box[0];
    return 0;
}

bool RunGridSnapKindsDialog(HWND parent, int16_t* kinds, int32_t count)
{
    return RunSnapKinds(kGridSnapKindsDialog, parent, kinds, count);
}

bool RunGuideSnapKindsDialog(HWND parent, int16_t* kinds, int32_t count)
{
    return RunSnapKinds(kGuideSnapKindsDialog, parent, kinds, count);
}

INT_PTR SnapKindsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* kinds = static_cast<int16_t*>(userData);
    if (!kinds)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // Any nonzero entry shows as checked, while OK stores exactly 1 or 0. Entries of kinds
        // outside the table are never written and keep their values.
        for (const auto& box : kBoxes)
            CheckDlgButton(dialog, box[0], kinds[box[1]] != 0 ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        for (const auto& box : kBoxes)
            kinds[box[1]] = IsDlgButtonChecked(dialog, box[0]) == BST_CHECKED ? 1 : 0;
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kSnapKindsCheckAll:
    case kSnapKindsCheckNone:
        // Changes the boxes only; the array waits for OK, so Cancel still discards a check-all.
        for (const auto& box : kBoxes)
            CheckDlgButton(dialog, box[0], LOWORD(wParam) == kSnapKindsCheckAll ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    default:
        return FALSE;
    }
}
