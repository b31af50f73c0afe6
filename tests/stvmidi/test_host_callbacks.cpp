/*
 * Plays the host for the driver: the QMCB_ functions exported here are called back by the driver,
 * and the tests check when that happens and what the driver does with the answers. The callbacks
 * and the tests share one FakeHost() record, through which a test sets answers and reads what
 * arrived. SetUp renews that record before it initialises and starts the driver. The timer is left
 * off, so most tests run a tick or a drain by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stvmidi_test_binding.h"

// The host's callbacks as this test program exports them: they record what
// the driver hands them and answer what the test asks.
namespace host_callbacks_test {

// The defaults describe a host that approves nothing, renders nothing offline and adds no movie
// offset.
struct FakeHostRecord {
    int placeCalls = 0;
    std::vector<MIDIPACKET> offered;
    bool approve = false;
    std::vector<int32_t> movieStarts;  // rate, time pairs
    bool offlineRendering = false;
    int32_t offlineTime = 0;
    int32_t movieOffset = 0;
    int echoCalls = 0;
};

FakeHostRecord& FakeHost()
{
    static FakeHostRecord record;
    return record;
}

}  // namespace host_callbacks_test

extern "C" {

// The C linkage and default visibility keep the plain name visible to a lookup by name, even in a
// build that hides symbols.
__attribute__((visibility("default"))) bool QMCB_PlacePacketsOnMIDIQueue()
{
    ++host_callbacks_test::FakeHost().placeCalls;
    return true;
}

__attribute__((visibility("default"))) bool QMCB_ApproveXmitToMididrvr(const MIDIPACKET* packet)
{
    // The packet is stored by value, so the record stays valid after the driver's pointer is gone.
    host_callbacks_test::FakeHost().offered.push_back(*packet);
    return host_callbacks_test::FakeHost().approve;
}

__attribute__((visibility("default"))) void QMCB_StartMovie(int32_t rate, int32_t time)
{
    host_callbacks_test::FakeHost().movieStarts.push_back(rate);
    host_callbacks_test::FakeHost().movieStarts.push_back(time);
}

__attribute__((visibility("default"))) int32_t QMCB_GetStvTimeMIDIForMovieSync(int32_t time)
{
    // With the default offset of 0 the time comes back unchanged.
    return time + host_callbacks_test::FakeHost().movieOffset;
}

__attribute__((visibility("default"))) bool QMCB_GetStvTimeMIDIForOffline(int32_t* time)
{
    *time = host_callbacks_test::FakeHost().offlineRendering ? host_callbacks_test::FakeHost().offlineTime : 0;
    return host_callbacks_test::FakeHost().offlineRendering;
}

__attribute__((visibility("default"))) int QMCB_GetEchoPacket(MIDIPACKET*)
{
    ++host_callbacks_test::FakeHost().echoCalls;
    // Answers 0 and leaves the packet unwritten.
    return 0;
}

}  // extern "C"

namespace host_callbacks_test {

using namespace stvmidi_test_binding;

MIDIPACKET ApprovalMarker()
{
    // The last argument, 1, sets this marker apart: the movie start packet further down has the
    // same type, flag and zero length, but 0 in that place.
    MIDIPACKET marker = MakeMidiPacket(MIDI_METAEVENT, 0, 0x7F, 1);
    marker.dataBytes = 0;
    marker.flags = kMidiPacketMarker;
    return marker;
}

class MidiHostCallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Library().bound, 38);
        InstallFakeSubDrivers();
        FakeHost() = FakeHostRecord();
        ASSERT_EQ(Library().sysInit(false, true, false, false, ""), -1);
        // False leaves the timer off, so no tick runs between a test's own calls.
        ASSERT_TRUE(Library().start(false));
    }
    void TearDown() override
    {
        // Send-back and the sync options are held by the driver, not by the record that SetUp
        // renews, so they have to be put back here.
        Library().sendBackOff();
        const MidiSyncOptions plain{0, -1, 1, 4, 0, 0, 0};
        Library().syncOptions(&plain);
        RemoveFakeSubDrivers();
    }
};

TEST_F(MidiHostCallbackTest, TimerTickAsksTheHostToPlaceThenDrains)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(2, 8));
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
    ASSERT_TRUE(l.xmit(2, &note));
    // The note is due at 0, so a single tick is enough both to ask the host once and to send it.
    l.timerCallBack(0, 0, 0, 0, 0);
    EXPECT_EQ(FakeHost().placeCalls, 1);
    EXPECT_EQ(CountCalls("send 0 144"), 1);
}

TEST_F(MidiHostCallbackTest, ApprovalMarkerGoesOutOnlyWhenTheHostAgrees)
{
    StvMidiLibrary& l = Library();
    MIDIPACKET marker = ApprovalMarker();
    EXPECT_TRUE(l.xmit(-1, &marker));  // kept back is not a failure
    ASSERT_EQ(FakeHost().offered.size(), 1u);
    EXPECT_EQ(CountCalls("send 0 255"), 0);
    FakeHost().approve = true;
    EXPECT_TRUE(l.xmit(-1, &marker));
    EXPECT_EQ(CountCalls("send 0 255"), 1);
    // An ordinary packet is not offered unless send-back is on.
    MIDIPACKET note = MakeMidiPacket(MIDI_KEYON, 0, 60, 100);
    EXPECT_TRUE(l.xmit(-1, &note));
    EXPECT_EQ(FakeHost().offered.size(), 2u);
    // With send-back on, the note is offered as well. The host refuses it, so the count of 144
    // stays at 1, from the send just before.
    l.sendBackOn();
    FakeHost().approve = false;
    EXPECT_TRUE(l.xmit(-1, &note));
    EXPECT_EQ(FakeHost().offered.size(), 3u);
    EXPECT_EQ(CountCalls("send 0 144"), 1);
}

TEST_F(MidiHostCallbackTest, MovieStartPacketStartsTheHostsMovie)
{
    StvMidiLibrary& l = Library();
    ASSERT_TRUE(l.alloc(1, 8));
    MIDIPACKET movie = MakeMidiPacket(MIDI_METAEVENT, 0, 0x7F, 0);
    movie.flags = kMidiPacketMarker;
    movie.dataBytes = 0;
    ASSERT_TRUE(l.xmit(1, &movie));
    // The drain turns the packet into a call to the host with rate 0x10000 and time 0. The packet
    // is used up there: no sub-driver sees a 255.
    l.play();
    const std::vector<int32_t> expected = {0x10000, 0};
    EXPECT_EQ(FakeHost().movieStarts, expected);
    EXPECT_EQ(CountCalls("send 0 255"), 0);
}

TEST_F(MidiHostCallbackTest, OfflineRenderTimeReplacesTheClock)
{
    StvMidiLibrary& l = Library();
    // SetUp started without the timer, and then the clock reads 0. Starting again with true makes
    // the clock run, so the offline time has a live clock to replace.
    ASSERT_TRUE(l.stop());
    ASSERT_TRUE(l.start(true));
    const MidiSyncOptions offline{1, -1, 1, 4, 0, 0, 1};
    l.syncOptions(&offline);
    FakeHost().offlineRendering = true;
    FakeHost().offlineTime = 123456;
    EXPECT_EQ(l.time(false), 123456);
    // Version 0 of the record does not carry the switch.
    const MidiSyncOptions older{0, -1, 1, 4, 0, 0, 1};
    l.syncOptions(&older);
    // The host still offers 123456, but without the switch the driver does not take it.
    EXPECT_NE(l.time(false), 123456);
}

TEST_F(MidiHostCallbackTest, StoppedClockReadsZeroAndTempoAnchorSetsThePosition)
{
    StvMidiLibrary& l = Library();
    EXPECT_EQ(l.time(false), 0);
    ASSERT_TRUE(l.alloc(2, 8));
    // The anchor ties position 2048 to time 0 at a rate of 65536, which is 1.0 in 16.16 form. The
    // position is 2048 plus the time elapsed since the anchor times the rate, and with the clock
    // at 0 that adds nothing.
    MIDIPACKET anchor = MakeMidiPacket(MIDI_METAEVENT, 0, 0x51, 0);
    anchor.dataBytes = 0;
    anchor.etime = 2048;
    SetMidiPacketValue(anchor, 65536);
    ASSERT_TRUE(l.xmit(2, &anchor));
    l.play();
    int32_t position = -1;
    l.etime(2, nullptr, nullptr, nullptr, &position, nullptr);
    EXPECT_EQ(position, 2048);  // the clock stands at the anchor's time
}

}  // namespace host_callbacks_test
