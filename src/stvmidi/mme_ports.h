// Sub-driver 0: the MIDI ports. Up to eight input and eight output ports,
// each on a device of the system with a base channel that places its 16 MIDI
// channels among the driver's virtual channels. Outputs count sounding notes
// per key, queue long messages and may stand for synthesiser ports; inputs
// turn incoming MIDI into packets for the receive path. The [MMEDRVR] section
// of the driver INI file holds the settings.
#pragma once

#include "stvmidi/sub_drivers.h"

namespace stvmidi {

// The port sub-driver's nine operations.
MidiSubDriverOps MmePortOps();

}  // namespace stvmidi
