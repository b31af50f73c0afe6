#include "stv/dialogs/chord_select_dialog.h"

#include "velmar/util/dialog_bool.h"
#include "velmar/chords/chord_suffix.h"
#include "win32/winuser.h"

namespace {

struct ChordSelectState {
    int16_t suffixId = 0;
    bool chosen = false;
};

INT_PTR ChordSelectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    auto* state = static_cast<ChordSelectState*>(GetDialogUserData(dialog));
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<ChordSelectState*>(lParam);
        SetDlgItemInt(dialog, kChordSelectIdItem, UINT(state->suffixId > 0 ? state->suffixId : 0), FALSE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && state) {
            BOOL read = FALSE;
            const UINT id = GetDlgItemInt(dialog, kChordSelectIdItem, &read, FALSE);
            if (read && id >= 1 && id <= kLastChordSuffixId && ChordSuffixElementExists(uint16_t(id), 0)) {
                state->suffixId = int16_t(id);
                state->chosen = true;
            }
            EndDialogBool(dialog, state->chosen);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialogBool(dialog, false);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

bool DoChordSelectDialog(HWND parent, int16_t* suffixId, bool* changed, bool singleSelect)
{
    (void)singleSelect;  // this first form picks one suffix in any case
    if (!suffixId)
        return false;
    ChordSelectState state;
    state.suffixId = *suffixId;
    const bool ok = RunDialogBoxBool(kChordSelectDialogTemplate, ChordSelectDialogProc, parent, &state, nullptr);
    if (!ok || !state.chosen)
        return false;
    *suffixId = state.suffixId;
    if (changed)
        *changed = true;
    return true;
}
