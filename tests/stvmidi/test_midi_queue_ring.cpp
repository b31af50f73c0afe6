/*
 * Checks MIDIQUE directly, without the driver around it: allocating a ring, putting packets with
 * and without overwrite, and taking them out again. RingPacket makes packets that differ in their
 * key alone, so data[0] tells which packet came out and in what order. Each test has a queue of
 * its own; one lends it to a second thread to check the locking.
 */
#include <gtest/gtest.h>

#include "stvmidi/midi_queue.h"

#include <atomic>
#include <thread>

namespace midi_queue_ring_test {

MIDIPACKET RingPacket(uint8_t key)
{
    MIDIPACKET packet{};
    packet.status = MIDI_KEYON;
    packet.dataBytes = 2;
    packet.data[0] = key;
    return packet;
}

TEST(MidiQueueRing, OverwriteDropsTheOldestOfAFullRing)
{
    MIDIQUE queue;
    ASSERT_TRUE(queue.Allocate(4));
    for (uint8_t key = 60; key < 63; ++key) {
        const MIDIPACKET packet = RingPacket(key);
        ASSERT_TRUE(queue.Put(&packet, false));
    }
    // Four slots hold three packets, because one slot stays empty. The plain Put of key 63 is
    // refused; with overwrite it pushes out key 60, so the count stays 3 and keys 61, 62 and 63
    // remain.
    const MIDIPACKET fourth = RingPacket(63);
    EXPECT_FALSE(queue.Put(&fourth, false));
    EXPECT_EQ(queue.count, 3);
    EXPECT_TRUE(queue.Put(&fourth, true));
    EXPECT_EQ(queue.count, 3);
    MIDIPACKET out{};
    for (uint8_t key = 61; key <= 63; ++key) {
        ASSERT_TRUE(queue.Get(&out, false));
        EXPECT_EQ(out.data[0], key);
    }
    EXPECT_FALSE(queue.Get(&out, false));
}

TEST(MidiQueueRing, OneSlotTakesAnOverwriteButHoldsNothing)
{
    MIDIQUE queue;
    ASSERT_TRUE(queue.Allocate(1));
    const MIDIPACKET packet = RingPacket(60);
    EXPECT_FALSE(queue.Put(&packet, false));
    // Overwrite reports success even here while the count stays 0, so true from Put does not mean
    // the packet can be read back.
    EXPECT_TRUE(queue.Put(&packet, true));
    EXPECT_EQ(queue.count, 0);
    MIDIPACKET out{};
    EXPECT_FALSE(queue.Get(&out, true));
}

TEST(MidiQueueRing, RingWrapsAroundItsEnd)
{
    MIDIQUE queue;
    ASSERT_TRUE(queue.Allocate(3));
    MIDIPACKET out{};
    // Ten packets through three slots carry both positions past the end several times.
    for (uint8_t key = 0; key < 10; ++key) {
        const MIDIPACKET packet = RingPacket(key);
        ASSERT_TRUE(queue.Put(&packet, false));
        ASSERT_TRUE(queue.Get(&out, false));
        EXPECT_EQ(out.data[0], key);
    }
    EXPECT_EQ(queue.count, 0);
}

TEST(MidiQueueRing, WithoutARingNothingIsStored)
{
    MIDIQUE queue;
    const MIDIPACKET packet = RingPacket(60);
    EXPECT_FALSE(queue.Put(&packet, true));
    EXPECT_FALSE(queue.Put(nullptr, false));
    ASSERT_TRUE(queue.Allocate(0));
    EXPECT_EQ(queue.ringStart, nullptr);
    EXPECT_FALSE(queue.Put(&packet, false));
}

TEST(MidiQueueRing, ReallocatingWhileAnotherThreadUsesTheRingStaysWhole)
{
    // The ring is replaced under its lock: a thread that puts and gets at the
    // same time sees either the old ring or the new one, never half of one.
    MIDIQUE queue;
    ASSERT_TRUE(queue.Allocate(8));
    std::atomic<bool> done{false};
    std::thread user([&] {
        MIDIPACKET out{};
        const MIDIPACKET packet = RingPacket(64);
        while (!done.load()) {
            queue.Put(&packet, true);
            queue.Get(&out, false);
        }
    });
    // The sizes run from 2 to 8, so each new ring has room for at least one packet.
    for (int round = 0; round < 2000; ++round)
        ASSERT_TRUE(queue.Allocate(int16_t(2 + round % 7)));
    done = true;
    user.join();
    queue.Lock();
    EXPECT_LT(int32_t(queue.count), int32_t(queue.capacity));
    EXPECT_TRUE(queue.readPos >= queue.ringStart && queue.readPos < queue.ringEnd);
    EXPECT_TRUE(queue.writePos >= queue.ringStart && queue.writePos < queue.ringEnd);
    queue.Unlock();
}

}  // namespace midi_queue_ring_test
