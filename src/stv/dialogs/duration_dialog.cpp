/*
 * Runs a modal choice of one duration: the starting value goes in through a structure on the
 * caller's stack, the radio group is set from it, and the chosen duration itself comes back as the
 * dialog's result.
 */
#include "stv/dialogs/duration_dialog.h"

#include "stv/parts/duration_radio_group.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/winuser.h"

namespace {

INT_PTR DurationDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* values = static_cast<DurationDialogData*>(data);
    if (!values)
        return FALSE;
    if (message == WM_INITDIALOG) {
        values->group.InitStandardButtons(window, true);
        values->group.SetDuration(values->duration);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        values->duration = values->group.GetDuration();
        EndDialogResult(window, values->duration);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogResult(window, 0);
        return TRUE;
    }
    // Commands other than OK and Cancel go to the group whatever their notification code, and
    // FALSE reports them as not handled.
    values->group.OnButtonClicked();
    return FALSE;
}

}  // namespace

int32_t DoDurationDialog(HWND parent, int32_t duration)
{
    DurationDialogData data;
    data.duration = duration;
    return RunDialogBox(kDurationDialogId, DurationDialogProc, parent, &data, nullptr);
}
