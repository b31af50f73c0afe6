// Modal dialogs reduced to a yes-or-no answer, for the commands that only ask
// to go on or not.
#pragma once

#include "win32/winuser.h"

// Runs dialog `templateId` of the resource library modally over the main
// window; true when it ended with a non-zero answer other than -1 (a dialog
// that cannot be shown answers false).
bool RunDialogBoxBool(int templateId, DLGPROC dialogProc, LPARAM initParam);
// The same over the given parent window.
bool RunDialogBoxBool(int templateId, DLGPROC dialogProc, HWND parent, LPARAM initParam);
// Ends the dialog with 1 for true, 0 for false.
void EndDialogBool(HWND dialog, bool answer);
// Whether the dialog's check box is checked.
bool IsDlgItemChecked(HWND dialog, int itemId);
