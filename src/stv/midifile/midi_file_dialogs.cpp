/*
 * Runs the windows of a MIDI import and export behind the two progress interfaces that
 * InstallMidiFileDialogs hooks in. The import's texts are collected first and reach the dialog
 * when HandlePending runs or a key is confirmed; HandlePending then pumps messages and returns the
 * command that the dialog's callback has stored. The export shows its track number, pumps and
 * checks for Cancel in one call per track. Open and StartTimer come first, and Close and StopTimer
 * undo what they set up.
 */
#include "stv/midifile/midi_file_dialogs.h"

#include <cstdio>

#include "stv/dialogs/key_signature_dialog.h"
#include "velmar/records/key_spec.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winuser.h"

namespace {

MidiImportDialogs g_importDialogs;
MidiExportDialog g_exportDialog;

// Shared by ConfirmKey and its dialog procedure. It lives on ConfirmKey's stack, which works
// because that call returns only after the dialog has ended. The key is the proposal at first and
// the answer once the dialog ends with 1.
struct KeyConfirmation {
    uint16_t key = 0;
    int16_t measure = 0;
    bool later = false;
};

void ShowKeyName(HWND dialog, uint16_t keyCode)
{
    Tutorix::CharString name;
    KeySpec(keyCode).GetKeyName(name, false);
    SetDlgItemTextA(dialog, kKeyDialogNameItem, name.GetText());
}

INT_PTR KeyConfirmationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* state = static_cast<KeyConfirmation*>(data);
    if (message == WM_INITDIALOG) {
        ShowKeyName(dialog, state->key);
        if (state->later) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", int(state->measure));
            SetDlgItemTextA(dialog, kKeyDialogMeasureItem, number);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kKeyDialogChooseButton: {
        // A key chosen in the key signature dialog is the answer.
        uint16_t key = state->key;
        // The key signature dialog works on copies, so leaving it without a choice keeps the
        // proposed key and the confirmation stays open.
        int16_t first = state->measure;
        int16_t last = state->measure;
        if (RunKeySignatureDialog(dialog, &key, &first, &last, nullptr, nullptr, nullptr, false)) {
            state->key = key;
            EndDialogBool(dialog, 1);
        }
        return TRUE;
    }
    case IDOK: EndDialogBool(dialog, 1); return TRUE;
    case IDCANCEL: EndDialogBool(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool MidiImportDialogs::Open()
{
    // Cleared before the dialog exists, since its callback gets this member's address; a command
    // left from an earlier import would cancel the new one at once.
    cancel_ = 0;
    shown_.clear();
    latest_.clear();
    textsWaiting_ = false;
    window_ = CreateModelessDialog(MainWindowHandle, kImportProgressDialog, StoreCommandCallback, &cancel_, nullptr);
    if (!window_)
        return false;
    keptCursor_ = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The music stays as it is while the import writes it: only the
    // dialog takes input.
    if (MainWindowHandle && IsWindowEnabled(MainWindowHandle)) {
        // Remembered only if it was enabled, so that Close does not enable a window that something
        // else had disabled.
        disabled_ = MainWindowHandle;
        EnableWindow(disabled_, FALSE);
    }
    return true;
}

void MidiImportDialogs::ShowText(int item, const char* text)
{
    if (!window_)
        return;
    latest_[item] = text ? text : "";
    textsWaiting_ = true;
}

void MidiImportDialogs::ShowLatestTexts()
{
    if (!textsWaiting_)
        return;
    textsWaiting_ = false;
    if (!window_)
        return;
    for (const auto& [item, text] : latest_) {
        // A measure text of "12" given three times between two pumps reaches the control once, and
        // not at all if it shows "12" already.
        const auto found = shown_.find(item);
        if (found != shown_.end() && found->second == text)
            continue;
        shown_[item] = text;
        SetDlgItemTextA(window_, item, text.c_str());
    }
}

int MidiImportDialogs::HandlePending()
{
    // The texts go first so that the paint messages pumped next show them.
    ShowLatestTexts();
    PumpPendingMessages();
    return cancel_;
}

void MidiImportDialogs::Close()
{
    // Enabled before the dialog is destroyed; with its owner still disabled, Windows could
    // activate another program's window instead.
    if (disabled_)
        EnableWindow(disabled_, TRUE);
    disabled_ = nullptr;
    SetCursor(keptCursor_);
    keptCursor_ = nullptr;
    if (window_)
        DestroyModelessDialog(window_);
    window_ = nullptr;
    shown_.clear();
    latest_.clear();
    textsWaiting_ = false;
}

bool MidiImportDialogs::ConfirmKey(bool firstMeasure, int16_t measure, uint16_t* keyCode)
{
    KeyConfirmation state;
    state.key = keyCode ? *keyCode : 0;
    state.measure = measure;
    state.later = !firstMeasure;
    // The confirmation's own message loop paints the progress dialog too.
    ShowLatestTexts();
    // The key is asked with the import's own window enabled for it.
    const bool ok = RunDialogBoxBool(firstMeasure ? kFirstKeyDialog : kLaterKeyDialog, KeyConfirmationProc,
                                     window_, &state, nullptr);
    // Cancel leaves the caller's key as it was.
    if (ok && keyCode)
        *keyCode = state.key;
    return ok;
}

bool MidiExportDialog::StartTimer()
{
    command_ = 0;
    window_ = CreateModelessDialog(MainWindowHandle, kExportProgressDialog, StoreCommandCallback, &command_, nullptr);
    if (!window_)
        return false;
    // Without its timer the dialog is taken down again, so a false result leaves nothing for
    // StopTimer to undo.
    if (SetTimer(window_, kExportTimerId, kExportTimerMs, nullptr) == 0) {
        DestroyModelessDialog(window_);
        window_ = nullptr;
        return false;
    }
    return true;
}

bool MidiExportDialog::CancelBeforeTrack(int32_t counter)
{
    if (!window_)
        return false;
    char number[16];
    // A counter of 0 is shown as 1.
    std::snprintf(number, sizeof number, "%d", int(counter + 1));
    SetDlgItemTextA(window_, kExportTrackItem, number);
    PumpPendingMessages();
    // Only Cancel stops the export; other stored commands let it go on.
    return command_ == IDCANCEL;
}

void MidiExportDialog::StopTimer()
{
    if (!window_)
        return;
    // The timer belongs to the window, so it is stopped while the handle is still valid.
    KillTimer(window_, kExportTimerId);
    DestroyModelessDialog(window_);
    window_ = nullptr;
}

MidiImportDialogs& GetMidiImportDialogs()
{
    return g_importDialogs;
}

MidiExportDialog& GetMidiExportDialog()
{
    return g_exportDialog;
}

void InstallMidiFileDialogs(bool install)
{
    SetMidiImportProgress(install ? &g_importDialogs : nullptr);
    SetMidiExportProgress(install ? &g_exportDialog : nullptr);
}
