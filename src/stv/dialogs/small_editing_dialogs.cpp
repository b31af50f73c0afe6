/*
 * Runs the modal dialogs behind several editing commands and turns their outcome into plain return
 * values. The count questions go through AskCount, which lends a local number to NumberDialogProc
 * and reads it back once the dialog has ended. The layer flags are edited in a local
 * LayerFlagsData in the same way, so the caller's variables change only after OK. The
 * transposition entry point first stores its seed in the remembered settings and then opens the
 * shared interval dialog.
 */
#include "stv/dialogs/small_editing_dialogs.h"

#include "stv/measuretools/region_command_dialogs.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace editingdialogs {

// Check box and the flag bit it stands for.
struct FlagBox {
    int item;
    uint16_t bit;
};
// Box order is not bit order (box 5 is 0x4, box 6 is 0x1), so the bit can't be worked out from the
// item number. Filling and reading both walk this table, which keeps them in step.
constexpr FlagBox kLayerFlagBoxes[] = {{5, 0x4}, {6, 0x1}, {7, 0x2}, {8, 0x8}, {9, 0x20}};

struct LayerFlagsData {
    uint16_t flags = 0;
    uint8_t option = 0;
};

INT_PTR LayerFlagsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<LayerFlagsData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        for (const FlagBox& box : kLayerFlagBoxes)
            CheckDlgButton(dialog, box.item, (data->flags & box.bit) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kLayerFlagsOptionCheck, data->option ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        // The word is rebuilt from zero, so the result holds only bits from the table. Boxes 5 and
        // 9 ticked give 0x4 | 0x20 = 0x24.
        uint16_t flags = 0;
        for (const FlagBox& box : kLayerFlagBoxes) {
            if (IsDlgButtonChecked(dialog, box.item) == BST_CHECKED)
                flags = uint16_t(flags | box.bit);
        }
        data->flags = flags;
        data->option = IsDlgButtonChecked(dialog, kLayerFlagsOptionCheck) == BST_CHECKED ? 1 : 0;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// Zero stands for Cancel as well as for a count that was not usable, so a caller has one value to
// test before it acts.
int32_t AskCount(int32_t dialogId, HWND parent)
{
    int32_t count = 0;
    if (!RunDialogBoxBool(dialogId, NumberDialogProc, parent, &count, nullptr))
        return 0;
    return count;
}

}  // namespace editingdialogs

INT_PTR NumberDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* count = static_cast<int32_t*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, kNumberDialogField, 1, TRUE);
        // A count beyond the last measure is refused on OK, not taken as none.
        NoteDialogWholeNumberField(dialog, kNumberDialogField, INT16_MIN, kLastMeasure);
        // Selecting the whole text lets the first key typed replace the preset 1.
        SendDlgItemMessageA(dialog, kNumberDialogField, EM_SETSEL, 0, -1);
        return TRUE;
    }
    if (message != WM_COMMAND || !count)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        // GetDlgItemInt leaves this FALSE for an empty field, text that is no number, or a number
        // too large for an int. Such input becomes 0 without a beep; only a readable negative
        // number beeps.
        BOOL translated = FALSE;
        const int value = int(GetDlgItemInt(dialog, kNumberDialogField, &translated, TRUE));
        if (translated && value < 0)
            MessageBeep(MB_ICONWARNING);
        // A count the measure tools could not add or insert is no count.
        *count = translated && value >= 1 && value <= kLastMeasure ? int32_t(value) : 0;
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        *count = 0;
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

int32_t AskMeasureCount(HWND parent)
{
    return editingdialogs::AskCount(kAddMeasuresCountDialog, parent);
}

int32_t AskInsertMeasureCount(HWND parent)
{
    return editingdialogs::AskCount(kInsertMeasuresCountDialog, parent);
}

int32_t AskNumber50426(HWND parent)
{
    return editingdialogs::AskCount(kPlainNumberDialog, parent);
}

bool LayerFlagsDialog(HWND parent, uint16_t* flags, uint8_t* option)
{
    // Both pointers are required, because flags and option are always handed back together.
    if (!flags || !option)
        return false;
    editingdialogs::LayerFlagsData data{*flags, *option};
    if (!RunDialogBoxBool(kLayerFlagsDialog, editingdialogs::LayerFlagsProc, parent, &data, nullptr))
        return false;
    *flags = data.flags;
    *option = data.option;
    return true;
}

bool ConfirmRegionOperation(const char* argument)
{
    return StvMessageBox(nullptr, MB_YESNO | MB_ICONWARNING, kRegionOperationQuestion, argument ? argument : "") ==
           IDYES;
}

bool TransposeIntervalDialogWith(HWND parent, int16_t* diatonic, int16_t* chromatic, uint8_t* flag,
                                 bool diatonicMode)
{
    // Only the interval of the chosen mode is used as the seed. With diatonicMode set, *diatonic =
    // 2 and *chromatic = 4 the seed is 2; a null pointer for that mode seeds 0.
    const int16_t interval = diatonicMode ? (diatonic ? *diatonic : 0) : (chromatic ? *chromatic : 0);
    int16_t dummyDiatonic = 0;
    int16_t dummyChromatic = 0;
    // Without a flag the remembered one stays as it is.
    SetRememberedTransposition(diatonicMode, interval, flag ? *flag : GetRememberedTranspositionFlag());
    return AskTranspositionOptions(parent, diatonic ? diatonic : &dummyDiatonic,
                                   chromatic ? chromatic : &dummyChromatic, flag);
}
