/*
 * Passes blocks through a fixed AudioBufferSet: Write copies frames in at writeIndex, Read copies
 * them out at readIndex, and both move on through AdvanceWrite and AdvanceRead. Once storage
 * exists, ready + stale equals capacity after each call, and each overhead is the run of frames
 * from its index to the end of the storage. Read and Write take the lock themselves; Reset and the
 * two Advance methods do not.
 */
#include "velmar/vihost/audio_ring_buffer.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "zalib/audio_buffer_set.h"

AudioRingBuffer::AudioRingBuffer(float sampleRate, int32_t frames, int32_t channels)
{
    if (frames <= 0)
        return;
    storage = new (std::nothrow) AudioBufferSet(frames, channels, sampleRate);
    if (!storage)
        return;
    // Set only once storage exists, so a failed allocation leaves capacity 0, which the Advance
    // methods test before they divide.
    capacity = uint32_t(frames);
    rate = sampleRate;
    stale = readOverhead = writeOverhead = capacity;
}

AudioRingBuffer::~AudioRingBuffer()
{
    delete storage;
}

void AudioRingBuffer::Reset()
{
    readIndex = writeIndex = ready = 0;
    stale = readOverhead = writeOverhead = capacity;
}

uint32_t AudioRingBuffer::AdvanceRead(uint32_t n)
{
    n = std::min(n, ready);
    if (capacity == 0)
        return 0;
    // With capacity 8, readIndex 6 and n 5 the index becomes 11 % 8 = 3 and readOverhead 5.
    readIndex = (readIndex + n) % capacity;
    ready -= n;
    stale += n;
    readOverhead = capacity - readIndex;
    return n;
}

uint32_t AudioRingBuffer::AdvanceWrite(uint32_t n)
{
    n = std::min(n, stale);
    if (capacity == 0)
        return 0;
    writeIndex = (writeIndex + n) % capacity;
    stale -= n;
    ready += n;
    writeOverhead = capacity - writeIndex;
    return n;
}

uint32_t AudioRingBuffer::Read(AudioBufferSet& block)
{
    zaLib::LockGuard hold(lock);
    const int32_t capacityOfBlock = block.GetFrameCapacity();
    if (!storage || capacityOfBlock <= 0)
        return 0;
    const uint32_t n = uint32_t(capacityOfBlock);
    if (ready < n)
        return 0;
    uint32_t done = 0;
    // With capacity 8, readIndex 6 and a block of 4, the first 2 frames come from the end;
    // AdvanceRead wraps readIndex to 0, and the copy below puts the other 2 at frame 2 of the
    // block.
    if (readOverhead < n) {
        const uint32_t first = readOverhead;
        AudioBufferSet::CopyFrames(block, *storage, 0, int32_t(readIndex), int32_t(first));
        AdvanceRead(first);
        done = first;
    }
    AudioBufferSet::CopyFrames(block, *storage, int32_t(done), int32_t(readIndex), int32_t(n - done));
    AdvanceRead(n - done);
    return n;
}

uint32_t AudioRingBuffer::Write(const AudioBufferSet& block)
{
    zaLib::LockGuard hold(lock);
    if (!storage || stale == 0 || block.validFrames <= 0)
        return 0;
    const uint32_t n = uint32_t(block.validFrames);
    if (stale < n)
        return 0;
    const uint32_t first = std::min(n, writeOverhead);
    AudioBufferSet::CopyFrames(*storage, block, int32_t(writeIndex), 0, int32_t(first));
    AdvanceWrite(first);
    // The second part relies on AdvanceWrite having wrapped writeIndex to 0.
    if (first < n) {
        AudioBufferSet::CopyFrames(*storage, block, int32_t(writeIndex), int32_t(first), int32_t(n - first));
        AdvanceWrite(n - first);
    }
    return n;
}

float AudioRingBuffer::GetSampleRate() const
{
    return storage ? storage->sampleRate : 0.0f;
}

void AudioRingBuffer::Dump() const
{
    std::printf("AudioRingBuffer[%u]\n", capacity);
    std::fflush(stdout);
    std::printf("-\tR: %u\t\toverhead: %u\n", readIndex, readOverhead);
    std::fflush(stdout);
    std::printf("-\tW: %u\t\toverhead: %u\n", writeIndex, writeOverhead);
    std::fflush(stdout);
    std::printf("-\tFrames Ready: %u\n", ready);
    std::fflush(stdout);
    std::printf("-\tFrames Stale: %u\n", stale);
    std::fflush(stdout);
}
