// The driver's clock and sending: the time of each sync mode, sending a
// packet at once, the drain of the output queues and silencing.
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"

namespace stvmidi {

// Starts and stops the timer period. The one-shot platform timer that would
// tick the drain is not there yet: the timer is marked running and its clock
// runs, and the drain runs when StvMIDIPlay or MMETimerCallBack is called.
bool StartMidiTimer();
void StopMidiTimer();
// The current time of the sync mode; 0 while the timer is stopped.
int32_t GetCurrentMidiTime();
// Restarts the clock at 0 when the timer runs.
int32_t ResetMidiTime();
// Resets the external-sync state and the MIDI clock count.
void ResetExternalSync();
// Offers the packet to the host when asked, then sends it to every open
// sub-driver; false when one of them failed (its error is kept).
bool SendPacketNow(const MIDIPACKET* packet);
// Sends every due packet of the output queues 1-5.
void DrainOutputQueues();

}  // namespace stvmidi
