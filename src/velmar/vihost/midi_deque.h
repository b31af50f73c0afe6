// MidiDeque: the queue of sample-stamped MIDI events of one hosted plug-in.
// The thread that transmits MIDI to the host fills it and the audio thread
// empties it; every operation holds the queue's semaphore for that one
// operation, so the two never see it half changed.
#pragma once

#include <cstdint>

#include "win32/winbase.h"

// One queued event (16 bytes).
struct MidiDequeEvent {
    uint32_t stamp;  // sample stamp on the engine's sample clock
    int32_t word;    // status | data1 << 8 | data2 << 16
    int32_t status;  // as the caller passed it
    int32_t time;    // the engine's millisecond clock when queued
};
static_assert(sizeof(MidiDequeEvent) == 16);

class MidiDeque {
public:
    MidiDeque();
    ~MidiDeque();
    MidiDeque(const MidiDeque&) = delete;
    MidiDeque& operator=(const MidiDeque&) = delete;

    int32_t Count();
    // Removes every event and frees the storage.
    void Clear();
    // Appends at the back; the storage grows as needed (an event that finds
    // no memory is dropped).
    void Push(const MidiDequeEvent& event);
    // Removes the front event, if any (the storage stays).
    void PopFront();
    // A copy of the event at `index` (0 = front); a zeroed event outside the
    // queue.
    MidiDequeEvent At(int32_t index);
    // While the front event's stamp is not above `limit` (unsigned): appends
    // a copy to `target` (when given and not this queue) and pops it.
    // Answers the number moved. Holds the semaphore for the whole move.
    int32_t MoveDue(uint32_t limit, MidiDeque* target);
    // Stamp / millisecond time of the back event; 0 when empty.
    int32_t LastStamp();
    int32_t LastTime();
    // Writes the queue's count and stamp range to the debugger output and
    // answers how many reports the program has made so far.
    int32_t Report();

private:
    // The guard: a zero-timeout claim first, then an unbounded one. The
    // collision flag records that two operations overlapped; nothing reads it.
    class Claim {
    public:
        explicit Claim(MidiDeque& queue);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

    private:
        MidiDeque& queue;
    };

    // Unlocked forms for use inside a claim.
    bool Append(const MidiDequeEvent& event);
    void RemoveFront();
    const MidiDequeEvent& Front() const { return events[head]; }
    const MidiDequeEvent& Back() const { return events[(head + count - 1) & (capacity - 1)]; }

    // A ring of capacity events (a power of two) starting at head.
    MidiDequeEvent* events = nullptr;
    int32_t capacity = 0;
    int32_t head = 0;
    int32_t count = 0;
    volatile uint8_t busy = 0;
    volatile uint8_t collision = 0;
    HANDLE semaphore = nullptr;
};
