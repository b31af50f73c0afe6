/*
 * Keeps a fixed array of packet rings and hands them out by index to the rest of the driver and to
 * the exported functions. Allocate gives a queue its ring, Put writes at writePos and Get reads at
 * readPos, and both step through NextSlot. One slot stays empty: equal positions mean an empty
 * ring, and a write that would make them equal means a full one. The methods take the queue's own
 * critical section, except Oldest, RemoveOldest and the two private helpers, which rely on the
 * caller.
 */
#include "stvmidi/midi_queue.h"

#include <cstring>

#include "stvmidi/driver_exports.h"

namespace {

// Built when the library is loaded, destroyed when it is unloaded.
MIDIQUE g_midiQueues[kMidiQueueCount];

}  // namespace

MIDIQUE::MIDIQUE()
{
    InitializeCriticalSection(&lock);
}

MIDIQUE::~MIDIQUE()
{
    // Free enters the lock, so it has to run before the critical section is deleted.
    Free();
    DeleteCriticalSection(&lock);
}

// ringEnd points one past the last slot and is never a slot itself: with 4 slots, the step from
// slot 3 leads to ringStart.
MIDIPACKET* MIDIQUE::NextSlot(MIDIPACKET* slot) const
{
    MIDIPACKET* next = slot + 1;
    return next == ringEnd ? ringStart : next;
}

void MIDIQUE::ClearFieldsUnlocked()
{
    capacity = 0;
    count = 0;
    writePos = readPos = ringStart = ringEnd = nullptr;
    ringMemory = nullptr;
    lastEtime = 0;
    markMeasure = 0;
    markPass = 0;
    markEtime = 0;
    markPosition = 0;
    rate = 0;
    anchorEtime = 0;
    anchorTime = 0;
}

void MIDIQUE::Free()
{
    Lock();
    if (ringMemory)
        GlobalFree(ringMemory);
    ClearFieldsUnlocked();
    Unlock();
}

bool MIDIQUE::Allocate(int16_t slots)
{
    // The new ring is installed under the lock too, so that a queue that is
    // drained or filled from another thread never sees half a ring.
    Lock();
    if (ringMemory)
        GlobalFree(ringMemory);
    ClearFieldsUnlocked();
    // Zero slots asks for no ring and succeeds; a negative number ends with the old ring gone and
    // returns false.
    bool made = slots == 0;
    if (slots > 0) {
        HGLOBAL block = GlobalAlloc(GPTR, SIZE_T(slots) * sizeof(MIDIPACKET));
        if (block) {
            ringMemory = block;
            ringStart = readPos = writePos = static_cast<MIDIPACKET*>(block);
            ringEnd = ringStart + slots;
            capacity = slots;
            made = true;
        }
    }
    Unlock();
    return made;
}

void MIDIQUE::Zero()
{
    Lock();
    readPos = writePos = ringStart;
    count = 0;
    lastEtime = 0;
    Unlock();
}

bool MIDIQUE::Put(const MIDIPACKET* packet, bool overwrite)
{
    if (!packet)
        return false;
    Lock();
    bool stored = false;
    if (ringStart) {
        MIDIPACKET* next = NextSlot(writePos);
        // In a ring of 4 the fourth put finds readPos right after writePos: it is refused, or
        // readPos moves on and count stays at 3.
        if (next == readPos) {
            if (overwrite) {
                readPos = NextSlot(readPos);
                std::memcpy(writePos, packet, sizeof(MIDIPACKET));
                writePos = next;
                stored = true;
            }
        } else {
            std::memcpy(writePos, packet, sizeof(MIDIPACKET));
            writePos = next;
            ++count;
            stored = true;
        }
    }
    Unlock();
    return stored;
}

bool MIDIQUE::Get(MIDIPACKET* out, bool peek)
{
    Lock();
    bool got = false;
    if (count > 0 && ringStart) {
        // A null out lets a caller drop the oldest packet without copying it.
        if (out)
            std::memcpy(out, readPos, sizeof(MIDIPACKET));
        if (!peek)
            RemoveOldest();
        got = true;
    }
    Unlock();
    return got;
}

MIDIPACKET* MIDIQUE::Oldest()
{
    return count > 0 && ringStart ? readPos : nullptr;
}

void MIDIQUE::RemoveOldest()
{
    if (count == 0 || !ringStart)
        return;
    --count;
    readPos = NextSlot(readPos);
}

namespace stvmidi {

MIDIQUE* Queue(int16_t index)
{
    return index >= 0 && index < kMidiQueueCount ? &g_midiQueues[index] : nullptr;
}

void ZeroAllQueues()
{
    for (MIDIQUE& queue : g_midiQueues)
        queue.Zero();
}

void FreeAllQueues()
{
    for (MIDIQUE& queue : g_midiQueues)
        queue.Free();
}

}  // namespace stvmidi

extern "C" {

bool StvAllocMIDI(int16_t queue, int16_t count)
{
    MIDIQUE* q = stvmidi::Queue(queue);
    // A negative count is refused here, before Allocate would free the ring the queue already has.
    if (!q || count < 0)
        return false;
    return q->Allocate(count);
}

bool StvFreeMIDI(int16_t queue)
{
    if (MIDIQUE* q = stvmidi::Queue(queue))
        q->Free();
    // An index outside the range also gives true; there is just nothing to free.
    return true;
}

void StvZeroQueue(int16_t queue)
{
    if (MIDIQUE* q = stvmidi::Queue(queue))
        q->Zero();
}

bool StvReportMQ(int16_t queue, int16_t* capacity, int16_t* count)
{
    MIDIQUE* q = stvmidi::Queue(queue);
    if (!q) {
        if (capacity)
            *capacity = 0;
        if (count)
            *count = 0;
        return false;
    }
    // The timer's drain and the host's puts change the ring under its lock.
    q->Lock();
    const bool hasRing = q->ringStart != nullptr;
    if (capacity)
        *capacity = hasRing ? q->capacity : 0;
    if (count)
        *count = hasRing ? int16_t(q->count) : 0;
    q->Unlock();
    return hasRing;
}

bool StvRcv(MIDIPACKET* out, bool peek)
{
    return stvmidi::Queue(stvmidi::kInputQueue)->Get(out, peek);
}

}  // extern "C"
