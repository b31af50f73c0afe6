/*
 * Puts up small modal prompts and turns the one number each answers into the caller's value. A Run
 * function hands RunDialogBox a dialog procedure and, where a start value is shown, a pointer to a
 * local; the procedure ends the dialog with an int that comes back as the call's result. Cancel
 * has no code of its own: the procedure answers with the current choice, 0 or the start count.
 * Scaling back to an amount happens after the dialog has closed, in 64 bits.
 */
#include "stv/pagetools/value_prompts.h"

#include <algorithm>

#include "stv/midifile/capto_last_tempo.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

enum : int {
    kChoiceSecond = 10,  // choice 2
    kChoiceFirst = 11,   // choice 1
    kChoiceThird = 12,   // choice 3
    kChoiceNone = 13,    // choice 0, and any value outside 1..3
    // Shares 10 with kChoiceSecond: this is the edit field of the two number dialogs, the other a
    // radio button of the four-way one.
    kValueEdit = 10,
};

int ChoiceToRadio(int32_t choice)
{
    switch (choice) {
    case 1: return kChoiceFirst;
    case 2: return kChoiceSecond;
    case 3: return kChoiceThird;
    default: return kChoiceNone;
    }
}

int32_t RadioToChoice(int radio, int32_t current)
{
    switch (radio) {
    case kChoiceSecond: return 2;
    case kChoiceFirst: return 1;
    case kChoiceThird: return 3;
    case kChoiceNone: return 0;
    // With no button checked GetCheckedRadioButton gives 0, which ends here and keeps the current
    // choice.
    default: return current;
    }
}

INT_PTR FourWayChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    // Read before the message is looked at, so the pointer must be valid for every message, not
    // just WM_INITDIALOG.
    const int32_t current = *static_cast<int32_t*>(userData);
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, ChoiceToRadio(current), BST_CHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        // The group starts at 13 in window order and ends at 12.
        EndDialogResult(dialog, RadioToChoice(GetCheckedRadioButton(dialog, kChoiceNone, kChoiceThird), current));
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogResult(dialog, current);
        return TRUE;
    }
    return FALSE;
}

INT_PTR PermilleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        SetDlgItemUShort(dialog, kValueEdit, uint16_t(kPermilleInitialFactor));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        // A typed 1500 answers 1000, so the prompt can shrink a value but not enlarge it.
        EndDialogResult(dialog, std::min<int>(GetDlgItemUShort(dialog, kValueEdit), kPermilleMaxFactor));
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogResult(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR UnitCountProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    const uint16_t count = *static_cast<uint16_t*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemUShort(dialog, kValueEdit, count);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        EndDialogResult(dialog, GetDlgItemUShort(dialog, kValueEdit));
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogResult(dialog, count);
        return TRUE;
    }
    return FALSE;
}

int32_t ClampToInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t RunFourWayChoiceDialog(HWND owner, int32_t current)
{
    return RunDialogBox(kFourWayChoiceDialogId, FourWayChoiceProc, owner, &current, nullptr);
}

int32_t RunPermilleDialog(HWND owner, int32_t value)
{
    // 480 with 250 typed gives 480 * 250 / 1000 = 120; the 0 of a Cancel makes the product 0.
    const int32_t factor = RunDialogBox(kPermilleDialogId, PermilleProc, owner, nullptr, nullptr);
    // The factor is at most 1000, so the quotient fits again.
    return int32_t(int64_t(value) * factor / kPermilleMaxFactor);
}

int32_t RunUnitCountDialog(HWND owner, int32_t value, int32_t unit)
{
    // Also keeps the division below from meeting a zero unit.
    if (unit < 1)
        return value;
    // 1000 in units of 300 starts at 3, so a Cancel returns 900, not 1000.
    uint16_t count = uint16_t(value / unit);
    const int32_t chosen = RunDialogBox(kUnitCountDialogId, UnitCountProc, owner, &count, nullptr);
    // 50000 units of 100000 are 5,000,000,000, which the clamp brings down to 2,147,483,647.
    return ClampToInt32(int64_t(unit) * uint16_t(chosen));
}

int32_t RemainingAmount(int32_t total, int32_t used)
{
    // Tested before the unlimited case, so a used amount equal to the unlimited total leaves 0.
    if (used >= total)
        return 0;
    if (total == kUnlimitedAmount)
        return kUnlimitedAmount;
    return ClampToInt32(int64_t(total) - int64_t(used));
}

int32_t OpenLastTempoDialog(HWND owner)
{
    return RunCaptoLastTempoDialog(owner);
}
