// One control of a mixer line, fetched by its kind. The program's sound
// devices and the MIDI driver library both use this one routine.
#pragma once

#include "win32/mmsystem.h"

namespace zaLib {

// The first control of `controlType` on the line into `control` (cleared
// first); MMSYSERR_NOERROR or the mixer's error.
MMRESULT GetMixerLineControl(HMIXER mixer, DWORD lineId, DWORD controlType, MIXERCONTROLA* control);

}  // namespace zaLib
