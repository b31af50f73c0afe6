/*
 * Lets the user type an ossia's offsets, and for a page ossia its width too, in one of two modal
 * dialogs. Each Run function hands a copy of the caller's record to its dialog procedure as user
 * data and copies it back only when the dialog ends with true. The procedure fills the fields from
 * that copy on WM_INITDIALOG and reads them back on IDOK, so a cancel leaves the caller's record
 * as it was.
 */
#include "stv/markingtools/ossia_position_dialogs.h"

#include "velmar/records/ossia_assign.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

INT_PTR MeasureOssiaPositionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* assign = static_cast<MeasOssiaAssign*>(userData);
    // The record arrives as user data with the message; a message without one is answered as
    // unhandled, so the code below can use the pointer freely.
    if (!assign)
        return FALSE;
    if (message == WM_INITDIALOG) {
        SetDlgItemMeasurementShort(dialog, kOssiaPositionLeft, assign->leftadd, 0);
        SetDlgItemMeasurementShort(dialog, kOssiaPositionTop, assign->topadd, 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        assign->leftadd = GetDlgItemMeasurementShort(dialog, kOssiaPositionLeft, 0);
        assign->topadd = GetDlgItemMeasurementShort(dialog, kOssiaPositionTop, 0);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR PageOssiaPositionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* assign = static_cast<PageOssiaAssign*>(userData);
    if (!assign)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // The offsets are shown through the long helpers and the width through the short one, the
        // same split that IDOK uses to read them.
        SetDlgItemMeasurementLong(dialog, kOssiaPositionLeft, assign->leftadd, 0);
        SetDlgItemMeasurementLong(dialog, kOssiaPositionTop, assign->topadd, 0);
        SetDlgItemMeasurementShort(dialog, kOssiaPositionWidth, assign->mwidth, 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        // The stored words are 16 bits wide; a longer typed value is held to them.
        const int32_t left = GetDlgItemMeasurementLong(dialog, kOssiaPositionLeft, 0);
        const int32_t top = GetDlgItemMeasurementLong(dialog, kOssiaPositionTop, 0);
        // For example 40000 is stored as 32767 and -40000 as -32768; a plain cast would turn 40000
        // into -25536.
        assign->leftadd = int16_t(left < -32768 ? -32768 : left > 32767 ? 32767 : left);
        assign->topadd = int16_t(top < -32768 ? -32768 : top > 32767 ? 32767 : top);
        assign->mwidth = GetDlgItemMeasurementShort(dialog, kOssiaPositionWidth, 0);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunMeasureOssiaPositionDialog(HWND parent, MeasOssiaAssign& assign)
{
    MeasOssiaAssign working = assign;
    if (!RunDialogBoxBool(kMeasureOssiaPositionDialogId, MeasureOssiaPositionDlgProc, parent, &working, nullptr))
        return false;
    assign = working;
    return true;
}

bool RunPageOssiaPositionDialog(HWND parent, PageOssiaAssign& assign)
{
    PageOssiaAssign working = assign;
    if (!RunDialogBoxBool(kPageOssiaPositionDialogId, PageOssiaPositionDlgProc, parent, &working, nullptr))
        return false;
    assign = working;
    return true;
}
