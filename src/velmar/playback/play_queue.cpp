/*
 * Keeps waiting play packets in a binary heap held in one array. Push stamps a packet with a
 * sequence number, adds it at the end and sifts it up; the three removal routes, by slot, by
 * sequence number and by match, all end in PlayQueueRemoveAt, which refills the hole and restores
 * the order. PlayPacketOrdersBefore is the one ordering rule behind both sifts. Heap, counter and
 * semaphore share one state object, and a scope object holds the semaphore for an operation unless
 * the caller already has it.
 */
#include "velmar/playback/play_queue.h"

#include "win32/winbase.h"

namespace {

// The heap: slot 0 is the top; the children of slot i are 2i+1 and 2i+2.
// Removing keeps the block, so a run that fills and drains the queue does not
// move it every time.
class PlayQueueHeap : public STVLIST<PQPLAYPACKET> {
public:
    void DropLast()
    {
        if (count > 0)
            --count;
    }
    void DropAll() { count = 0; }
};

// The one queue of the program, built by static initialisation.
struct PlayQueueState {
    PlayQueueState() { semaphore = CreateSemaphoreA(nullptr, 1, 1, kPlayQueueSemaphoreName); }
    ~PlayQueueState()
    {
        if (semaphore)
            CloseHandle(semaphore);
    }

    PlayQueueHeap heap;
    uint32_t sequence = 0;
    HANDLE semaphore = nullptr;
};

PlayQueueState& PlayQueue()
{
    // Built on the first call; the language runs that construction once even when two threads
    // arrive together.
    static PlayQueueState state;
    return state;
}

// Holds the lock for one operation.
class PlayQueueLockHold {
public:
    // With take false neither end touches the semaphore. That is for a caller already inside the
    // lock, whose second wait would never return.
    explicit PlayQueueLockHold(bool take = true) : taken(take)
    {
        if (taken)
            LockPlayQueue();
    }
    ~PlayQueueLockHold()
    {
        if (taken)
            UnlockPlayQueue();
    }
    // A copy would release the semaphore a second time for a single wait.
    PlayQueueLockHold(const PlayQueueLockHold&) = delete;
    PlayQueueLockHold& operator=(const PlayQueueLockHold&) = delete;

private:
    bool taken;
};

int32_t PlayQueueSiftUp(PlayQueueHeap& heap, int32_t slot)
{
    // Parents that come later move down one slot each, and the held element is written once at the
    // end. From slot 5 the parents tried are 2 and then 0.
    PQPLAYPACKET* items = heap.GetItems();
    const PQPLAYPACKET held = items[slot];
    while (slot != 0) {
        const int32_t parent = (slot - 1) / 2;
        if (PlayPacketOrdersBefore(items[parent], held))
            break;
        items[slot] = items[parent];
        slot = parent;
    }
    items[slot] = held;
    return slot;
}

int32_t PlayQueueSiftDown(PlayQueueHeap& heap, int32_t count, int32_t slot)
{
    PQPLAYPACKET* items = heap.GetItems();
    const PQPLAYPACKET held = items[slot];
    for (;;) {
        // The earlier child is the one to move up, or it would end below a later sibling. With
        // count 4, slot 1 has child 3 but no child 4, hence the test before the sibling is read.
        int32_t child = 2 * slot + 1;
        if (child >= count)
            break;
        if (child + 1 < count && PlayPacketOrdersBefore(items[child + 1], items[child]))
            ++child;
        if (PlayPacketOrdersBefore(held, items[child]))
            break;
        items[slot] = items[child];
        slot = child;
    }
    items[slot] = held;
    return slot;
}

// Takes the packet at `index` out of the heap (the caller holds the lock and
// has checked the index): the last element fills the hole and moves to its place.
void PlayQueueRemoveAt(PlayQueueHeap& heap, int32_t index)
{
    const int32_t last = heap.GetCount() - 1;
    heap.GetItems()[index] = heap.GetItems()[last];
    heap.DropLast();
    // Taking the last slot leaves nothing to repair. Otherwise the moved element may come from
    // another branch and be earlier than its new parent or later than its new children, so both
    // directions are tried.
    if (index < heap.GetCount()) {
        const int32_t slot = PlayQueueSiftUp(heap, index);
        PlayQueueSiftDown(heap, heap.GetCount(), slot);
    }
}

bool PlayQueueWordMatches(int16_t wanted, int16_t actual)
{
    return wanted == 0 || wanted == actual;
}

}  // namespace

