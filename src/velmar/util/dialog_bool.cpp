/*
 * Reduces Win32 modal dialogs to a bool: the 1 or 0 given to EndDialogBool becomes the answer
 * RunDialogBoxBool tests.
 */
#include "velmar/util/dialog_bool.h"

#include "velmar/util/app_globals.h"

bool RunDialogBoxBool(int templateId, DLGPROC dialogProc, LPARAM initParam)
{
    return RunDialogBoxBool(templateId, dialogProc, MainWindowHandle, initParam);
}

bool RunDialogBoxBool(int templateId, DLGPROC dialogProc, HWND parent, LPARAM initParam)
{
    // A failure gives -1 and an invalid parent window 0, so both read as no.
    const INT_PTR answer =
        DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(templateId), parent, dialogProc, initParam);
    return answer != 0 && answer != -1;
}

void EndDialogBool(HWND dialog, bool answer)
{
    EndDialog(dialog, answer ? 1 : 0);
}

bool IsDlgItemChecked(HWND dialog, int itemId)
{
    return IsDlgButtonChecked(dialog, itemId) == BST_CHECKED;
}
