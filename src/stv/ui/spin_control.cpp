/*
 * Keeps a bounded number in step with an up-down control. A move arrives in two parts:
 * UDN_DELTAPOS is only judged against the range, and the later WM_VSCROLL with the new position
 * changes the value. That change runs through Step, ComputeValue and SetValue, so an override of
 * ComputeValue affects it.
 */
#include "stv/ui/spin_control.h"

#include <cstdint>

#include "win32/commctrl.h"
#include "win32/winuser.h"

void USpinControl::Attach(HWND dialogWindow, int item, int32_t low, int32_t high, int32_t initial, void* owner)
{
    dialog = dialogWindow;
    itemId = item;
    minimum = low;
    maximum = high;
    value = initial;
    context = owner;
    // The fields are already set, so without a dialog the binding still works as a plain bounded
    // value.
    if (!dialog)
        return;
    ::SendDlgItemMessageA(dialog, itemId, UDM_SETRANGE, 0, MAKELPARAM(WORD(maximum), WORD(minimum)));
    ::SendDlgItemMessageA(dialog, itemId, UDM_SETPOS, 0, MAKELPARAM(WORD(value), 0));
}

bool USpinControl::Step(int32_t delta)
{
    return SetValue(ComputeValue(value, int16_t(delta)));
}

int32_t USpinControl::ComputeValue(int32_t current, int32_t delta)
{
    // The sum is formed in 64 bits, so the addition itself cannot overflow.
    return int32_t(int64_t(current) + int16_t(delta));
}

bool USpinControl::SetValue(int32_t newValue)
{
    const int32_t held = newValue < maximum ? newValue : maximum;
    // With range 0 to 10, 15 becomes 10 and -3 becomes 0. With a reversed range of 10 to 0, 5 is
    // first held to 0 and then raised to 10.
    const int32_t stored = minimum >= held ? minimum : held;
    const bool changed = stored != value;
    value = stored;
    if (dialog)
        ::SendDlgItemMessageA(dialog, itemId, UDM_SETPOS, 0, MAKELPARAM(WORD(value), 0));
    return changed;
}

int USpinControl::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!dialog || window != dialog)
        return kSpinNotMine;
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->code != UDN_DELTAPOS || header->idFrom != UINT_PTR(itemId))
            return kSpinNotMine;
        const auto* notice = reinterpret_cast<const NMUPDOWN*>(lParam);
        // With a maximum of 10, position 10 and delta 1 give 11, so the answer is kSpinConsumed.
        const int64_t next = int64_t(notice->iPos) + notice->iDelta;
        return next < minimum || next > maximum ? kSpinConsumed : kSpinWillMove;
    }
    if (message == WM_VSCROLL) {
        HWND source = reinterpret_cast<HWND>(lParam);
        if (!source || ::GetDlgCtrlID(source) != itemId)
            return kSpinNotMine;
        if (int(LOWORD(wParam)) != kSpinThumbPosition)
            return kSpinConsumed;
        const int32_t position = int16_t(HIWORD(wParam));
        // The reported position is turned back into a step: 8 against a stored 5 is a step of 3.
        if (!Step(position - value))
            return kSpinConsumed;
        ::SendDlgItemMessageA(dialog, itemId, UDM_SETPOS, 0, MAKELPARAM(WORD(value), 0));
        return kSpinValueMoved;
    }
    return kSpinNotMine;
}
