// Four MIDI option dialogs, each filled by typing or from a played keyboard
// and stored on OK: a stored MIDI message with two flags (316), four key
// zones (322), the MIDI messages of the second click kind (317) and the
// kinds of MIDI data let through, with up to four controllers (319). The
// values of 316, 322 and 319 live in the program options array; 317 edits
// the message configuration of the click settings. UI thread only.
#pragma once

#include <cstdint>

#include "stv/midifile/dialog_int_field.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kMidiMessageDialog = IDD_MIDI_MESSAGE;
constexpr int kClickMessageDialog = IDD_CLICK_MESSAGE;
constexpr int kMidiFilterDialog = IDD_MIDI_FILTER;
constexpr int kKeyZoneDialog = IDD_KEY_ZONE;
constexpr int kMidiFilterListenTemplate = IDD_MIDI_FILTER_LISTEN;

// Program options slots.
enum : int32_t {
    kFilterFirstKindSlot = 13,      // eight words, status kinds 0x80 to 0xF0
    kFilterFirstControllerSlot = 21,  // four controller numbers
    kKeyZoneFirstSlot = 26,         // four slots a zone: channel, low, high, 0
    kStoredMessageFlagASlot = 171,
    kStoredMessageFlagBSlot = 172,
    kStoredMessageStatusSlot = 173,
    kStoredMessageData1Slot = 174,
    kStoredMessageData2Slot = 175,
    kClickChoiceSlot = 176,
};
constexpr int32_t kKeyZoneCount = 4;
constexpr int32_t kFilterControllerCount = 4;

// The controller word of the filter.
enum : int16_t {
    kFilterNoControllers = 0,
    kFilterAllControllers = 1,
    kFilterListedControllers = 2,
};

// Dialog 316.
enum : int {
    kMessageStatusItem = 10,
    kMessageData1Item = 20,
    kMessageData2Item = 30,
    kMessageListenButton = 40,
    kMessageFlagACheck = 50,
    kMessageFlagBCheck = 60,
};
// Dialog 322: zone r uses items 11 + 10r (channel), 12 + 10r and 13 + 10r
// (low and high key) and listens with button 10 + 10r.
constexpr int kKeyZoneFirstButton = 10;
// Dialog 317.
enum : int {
    kClickChoiceFirstRadio = 10,
    kClickChoiceSecondRadio = 20,
    kClickChannelItem = 30,
    kClickNoteOnStatusItem = 40,
    kClickNoteOnData1Item = 50,
    kClickNoteOnData2Item = 60,
    kClickNoteOffStatusItem = 70,
    kClickNoteOffData1Item = 80,
    kClickNoteOffData2Item = 90,
    kClickListenButton = 100,
    kClickDurationItem = 110,
};
// Dialog 319.
enum : int {
    kFilterNotesCheck = 10,
    kFilterControllersCheck = 20,
    kFilterAllControllersRadio = 30,
    kFilterListedControllersRadio = 40,
    kFilterFirstControllerEdit = 50,
    kFilterFirstControllerCombo = 54,
    kFilterProgramCheck = 90,
    kFilterPitchWheelCheck = 100,
    kFilterListenButton = 110,
};

// One key zone as stored: the channel one-based (0: an empty zone) and its
// lowest and highest key.
struct KeyZone {
    int16_t channel = 0;
    int16_t lowKey = 0;
    int16_t highKey = 0;
};
KeyZone GetKeyZone(int32_t zone);

// The filter word of a status kind (0x80 .. 0xF0) and controller number i.
int16_t GetMidiFilterWord(uint8_t statusKind);
int16_t GetMidiFilterController(int32_t index);

// What dialog 319 keeps while it runs: its window, the controllers heard
// while listening (0: a free slot) and the four controller combos.
struct MidiFilterDialogState {
    HWND dialog = nullptr;
    int16_t heard[kFilterControllerCount] = {};
    DialogIntField combos[kFilterControllerCount];
};

bool RunMidiMessageDialog(HWND owner);
bool RunKeyZoneDialog(HWND owner);
bool RunClickMessageDialog(HWND owner);
bool RunMidiFilterDialog(HWND owner);
