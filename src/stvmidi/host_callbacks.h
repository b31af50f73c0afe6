// The program's callbacks: plain functions the running program exports by
// name with the prefix "QMCB_". The driver finds them itself, each on its
// first use and never again, and calls them from its timer and input threads.
// A callback the program does not export is never called: its wrapper
// answers as below instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// The VST instruments the program can play, as its plug-in folders hold
// them now (UI thread). Missing: none.
std::vector<std::string> HostVstInstrumentNames();
// The program plays the sixteen channels of synthesiser port `synthPort`
// (0-7) through the named VST instrument, mixed into the synthesiser's
// sound; an empty name gives them back to the synthesiser (UI thread).
// Whether the instrument plays. Missing: false.
bool HostSetVstPortInstrument(int32_t synthPort, const std::string& name);
// The program tells the user `text` (a warning of MIDI Setup) once its
// window is up, at once when it is up already. Missing: false, and the
// driver tells it itself.
bool HostTellOnceStarted(const std::string& text);

}  // namespace stvmidi
