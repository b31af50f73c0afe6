// zaLib::PitchRecAnalyze: the base of pitch recognition's analysers. The
// host hands it every captured block; the base keeps the first channel's
// samples in a queue, never waiting on the capture thread (a busy queue
// sends the samples to an overflow queue, moved over on the next block), and
// holds the running flag, the frame size and the instrument id. Analysers
// send what they recognise back to the host as channel messages.
#pragma once

#ifndef ZALIB_AUVEX_BUILD
#error "the pitch-recognition analysers stand on the audio library's build of the utility library"
#endif

#include <cstdint>
#include <deque>

#include "zalib/audio_buffer_set.h"
#include "zalib/recursive_lock.h"

class PitchRecHost;
struct InstrumentRecord;

namespace zaLib {

class PitchRecAnalyze {
public:
    explicit PitchRecAnalyze(PitchRecHost* host);
    virtual ~PitchRecAnalyze();
    PitchRecAnalyze(const PitchRecAnalyze&) = delete;
    PitchRecAnalyze& operator=(const PitchRecAnalyze&) = delete;

    virtual bool IsRunning();
    // Analysers with a worker: the worker still runs.
    virtual bool IsBusy();
    virtual int32_t GetFrameSize();
    virtual void SetFrameSize(int32_t frames);
    virtual void OnSourceEvent(int32_t event);
    // Queues the first channel's samples while running (see the file comment).
    virtual void ProcessBuffer(const AudioBufferSet& buffer);
    virtual void SetInstrumentId(int32_t id);
    virtual bool WaitForPosition(int32_t timeMs);
    virtual bool SetInstrument(const InstrumentRecord* record);
    virtual void Reset();
    virtual bool Start();
    virtual bool Stop();
    virtual void Restart();
    virtual bool SetWorkerPriority(int32_t priority);
    virtual void SetOption(bool flag);
    virtual void Analyze();

    float GetSampleRate() const { return sampleRate; }
    int32_t GetInstrumentId() const { return instrumentId; }
    int64_t GetStartTime() const { return startTime; }
    // Samples queued and not yet taken by the analysis.
    int32_t QueuedSamples();

protected:
    void ClearFurtherQueues();
    // Moves samples that arrived while the worker held the sample queue into
    // it, in their order; the caller holds sampleLock. Without this, the last
    // block of a source that ends during such a moment would never reach the
    // analysis.
    void TakeOverflowLocked();

    PitchRecHost* host = nullptr;
    bool running = false;
    float sampleRate = 44100.0f;
    float threshold1 = 0.157f;
    float threshold2 = 0.142f;
    int32_t frameSize = 0;
    int32_t idField = -1;
    int32_t instrumentId = 0;
    std::deque<float> sampleQueue;
    RecursiveLock sampleLock;
    std::deque<float> overflowQueue;  // guarded by overflowLock
    RecursiveLock overflowLock;
    RecursiveLock furtherLock;
    std::deque<float> furtherA1, furtherA2, furtherB1, furtherB2;
    int64_t startTime = -1;
    int64_t readPosition = -1;
    bool option = true;
};

}  // namespace zaLib
