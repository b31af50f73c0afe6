/*
 * Drives the driver's queues through the library's calls, with fake sub-drivers that record what
 * is sent. A test gives a queue its ring with alloc, fills it with xmit, and then reads it back
 * with rcv for queue 0 or lets play send out what is due. The results of report and etime and the
 * recorded calls show the outcome. Packets meant for play go in after start, because start empties
 * the queues.
 */
#include <gtest/gtest.h>

#include "stvmidi_test_binding.h"
#include "support/packed_value.h"

namespace midi_queues_test {

using namespace stvmidi_test_binding;

// A fatal failure in SetUp keeps the test body from running, so the tests can rely on a bound and
// initialised library. sysInit reports success as -1, and its three Init calls are already in the
// script when a test begins.
class MidiDriverQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        InstallFakeSubDrivers();
        ASSERT_EQ(Library().sysInit(false, true, false, false, ""), -1);
    }
    void TearDown() override { RemoveFakeSubDrivers(); }
};

// The receive path stores with overwrite; the tests reach that form of Put
// through the input queue only by the host's side, so the ring tests use the
// timed queues and StvXmit (no overwrite) and read back through the drain.
TEST_F(MidiDriverQueueTest, RingOfFourSlotsHoldsThree)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(1, 4));
    for (uint8_t k = 0; k < 3; ++k) {
        MIDIPACKET packet = MakeMidiPacket(MIDI_KEYON, 0, uint8_t(60 + k), 100);
        EXPECT_TRUE(l.xmit(1, &packet)) << int(k);
    }
    MIDIPACKET fourth = MakeMidiPacket(MIDI_KEYON, 0, 63, 100);
    EXPECT_FALSE(l.xmit(1, &fourth));
    int16_t capacity = 0, count = 0;
    EXPECT_TRUE(l.report(1, &capacity, &count));
    EXPECT_EQ(capacity, 4);
    EXPECT_EQ(count, 3);
}

TEST_F(MidiDriverQueueTest, RingOfOneSlotHoldsNothing)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(0, 1));
    MIDIPACKET packet = MakeMidiPacket(MIDI_KEYON);
    // The single slot is the one that stays empty, so the ring exists but takes nothing: report
    // still returns true, with capacity 1.
    EXPECT_FALSE(l.xmit(0, &packet));
    MIDIPACKET out{};
    EXPECT_FALSE(l.rcv(&out, false));
    int16_t capacity = -1, count = -1;
    EXPECT_TRUE(l.report(0, &capacity, &count));
    EXPECT_EQ(capacity, 1);
    EXPECT_EQ(count, 0);
}

TEST_F(MidiDriverQueueTest, NoRingForACountOfZero)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(2, 8));
    // A count of 0 gives up the ring of eight and still succeeds. After that report returns false,
    // yet writes 0 to both results.
    EXPECT_TRUE(l.alloc(2, 0));
    MIDIPACKET packet = MakeMidiPacket(MIDI_KEYON);
    EXPECT_FALSE(l.xmit(2, &packet));
    int16_t capacity = -1, count = -1;
    EXPECT_FALSE(l.report(2, &capacity, &count));
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(MidiDriverQueueTest, ReceiveTakesPacketsInOrderAndPeekLeavesThem)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(0, 8));
    for (uint8_t k = 0; k < 2; ++k) {
        MIDIPACKET packet = MakeMidiPacket(MIDI_KEYON, 10 * k, uint8_t(60 + k), 90);
        ASSERT_TRUE(l.xmit(0, &packet));
    }
    MIDIPACKET out{};
    // Two peeks in a row give key 60, so a peek leaves the read position alone; the first plain
    // read gives the same packet once more.
    ASSERT_TRUE(l.rcv(&out, true));
    EXPECT_EQ(out.data[0], 60);
    ASSERT_TRUE(l.rcv(&out, true));
    EXPECT_EQ(out.data[0], 60);
    ASSERT_TRUE(l.rcv(&out, false));
    EXPECT_EQ(out.data[0], 60);
    ASSERT_TRUE(l.rcv(&out, false));
    EXPECT_EQ(out.data[0], 61);
    EXPECT_EQ(PackedValue(out.time), 10);
    EXPECT_FALSE(l.rcv(&out, false));
}

