// Listening to MIDI input from the UI thread: opening the driver's input
// queue for a listener, closing it again, and the one runner of the small
// modal dialogs that fill a field from what the user plays (a 33 ms timer
// hands the dialog's procedure each chance to read a packet).
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/winuser.h"
#include "resources/resource_ids.h"

struct MidiEventRecord;

// One MIDI message as the listening dialogs hand it back and the message
// fields show it (12 bytes): the packet's virtual channel (zero-based), its
// status and two data bytes, two further values the caller keeps with it
// (the second never below 1 when read from the fields), and bytes passed
// through as they are.
#pragma pack(push, 1)
struct ListenedMidiEvent {
    int16_t channel = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint16_t value5 = 0;
    uint16_t value7 = 0;
    uint8_t passed[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(ListenedMidiEvent) == 12);

constexpr int kDefaultTimedMidiDialogTemplate = IDD_DEFAULT_TIMED_MIDI;
constexpr UINT_PTR kTimedMidiDialogTimer = 1;
constexpr UINT kTimedMidiDialogPeriod = 33;
constexpr int16_t kTimedMidiDialogPackets = 32;
// The input filter while listening: what the driver passes on.
constexpr int16_t kMidiListenKindFilter = 128;
constexpr int16_t kMidiListenSystemFilter = 256;

// Opens input queue 0 with `packets` packets, sync mode 1, the driver's
// clock reset and the listening filter. With `suspendTool` (and a music
// window) the current tool is suspended while listening. On failure the
// driver error is shown, the tool resumed and the answer is false.
bool OpenMidiListen(int16_t packets, bool suspendTool);
// Stops the driver, frees queue 0, clears the filter; with `resumeTool`
// (and a music window) the current tool is resumed.
void CloseMidiListen(bool resumeTool);

// Runs dialog `templateId` (0: 63600) modally with MIDI input open. The
// caller's procedure sees the dialog's messages (its lParam on
// WM_INITDIALOG is `data`; later the data comes from
// GetTimedMidiDialogData): a nonzero answer to WM_INITDIALOG ends the dialog
// at once; a nonzero answer to a timer tick or a command ends it; Escape
// ends it. Answers whether the timer ticked at least once; false when MIDI
// input could not be opened.
bool RunTimedMidiDialog(int templateId, DLGPROC procedure, HWND parent, LPARAM data);
// The caller's data, for a dialog that RunTimedMidiDialog runs.
LPARAM GetTimedMidiDialogData(HWND dialog);

// Waits in dialog `templateId` (0: 63600) for the first note-on of velocity
// above 0. Its virtual channel goes to *outChannel and, shown plus 1, into
// the parent's channel item; its key to *outKey and, as a note name, into
// the key item; its velocity to *outVelocity and the velocity item. Items
// given as 0 and null outputs are not filled. True when a key came; false
// on Escape or Cancel, and when MIDI input could not be opened.
bool ListenForMidiNote(HWND parent, int channelItem, int keyItem, int16_t* outChannel, int16_t* outKey,
                       int velocityItem, int16_t* outVelocity, int templateId);

// The listening dialogs of the dialogs that are filled from a played
// keyboard.
constexpr int kNoteRangeListenTemplate = IDD_NOTE_RANGE_LISTEN;
constexpr int kValueListenTemplate = IDD_VALUE_LISTEN;

// Waits in dialog 63600 for the first message below the real-time ones
// (status under 0xF8). *event (cleared when null is not given, else kept)
// is replaced only when one came; true then.
bool DoListenToMidiDialog(HWND owner, ListenedMidiEvent* event);
// DoListenToMidiDialog, then the message shown in the parent's items that
// are not 0: the channel one-based, the bytes as "$" and two hexadecimal
// digits. `event` may be null.
bool ListenMidiMessageIntoItems(HWND parent, ListenedMidiEvent* event, int channelItem, int statusItem, int data1Item,
                          int data2Item);
// The message in the dialog's items that are not 0: values 5 and 7 as
// unsigned numbers, the channel one-based, status and data bytes as "$" and
// two hexadecimal digits.
void ShowMidiMessageInItems(HWND dialog, const ListenedMidiEvent& event, int value5Item, int value7Item,
                            int channelItem, int statusItem, int data1Item, int data2Item);
// The same items read back: value 7 below 1 reads as 1, the channel from 1
// (empty: none), status and data as hexadecimal after "$" or "0x", else
// decimal. Items given as 0 leave their fields as they are.
void ReadMidiMessageFromItems(HWND dialog, ListenedMidiEvent* event, int value5Item, int value7Item,
                              int channelItem, int statusItem, int data1Item, int data2Item);
// Dialog 183 waits for two note-ons (velocity above 0); the channel item
// (when not 0) shows the first one's channel one-based, the two key items
// the keys as note names. True when both came.
bool ListenForMidiKeyRange(HWND parent, int channelItem, int firstKeyItem, int secondKeyItem);
// Dialog 63601 waits for two note-ons; the item shows the distance between
// their keys in semitones. True when both came.
bool ListenForMidiInterval(HWND parent, int item);

// The tap-tempo dialog: each played key is a beat.
constexpr int kTapTempoTemplate = IDD_TAP_TEMPO;
constexpr int kTapTempoValueItem = 10;
constexpr int kTapTempoClickCommand = 7;
// What the click button plays: middle C, as quietly as can be heard.
constexpr uint8_t kTapTempoClickKey = 60;
constexpr uint8_t kTapTempoClickVelocity = 1;

// Dialog 57344 starts from the tempo in the parent's item and shows in
// item 10 the tempo of the last two taps (note-ons of velocity above 0):
// the beats per minute of their interval. A tap sooner than the quickest
// tempo allows after the last one is ignored. Command 7 plays a click on
// queue 0. OK writes the tempo into the parent's item; Cancel or Escape
// writes nothing. Answers the tempo on OK, else the starting tempo.
int16_t TapTempoDialog(HWND parent, int item);

// Dialog 63600 turns each packet into a MIDI event and hands it to a patch
// logger; the event that completes a patch selection goes to *event (when
// not null) and ends the dialog. True then.
bool ListenForLoggedMidiEvent(HWND parent, MidiEventRecord* event);
