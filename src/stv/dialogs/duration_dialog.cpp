#include "stv/dialogs/duration_dialog.h"

#include <algorithm>

#include "velmar/util/dialog_bool.h"
#include "velmar/util/dialog_items.h"
#include "win32/winuser.h"

namespace {

struct DurationDialogData {
    int32_t duration = 0;
};

INT_PTR DurationDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* values = static_cast<DurationDialogData*>(data);
    if (!values)
        return FALSE;
    if (message == WM_INITDIALOG) {
        SetDlgItemLong(window, kDurationField, values->duration);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        values->duration = std::clamp(GetDlgItemLong(window, kDurationField), 0, kLongestDialogDuration);
        EndDialogBool(window, TRUE);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(window, FALSE);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int32_t DoDurationDialog(HWND parent, int32_t duration)
{
    DurationDialogData data{std::clamp(duration, 0, kLongestDialogDuration)};
    if (!RunDialogBoxBool(kDurationDialogId, DurationDialogProc, parent, &data, nullptr))
        return 0;
    return data.duration;
}
