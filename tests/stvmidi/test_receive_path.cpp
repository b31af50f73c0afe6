/*
 * Packets are pushed through the library's receive call and drained again with rcv, and the tests
 * compare what was queued with what was echoed or counted. The fixture sets the clock to its base
 * before sysInit and then allocates queue 0, which TakeReceived empties. Since draining removes
 * packets, each check sees just those that arrived since the last drain.
 */
#include <gtest/gtest.h>

#include "stvmidi_test_binding.h"
#include "support/packed_value.h"

// Incoming events through the receive path: filtering, echo, MIDI clock and
// tapped tempo. The test clock stands still where each test puts it.
namespace receive_path_test {

using namespace stvmidi_test_binding;

constexpr int32_t kReceiveBaseMs = 7'000'000;

void SetReceiveClockMs(int32_t ms)
{
    SetTestClockMs(kReceiveBaseMs, ms);
}

void Arrive(uint8_t status, uint8_t data0 = 0, uint8_t data1 = 0, uint8_t dataBytes = 2)
{
    MIDIPACKET packet = MakeMidiPacket(status, 0, data0, data1);
    packet.dataBytes = dataBytes;
    Library().receive(&packet, 0);
}

std::vector<MIDIPACKET> TakeReceived()
{
    std::vector<MIDIPACKET> got;
    MIDIPACKET packet{};
    while (Library().rcv(&packet, false))
        got.push_back(packet);
    return got;
}

class MidiReceivePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Library().receive, nullptr);
        SetReceiveClockMs(0);
        InstallFakeSubDrivers();
        ASSERT_EQ(Library().sysInit(false, true, false, false, ""), -1);
        ASSERT_TRUE(Library().alloc(0, 32));
    }
    void TearDown() override
    {
        EndDriverTest();
    }
};

TEST_F(MidiReceivePathTest, FilterKeepsKindsOutOfTheQueueButNotOutOfTheEcho)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.echo(true, nullptr));
    // Bit n of the first mask stands for status kind 8 + n: pitch wheel is 0xE0, so 14 - 8 = 6
    // gives 0x0040.
    EXPECT_EQ(l.filter(0x0040, 0), 0x0040);
    Arrive(MIDI_PITCHWHEEL, 0, 70);
    Arrive(MIDI_KEYON, 60, 90);
    const std::vector<MIDIPACKET> got = TakeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, MIDI_KEYON);
    EXPECT_EQ(CountCalls("send 0 224"), 1);
    EXPECT_EQ(CountCalls("send 0 144"), 1);
}

TEST_F(MidiReceivePathTest, SystemMaskDropsClocksThatStillCount)
{
    struct Case {
        uint16_t kindMask, systemMask;
        size_t stored;
    };
    // Bit 7 (0x0080) is the system kind, and the second mask picks messages by low nibble: clock
    // 0xF8 gives bit 8, 0x0100. A clock is dropped when both bits are set; either mask alone
    // leaves start and clock queued.
    const Case cases[] = {{0x0080, 0, 2}, {0x0080, 0x0100, 1}, {0, 0x0100, 2}};
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.start(true));
    l.sync(2);
    for (const Case& c : cases) {
        l.setTimer(0);
        l.filter(int16_t(c.kindMask), int16_t(c.systemMask));
        Arrive(MIDI_START, 0, 0, 0);
        Arrive(MIDI_CLOCK, 0, 0, 0);
        EXPECT_EQ(TakeReceived().size(), c.stored);
        EXPECT_EQ(l.time(false), 42);  // one clock: 128 / 3 engine units
    }
}

TEST_F(MidiReceivePathTest, ActiveSensingNeverReachesTheQueue)
{
    Arrive(MIDI_ACTIVESENSE, 0, 0, 0);
    Arrive(0x40, 1, 2);  // a stray data byte is stored as kind 15
    const std::vector<MIDIPACKET> got = TakeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, 0x40);
}

TEST_F(MidiReceivePathTest, ArrivalTimeIsOnTheClockLessTheLatency)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.start(true));
    SetReceiveClockMs(100);
    l.setTimer(0);
    // The timer was zeroed with the clock at 100, so a stamp of 250 is stored as 250 - 100 = 150.
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, kReceiveBaseMs + 250, 60, 90);
    l.receive(&note, 0);
    const std::vector<MIDIPACKET> got = TakeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(PackedValue(got[0].time), 150);
}

TEST_F(MidiReceivePathTest, CountInTapsThenTempoPackets)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.start(true));
    l.sync(4);
    const MidiSyncOptions taps{0, -1, 1, 2, 0, 0, 0};
    l.syncOptions(&taps);
    l.setTimer(0);
    for (int32_t at : {0, 500, 1000}) {
        SetReceiveClockMs(at);
        Arrive(MIDI_KEYON, 60, 80);
        Arrive(MIDI_KEYOFF, 60, 0);
    }
    // Six arrivals on key 60 leave one packet: the taps and their key-offs are consumed, and the
    // third tap yields the meta event.
    std::vector<MIDIPACKET> got = TakeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, MIDI_METAEVENT);
    EXPECT_EQ(got[0].data[0], 0x7F);
    SetReceiveClockMs(1500);
    Arrive(MIDI_KEYON, 60, 80);
    got = TakeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data[0], 0x51);
    EXPECT_EQ(got[0].data[1], 3);
    // Three bytes, high byte first, hold microseconds per quarter note: taps 500 ms apart give
    // 500000, or 120 beats per minute.
    EXPECT_EQ((got[0].data[2] << 16) | (got[0].data[3] << 8) | got[0].data[4], 500000);
    EXPECT_EQ(PackedValue(got[0].time), 0);
    // Another key is an ordinary note.
    Arrive(MIDI_KEYON, 61, 80);
    got = TakeReceived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, MIDI_KEYON);
    EXPECT_EQ(got[0].data[0], 61);
}

}  // namespace receive_path_test
