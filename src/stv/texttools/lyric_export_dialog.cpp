/*
 * Shows the export text in an edit box and saves what the box holds. The callback rebuilds the
 * text through UpdateExportText at the start and on each change of block choice, number or strip
 * box. Save reads the box back, so the user's edits go into the file, and the outcome returns to
 * DoModal through the ExportDialogData on its stack.
 */
#include "stv/texttools/lyric_export_dialog.h"

#include "stv/texttools/lyric_export.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

struct ExportDialogData {
    HWND parent = nullptr;
    bool saved = false;
};

// Every change of the choice shows the text built anew, so edits made in
// the box give way to it.
void UpdateExportText(HWND dialog)
{
    LyricExportChoice choice;
    choice.item = GetComboSel(dialog, kExportLyricsBlocks);
    BOOL read = FALSE;
    // An empty or unreadable number gives 0, which MakeLyricExportText turns into -1, so every
    // block is shown even with a single kind chosen.
    choice.number = int16_t(GetDlgItemInt(dialog, kExportLyricsNumber, &read, TRUE));
    choice.stripHyphens = IsDlgButtonChecked(dialog, kExportLyricsStrip) == BST_CHECKED;
    // The number has no meaning for entry 1, all blocks, so its box is greyed then.
    EnableWindow(GetDlgItem(dialog, kExportLyricsNumber), choice.item != 1 ? TRUE : FALSE);
    SetDlgItemTextA(dialog, kExportLyricsText, MakeLyricExportText(choice).c_str());
}

INT_PTR ExportDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ExportDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        FillComboFromResource(dialog, kExportLyricsBlocks, kExportLyricsBlockList);
        if (!FindComboItemByText(dialog, kExportLyricsBlocks, "All"))
            SetComboSel(dialog, kExportLyricsBlocks, 1);
        SetDlgItemInt(dialog, kExportLyricsNumber, 1, TRUE);
        CheckDlgButton(dialog, kExportLyricsStrip, BST_CHECKED);
        // This must come last: setting the number can already trigger a rebuild through EN_CHANGE,
        // at a time when the strip box is not yet checked.
        UpdateExportText(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kExportLyricsBlocks:
        if (code == CBN_SELCHANGE)
            UpdateExportText(dialog);
        return TRUE;
    case kExportLyricsNumber:
        if (code == EN_CHANGE)
            UpdateExportText(dialog);
        return TRUE;
    case kExportLyricsStrip:
        if (code == BN_CLICKED)
            UpdateExportText(dialog);
        return TRUE;
    case kExportLyricsSave:
        // The dialog closes after this call whatever its result; a cancelled or failed save ends
        // it with saved still false.
        data->saved = SaveLyricExportText(data->parent, ReadItemText(dialog, kExportLyricsText));
        EndDialogBool(dialog, data->saved ? 1 : 0);
        return TRUE;
    case kExportLyricsClose:
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

std::string ReadItemText(HWND dialog, int item)
{
    HWND control = GetDlgItem(dialog, item);
    if (!control)
        return std::string();
    const int length = GetWindowTextLengthA(control);
    // One byte more than the length, because GetWindowTextA also writes a terminating zero.
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    const int read = GetWindowTextA(control, text.data(), length + 1);
    // The count read leaves out the zero and may be below the length asked for, which Windows
    // allows to be an overestimate; 0 gives an empty string.
    text.resize(size_t(read > 0 ? read : 0));
    return text;
}

int32_t ExportLyricsDlg::DoModal()
{
    ExportDialogData data;
    data.parent = parent;
    RunDialogBoxBool(kExportLyricsDialogId, ExportDialogCallback, parent, &data, nullptr);
    return data.saved ? 1 : 0;
}
