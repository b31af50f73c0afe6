// MIDI thru: while the user plays a keyboard, the driver echoes each
// incoming message straight back out and asks the program how
// (QMCB_GetEchoPacket). The thru mode picks the output channel; a note's key
// is translated from the keyboard's percussion input map to the percussion
// map of the instrument on the output channel, so drum pads sound the right
// drum on any percussion staff.
//
// The settings are process-wide; the echo key map is rebuilt on the UI
// thread into a new map that replaces the old one in one atomic swap, so the
// MIDI-input thread reads either the old or the new map, never one half
// built.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"
#include "stvmidi/midi_packet.h"

// Thru modes.
enum : int32_t {
    kThruOff = 0,
    kThruByChannelTable = 1,
    kThruKeepChannel = 2,  // as every other mode not listed here
    kThruByStaffTable = 3,
    kThruFixedChannel = 4,
};

constexpr int32_t kThruChannelCount = 128;

void SetThruChannelMode(int32_t mode);
int32_t GetThruChannelMode();
bool IsThruChannelModeOn();
// Entries of the user's channel table (mode 1); inputs 0..127, others ignored
// (read as 0).
void SetThruChannelTableEntry(int16_t inputChannel, uint8_t outputChannel);
uint8_t GetThruChannelTableEntry(int16_t inputChannel);
void SetThruFixedChannel(int16_t channel);
int16_t GetThruFixedChannel();

// The output channel an input channel echoes to under the current mode:
// the channel table (mode 1) or staff table (mode 3) entry, 0 for an input
// outside 0..127; the fixed channel (mode 4); else the input itself.
int16_t GetThruOutputChannel(int16_t inputChannel);

// Sets the staff table entry of an input (-1: every input) to `outputChannel`
// (ignored outside 0..127). When an entry changed in mode 3 the driver gets
// the new channel map.
void SetStaffThruChannel(int16_t inputChannel, int16_t outputChannel);
// The staff's instrument for `layer` becomes the output of `inputChannel`
// (-1: of every input), then the echo key map is rebuilt.
void UpdateEchoMapForStaff(int16_t staff, int16_t layer, int16_t inputChannel);

// Rebuilds the echo key map from the current document's instruments and
// percussion maps and the ports' input maps; without a current document the
// map stays as it is.
void RebuildEchoKeyMap();

// The key a note on `inputChannel` plays on `outputChannel`: translated
// through the two percussion maps; the key itself when either map is
// missing or the note type has no key there.
uint8_t TranslateEchoKey(uint8_t key, int16_t inputChannel, int16_t outputChannel);

// The mode from the "MIDIEcho" setting of the "MIDI" section, and back.
void LoadThruSettings();
void SaveThruSettings();

// Rewrites an incoming packet for its echo: system messages and packets for
// every channel pass unchanged; otherwise the channel follows the thru mode
// and notes (on and off, a note-on of velocity 0 counting as off) have their
// keys translated. Runs on the driver's MIDI-input thread; answers 0.
extern "C" STVHOST_API int QMCB_GetEchoPacket(MIDIPACKET* packet);
