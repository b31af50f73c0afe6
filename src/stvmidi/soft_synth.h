// Sub-driver 2: the SoundFont software synthesiser of the Auvex audio
// library. It appears to the user as eight extra output devices of the MIDI
// port sub-driver ("Tutorix SoftSynth 1" to 8); an output port assigned to
// one sends its sixteen channels here. The [SSYNTHDRVR] section of the driver
// INI file holds its settings; dialog 21503 sets them up.
#pragma once

#include "stvmidi/sub_drivers.h"

namespace stvmidi {

MidiSubDriverOps SoftSynthOps();

// The channel map, set by the MIDI port sub-driver whenever it loads or
// saves its ports: clear it, map every output port assigned to a synthesiser
// port (port 0-7), then say whether any was.
void ClearSoftSynthMap();
void MapSoftSynthPort(int port, int baseChannel, bool match);
void SetSoftSynthUsed(bool used);
// Discards the synthesiser's queued events; true.
bool FlushSoftSynth();
// The synthesiser's set-up dialog over parent.
void ConfigureSoftSynth(HWND parent);

}  // namespace stvmidi
