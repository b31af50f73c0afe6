// The status bar prompt of a score window bar's controls: while the pointer
// rests on a button of the page bar or the measure bar, the status bar
// shows the prompt the resource library has for the button's command (the
// text of the control's id before its newline), as it does for a tool bar
// button or a menu item; a control without one, the bar between its
// controls and leaving the control bring back the idle message, which is
// the current tool's prompt. UI thread only.
#pragma once

#include "win32/wintypes.h"
#include "win32/winuser.h"

class SCBarControlPrompts {
public:
    // Follows a message the bar sees before it is dispatched: a move onto
    // another control of `dialog` (the bar's controls' window) shows that
    // control's prompt, a move over `dialog` itself or the control's
    // WM_MOUSELEAVE the idle message. Other messages change nothing.
    void Follow(const MSG& msg, HWND dialog);
    // The control whose prompt is shown, if any.
    HWND Shown() const { return m_shown; }

private:
    void Show(HWND control);

    HWND m_shown = nullptr;
};
