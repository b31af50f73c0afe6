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

bool StvMidiBinding::StvAllocMIDI(int16_t queue, int16_t count)
{
    return IsLoaded() && MidiProcs.StvAllocMIDI && MidiProcs.StvAllocMIDI(queue, count);
}

bool StvMidiBinding::StvFreeMIDI(int16_t queue)
{
    return IsLoaded() && MidiProcs.StvFreeMIDI && MidiProcs.StvFreeMIDI(queue);
}

void StvMidiBinding::StvSyncMIDI(int16_t mode)
{
    if (IsLoaded() && MidiProcs.StvSyncMIDI)
        MidiProcs.StvSyncMIDI(mode);
}

void StvMidiBinding::StvFilterMIDI(int16_t kindMask, int16_t systemMask)
{
    if (IsLoaded() && MidiProcs.StvFilterMIDI)
        MidiProcs.StvFilterMIDI(kindMask, systemMask);
}

bool StvMidiBinding::StvStartMIDI(bool startTimer)
{
    return IsLoaded() && MidiProcs.StvStartMIDI && MidiProcs.StvStartMIDI(startTimer);
}

bool StvMidiBinding::StvStopMIDI()
{
    return IsLoaded() && MidiProcs.StvStopMIDI && MidiProcs.StvStopMIDI();
}

bool StvMidiBinding::StvRcv(MIDIPACKET* out, bool peek)
{
    return out && IsLoaded() && MidiProcs.StvRcv && MidiProcs.StvRcv(out, peek);
}

uint32_t StvMidiBinding::StvTimeMIDI(bool reset)
{
    if (!IsLoaded() || MidiProcs.StvTimeMIDI == nullptr)
        return 0;
    return uint32_t(MidiProcs.StvTimeMIDI(reset));
}
