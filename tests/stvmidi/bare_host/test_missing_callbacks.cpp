#include <gtest/gtest.h>

#include "../stvmidi_test_binding.h"

// This test program exports none of the host's QMCB_ callbacks: the driver
// must go on without them.
namespace missing_callbacks_test {

using namespace stvmidi_test_binding;

class MidiBareHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        InstallFakeSubDrivers();
        ASSERT_EQ(Library().sysInit(false, true, false, false, ""), -1);
        ASSERT_TRUE(Library().start(true));
    }
    void TearDown() override { RemoveFakeSubDrivers(); }
};

TEST_F(MidiBareHostTest, MissingApprovalKeepsThePacketBack)
{
    StvMidiLibrary& l = Library();
    MIDIPACKET marker = MakeMidiPacket(MIDI_METAEVENT, 0, 0x7F, 1);
    marker.dataBytes = 0;
    marker.flags = kMidiPacketMarker;
    EXPECT_TRUE(l.xmit(-1, &marker));
    EXPECT_EQ(CountCalls("send 0 255"), 0);
    l.sendBackOn();
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
    EXPECT_TRUE(l.xmit(-1, &note));
    EXPECT_EQ(CountCalls("send 0 144"), 0);
    l.sendBackOff();
    EXPECT_TRUE(l.xmit(-1, &note));
    EXPECT_EQ(CountCalls("send 0 144"), 1);
}

TEST_F(MidiBareHostTest, TimerTickAndMovieStartWithoutTheHostsCallbacks)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(1, 8));
    MIDIPACKET movie = MakeMidiPacket(MIDI_METAEVENT, -5, 0x7F, 0);
    movie.dataBytes = 0;
    movie.flags = kMidiPacketMarker;
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, -5, 62, 90);
    ASSERT_TRUE(l.xmit(1, &movie));
    ASSERT_TRUE(l.xmit(1, &note));
    l.timerCallBack(0, 0, 0, 0, 0);
    EXPECT_EQ(CountCalls("send 0 144"), 1);
    int16_t count = -1;
    l.report(1, nullptr, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(MidiBareHostTest, MissingOfflineAndMovieTimesFallBackToTheClock)
{
    StvMidiLibrary& l = Library();
    const MidiSyncOptions options{1, -1, 1, 4, 0, 1, 1};
    l.syncOptions(&options);
    StvSetTestClock(50'000'000);  // 5 s on the counter
    l.setTimer(1000);
    EXPECT_EQ(l.time(false), 1000);
    StvSetTestClock(50'000'000 + 250 * 10'000);
    EXPECT_EQ(l.time(false), 1250);
    StvClearTestClock();
    const MidiSyncOptions plain{0, -1, 1, 4, 0, 0, 0};
    l.syncOptions(&plain);
}

}  // namespace missing_callbacks_test
