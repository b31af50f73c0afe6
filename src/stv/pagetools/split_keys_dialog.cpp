/*
 * Edits the two split keys and the hand span in a dialog and keeps them in program option slots.
 * The getters put a default in place of an unset slot, so the dialog opens with usable values.
 * Edits stay in the fields until OK stores them, while the split kind is written on OK and on
 * Cancel alike.
 */
#include "stv/pagetools/split_keys_dialog.h"

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/ui/note_name_fields.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/dialog_number_fields.h"
#include "win32/winuser.h"

namespace {

// A slot never written since a new installation holds 0, which is no key.
int32_t SlotOr(int32_t slot, int32_t fallback)
{
    const int32_t value = GetProgramOptionValue(slot);
    return value != 0 ? value : fallback;
}

void ShowSplitKeys(HWND dialog, int32_t lower, int32_t upper, int16_t span)
{
    SetDlgItemNoteName(dialog, kSplitLowerKeyItem, lower);
    SetDlgItemNoteName(dialog, kSplitUpperKeyItem, upper);
    SetDlgItemInt(dialog, kSplitSpanItem, UINT(int32_t(span)), TRUE);
    // Read back as a signed 16-bit number: beyond it is refused on OK.
    NoteDialogWholeNumberField(dialog, kSplitSpanItem, INT16_MIN, INT16_MAX);
}

INT_PTR SplitKeysDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        ShowSplitKeys(dialog, GetLowerSplitKey(), GetUpperSplitKey(), GetSplitSpan());
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        BOOL translated = FALSE;
        // The translated result is not needed: text that is no number reads as 0, which lies below
        // the smallest span and is stored as 13.
        const int16_t typed = int16_t(int32_t(GetDlgItemInt(dialog, kSplitSpanItem, &translated, TRUE)));
        SetProgramOptionValue(kSplitSpanSlot, NormalizeSplitSpan(typed));
        int32_t key = 0;
        // Each key is stored on its own. A name that cannot be read leaves its slot as it was, and
        // the dialog still closes with true.
        if (GetDlgItemNoteName(dialog, kSplitLowerKeyItem, &key))
            SetProgramOptionValue(kLowerSplitKeySlot, key);
        if (GetDlgItemNoteName(dialog, kSplitUpperKeyItem, &key))
            SetProgramOptionValue(kUpperSplitKeySlot, key);
        SetProgramOptionValue(kTranscriptionSplitKindSlot, kSplitKindByKeys);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        // The keys and the span stay as stored, but a split kind set by an earlier OK is lost.
        SetProgramOptionValue(kTranscriptionSplitKindSlot, 0);
        EndDialogBool(dialog, 0);
        return TRUE;
    case kSplitListenButton:
        ListenForMidiInterval(dialog, kSplitSpanItem);
        return TRUE;
    case kSplitDefaultsButton:
        // Fills the fields only; the slots keep their values until OK, so Cancel drops the
        // defaults again.
        ShowSplitKeys(dialog, kDefaultLowerSplitKey, kDefaultUpperSplitKey, kDefaultSplitSpan);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int32_t GetUpperSplitKey()
{
    return SlotOr(kUpperSplitKeySlot, kDefaultUpperSplitKey);
}

int32_t GetLowerSplitKey()
{
    return SlotOr(kLowerSplitKeySlot, kDefaultLowerSplitKey);
}

int16_t GetSplitSpan()
{
    return int16_t(SlotOr(kSplitSpanSlot, kDefaultSplitSpan));
}

int32_t GetTranscriptionSplitKind()
{
    // Read without a fallback, because 0 is a real value here: Cancel stores it.
    return GetProgramOptionValue(kTranscriptionSplitKindSlot);
}

int16_t NormalizeSplitSpan(int16_t typed)
{
    // Widened before the sign change, since 32768 does not fit in 16 bits. So -7 is stored as 7
    // and 23 stays, while 24 and -32768 become 13.
    const int32_t span = typed < 0 ? -int32_t(typed) : int32_t(typed);
    return span < kSmallestSplitSpan || span > kLargestSplitSpan ? kDefaultSplitSpan : int16_t(span);
}

bool RunSplitKeysDialog(HWND owner)
{
    return RunDialogBoxBool(kSplitKeysDialog, SplitKeysDialogProc, owner, nullptr, nullptr);
}
