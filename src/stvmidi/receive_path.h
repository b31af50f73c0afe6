// The one road of every incoming event: MIDI input from the ports, taps of
// the space bar, notes found by pitch recognition. It keeps the external MIDI
// clock and the tap-tempo clock, stamps the time, filters, stores the packet
// in input queue 0 for the host and, in echo mode, sends a copy straight out.
#pragma once

#include <cstdint>

#include "stvmidi/driver_exports.h"

namespace stvmidi {

// Source 0: MIDI input and taps, `time` the arrival in system milliseconds;
// source 1: pitch recognition, `time` the event's age in milliseconds.
constexpr int kReceiveFromMidiInput = 0;
constexpr int kReceiveFromPitchInput = 1;

// The packet may be changed in place.
void ReceivePacket(MIDIPACKET* packet, int source);

}  // namespace stvmidi

extern "C" {
// Test hook: hands a packet to the receive path as if it had arrived.
STVMIDI_API void StvMidiReceivePacket(MIDIPACKET* packet, int16_t source);
}
