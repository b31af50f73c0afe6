// Sub-driver 1: the microphone input. Notes that the pitch recogniser hears
// arrive in the host like notes from a MIDI keyboard. The [PRECDRVR] section
// of the driver INI file holds its settings; dialog 21501 sets them up.
#pragma once

#include <cstdint>

#include "stvmidi/sub_drivers.h"

namespace stvmidi {

MidiSubDriverOps PitchInputOps();

// Turns waiting recognised events into input packets; run first on every
// timer tick, on the timer thread. Skips the tick when the driver's lock is
// busy (the user-interface thread is changing the engine).
void PollPitchRecognition();

void ReadDriverVocatrixSettings();
void WriteDriverVocatrixSettings();
// Re-reads the section and opens or closes the input when the enable flag
// changed.
void ApplyVocatrixSettings();

}  // namespace stvmidi