TEST_F(MidiDriverQueueTest, QueueIndexesOutsideTheSevenAreRefused)
{
    StvMidiLibrary& l = Library();
    MIDIPACKET packet = MakeMidiPacket(MIDI_KEYON);
    // Valid indexes are 0 to 6, which makes 7 the first one too high.
    for (int16_t queue : {int16_t(-2), int16_t(7), int16_t(300), int16_t(-32768)}) {
        EXPECT_FALSE(l.alloc(queue, 4)) << queue;
        EXPECT_FALSE(l.xmit(queue, &packet)) << queue;
        int16_t capacity = -1, count = -1;
        EXPECT_FALSE(l.report(queue, &capacity, &count)) << queue;
        EXPECT_EQ(capacity, 0);
        // free answers true even for a refused index, while etime returns 0 and leaves the
        // caller's value at 5.
        EXPECT_TRUE(l.free(queue));
        l.zero(queue);
        int16_t measure = 5;
        EXPECT_EQ(l.etime(queue, &measure, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(measure, 5);
    }
    EXPECT_EQ(Script().calls.size(), 3u);  // only the three Init calls
}

TEST_F(MidiDriverQueueTest, ZeroKeepsTheStampsAndFreeClearsThem)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(2, 16));
    ASSERT_TRUE(l.start(false));  // opening the sub-drivers empties the queues
    MIDIPACKET mark{};
    mark.flags = kMidiPacketMarkStamp;
    mark.etime = 4096;
    // The measure is split over two bytes, low byte first: 0x2C + 256 * 0x01 = 44 + 256 = 300.
    mark.data[0] = 0x2C;  // measure 300
    mark.data[1] = 0x01;
    SetMidiPacketValue(mark, 512);
    MIDIPACKET pass{};
    pass.flags = kMidiPacketPassStamp;
    SetMidiPacketValue(pass, 2);
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
    note.etime = 5000;
    ASSERT_TRUE(l.xmit(2, &mark));
    ASSERT_TRUE(l.xmit(2, &pass));
    ASSERT_TRUE(l.xmit(2, &note));
    l.play();  // the timer is stopped: the clock reads 0 and every packet due at 0 goes out
    EXPECT_EQ(CountCalls("send 0 144"), 1);

    int16_t measure = 0, passNumber = 0;
    int32_t markEtime = 0, markPosition = 0;
    EXPECT_EQ(l.etime(2, &measure, &markEtime, &markPosition, nullptr, &passNumber), 5000);
    EXPECT_EQ(measure, 300);
    EXPECT_EQ(markEtime, 4096);
    EXPECT_EQ(markPosition, 512);
    EXPECT_EQ(passNumber, 2);

    l.zero(2);
    measure = 0;
    EXPECT_EQ(l.etime(2, &measure, nullptr, nullptr, nullptr, nullptr), 0);  // the last position is cleared
    EXPECT_EQ(measure, 300);

    // measure still holds 300 at this point, so the 0 expected below has to be written by etime.
    EXPECT_TRUE(l.free(2));
    EXPECT_EQ(l.etime(2, &measure, &markEtime, &markPosition, nullptr, &passNumber), 0);
    EXPECT_EQ(measure, 0);
    EXPECT_EQ(markEtime, 0);
    EXPECT_EQ(markPosition, 0);
    EXPECT_EQ(passNumber, 0);
}

TEST_F(MidiDriverQueueTest, PacketFlaggedToKeepTheLastPositionLeavesIt)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(3, 8));
    ASSERT_TRUE(l.start(false));
    MIDIPACKET first = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
    first.etime = 100;
    MIDIPACKET kept = MakeMidiPacket(MIDI_KEYOFF, 0, 60, 0);
    kept.etime = 200;
    // Both packets go out, this one as status 128, but the flag keeps its etime of 200 from
    // replacing the 100 before it.
    kept.flags = kMidiPacketKeepLastEtime;
    ASSERT_TRUE(l.xmit(3, &first));
    ASSERT_TRUE(l.xmit(3, &kept));
    l.play();
    EXPECT_EQ(CountCalls("send 0 128"), 1);
    EXPECT_EQ(l.etime(3, nullptr, nullptr, nullptr, nullptr, nullptr), 100);
}

