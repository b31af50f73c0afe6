/*
 * Runs a dialog that edits the click settings of two click kinds, each with a note row and a raw
 * message row. Opening it fills the fields from ClickSettings, and from then on the controls hold
 * the working values. OK reads the rows back and stores them inside one undo edit, while Cancel
 * closes without storing. The row helpers take the kind, 0 or 1, and compute control ids from it,
 * so both kinds share one set of functions.
 */
#include "stv/markingtools/click_sound_dialog.h"

#include <algorithm>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/ui/note_name_fields.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/options/click_settings.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// Index the two configurations kept for each kind. OK writes both, whichever one is selected for
// playback.
constexpr int kNoteConfig = 0;
constexpr int kMessageConfig = 1;
// MIDI status bytes with the channel bits zero (0x90 and 0x80); the channel is stored separately
// through SetChannel.
constexpr uint8_t kNoteOnStatus = 144;
constexpr uint8_t kNoteOffStatus = 128;
constexpr int16_t kLargestChannel = 127;

// Steps from the kind 0 control id to the given kind's row: the key field is 20 for kind 0 and 20
// + 1 * 6 = 26 for kind 1. The dialog template has to keep this spacing.
int NoteItem(int kind, int first)
{
    return first + kind * kClickNoteRowStep;
}

// Same scheme with a step of 7, so the status field is 39 for kind 0 and 46 for kind 1.
int RawItem(int kind, int first)
{
    return first + kind * kClickRawRowStep;
}

// The note row has no status field, so the fetched status is dropped here and StoreRows writes a
// fixed one.
void ShowNoteRow(HWND dialog, int kind)
{
    uint8_t status = 0, key = 0, velocity = 0;
    ClickSettings::GetNoteOn(kind, kNoteConfig, &status, &key, &velocity);
    SetDlgItemOneBasedShort(dialog, NoteItem(kind, kClickNoteChannelItem),
                            int16_t(ClickSettings::GetChannel(kind, kNoteConfig)));
    SetDlgItemNoteName(dialog, NoteItem(kind, kClickNoteKeyItem), key);
    SetDlgItemShort(dialog, NoteItem(kind, kClickNoteVelocityItem), velocity);
    // A stored length of 250 shows as 25; ReadDuration multiplies it back.
    SetDlgItemUShort(dialog, NoteItem(kind, kClickNoteDurationItem),
                     uint16_t(ClickSettings::GetDuration(kind, kNoteConfig) / kClickDurationUnit));
}

void ShowMessageRow(HWND dialog, int kind)
{
    uint8_t status = 0, first = 0, second = 0;
    ClickSettings::GetNoteOn(kind, kMessageConfig, &status, &first, &second);
    SetDlgItemOneBasedShort(dialog, RawItem(kind, kClickRawChannelItem),
                            int16_t(ClickSettings::GetChannel(kind, kMessageConfig)));
    SetDlgItemHex(dialog, RawItem(kind, kClickRawStatusItem), status, 2);
    SetDlgItemHex(dialog, RawItem(kind, kClickRawData1Item), first, 2);
    SetDlgItemHex(dialog, RawItem(kind, kClickRawData2Item), second, 2);
    SetDlgItemUShort(dialog, RawItem(kind, kClickRawDurationItem),
                     uint16_t(ClickSettings::GetDuration(kind, kMessageConfig) / kClickDurationUnit));
}

uint16_t ReadChannel(HWND dialog, int item)
{
    return uint16_t(std::min<int16_t>(GetDlgItemOneBasedOrNone(dialog, item, true), kLargestChannel));
}

uint16_t ReadDuration(HWND dialog, int item)
{
    return uint16_t(GetDlgItemUShort(dialog, item) * kClickDurationUnit);
}

// Keeps the low eight bits, so 0x190 becomes 0x90. There is no 7-bit mask as for note values,
// because a status byte needs its top bit.
uint8_t ReadMessageByte(HWND dialog, int item)
{
    return uint8_t(GetDlgItemHexOrDecimal(dialog, item));
}

