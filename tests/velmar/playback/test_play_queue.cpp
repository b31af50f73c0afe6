/*
 * Exercises the one process-wide queue that hands packets out in time order. Push files an element
 * and stamps it with a sequence number; PopPlayPacket reads or removes a slot, and slot 0 holds
 * the earliest packet. Equal times are settled by packet type and then by sequence. Because the
 * queue is shared state, the fixture empties it around each test. The remaining tests cover
 * removal by matching fields, use under a lock that is already held, and a producer and a consumer
 * on separate threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "velmar/playback/play_queue.h"

namespace play_queue_test {

PQPLAYPACKET QueuedPacketAt(int32_t time, uint16_t flags = 0, int16_t word0 = 0)
{
    PQPLAYPACKET element;
    element.packet.time = time;
    element.packet.flags = flags;
    element.packet.data[0] = word0;
    return element;
}

std::vector<PQPLAYPACKET> DrainPlayQueue()
{
    std::vector<PQPLAYPACKET> out;
    PQPLAYPACKET element;
    // The third argument chooses between peeking (true) and removing (false), the fourth whether
    // the call takes the queue's lock. Removing slot 0 until the pop fails yields the packets in
    // playing order and leaves the queue empty.
    while (PopPlayPacket(0, &element, false, true))
        out.push_back(element);
    return out;
}

class PlayQueueTest : public ::testing::Test {
protected:
    void SetUp() override { ClearPlayQueue(); }
    void TearDown() override { ClearPlayQueue(); }
};

TEST(PlayQueueElement, EmptyElementHoldsADefaultPacket)
{
    const PQPLAYPACKET element;
    // The 24-byte packet plus a 32-bit sequence number.
    EXPECT_EQ(sizeof(PQPLAYPACKET), 28u);
    EXPECT_EQ(element.packet.time, 0);
    EXPECT_EQ(element.packet.layer, -2);
    EXPECT_EQ(element.packet.route, 0);
    EXPECT_EQ(element.packet.flags, 0);
    EXPECT_EQ(element.sequence, 0u);
}

TEST_F(PlayQueueTest, HoldsAtMost2339Packets)
{
    for (int32_t i = 0; i < kPlayQueueCapacity; ++i) {
        // Times run down from 2339 to 1, so each push is earlier than everything queued and has to
        // move to the front.
        PQPLAYPACKET element = QueuedPacketAt(kPlayQueueCapacity - i);
        ASSERT_TRUE(element.Push()) << i;
    }
    EXPECT_TRUE(IsPlayQueueFull());
    PQPLAYPACKET refused = QueuedPacketAt(0);
    EXPECT_FALSE(refused.Push());
    EXPECT_EQ(GetPlayQueueCount(), 2339);
    // The earliest still comes out first, and the queue takes one again.
    PQPLAYPACKET top;
    ASSERT_TRUE(PopPlayPacket(0, &top, false, true));
    EXPECT_EQ(top.packet.time, 1);
    EXPECT_FALSE(IsPlayQueueFull());
    // A refused push leaves the element usable: the same one goes in once a slot is free.
    EXPECT_TRUE(refused.Push());
}

TEST_F(PlayQueueTest, EqualTimesPutOtherPacketsBeforeNotesThenKeepPushOrder)
{
    PQPLAYPACKET note = QueuedPacketAt(480, kPlayPacketNote, 1);
    PQPLAYPACKET controller = QueuedPacketAt(480, 0, 2);
    PQPLAYPACKET secondNote = QueuedPacketAt(480, kPlayPacketNote, 3);
    PQPLAYPACKET laterController = QueuedPacketAt(480, 0, 4);
    PQPLAYPACKET early = QueuedPacketAt(479, kPlayPacketNote, 5);
    for (PQPLAYPACKET* element : {&note, &controller, &secondNote, &laterController, &early})
        ASSERT_TRUE(element->Push());
    const std::vector<PQPLAYPACKET> out = DrainPlayQueue();
    ASSERT_EQ(out.size(), 5u);
    // Word 0 tags each packet. The note at 479 (5) leads on time alone; at 480 the two non-notes
    // (2, 4) precede the two notes (1, 3), each pair in push order.
    const int16_t order[] = {5, 2, 4, 1, 3};
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i].packet.data[0], order[i]) << i;
    // Sequence numbers count pushes from 0, so the second and fourth elements pushed hold 1 and 3.
    EXPECT_EQ(out[1].sequence, 1u);
    EXPECT_EQ(out[2].sequence, 3u);
}

TEST_F(PlayQueueTest, NegativeTimeReadsAsZeroAndComesFirst)
{
    PQPLAYPACKET zero = QueuedPacketAt(0, 0, 1);
    // This one is a note pushed second. Were its time raised to 0 before ordering, the non-note at
    // 0 would come first; so the order follows -30, while the time handed out is 0.
    PQPLAYPACKET negative = QueuedPacketAt(-30, kPlayPacketNote, 2);
    ASSERT_TRUE(zero.Push());
    ASSERT_TRUE(negative.Push());
    PQPLAYPACKET peeked;
    ASSERT_TRUE(PopPlayPacket(0, &peeked, true, true));
    EXPECT_EQ(peeked.packet.data[0], 2);
    EXPECT_EQ(peeked.packet.time, 0);
    EXPECT_EQ(GetPlayQueueCount(), 2);
    PQPLAYPACKET popped;
    ASSERT_TRUE(PopPlayPacket(0, &popped, false, true));
    EXPECT_EQ(popped.packet.data[0], 2);
    EXPECT_EQ(popped.packet.time, 0);
}

TEST_F(PlayQueueTest, PeekWithoutOutputOnlyAsksForPackets)
{
    PQPLAYPACKET output;
    EXPECT_FALSE(PopPlayPacket(0, nullptr, true, true));
    EXPECT_FALSE(PopPlayPacket(0, &output, true, true));
    PQPLAYPACKET element = QueuedPacketAt(10);
    ASSERT_TRUE(element.Push());
    // With a null output a peek ignores the slot number and tells just whether the queue holds a
    // packet: slot 5 succeeds with one packet queued.
    EXPECT_TRUE(PopPlayPacket(5, nullptr, true, true));
    output.packet.time = 77;
    // With an output the slot itself must exist. A failed call leaves the output as it was, hence
    // the marker 77 checked below.
    EXPECT_FALSE(PopPlayPacket(5, &output, true, true));
    EXPECT_FALSE(PopPlayPacket(-1, &output, false, true));
    EXPECT_EQ(output.packet.time, 77);
    EXPECT_EQ(GetPlayQueueCount(), 1);
}

TEST_F(PlayQueueTest, RemovingAMiddleSlotKeepsTheOrder)
{
    const int32_t times[] = {50, 10, 90, 30, 70, 20, 80, 40, 60, 0, 100, 15};
    for (int32_t time : times) {
        PQPLAYPACKET element = QueuedPacketAt(time);
        ASSERT_TRUE(element.Push());
    }
    PQPLAYPACKET removed;
    // Which times sit in slots 4 and 2 depends on the queue's inner arrangement, so the test
    // checks just that the other ten still come out in order. A null output on removal discards
    // the packet.
    ASSERT_TRUE(PopPlayPacket(4, &removed, false, true));
    ASSERT_TRUE(PopPlayPacket(2, nullptr, false, true));
    std::vector<PQPLAYPACKET> out = DrainPlayQueue();
    ASSERT_EQ(out.size(), 10u);
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(out[i - 1].packet.time, out[i].packet.time);
}

TEST_F(PlayQueueTest, RemoveMatchingLooksOneUnitEitherSide)
{
    struct Case {
        int32_t wanted;
        int32_t queued;
        bool matches;
    };
    // A wanted time of 100 accepts 99 to 101. A wanted time of 0 accepts 0 to 2, the window that 1
    // would have, and refuses -1.
    const Case cases[] = {
        {0, 0, true},   {0, 1, true},    {0, 2, true},     {0, 3, false},    {0, -1, false},
        {100, 99, true}, {100, 100, true}, {100, 101, true}, {100, 98, false}, {100, 102, false},
    };
    for (const Case& c : cases) {
        ClearPlayQueue();
        PQPLAYPACKET element = QueuedPacketAt(c.queued, 0, 60);
        element.packet.kind = 128;
        element.packet.route = 3;
        element.packet.count = 1;
        ASSERT_TRUE(element.Push());
        // The byte count is passed as 0 although the queued packet has 1, so a zero count is left
        // out of the comparison. The result is the slot the packet was removed from, or -1 with
        // the queue unchanged.
        const int32_t slot = RemoveMatchingPlayPacket(c.wanted, 128, 0, 3, 0, 60, 0, 0, 0);
        EXPECT_EQ(slot, c.matches ? 0 : -1) << c.wanted << " against " << c.queued;
        EXPECT_EQ(GetPlayQueueCount(), c.matches ? 0 : 1);
    }
}

TEST_F(PlayQueueTest, RemoveMatchingComparesEveryGivenField)
{
    PQPLAYPACKET element = QueuedPacketAt(200, 1, 64);
    element.packet.kind = 128;
    element.packet.route = 7;
    element.packet.count = 1;
    ASSERT_TRUE(element.Push());
    // Each refused call differs from the packet in one given field and must remove nothing,
    // because the last call still expects it in slot 0. The packet has flag value 1, which value
    // mode 2 refuses and mode 1 accepts.
    EXPECT_EQ(RemoveMatchingPlayPacket(200, 144, 0, 7, 0, 0, 0, 0, 0), -1);  // kind
    EXPECT_EQ(RemoveMatchingPlayPacket(200, 0, 2, 7, 0, 0, 0, 0, 0), -1);    // value mode
    EXPECT_EQ(RemoveMatchingPlayPacket(200, 0, 0, 6, 0, 0, 0, 0, 0), -1);    // route, always compared
    EXPECT_EQ(RemoveMatchingPlayPacket(200, 0, 0, 7, 2, 0, 0, 0, 0), -1);    // byte count
    EXPECT_EQ(RemoveMatchingPlayPacket(200, 0, 0, 7, 0, 65, 0, 0, 0), -1);   // word 0
    EXPECT_EQ(RemoveMatchingPlayPacket(200, 128, 1, 7, 1, 64, 0, 0, 0), 0);
}

TEST_F(PlayQueueTest, RemoveMatchingTakesTheHigherSlotOfTwo)
{
    PQPLAYPACKET first = QueuedPacketAt(100, 0, 60);
    PQPLAYPACKET second = QueuedPacketAt(101, 0, 60);
    first.packet.kind = second.packet.kind = 128;
    ASSERT_TRUE(first.Push());
    ASSERT_TRUE(second.Push());
    // Both packets lie within one unit of 100. The one in slot 1, at 101, is taken even though the
    // other matches the time exactly.
    EXPECT_EQ(RemoveMatchingPlayPacket(100, 128, 0, 0, 0, 60, 0, 0, 0), 1);
    PQPLAYPACKET left;
    ASSERT_TRUE(PopPlayPacket(0, &left, true, true));
    EXPECT_EQ(left.packet.time, 100);
}

TEST_F(PlayQueueTest, ClearRestartsTheSequence)
{
    for (int i = 0; i < 3; ++i) {
        PQPLAYPACKET element = QueuedPacketAt(i);
        ASSERT_TRUE(element.Push());
    }
    ClearPlayQueue();
    EXPECT_EQ(GetPlayQueueCount(), 0);
    PQPLAYPACKET element = QueuedPacketAt(5);
    ASSERT_TRUE(element.Push());
    PQPLAYPACKET out;
    ASSERT_TRUE(PopPlayPacket(0, &out, false, true));
    EXPECT_EQ(out.sequence, 0u);
}

TEST_F(PlayQueueTest, HeldLockLetsAnUnlockedPopThrough)
{
    PQPLAYPACKET element = QueuedPacketAt(8);
    ASSERT_TRUE(element.Push());
    // While this thread holds the lock, it uses the calls that do not take it themselves: the
    // NoLock query and a pop whose fourth argument is false.
    LockPlayQueue();
    EXPECT_FALSE(IsPlayQueueFullNoLock());
    PQPLAYPACKET out;
    EXPECT_TRUE(PopPlayPacket(0, &out, false, false));
    UnlockPlayQueue();
    EXPECT_EQ(GetPlayQueueCount(), 0);
}

TEST_F(PlayQueueTest, ProducerAndConsumerThreadsHandOverEveryPacketInOrder)
{
    // More packets than the queue holds: the producer retries refused pushes
    // while the consumer takes the earliest packet out.
    constexpr int32_t kPackets = 3 * kPlayQueueCapacity;
    std::thread producer([] {
        for (int32_t i = 0; i < kPackets; ++i) {
            PQPLAYPACKET element = QueuedPacketAt(i);
            while (!element.Push()) {
                std::this_thread::yield();
            }
        }
    });
    std::vector<int32_t> taken;
    taken.reserve(kPackets);
    PQPLAYPACKET out;
    // The loop ends on the number taken, not on an empty queue, because a failed pop may just mean
    // that the producer is behind.
    while (int32_t(taken.size()) < kPackets) {
        if (PopPlayPacket(0, &out, false, true))
            taken.push_back(out.packet.time);
        else
            std::this_thread::yield();
    }
    producer.join();
    // Pushed in time order, so each packet is the earliest when it is taken.
    for (int32_t i = 0; i < kPackets; ++i)
        ASSERT_EQ(taken[size_t(i)], i);
    EXPECT_EQ(GetPlayQueueCount(), 0);
}

}  // namespace play_queue_test
