// The sub-driver table. The pitch-recognition and synthesiser sub-drivers of
// this library are stand-ins for now: they start, open and close, and take
// every packet without sounding it.
#include "stvmidi/sub_drivers.h"

#include "stvmidi/driver_state.h"
#include "stvmidi/mme_ports.h"

namespace {

int16_t StandInInit(bool, bool)
{
    return kMidiStatusOk;
}
bool StandInTerm()
{
    return true;
}
bool StandInOpen()
{
    return true;
}
void StandInClose() {}
bool StandInSend(const MIDIPACKET*)
{
    return true;
}
void StandInSetSyncMode(int16_t) {}
void StandInConfigure(HWND) {}
void StandInSilence() {}
bool StandInEnabled()
{
    return true;
}
bool PitchInputEnabled()
{
    return stvmidi::Driver().useVocatrix;
}
bool SoftSynthEnabled()
{
    return false;  // no synthesiser instance exists yet
}

MidiSubDriverOps BuiltInOps(int16_t index)
{
    MidiSubDriverOps ops{StandInInit, StandInTerm,      StandInOpen,    StandInClose, StandInSend,
                         StandInSetSyncMode, StandInConfigure, StandInSilence, StandInEnabled};
    if (index == kMidiPortSubDriver)
        return stvmidi::MmePortOps();
    if (index == kPitchInputSubDriver)
        ops.IsEnabled = PitchInputEnabled;
    else if (index == kSoftSynthSubDriver)
        ops.IsEnabled = SoftSynthEnabled;
    return ops;
}

SUBDRIVER MakeSubDriver(int16_t index)
{
    SUBDRIVER entry;
    entry.ops = BuiltInOps(index);
    entry.syncAware = index == kMidiPortSubDriver ? 1 : 0;
    return entry;
}

SUBDRIVER g_subDrivers[kMidiSubDriverCount] = {MakeSubDriver(0), MakeSubDriver(1), MakeSubDriver(2)};

}  // namespace

namespace stvmidi {

SUBDRIVER& SubDriver(int16_t index)
{
    return g_subDrivers[index];
}

}  // namespace stvmidi

extern "C" void StvMidiReplaceSubDriver(int16_t index, const MidiSubDriverOps* ops)
{
    if (index < 0 || index >= kMidiSubDriverCount)
        return;
    g_subDrivers[index].ops = ops ? *ops : BuiltInOps(index);
}
