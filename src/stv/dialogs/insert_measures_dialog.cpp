#include "stv/dialogs/insert_measures_dialog.h"

#include "velmar/util/dialog_bool.h"
#include "win32/winuser.h"

namespace {

constexpr UINT kLargestMeasureCount = 32767;

INT_PTR InsertMeasuresProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* count = static_cast<int32_t*>(userData);
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND || !count)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        BOOL translated = FALSE;
        const UINT value = GetDlgItemInt(dialog, kInsertMeasuresCountItem, &translated, FALSE);
        *count = translated && value <= kLargestMeasureCount ? int32_t(value) : 0;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int32_t InsertMeasuresDialog(HWND parent)
{
    int32_t count = 0;
    if (!RunDialogBoxBool(kInsertMeasuresDialog, InsertMeasuresProc, parent, &count, nullptr))
        return 0;
    return count;
}
