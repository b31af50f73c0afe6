/*
 * Shows two check boxes and a settings button over the shared MIDI import options. The boxes are
 * filled from the options when the dialog opens and written back only on OK, so a cancel leaves
 * both switches as they were.
 */
#include "stv/pagetools/midi_paste_options_dialog.h"

#include "stv/dialogs/quantize_settings_dialog.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/winuser.h"

namespace {

// Flips the box from its present state; anything but BST_CHECKED counts as off and becomes
// checked.
void Toggle(HWND dialog, int item)
{
    CheckDlgButton(dialog, item, IsDlgButtonChecked(dialog, item) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

INT_PTR MidiPasteOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    MidiImportOptions& options = GetMidiImportOptions();
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, kPasteDialogCaptureCheck, options.tdialCap ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kPasteExpressionCaptureCheck, options.mexprCap ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kPasteExpressionCaptureCheck:
    case kPasteDialogCaptureCheck:
        Toggle(dialog, LOWORD(wParam));
        return TRUE;
    case kPasteQuantizeSettingsButton:
        // This dialog stays open behind the settings, so ticks not yet stored remain in the boxes.
        DoSettingsRecordDialog(dialog);
        return TRUE;
    case IDOK:
        // The options take plain 1 or 0, whatever the button state constants are.
        options.tdialCap = IsDlgButtonChecked(dialog, kPasteDialogCaptureCheck) == BST_CHECKED ? 1 : 0;
        options.mexprCap = IsDlgButtonChecked(dialog, kPasteExpressionCaptureCheck) == BST_CHECKED ? 1 : 0;
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool RunMidiPasteOptionsDialog(HWND parent)
{
    return RunDialogBoxBool(kMidiPasteOptionsDialog, MidiPasteOptionsProc, parent, nullptr, nullptr);
}
