// MIDIQUE: one of the driver's seven packet queues, a ring of MIDIPACKETs in
// one fixed, zero-filled block, with its own lock and the timing stamps the
// drain leaves in it. Queue 0 holds received MIDI, 1-5 timed output (drained
// in that order), 6 the beats of tap-tempo mode.
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"
#include "win32/winbase.h"

class MIDIQUE {
public:
    MIDIQUE();
    virtual ~MIDIQUE();
    MIDIQUE(const MIDIQUE&) = delete;
    MIDIQUE& operator=(const MIDIQUE&) = delete;

    // Frees the ring and gives the queue a new one of `slots` packets (0: none).
    // False when the block cannot be had (the queue is then without a ring).
    // A ring of n slots holds at most n - 1 packets.
    bool Allocate(int16_t slots);
    // Frees the ring and clears every field and stamp.
    void Free();
    // Empties the ring; lastEtime becomes 0, the other stamps stay.
    void Zero();
    // Appends a copy. A full ring refuses it, or with overwrite drops its
    // oldest packet for it (the count stays). False without a ring.
    bool Put(const MIDIPACKET* packet, bool overwrite);
    // Copies the oldest packet out and, unless peek, takes it away.
    bool Get(MIDIPACKET* out, bool peek);
    // The oldest packet, for a caller that holds the lock; null when empty.
    MIDIPACKET* Oldest();
    // Takes the oldest packet away, for a caller that holds the lock.
    void RemoveOldest();

    void Lock() { EnterCriticalSection(&lock); }
    void Unlock() { LeaveCriticalSection(&lock); }

    int16_t capacity = 0;
    uint16_t count = 0;
    MIDIPACKET* writePos = nullptr;
    MIDIPACKET* readPos = nullptr;
    MIDIPACKET* ringStart = nullptr;
    MIDIPACKET* ringEnd = nullptr;
    CRITICAL_SECTION lock{};
    HGLOBAL ringMemory = nullptr;
    int32_t lastEtime = 0;
    int16_t markMeasure = 0;
    int16_t markPass = 0;
    int32_t markEtime = 0;
    int32_t markPosition = 0;
    int32_t rate = 0;
    int32_t anchorEtime = 0;
    int32_t anchorTime = 0;

private:
    MIDIPACKET* NextSlot(MIDIPACKET* slot) const;
    void ClearFieldsUnlocked();
};

namespace stvmidi {

constexpr int16_t kInputQueue = 0;
constexpr int16_t kFirstOutputQueue = 1;
constexpr int16_t kLastOutputQueue = 5;
constexpr int16_t kTapBeatQueue = 6;

// Queue `index`, or null for an index outside 0-6: the exports refuse those.
MIDIQUE* Queue(int16_t index);
// Empties every queue (StvZeroQueue on each).
void ZeroAllQueues();
// Frees every queue's ring.
void FreeAllQueues();

}  // namespace stvmidi
