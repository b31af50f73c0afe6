#include "stv/ui/spin_control.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "win32/winuser.h"

void USpinControl::Attach(HWND dialogWindow, int itemId, int32_t low, int32_t high, int32_t initial)
{
    dialog = dialogWindow;
    item = itemId;
    minimum = std::min(low, high);
    maximum = std::max(low, high);
    SetValue(initial);
}

bool USpinControl::Step(int32_t delta)
{
    const int32_t before = value;
    SetValue(NextValue(value, delta));
    return value != before;
}

int32_t USpinControl::NextValue(int32_t from, int32_t delta)
{
    return int32_t(std::clamp<int64_t>(int64_t(from) + delta, INT32_MIN, INT32_MAX));
}

void USpinControl::SetValue(int32_t newValue)
{
    value = std::clamp(newValue, minimum, maximum);
}

bool USpinControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, int32_t* newValue)
{
    if (message != WM_VSCROLL || !dialog)
        return false;
    HWND source = reinterpret_cast<HWND>(lParam);
    if (source != GetDlgItem(dialog, item))
        return false;
    int32_t next = value;
    switch (int(LOWORD(wParam))) {
    case kSpinLineUp:
        next = NextValue(value, 1);
        break;
    case kSpinLineDown:
        next = NextValue(value, -1);
        break;
    case kSpinThumbPosition:
        next = int16_t(HIWORD(wParam));
        break;
    default:
        return false;
    }
    next = std::clamp(next, minimum, maximum);
    if (next == value)
        return false;
    value = next;
    if (newValue)
        *newValue = value;
    return true;
}