void StoreRows(HWND dialog, int kind)
{
    int32_t key = 0;
    uint8_t shownStatus = 0, shownKey = 0, shownVelocity = 0;
    // Fetched before the setters below overwrite it: the stored key is the fallback when the key
    // field does not hold a readable note name.
    ClickSettings::GetNoteOn(kind, kNoteConfig, &shownStatus, &shownKey, &shownVelocity);
    if (!GetDlgItemNoteName(dialog, NoteItem(kind, kClickNoteKeyItem), &key))
        key = shownKey;
    // MIDI data bytes have seven bits, so larger numbers wrap: a velocity of 200 is stored as 72.
    const uint8_t noteKey = uint8_t(key & 0x7F);
    const uint8_t velocity = uint8_t(GetDlgItemUShort(dialog, NoteItem(kind, kClickNoteVelocityItem)) & 0x7F);
    ClickSettings::SetChannel(kind, kNoteConfig, ReadChannel(dialog, NoteItem(kind, kClickNoteChannelItem)));
    ClickSettings::SetNoteOn(kind, kNoteConfig, kNoteOnStatus, noteKey, velocity);
    // The release uses the same key as the note-on, so it ends the note that was started.
    ClickSettings::SetNoteOff(kind, kNoteConfig, kNoteOffStatus, noteKey, velocity);
    ClickSettings::SetDuration(kind, kNoteConfig, ReadDuration(dialog, NoteItem(kind, kClickNoteDurationItem)));

    const uint8_t status = ReadMessageByte(dialog, RawItem(kind, kClickRawStatusItem));
    const uint8_t first = ReadMessageByte(dialog, RawItem(kind, kClickRawData1Item));
    const uint8_t second = ReadMessageByte(dialog, RawItem(kind, kClickRawData2Item));
    ClickSettings::SetChannel(kind, kMessageConfig, ReadChannel(dialog, RawItem(kind, kClickRawChannelItem)));
    ClickSettings::SetNoteOn(kind, kMessageConfig, status, first, second);
    // The row has no fields for a release message, so it gets the fixed note-off status with the
    // same two data bytes.
    ClickSettings::SetNoteOff(kind, kMessageConfig, kNoteOffStatus, first, second);
    ClickSettings::SetDuration(kind, kMessageConfig, ReadDuration(dialog, RawItem(kind, kClickRawDurationItem)));
}

void StoreClickDialog(HWND dialog)
{
    // The order matters: one save runs before the undo edit opens, the other after all settings
    // have changed and before the edit closes.
    SaveDocumentOptions();
    StartUndoEdit(kClickSoundUndoId, 0, 0, nullptr, 0, nullptr);
    ClickSettings::SetCount(int16_t(GetDlgItemUShort(dialog, kClickCountItem)));
    // The box shows checked when either flag is set, but storing puts the state in the first flag
    // and clears the second: flags 0 and 1 come back as 1 and 0.
    ClickSettings::SetFlagsB(IsDlgButtonChecked(dialog, kClickOptionCheck) == BST_CHECKED ? 1 : 0, 0);
    ClickSettings::SetValueA(0);
    ClickSettings::SetConfig(kNoteConfig);
    for (int kind = 0; kind < 2; ++kind)
        StoreRows(dialog, kind);
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
}

// A played key takes the note row's channel, key and velocity; its length
// stays.
void ListenForNoteRow(HWND dialog, int kind)
{
    ListenForMidiNote(dialog, NoteItem(kind, kClickNoteChannelItem), NoteItem(kind, kClickNoteKeyItem), nullptr,
                      nullptr, NoteItem(kind, kClickNoteVelocityItem), nullptr, 0);
}

// Unlike the note row, this also fills the status field, and both data bytes go in as raw values.
void ListenForMessageRow(HWND dialog, int kind)
{
    ListenMidiMessageIntoItems(dialog, nullptr, RawItem(kind, kClickRawChannelItem), RawItem(kind, kClickRawStatusItem),
                         RawItem(kind, kClickRawData1Item), RawItem(kind, kClickRawData2Item));
}

INT_PTR ClickDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        SetDlgItemUShort(dialog, kClickCountItem, uint16_t(ClickSettings::GetCount()));
        uint8_t first = 0, second = 0;
        ClickSettings::GetFlagsB(&first, &second);
        CheckDlgButton(dialog, kClickOptionCheck, first != 0 || second != 0 ? BST_CHECKED : BST_UNCHECKED);
        for (int kind = 0; kind < 2; ++kind) {
            ShowNoteRow(dialog, kind);
            ShowMessageRow(dialog, kind);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kClickNoteListenButton: ListenForNoteRow(dialog, 0); return TRUE;
    case kClickSecondNoteListenButton: ListenForNoteRow(dialog, 1); return TRUE;
    case kClickRawListenButton: ListenForMessageRow(dialog, 0); return TRUE;
    case kClickSecondRawListenButton: ListenForMessageRow(dialog, 1); return TRUE;
    // Storing comes before closing because StoreRows still reads the dialog's controls.
    case IDOK:
        StoreClickDialog(dialog);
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

bool RunClickDialog(HWND owner)
{
    return RunDialogBoxBool(kClickSoundDialog, ClickDialogProc, owner, nullptr, nullptr);
}
