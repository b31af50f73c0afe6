// AudioRingBuffer: a ring of audio frames that passes blocks from one
// producing thread to one consuming thread. Transfers are whole blocks or
// nothing, under the ring's lock; the index operations belong to the thread
// that owns the ring while no transfer runs.
#pragma once

#include <cstdint>

#include "zalib/recursive_lock.h"

class AudioBufferSet;

class AudioRingBuffer {
public:
    // Without storage every count stays 0.
    AudioRingBuffer(float rate, int32_t frames, int32_t channels);
    virtual ~AudioRingBuffer();
    AudioRingBuffer(const AudioRingBuffer&) = delete;
    AudioRingBuffer& operator=(const AudioRingBuffer&) = delete;

    void Reset();
    uint32_t AdvanceRead(uint32_t n);
    uint32_t AdvanceWrite(uint32_t n);
    // The block's whole frame capacity from the ring, or 0 when fewer frames are ready.
    uint32_t Read(AudioBufferSet& block);
    // The block's valid frames into the ring, or 0 when there is not room for them all.
    uint32_t Write(const AudioBufferSet& block);
    float GetSampleRate() const;
    // The state, five lines to the standard output.
    void Dump() const;

    uint32_t GetCapacity() const { return capacity; }
    uint32_t GetReadIndex() const { return readIndex; }
    uint32_t GetWriteIndex() const { return writeIndex; }
    uint32_t GetReady() const { return ready; }
    uint32_t GetStale() const { return stale; }
    uint32_t GetReadOverhead() const { return readOverhead; }
    uint32_t GetWriteOverhead() const { return writeOverhead; }
    const AudioBufferSet* GetStorage() const { return storage; }

private:
    AudioBufferSet* storage = nullptr;
    zaLib::RecursiveLock lock;
    uint32_t capacity = 0;
    float rate = 0.0f;
    uint32_t readIndex = 0;
    uint32_t writeIndex = 0;
    uint32_t ready = 0;
    uint32_t stale = 0;
    uint32_t readOverhead = 0;
    uint32_t writeOverhead = 0;
};