bool PlayPacketOrdersBefore(const PQPLAYPACKET& a, const PQPLAYPACKET& b)
{
    // Times compare as a - b in 32 bits, so the order holds across a wrap.
    const int32_t difference = int32_t(uint32_t(a.packet.time) - uint32_t(b.packet.time));
    if (difference != 0)
        return difference < 0;
    const bool aNote = (a.packet.flags & kPlayPacketNote) != 0;
    const bool bNote = (b.packet.flags & kPlayPacketNote) != 0;
    if (aNote != bNote)
        return !aNote;
    // Two equal elements answer true, which ends a sift instead of swapping them.
    return a.sequence <= b.sequence;
}

void LockPlayQueue()
{
    const HANDLE semaphore = PlayQueue().semaphore;
    if (WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0)
        WaitForSingleObject(semaphore, INFINITE);
}

void UnlockPlayQueue()
{
    ReleaseSemaphore(PlayQueue().semaphore, 1, nullptr);
}

void ClearPlayQueue()
{
    PlayQueueLockHold hold;
    PlayQueue().heap.DropAll();
    // The heap is empty here, so restarted numbers cannot tie with older, higher ones.
    PlayQueue().sequence = 0;
}

int32_t GetPlayQueueCount()
{
    PlayQueueLockHold hold;
    return PlayQueue().heap.GetCount();
}

bool IsPlayQueueFull()
{
    PlayQueueLockHold hold;
    return IsPlayQueueFullNoLock();
}

bool IsPlayQueueFullNoLock()
{
    // At 28 bytes an element, 2338 queued give 2339 * 28 = 65492 and one more fits; 2339 queued
    // give 65520 and the queue is full.
    return (int64_t(PlayQueue().heap.GetCount()) + 1) * int64_t(sizeof(PQPLAYPACKET)) >= 65507;
}

bool PQPLAYPACKET::Push()
{
    PlayQueueLockHold hold;
    PlayQueueState& queue = PlayQueue();
    if (IsPlayQueueFullNoLock())
        return false;
    // The stamp must precede Add, which stores *this. The counter moves on only after success, so
    // a refused push uses up no number.
    sequence = queue.sequence;
    if (queue.heap.Add(*this) < 0)
        return false;
    ++queue.sequence;
    PlayQueueSiftUp(queue.heap, queue.heap.GetCount() - 1);
    return true;
}

bool PopPlayPacket(int32_t index, PQPLAYPACKET* out, bool peek, bool lock)
{
    PlayQueueLockHold hold(lock);
    PlayQueueHeap& heap = PlayQueue().heap;
    if (heap.GetCount() == 0)
        return false;
    if (peek && !out)
        return true;
    if (!heap.GetItems() || index < 0 || index >= heap.GetCount())
        return false;
    if (out) {
        *out = heap.GetItems()[index];
        if (out->packet.time < 0)
            out->packet.time = 0;
    }
    if (!peek)
        PlayQueueRemoveAt(heap, index);
    return true;
}

bool RemovePlayPacketBySequence(uint32_t sequence)
{
    PlayQueueLockHold hold;
    PlayQueueHeap& heap = PlayQueue().heap;
    // The converted packet is almost always still the top one.
    for (int32_t slot = 0; slot < heap.GetCount(); ++slot) {
        if (heap.GetItems()[slot].sequence == sequence) {
            PlayQueueRemoveAt(heap, slot);
            return true;
        }
    }
    return false;
}

int32_t RemoveMatchingPlayPacket(int32_t time, uint8_t kind, uint8_t valueMode, uint8_t route, uint8_t byteCount,
                                 int16_t word0, int16_t word1, int16_t word2, int16_t word3)
{
    PlayQueueLockHold hold;
    PlayQueueHeap& heap = PlayQueue().heap;
    // The bounds are 64-bit so that time + 1 cannot overflow at the largest int32. Time 100
    // accepts 99 to 101.
    const int64_t low = time == 0 ? 0 : int64_t(time) - 1;
    const int64_t high = time == 0 ? 2 : int64_t(time) + 1;
    const int16_t words[4] = {word0, word1, word2, word3};
    for (int32_t slot = heap.GetCount() - 1; slot >= 0; --slot) {
        const PLAYPACKET& packet = heap.GetItems()[slot].packet;
        if (packet.time < low || packet.time > high)
            continue;
        if (kind != 0 && packet.kind != kind)
            continue;
        if (valueMode != 0 && (packet.flags & kPlayPacketValueModeMask) != valueMode)
            continue;
        // The route has no "any" value: 0 means route 0, and a packet with a negative route never
        // matches.
        if (packet.route != int16_t(route))
            continue;
        if (byteCount != 0 && packet.count != byteCount)
            continue;
        bool wordsMatch = true;
        for (int k = 0; k < 4; ++k)
            wordsMatch = wordsMatch && PlayQueueWordMatches(words[k], packet.data[k]);
        if (!wordsMatch)
            continue;
        PlayQueueRemoveAt(heap, slot);
        return slot;
    }
    return -1;
}
