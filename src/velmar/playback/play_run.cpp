#include "velmar/playback/play_run.h"

#include "velmar/playback/stv_midi_binding.h"

namespace {

constexpr int16_t kRunImmediateQueue = 0;
constexpr int16_t kRunImmediateQueueSize = 128;
constexpr int16_t kRunTimedQueue = 2;
constexpr int16_t kRunTimedQueueSize = 1024;

}  // namespace

bool AllocPlayDriverQueues()
{
    if (!StvMidiBinding::StvAllocMIDI(kRunImmediateQueue, kRunImmediateQueueSize))
        return false;
    if (StvMidiBinding::StvAllocMIDI(kRunTimedQueue, kRunTimedQueueSize))
        return true;
    StvMidiBinding::StvFreeMIDI(kRunImmediateQueue);
    return false;
}

void FreePlayDriverQueues()
{
    StvMidiBinding::StvFreeMIDI(kRunImmediateQueue);
    StvMidiBinding::StvFreeMIDI(kRunTimedQueue);
}
