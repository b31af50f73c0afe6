/*
 * Edits the split key kept in the quantize settings. SplitPointDialogProc fills the name field
 * from that key when the dialog opens, and on OK it turns the text back into a key and switches
 * the record mode. It stores neither of them before OK, so its Cancel branch has nothing to
 * restore.
 */
#include "stv/midifile/capto_split_point.h"

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/midifile/capturio_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/pitch_name.h"
#include "win32/winuser.h"

INT_PTR SplitPointDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        char name[16] = "";
        FormatPitchName(GetQuantizeSettings().splitKeyNumber, name, int32_t(sizeof name), true);
        SetDlgItemTextA(dialog, kSplitPointNameItem, name);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kSplitPointListenItem: {
        int16_t key = -1;
        // The key handed back is not used here: OK takes the split from the text of the name field
        // alone.
        ListenForMidiNote(dialog, 0, kSplitPointNameItem, nullptr, &key, 0, nullptr, 0);
        return TRUE;
    }
    case IDOK: {
        char text[32] = "";
        GetDlgItemTextA(dialog, kSplitPointNameItem, text, int(sizeof text));
        GetQuantizeSettings().splitKeyNumber = SplitKeyFromName(text);
        SetTranscriptionRecordMode(kCaptureModeFixedSplit);
        EndDialogResult(dialog, 1);
        return TRUE;
    }
    case IDCANCEL: EndDialogResult(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

bool RunSplitPointDialog(HWND owner)
{
    return RunDialogBox(kSplitPointDialogId, SplitPointDialogProc, owner, nullptr, nullptr) == 1;
}
