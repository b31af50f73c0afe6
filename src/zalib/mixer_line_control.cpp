#include "zalib/mixer_line_control.h"

#include <cstring>

namespace zaLib {

MMRESULT GetMixerLineControl(HMIXER mixer, DWORD lineId, DWORD controlType, MIXERCONTROLA* control)
{
    if (!control)
        return MMSYSERR_INVALPARAM;
    std::memset(control, 0, sizeof *control);
    control->cbStruct = sizeof *control;
    MIXERLINECONTROLSA controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = lineId;
    controls.dwControlType = controlType;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof *control;
    controls.pamxctrl = control;
    return mixerGetLineControlsA(reinterpret_cast<HMIXEROBJ>(mixer), &controls,
                                 MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE);
}

}  // namespace zaLib
