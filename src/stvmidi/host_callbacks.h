// The program's callbacks: plain functions the running program exports by
// name with the prefix "QMCB_". The driver finds them itself, each on its
// first use and never again, and calls them from its timer and input threads.
// A callback the program does not export is never called: its wrapper
// answers as below instead.
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"
#include "win32/wintypes.h"

namespace stvmidi {

// The module of the running program, looked up on the first call and kept.
HMODULE FindHostModule();

// The program queues the packets that are due by now. Missing: nothing happens.
void HostPlacePacketsOnMidiQueue();
// Whether the program lets the packet go to the sub-drivers. Missing: no.
bool HostApproveXmit(const MIDIPACKET* packet);
// The program starts its movie. Missing: nothing happens.
void HostStartMovie(int32_t rate, int32_t time);
// The clock time to use while a movie runs. Missing: time itself.
int32_t HostTimeForMovieSync(int32_t time);
// True with the render position in *time while the program renders offline.
// Missing: false and 0.
bool HostTimeForOffline(int32_t* time);
// Lets the program rewrite an echoed packet. Missing: the packet stays.
void HostGetEchoPacket(MIDIPACKET* packet);

}  // namespace stvmidi
