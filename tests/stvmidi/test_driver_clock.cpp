#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "stvmidi_test_binding.h"
#include "win32/winuser.h"

// The driver's clock as the timer drives it: a test clock stands still where
// the test puts it, and the test runs the timer's due events itself.
namespace driver_clock_test {

using namespace stvmidi_test_binding;

constexpr int32_t kClockBaseMs = 5'000'000;

void SetClockMs(int32_t ms)
{
    SetTestClockMs(kClockBaseMs, ms);
}

std::vector<std::string> Sends()
{
    std::vector<std::string> sends;
    for (const std::string& call : Script().calls)
        if (call.rfind("send 0", 0) == 0)
            sends.push_back(call);
    return sends;
}

class MidiDriverClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        ASSERT_NE(Library().receive, nullptr);
        SetClockMs(0);
        InstallFakeSubDrivers();
        char pattern[] = "/tmp/stvmidi_clock_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
    }
    void TearDown() override
    {
        EndDriverTest();
        StvSetAsyncKeyState(VK_SPACE, FALSE);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void StartWithPeriod(int period)
    {
        std::ofstream(folder + "/STVMIDI.INI") << "[STVMIDI]\nMMESpeed=" << period << "\n";
        ASSERT_EQ(Library().sysInit(false, true, false, true, folder.c_str()), -1);
        ASSERT_TRUE(Library().start(true));
    }
    std::string folder;
};

TEST_F(MidiDriverClockTest, TimerStartRaisesTheResolutionAndStopRestoresIt)
{
    const int before = StvActiveTimerPeriods();
    StartWithPeriod(4);
    EXPECT_EQ(StvActiveTimerPeriods(), before + 1);
    EXPECT_EQ(StvPendingTimerEvents(), 1);
    ASSERT_TRUE(Library().stop());
    EXPECT_EQ(StvActiveTimerPeriods(), before);
    EXPECT_EQ(StvPendingTimerEvents(), 0);
}

TEST_F(MidiDriverClockTest, EmptyOutputIsPolledEveryPeriod)
{
    for (int period : {4, 10}) {
        SCOPED_TRACE(period);
        SetClockMs(0);
        InstallFakeSubDrivers();
        StartWithPeriod(period);
        for (int tick = 1; tick <= 3; ++tick) {
            DWORD due = 0;
            ASSERT_TRUE(StvNextTimerEventDue(&due));
            EXPECT_EQ(int32_t(due), kClockBaseMs + tick * period);
            SetClockMs(tick * period - 1);
            EXPECT_EQ(StvRunDueTimerEvents(), 0);
            SetClockMs(tick * period);
            EXPECT_EQ(StvRunDueTimerEvents(), 1);
        }
    }
}

TEST_F(MidiDriverClockTest, PacketDueInTwoMsLeavesOnTheFourMsTick)
{
    StartWithPeriod(4);
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(1, 8));
    ASSERT_TRUE(l.alloc(3, 8));
    // Queue 3's packet is due first, yet queue 1 is taken first in the pass.
    MIDIPACKET metronome = MakeMidiPacket(MIDI_CONTROLLER, 1, 7, 100);
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 2, 60, 100);
    ASSERT_TRUE(l.xmit(3, &metronome));
    ASSERT_TRUE(l.xmit(1, &note));
    SetClockMs(2);
    EXPECT_EQ(StvRunDueTimerEvents(), 0);
    EXPECT_TRUE(Sends().empty());
    SetClockMs(4);
    EXPECT_EQ(StvRunDueTimerEvents(), 1);
    const std::vector<std::string> expected = {"send 0 144", "send 0 176"};
    EXPECT_EQ(Sends(), expected);
    EXPECT_TRUE(l.xmitEmpty(false));
}

TEST_F(MidiDriverClockTest, LaterPacketRearmsTheTimerAtMostFiveMsAhead)
{
    StartWithPeriod(1);
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(2, 8));
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 40, 60, 100);
    ASSERT_TRUE(l.xmit(2, &note));
    // The placement step of each tick reads the clock; every tick looks ahead
    // at most 5 ms, so the packet leaves on the tick at its own time.
    int32_t now = 0;
    for (int ticks = 0; ticks < 20 && Sends().empty(); ++ticks) {
        DWORD due = 0;
        ASSERT_TRUE(StvNextTimerEventDue(&due));
        now = int32_t(due) - kClockBaseMs;
        EXPECT_LE(now, 40);
        SetClockMs(now);
        StvRunDueTimerEvents();
    }
    EXPECT_EQ(now, 40);
    EXPECT_EQ(Sends().size(), 1u);
}

