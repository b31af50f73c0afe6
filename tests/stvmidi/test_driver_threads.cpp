#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "stvmidi_test_binding.h"

// What the driver's threads share: the host's thread, the timer's and the
// input's meet in the queues' stamps, the sync options, the echo and
// send-back switches and the open ports. Each test runs a second thread
// against the driver while the test clock stands still and the test runs
// the timer itself; the ThreadSanitizer build of these tests reports any
// word they share unguarded.
namespace driver_threads_test {

using namespace stvmidi_test_binding;

constexpr int32_t kThreadsBaseMs = 9'000'000;

void SetClockMs(int32_t ms)
{
    SetTestClockMs(kThreadsBaseMs, ms);
}

class MidiDriverThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Library().receive, nullptr);
        SetClockMs(0);
        InstallFakeSubDrivers();
        char pattern[] = "/tmp/stvmidi_threads_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        std::ofstream(folder + "/STVMIDI.INI") << "[STVMIDI]\nMMESpeed=4\n";
        ASSERT_EQ(Library().sysInit(false, true, false, true, folder.c_str()), -1);
    }
    void TearDown() override
    {
        EndDriverTest();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};

// A tempo stamp: from its due time on, positions run at `rate` (16.16 units
// a millisecond) from `etime`.
MIDIPACKET TempoStamp(int32_t time, int32_t etime, int32_t rate)
{
    MIDIPACKET stamp = MakeMidiPacket(MIDI_METAEVENT, time, 0x51, 0);
    stamp.etime = etime;
    SetMidiPacketValue(stamp, rate);
    return stamp;
}

TEST_F(MidiDriverThreadsTest, PositionsReadWhileTheDrainMovesTheTempoAnchorBelongToOneAnchor)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.start(true));
    ASSERT_TRUE(l.alloc(2, 8));
    constexpr int32_t kNow = 1000;
    constexpr int kStamps = 300;
    SetClockMs(kNow);
    // Stamp k anchors time k, rate k and position 1,000,000 x k: read at
    // time 1000 it gives (1000 - k) x k + 1,000,000 x k, and words of two
    // stamps give a position no stamp gives.
    // Before the first stamp every anchor word is 0, as stamp 0's would be.
    auto positionOf = [](int32_t k) { return (kNow - k) * k + 1'000'000 * k; };
    std::set<int32_t> whole;
    for (int32_t k = 0; k <= kStamps; ++k)
        whole.insert(positionOf(k));
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done) {
            int32_t position = 0;
            l.etime(2, nullptr, nullptr, nullptr, &position, nullptr);
            if (!whole.contains(position))
                ++mixed;
            ++reads;
        }
    });
    while (reads == 0) {
        // the reader is under way before the first stamp
    }
    for (int32_t k = 1; k <= kStamps; ++k) {
        const MIDIPACKET stamp = TempoStamp(k, 1'000'000 * k, k * 65536);
        ASSERT_TRUE(l.xmit(2, &stamp));
        l.play();  // the drain, as the timer's tick runs it
    }
    done = true;
    reader.join();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    int32_t position = 0;
    l.etime(2, nullptr, nullptr, nullptr, &position, nullptr);
    EXPECT_EQ(position, positionOf(kStamps));
}

TEST_F(MidiDriverThreadsTest, SyncOptionsSetWhileTheTimerTicksLeaveTheClockReadingTrue)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.start(true));
    std::atomic<bool> done{false};
    std::atomic<int> sets{0};
    std::thread host([&] {
        for (int n = 0; !done; ++n, ++sets) {
            // Options that do not move the clock: no movie sync, no offline
            // time; the tap settings change.
            const MidiSyncOptions options{1, int16_t(n % 2 ? -1 : 6), uint8_t(n % 2), int16_t(2 + n % 3),
                                          65536 * (n % 100), 0, 0};
            l.syncOptions(&options);
        }
    });
    while (sets == 0) {
        // the host is setting options before the first tick
    }
    for (int tick = 1; tick <= 200; ++tick) {
        SetClockMs(4 * tick);
        StvRunDueTimerEvents();
        EXPECT_EQ(l.time(false), 4 * tick);
    }
    done = true;
    host.join();
}

// True when every send reached a sub-driver between its open and its close.
bool SendsOnlyToOpenPorts(const std::vector<std::string>& calls)
{
    bool open[3] = {false, false, false};
    for (const std::string& call : calls) {
        const int index = call.size() > 5 ? call[call.find(' ') + 1] - '0' : -1;
        if (index < 0 || index > 2)
            continue;
        if (call.rfind("open ", 0) == 0)
            open[index] = true;
        else if (call.rfind("close ", 0) == 0)
            open[index] = false;
        else if (call.rfind("send ", 0) == 0 && !open[index])
            return false;
    }
    return true;
}

TEST_F(MidiDriverThreadsTest, EchoModeAndSendBackSwitchedWhileInputArrivesNeverReachAClosedPort)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.echo(true, nullptr));
    std::atomic<bool> done{false};
    std::atomic<int> arrived{0};
    std::thread input([&] {
        while (!done) {
            MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
            l.receive(&note, 0);
            ++arrived;
        }
    });
    // At least 200 rounds, and on until the input thread has met 100 of them.
    for (int n = 0; n < 200 || arrived < 100; ++n) {
        l.sendBackOn();
        l.echo(false, nullptr);  // closes the ports
        l.sendBackOff();
        ASSERT_TRUE(l.echo(true, nullptr));  // opens them again
    }
    done = true;
    input.join();
    EXPECT_GT(arrived, 0);
    EXPECT_TRUE(SendsOnlyToOpenPorts(Script().calls));
}

// Another thread's input while a port closes or falls silent: the echo path
// finds the driver's lock held and leaves the port alone.
void EchoANoteFromTheInputThread(int)
{
    std::thread input([] {
        MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 0, 64, 100);
        Library().receive(&note, 0);
    });
    input.join();
}

TEST_F(MidiDriverThreadsTest, NoEchoGoesToAPortWhileItClosesOrFallsSilent)
{
    struct Case {
        const char* what;
        bool (*act)();
    };
    const Case cases[] = {
        {"closing", [] { return Library().restore(); }},
        {"silencing", [] { return Library().kill(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StvMidiLibrary& l = Library();
        ASSERT_TRUE(l.echo(true, nullptr));
        // With the port open and left alone, the same input is echoed.
        EchoANoteFromTheInputThread(0);
        ASSERT_EQ(CountCalls("send 0 144"), 1);
        Script().whileClosingOrSilencing = &EchoANoteFromTheInputThread;
        EXPECT_TRUE(c.act());
        Script().whileClosingOrSilencing = nullptr;
        EXPECT_EQ(CountCalls("send 0 144"), 1);
        EXPECT_EQ(CountCalls("send 1 144"), 1);
        l.echo(false, nullptr);
        Script().calls.clear();
    }
}

}  // namespace driver_threads_test
