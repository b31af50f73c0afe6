// The sub-driver table.
#include "stvmidi/sub_drivers.h"

#include "stvmidi/driver_state.h"
#include "stvmidi/mme_ports.h"
#include "stvmidi/pitch_input.h"
#include "stvmidi/soft_synth.h"

namespace {

MidiSubDriverOps BuiltInOps(int16_t index)
{
    if (index == kPitchInputSubDriver)
        return stvmidi::PitchInputOps();
    if (index == kSoftSynthSubDriver)
        return stvmidi::SoftSynthOps();
    return stvmidi::MmePortOps();
}

SUBDRIVER MakeSubDriver(int16_t index)
{
    SUBDRIVER entry;
    entry.ops = BuiltInOps(index);
    // Records whether SetSyncMode is told the real mode, which holds for the MIDI ports alone.
    entry.syncAware = index == kMidiPortSubDriver ? 1 : 0;
    return entry;
}

// Entry i must be built with number i, because SubDriver and StvMidiReplaceSubDriver use the index
// directly.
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
    // Swaps the operations alone: present, open, errorCode and syncAware keep their values.
    g_subDrivers[index].ops = ops ? *ops : BuiltInOps(index);
}
