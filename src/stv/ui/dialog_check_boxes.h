#pragma once

#include "win32/winuser.h"

// Whether a dialog's check box or radio button is checked; an indeterminate
// three-state box counts as not checked.
inline bool IsDlgItemChecked(HWND dialog, int item)
{
    return ::IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// Checks or unchecks a dialog's check box or radio button.
inline void SetDlgItemChecked(HWND dialog, int item, bool on)
{
    ::CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}
