/*
 * Resizes a dialog to end at a marker item and swaps its two buttons, whose visibility is the only
 * record of the current form.
 */
#include "stv/ui/dialog_expand.h"

#include "win32/winuser.h"

namespace {

// The bottom of an item in the dialog's client coordinates; false without it.
bool DialogExpandItemBottom(HWND dialog, int item, LONG* bottom)
{
    HWND marker = GetDlgItem(dialog, item);
    if (!marker)
        return false;
    RECT rect{};
    GetWindowRect(marker, &rect);
    POINT corner{rect.left, rect.bottom};
    ScreenToClient(dialog, &corner);
    *bottom = corner.y;
    return true;
}

}  // namespace

void SetDialogExpandState(HWND dialog, int button, bool focus)
{
    if (!dialog || (button != kDialogExpandButton && button != kDialogShrinkButton))
        return;
    const int marker = button == kDialogExpandButton ? kDialogLongSizeMarker : kDialogShortSizeMarker;
    LONG bottom = 0;
    if (DialogExpandItemBottom(dialog, marker, &bottom)) {
        RECT window{};
        RECT client{};
        GetWindowRect(dialog, &window);
        GetClientRect(dialog, &client);
        // The frame is title bar and borders: a window 400 high with a client area of 370 gives
        // 30, so a marker bottom at 250 makes the window 280 high.
        const LONG frame = (window.bottom - window.top) - (client.bottom - client.top);
        MoveWindow(dialog, window.left, window.top, window.right - window.left, bottom + frame, TRUE);
    }
    // The buttons are swapped even when no marker was found.
    const int other = button == kDialogExpandButton ? kDialogShrinkButton : kDialogExpandButton;
    if (HWND pressed = GetDlgItem(dialog, button))
        ShowWindow(pressed, SW_HIDE);
    if (HWND next = GetDlgItem(dialog, other)) {
        ShowWindow(next, SW_SHOW);
        if (focus)
            SetFocus(next);
    }
}

bool IsDialogExpanded(HWND dialog)
{
    // IsWindowVisible also looks at the parents, so the result is false while the dialog itself is
    // hidden.
    HWND shrink = GetDlgItem(dialog, kDialogShrinkButton);
    return shrink && IsWindowVisible(shrink);
}
