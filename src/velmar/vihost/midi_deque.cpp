/*
 * Keeps stamped events in a power-of-two ring, where a position counted from the front maps to
 * slot (head + position) & (capacity - 1). Public calls take a Claim and then use the unlocked
 * helpers, which rely on it. The semaphore has no owning thread, so a public call made inside a
 * claim on the same queue would wait forever.
 */
#include "velmar/vihost/midi_deque.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The first storage of a queue, in events.
constexpr int32_t kMidiDequeFirstCapacity = 64;

std::atomic<int32_t> g_midiDequeReports{0};

}  // namespace

MidiDeque::Claim::Claim(MidiDeque& q) : queue(q)
{
    if (queue.semaphore && WaitForSingleObject(queue.semaphore, 0) != WAIT_OBJECT_0)
        WaitForSingleObject(queue.semaphore, INFINITE);
    if (queue.busy)
        queue.collision = 1;
    queue.busy = 1;
}

MidiDeque::Claim::~Claim()
{
    queue.busy = 0;
    if (queue.semaphore)
        ReleaseSemaphore(queue.semaphore, 1, nullptr);
}

MidiDeque::MidiDeque() : semaphore(CreateSemaphoreA(nullptr, 1, 1, nullptr)) {}

MidiDeque::~MidiDeque()
{
    std::free(events);
    if (semaphore)
        CloseHandle(semaphore);
}

bool MidiDeque::Append(const MidiDequeEvent& event)
{
    if (count == capacity) {
        // Capacity doubles from 64 up to 2^27 events; a full ring of that size refuses more.
        if (capacity > (int32_t(1) << 26))
            return false;
        const int32_t grown = capacity ? capacity * 2 : kMidiDequeFirstCapacity;
        MidiDequeEvent* block = static_cast<MidiDequeEvent*>(std::malloc(sizeof(MidiDequeEvent) * size_t(grown)));
        if (!block)
            return false;
        // The ring is laid out again from its front.
        for (int32_t i = 0; i < count; ++i)
            block[i] = events[(head + i) & (capacity - 1)];
        std::free(events);
        events = block;
        capacity = grown;
        head = 0;
    }
    // With capacity 64, head 62 and count 3, the events sit in slots 62, 63 and 0, and the new one
    // goes to slot 1.
    events[(head + count) & (capacity - 1)] = event;
    ++count;
    return true;
}

void MidiDeque::RemoveFront()
{
    if (count == 0)
        return;
    head = (head + 1) & (capacity - 1);
    --count;
}

int32_t MidiDeque::Count()
{
    Claim claim(*this);
    return count;
}

void MidiDeque::Clear()
{
    Claim claim(*this);
    std::free(events);
    events = nullptr;
    capacity = 0;
    head = 0;
    count = 0;
}

void MidiDeque::Push(const MidiDequeEvent& event)
{
    Claim claim(*this);
    Append(event);
}

void MidiDeque::PopFront()
{
    Claim claim(*this);
    RemoveFront();
}

MidiDequeEvent MidiDeque::At(int32_t index)
{
    Claim claim(*this);
    if (index < 0 || index >= count)
        return MidiDequeEvent{};
    return events[(head + index) & (capacity - 1)];
}

int32_t MidiDeque::MoveDue(uint32_t limit, MidiDeque* target)
{
    // A Push to this queue would wait on the semaphore already held here. Without a target the due
    // events are just removed.
    if (target == this)
        target = nullptr;
    Claim claim(*this);
    int32_t moved = 0;
    // The count is tested first because an empty queue may have no storage. The first later stamp
    // ends the move: stamps 10, 30, 20 with limit 20 move only the 10.
    while (count > 0 && Front().stamp <= limit) {
        if (target)
            target->Push(Front());
        RemoveFront();
        ++moved;
    }
    return moved;
}

int32_t MidiDeque::LastStamp()
{
    Claim claim(*this);
    return count ? int32_t(Back().stamp) : 0;
}

int32_t MidiDeque::LastTime()
{
    Claim claim(*this);
    return count ? Back().time : 0;
}

int32_t MidiDeque::Report()
{
    char text[160];
    {
        Claim claim(*this);
        if (count == 0)
            std::snprintf(text, sizeof text, "MidiDeque REPORT: EMPTY\n");
        else
            std::snprintf(text, sizeof text, "MidiDeque REPORT: size = %d\tsamplestamp range = [\t%d\t-\t%d\t]\n",
                          count, int32_t(Front().stamp), int32_t(Back().stamp));
    }
    // The claim has ended by now, so debugger output does not hold up the other thread.
    OutputDebugStringA(text);
    return ++g_midiDequeReports;
}
