#include "stv/markingtools/expression_staff_dialogs.h"

#include <vector>

#include "stv/markingtools/expression_copying.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kDialogOk = 1;
constexpr int32_t kDialogCancel = 2;

struct AssignStavesData {
    std::vector<int16_t> lists;
    int16_t chosen = 0;
};

INT_PTR CALLBACK AssignStavesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* data = reinterpret_cast<AssignStavesData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        data = reinterpret_cast<AssignStavesData*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        HWND list = GetDlgItem(dialog, kAssignStavesList);
        for (size_t i = 0; i < data->lists.size(); ++i) {
            const ShowStaffList stored(SL_TYPE_EXPRESSION, data->lists[i], true);
            const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(stored.GetName()));
            SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && data) {
            HWND list = GetDlgItem(dialog, kAssignStavesList);
            const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
            const size_t index = at >= 0 ? size_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0)) : size_t(-1);
            if (index >= data->lists.size()) {
                EndDialog(dialog, kDialogCancel);
                return TRUE;
            }
            data->chosen = data->lists[index];
            EndDialog(dialog, kDialogOk);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, kDialogCancel);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

struct RehearsalData {
    int32_t shown = 1;
    int32_t typed = 0;
};

INT_PTR CALLBACK RehearsalMarkProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* data = reinterpret_cast<RehearsalData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        data = reinterpret_cast<RehearsalData*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemInt(dialog, kRehearsalMarkValueField, UINT(data->shown), FALSE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && data) {
            BOOL read = FALSE;
            const UINT value = GetDlgItemInt(dialog, kRehearsalMarkValueField, &read, FALSE);
            // A value outside 1..32767 is not a place in the sequence.
            if (!read || value < 1 || value > 0x7FFF) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            data->typed = int32_t(value);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

int32_t AssignStavesDlg(int16_t* list)
{
    if (!list)
        return kDialogCancel;
    AssignStavesData data;
    for (int16_t number = 0; ShowStaffList::NextListNum(SL_TYPE_EXPRESSION, number);)
        data.lists.push_back(number);
    const INT_PTR result = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kAssignStavesDialogId),
                                           MainWindowHandle, &AssignStavesProc, reinterpret_cast<LPARAM>(&data));
    if (result != kDialogOk || data.chosen <= 0)
        return kDialogCancel;
    *list = data.chosen;
    return kDialogOk;
}

bool RehearsalMarkSetDialog(int16_t* offset, int32_t shownValue)
{
    if (!offset)
        return false;
    RehearsalData data;
    data.shown = shownValue;
    const INT_PTR result = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kRehearsalMarkSetTemplate),
                                           MainWindowHandle, &RehearsalMarkProc, reinterpret_cast<LPARAM>(&data));
    if (result != IDOK)
        return false;
    *offset = int16_t(data.typed);
    return true;
}
