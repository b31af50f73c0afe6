/*
 * Updates the measure item and then polls, without waiting, for a left press on the dialog or its
 * child windows.
 */
#include "stv/dialogs/progress_measure.h"

#include "stv/ui/measure_number_fields.h"
#include "win32/winuser.h"

bool ShowMeasureAndCheckClick(HWND progressDialog, int16_t measure)
{
    if (!progressDialog)
        return true;
    SetDlgItemMeasureNumber(progressDialog, kProgressMeasureItem, measure, 2);
    MSG msg{};
    return !::PeekMessageA(&msg, progressDialog, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
}
