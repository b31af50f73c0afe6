#include "velmar/playback/stv_midi_binding.h"

namespace {

// One table and one handle for the process; written only while no playback
// runs, read by the wrappers without a lock.
StvMidiProcTable MidiProcs;
HMODULE MidiModule = nullptr;

}  // namespace

bool StvMidiProcTable::IsComplete() const
{
    return StvResoMIDI != nullptr;
}

void StvMidiProcTable::Clear()
{
    *this = StvMidiProcTable();
}

void StvMidiBinding::ResetProcs()
{
    MidiProcs.Clear();
}

bool StvMidiBinding::IsLoaded()
{
    return MidiModule != nullptr;
}

bool StvMidiBinding::Attach(HMODULE module, const StvMidiProcTable& procs)
{
    if (module == nullptr || !procs.IsComplete()) {
        MidiProcs.Clear();
        MidiModule = nullptr;
        return false;
    }
    MidiProcs = procs;
    MidiModule = module;
    return true;
}

void StvMidiBinding::Detach()
{
    MidiProcs.Clear();
    MidiModule = nullptr;
}

uint32_t StvMidiBinding::StvResoMIDI()
{
    if (!IsLoaded() || MidiProcs.StvResoMIDI == nullptr)
        return kDefaultMidiResolution;
    const uint32_t resolution = MidiProcs.StvResoMIDI();
    return resolution == 0 ? kDefaultMidiResolution : resolution;
}
