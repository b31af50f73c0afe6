// The play-packet queue: the one hand-over point between the thread that
// generates playback (it pushes play packets in any order) and the MIDI
// driver's timer thread (it takes the earliest packet first). One queue for
// the whole program, a binary heap in one STVLIST, guarded by one named
// semaphore. It is bounded so that generation runs only a fixed number of
// packets ahead of the driver: a push into a full queue is refused, and the
// producer waits and tries again.
#pragma once

#include <cstdint>

#include "velmar/playback/play_packet.h"

// An element of the queue: a packet and the number its push stamped on it,
// which breaks ties between otherwise equal packets. Constructed empty it
// holds a default PLAYPACKET and sequence 0.
#pragma pack(push, 1)
struct PQPLAYPACKET {
    PQPLAYPACKET() = default;
    explicit PQPLAYPACKET(const PLAYPACKET& packet) : packet(packet) {}

    // Locked: stamps the element with the queue's next sequence number and
    // enters a copy. False when the queue is full or cannot grow.
    bool Push();

    PLAYPACKET packet;
    uint32_t sequence = 0;
};
#pragma pack(pop)
static_assert(sizeof(PQPLAYPACKET) == 28, "a queue element is a packet and its 32-bit sequence number");

// The most packets the queue holds: its block stays below 64 KB.
constexpr int32_t kPlayQueueCapacity = 2339;
// The name of the queue's lock.
constexpr const char* kPlayQueueSemaphoreName = "PlayQueueSemaphore";

// True when a comes out before b: earlier time first; at equal times the
// packet without the note flag (bit 15) first; then the lower sequence number.
bool PlayPacketOrdersBefore(const PQPLAYPACKET& a, const PQPLAYPACKET& b);

// The lock is a binary semaphore and is not re-entrant: a thread that holds
// it and calls a locking operation waits for ever.
void LockPlayQueue();
void UnlockPlayQueue();

// Locked: drops every packet and restarts the sequence numbers at 0.
void ClearPlayQueue();
// Locked: the number of queued packets.
int32_t GetPlayQueueCount();
// Locked: whether a push would be refused.
bool IsPlayQueueFull();
// The same test for a caller that holds the lock.
bool IsPlayQueueFullNoLock();

// Copies (into out, when given) and, unless peek, removes the packet at heap
// slot `index`; slot 0 is the earliest. A copied packet with a negative time
// reads as time 0 (the stored one keeps its time). Peek without an output is
// only a test for packets: true on a non-empty queue whatever the index.
// False on an empty queue or an index outside the heap, nothing written.
// `lock` false is for callers that hold the lock.
bool PopPlayPacket(int32_t index, PQPLAYPACKET* out, bool peek, bool lock);

// Locked: removes the packet that carries the sequence number (the one a
// caller peeked and converted; a packet pushed meanwhile may have taken slot
// 0). False when no queued packet carries it.
bool RemovePlayPacketBySequence(uint32_t sequence);

// Locked: finds, scanning from the last slot down, the first packet within
// one unit of `time` (0 to 2 for time 0) whose kind, value mode, byte count
// and words equal the arguments that are not 0, and whose route equals
// `route`; removes it and answers the slot it held, or -1 when none matched.
int32_t RemoveMatchingPlayPacket(int32_t time, uint8_t kind, uint8_t valueMode, uint8_t route, uint8_t byteCount,
                                 int16_t word0, int16_t word1, int16_t word2, int16_t word3);