TEST_F(MidiDriverQueueTest, AfterInitEveryQueueIsWithoutARing)
{
    StvMidiLibrary& l = Library();
    // All seven queues get a ring first, so the refusals below are the work of the second sysInit.
    for (int16_t q = 0; q < 7; ++q)
        ASSERT_TRUE(l.alloc(q, 4));
    EXPECT_EQ(l.sysInit(true, true, false, false, ""), -1);
    for (int16_t q = 0; q < 7; ++q) {
        int16_t capacity = -1, count = -1;
        EXPECT_FALSE(l.report(q, &capacity, &count)) << q;
    }
}

TEST_F(MidiDriverQueueTest, DrainTakesQueuesInOrderEachUpToNow)
{
    StvMidiLibrary& l = Library();
    for (int16_t q = 0; q < 7; ++q)
        ASSERT_TRUE(l.alloc(q, 8));
    ASSERT_TRUE(l.start(false));
    // The second argument is the due time, on a clock that reads 0 here: -1 and -9 are due, 500 is
    // not.
    MIDIPACKET late = MakeMidiPacket(MIDI_KEYON, -1, 61, 100);    // queue 1, due later
    MIDIPACKET early = MakeMidiPacket(MIDI_KEYON, -9, 62, 100);   // queue 3, due first
    MIDIPACKET future = MakeMidiPacket(MIDI_KEYON, 500, 63, 100); // queue 1, not due
    MIDIPACKET input = MakeMidiPacket(MIDI_KEYON, -20, 64, 100);
    ASSERT_TRUE(l.xmit(1, &late));
    ASSERT_TRUE(l.xmit(1, &future));
    ASSERT_TRUE(l.xmit(3, &early));
    ASSERT_TRUE(l.xmit(0, &input));
    ASSERT_TRUE(l.xmit(6, &input));
    Script().calls.clear();
    l.play();
    // A packet goes to sub-drivers 0, 1 and 2 before the next one is taken, so two due packets
    // give six calls. The packets in queues 0 and 6 give none, although their time of -20 has
    // passed.
    const std::vector<std::string> sent = {"send 0 144", "send 1 144", "send 2 144",
                                           "send 0 144", "send 1 144", "send 2 144"};
    EXPECT_EQ(Script().calls, sent);
    int16_t count = -1;
    l.report(1, nullptr, &count);
    EXPECT_EQ(count, 1);  // the packet not yet due waits
    l.report(3, nullptr, &count);
    EXPECT_EQ(count, 0);
    // The packet due at 500 still waits in queue 1, so the output does not count as empty until
    // that queue is zeroed.
    EXPECT_FALSE(l.xmitEmpty(false));
    l.zero(1);
    EXPECT_TRUE(l.xmitEmpty(false));  // queues 0 and 6 are not output
    l.report(0, nullptr, &count);
    EXPECT_EQ(count, 1);
}

TEST_F(MidiDriverQueueTest, PositionFollowsTheClockFromTheLastTempoAnchor)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(2, 8));
    // The test clock counts in units of 100 ns: 10,000,000 make a second and 10,000 a millisecond.
    // It has to be set before start(true), which takes the present moment as zero.
    StvSetTestClock(10'000'000);  // 1 s
    ASSERT_TRUE(l.start(true));   // the clock reads 0 from here
    MIDIPACKET anchor = MakeMidiPacket(MIDI_METAEVENT, 0, 0x51, 0);
    anchor.dataBytes = 0;
    anchor.etime = 4096;
    // The tempo is stored as units per millisecond times 65536. At 2 units, 300 ms add 600 to the
    // anchor's 4096, which gives 4696.
    SetMidiPacketValue(anchor, 2 * 65536);  // two engine units a millisecond
    ASSERT_TRUE(l.xmit(2, &anchor));
    l.play();
    StvSetTestClock(10'000'000 + 300 * 10'000);  // 300 ms later
    EXPECT_EQ(l.time(false), 300);
    int32_t position = 0;
    l.etime(2, nullptr, nullptr, nullptr, &position, nullptr);
    EXPECT_EQ(position, 4096 + 600);
    // The test clock has not moved since the reading of 300, so the second 0 shows that time(true)
    // made the present moment the new zero.
    EXPECT_EQ(l.time(true), 0);
    EXPECT_EQ(l.time(false), 0);
    StvClearTestClock();
}

}  // namespace midi_queues_test
