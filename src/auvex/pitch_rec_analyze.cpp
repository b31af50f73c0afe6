/*
 * Collects captured samples for an analysis that may run on another thread. A block goes straight
 * into the sample queue when its lock is free and into the overflow queue otherwise; whoever next
 * holds the sample lock moves the parked samples over. Start() only arms the object, and the first
 * block after it supplies the start time. Several methods are plain defaults that derived
 * analysers can replace.
 */
#include "auvex/pitch_rec_analyze.h"

#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_instrument_table.h"

namespace zaLib {

PitchRecAnalyze::PitchRecAnalyze(PitchRecHost* owner) : host(owner)
{
    if (owner)
        sampleRate = owner->GetSampleRate();
}

PitchRecAnalyze::~PitchRecAnalyze() = default;

bool PitchRecAnalyze::IsRunning() { return running; }
bool PitchRecAnalyze::IsBusy() { return false; }
int32_t PitchRecAnalyze::GetFrameSize() { return frameSize; }
void PitchRecAnalyze::SetFrameSize(int32_t frames) { frameSize = frames; }
void PitchRecAnalyze::OnSourceEvent(int32_t) {}

void PitchRecAnalyze::ProcessBuffer(const AudioBufferSet& buffer)
{
    if (!running || buffer.GetChannelCount() < 1)
        return;
    // A negative value marks the first block since Start(). Its stamp becomes the time origin, and
    // samples parked earlier are dropped.
    if (startTime < 0) {
        startTime = readPosition = buffer.timeStamp;
        overflowLock.Lock();
        overflowQueue.clear();
        overflowLock.Unlock();
    }
    const SampleBuffer& first = buffer.GetChannel(0);
    const float* samples = first.GetData();
    int32_t frames = buffer.validFrames;
    if (frames > first.GetCount())
        frames = first.GetCount();
    if (!samples || frames <= 0)
        return;
    if (!sampleLock.TryLock()) {
        // The worker holds the queue: park the samples rather than wait.
        overflowLock.Lock();
        overflowQueue.insert(overflowQueue.end(), samples, samples + frames);
        overflowLock.Unlock();
        return;
    }
    // Parked samples are older than this block, so they must go in first to keep the sound in
    // order.
    TakeOverflowLocked();
    sampleQueue.insert(sampleQueue.end(), samples, samples + frames);
    sampleLock.Unlock();
}

void PitchRecAnalyze::SetInstrumentId(int32_t id) { idField = id; }
bool PitchRecAnalyze::WaitForPosition(int32_t) { return true; }

bool PitchRecAnalyze::SetInstrument(const InstrumentRecord* record)
{
    ClearFurtherQueues();
    instrumentId = record ? record->id : 0;
    return true;
}

void PitchRecAnalyze::Reset()
{
    Stop();
    ClearFurtherQueues();
}

bool PitchRecAnalyze::Start()
{
    startTime = readPosition = -1;
    ClearFurtherQueues();
    running = true;
    return true;
}

bool PitchRecAnalyze::Stop()
{
    running = false;
    return true;
}

void PitchRecAnalyze::Restart()
{
    // Remembered because Stop() clears the flag; a stopped analyser stays stopped.
    const bool was = running;
    Stop();
    if (was)
        Start();
}

bool PitchRecAnalyze::SetWorkerPriority(int32_t) { return false; }
void PitchRecAnalyze::SetOption(bool flag) { option = flag; }
void PitchRecAnalyze::Analyze() {}

int32_t PitchRecAnalyze::QueuedSamples()
{
    sampleLock.Lock();
    // Parked samples are moved first so that the count includes them.
    TakeOverflowLocked();
    const int32_t n = int32_t(sampleQueue.size());
    sampleLock.Unlock();
    return n;
}

void PitchRecAnalyze::TakeOverflowLocked()
{
    // The lock order is sampleLock, then overflowLock. Code that waited for sampleLock while
    // holding overflowLock could deadlock with this.
    overflowLock.Lock();
    if (!overflowQueue.empty()) {
        sampleQueue.insert(sampleQueue.end(), overflowQueue.begin(), overflowQueue.end());
        overflowQueue.clear();
    }
    overflowLock.Unlock();
}

void PitchRecAnalyze::ClearFurtherQueues()
{
    furtherLock.Lock();
    furtherA1.clear();
    furtherA2.clear();
    furtherB1.clear();
    furtherB2.clear();
    furtherLock.Unlock();
}

}  // namespace zaLib
