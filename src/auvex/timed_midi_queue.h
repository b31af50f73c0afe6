// TimedMidiQueue: the synthesiser's ring of timed MIDI messages, one
// producer (the caller queueing messages) and one consumer (the thread that
// renders). It holds at most kCapacity messages in kCapacity + 1 cells; the
// producer only moves the tail and the consumer only the head, each cell
// being written whole before the tail passes it, so no lock is taken.
//
// Times are signed 32-bit milliseconds of a clock that wraps after 24.8
// days; they are compared by their difference, never by their values.
#pragma once

#include <atomic>
#include <cstdint>

struct TimedMidiMessage {
    int32_t time = 0;      // ms
    uint32_t message = 0;  // status, channel, data 1, data 2 from the low byte up
};

// Whether time a lies at or before time b on the wrapping clock.
inline bool TimeAtOrBefore(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) - uint32_t(b)) <= 0;
}
// b - a in milliseconds on the wrapping clock.
inline int32_t TimeDifference(int32_t b, int32_t a)
{
    return int32_t(uint32_t(b) - uint32_t(a));
}

class TimedMidiQueue {
public:
    static constexpr uint32_t kCapacity = 4096;
    static constexpr uint32_t kCells = kCapacity + 1;

    // Producer side. False when kCapacity messages wait: the message is lost.
    bool Push(int32_t time, uint32_t message)
    {
        const uint32_t t = tail.load(std::memory_order_relaxed);
        const uint32_t next = (t + 1) % kCells;
        if (next == head.load(std::memory_order_acquire))
            return false;
        cells[t].time = time;
        cells[t].message = message;
        tail.store(next, std::memory_order_release);
        return true;
    }
    // Consumer side: the oldest message, false when none waits.
    bool Peek(TimedMidiMessage& out) const
    {
        const uint32_t h = head.load(std::memory_order_relaxed);
        if (h == tail.load(std::memory_order_acquire))
            return false;
        out = cells[h];
        return true;
    }
    // Consumer side: drops the oldest message (after a Peek that found it).
    void Pop() { head.store((head.load(std::memory_order_relaxed) + 1) % kCells, std::memory_order_release); }
    // Both indices to 0. Neither side may run meanwhile (the synthesiser
    // holds its engine lock, and its producer is the caller doing this).
    void Flush()
    {
        head.store(0, std::memory_order_release);
        tail.store(0, std::memory_order_release);
    }
    bool IsEmpty() const { return head.load(std::memory_order_acquire) == tail.load(std::memory_order_acquire); }
    uint32_t Count() const
    {
        const uint32_t h = head.load(std::memory_order_acquire);
        const uint32_t t = tail.load(std::memory_order_acquire);
        return (t + kCells - h) % kCells;
    }

private:
    TimedMidiMessage cells[kCells];
    std::atomic<uint32_t> head{0};  // next to read
    std::atomic<uint32_t> tail{0};  // next to write
};
