/*
 * Runs a modeless dialog that a long pass on the same thread keeps alive by polling. The dialog
 * carries a pointer to the caller's command cell; the dialog procedure writes button ids into it,
 * and the poll pumps waiting messages before reading it. The setters only fill or hide items, so
 * between polls the window takes no clicks.
 */
#include "velmar/datacheck/data_check_progress.h"

#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

INT_PTR CALLBACK DataCheckProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The cell pointer arrives as the creation parameter and is kept in the dialog's user
        // slot. The procedure writes through it later, so the cell must outlive the dialog.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        if (auto* cell = reinterpret_cast<int32_t*>(GetWindowLongPtrA(dialog, DWLP_USER)))
            *cell = int32_t(LOWORD(wParam));
        return TRUE;
    // Closing only records IDCANCEL. The window stays until DestroyDataCheckProgressDialog is
    // called, so the handle a running pass holds remains valid.
    case WM_CLOSE:
        // The close box stops the run like a button does.
        if (auto* cell = reinterpret_cast<int32_t*>(GetWindowLongPtrA(dialog, DWLP_USER)))
            *cell = IDCANCEL;
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

HWND CreateDataCheckProgressDialog(HWND owner, int32_t* commandCell)
{
    if (!owner)
        owner = MainWindowHandle;
    HWND dialog = CreateDialogParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kDataCheckProgressDialog), owner,
                                     DataCheckProgressProc, reinterpret_cast<LPARAM>(commandCell));
    if (dialog)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

void DestroyDataCheckProgressDialog(HWND dialog)
{
    if (dialog)
        DestroyWindow(dialog);
}

void SetDataCheckStatus(HWND dialog, int stringId)
{
    char text[256] = "";
    LoadResString(stringId, text, int(sizeof text));
    SetDlgItemTextA(dialog, kDataCheckStatusItem, text);
}

void SetDataCheckTotal(HWND dialog, int32_t n)
{
    if (n >= 0) {
        ShowWindow(GetDlgItem(dialog, kDataCheckOfItem), SW_SHOW);
        SetDlgItemInt(dialog, kDataCheckTotalItem, UINT(n), FALSE);
    } else {
        ShowWindow(GetDlgItem(dialog, kDataCheckOfItem), SW_HIDE);
        SetDlgItemTextA(dialog, kDataCheckTotalItem, "");
    }
}

void SetDataCheckCount(HWND dialog, int32_t n)
{
    if (n >= 0)
        SetDlgItemInt(dialog, kDataCheckCountItem, UINT(n), FALSE);
    else
        SetDlgItemTextA(dialog, kDataCheckCountItem, "");
}

void SetDataCheckStep(HWND dialog, int32_t n)
{
    if (n > 0) {
        SetDlgItemInt(dialog, kDataCheckStepItem, UINT(n), FALSE);
        ShowWindow(GetDlgItem(dialog, kDataCheckStepLabelItem), SW_SHOW);
    } else {
        SetDlgItemTextA(dialog, kDataCheckStepItem, "");
        ShowWindow(GetDlgItem(dialog, kDataCheckStepLabelItem), SW_HIDE);
    }
}

bool PollDataCheckCancel(HWND dialog, const int32_t* commandCell)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Return and Escape reach the dialog's buttons.
        if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Nothing here resets the cell: it must be 0 before a run starts, and once set it makes later
    // polls answer true as well.
    return commandCell && *commandCell != 0;
}