TEST_F(MidiDriverClockTest, AKillWhileTheTimerRunsLeavesItTickingForThePacketsQueuedNext)
{
    // A play that relocates (Start or Song Position of an external clock)
    // kills what was queued, then queues from the new place.
    StartWithPeriod(4);
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(2, 8));
    MIDIPACKET old = MakeMidiPacket(MIDI_KEYON, 100, 60, 100);
    ASSERT_TRUE(l.xmit(2, &old));
    SetClockMs(4);
    EXPECT_EQ(StvRunDueTimerEvents(), 1);
    ASSERT_TRUE(l.kill(false));
    EXPECT_EQ(StvPendingTimerEvents(), 1);
    EXPECT_TRUE(l.xmitEmpty(true));
    Script().calls.clear();
    MIDIPACKET next = MakeMidiPacket(MIDI_KEYON, 8, 62, 100);
    ASSERT_TRUE(l.xmit(2, &next));
    SetClockMs(8);
    EXPECT_EQ(StvRunDueTimerEvents(), 1);
    EXPECT_EQ(Sends(), std::vector<std::string>{"send 0 144"});
    SetClockMs(200);
    StvRunDueTimerEvents();
    EXPECT_EQ(Sends().size(), 1u) << "the killed note stays unsent";
}

TEST_F(MidiDriverClockTest, ExternalClockHoldsPacketsUntilTheFirstClock)
{
    StvMidiLibrary& l = Library();
    StartWithPeriod(4);
    l.sync(2);
    EXPECT_EQ(l.setTimer(1024), 1024);
    EXPECT_EQ(l.time(false), 1024);  // converted to clocks and back
    l.setTimer(0);
    ASSERT_TRUE(l.alloc(2, 8));
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
    ASSERT_TRUE(l.xmit(2, &note));
    SetClockMs(4);
    EXPECT_EQ(StvRunDueTimerEvents(), 1);
    MIDIPACKET start = MakeMidiPacket(MIDI_START);
    start.dataBytes = 0;
    l.receive(&start, 0);
    SetClockMs(8);
    EXPECT_EQ(StvRunDueTimerEvents(), 1);
    EXPECT_TRUE(Sends().empty());
    // 24 clocks 20 ms apart make a quarter note.
    for (int n = 0; n < 24; ++n) {
        SetClockMs(100 + 20 * n);
        MIDIPACKET clock = MakeMidiPacket(MIDI_CLOCK);
        clock.dataBytes = 0;
        l.receive(&clock, 0);
        if (n == 0) {
            StvRunDueTimerEvents();
            EXPECT_EQ(Sends().size(), 1u);
        }
    }
    SetClockMs(100 + 20 * 23 + 10);
    EXPECT_EQ(l.time(false), 1045);  // (10 + 24 x 20) x 128 / 60
    SetClockMs(100 + 20 * 23 + 500);
    EXPECT_EQ(l.time(false), 1066);  // never past the next clock
}

TEST_F(MidiDriverClockTest, SpaceBarTapsCountInThenRunTheClock)
{
    StvMidiLibrary& l = Library();
    StartWithPeriod(4);
    ASSERT_TRUE(l.alloc(0, 16));
    l.sync(4);
    const MidiSyncOptions taps{0, -1, 1, 2, 0, 0, 0};
    l.syncOptions(&taps);
    l.setTimer(0);
    // Press and release the space bar four times, 500 ms apart; the timer
    // samples it on each tick.
    int32_t now = 0;
    for (int tap = 0; tap < 4; ++tap) {
        for (bool down : {true, false}) {
            StvSetAsyncKeyState(VK_SPACE, down);
            now += down ? (tap == 0 ? 0 : 496) : 4;
            SetClockMs(now + 4);
            StvRunDueTimerEvents();
        }
    }
    MIDIPACKET got{};
    ASSERT_TRUE(l.rcv(&got, false));
    EXPECT_EQ(got.status, MIDI_METAEVENT);
    EXPECT_EQ(got.data[0], 0x7F);
    ASSERT_TRUE(l.rcv(&got, false));
    EXPECT_EQ(got.data[0], 0x51);
    EXPECT_EQ(got.data[1], 3);
    EXPECT_EQ((got.data[2] << 16) | (got.data[3] << 8) | got.data[4], 500000);
    EXPECT_FALSE(l.rcv(&got, false));
}

TEST_F(MidiDriverClockTest, WaitingForEmptyQueuesEndsWhenTheTimerDrainsThem)
{
    StvClearTestClock();
    StvSetManualTimerEvents(FALSE);
    StartWithPeriod(2);
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(2, 8));
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(l.xmit(2, &note));
    EXPECT_TRUE(l.xmitEmpty(true));
    ASSERT_TRUE(l.stop());
    StvSetManualTimerEvents(TRUE);
    EXPECT_EQ(Sends().size(), 3u);
}

}  // namespace driver_clock_test
