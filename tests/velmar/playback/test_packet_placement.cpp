/*
 * Runs timed play packets through QMCB_PlacePacketsOnMIDIQueue and checks both the messages the
 * driver sends to a memory port and the play state left behind. A typical test queues packets,
 * calls Place to convert those that are due, and then moves the driver's clock with RunDriverTo so
 * that the placed messages are sent. A packet that finds no room stays on the play queue, so the
 * retry tests fill the placement queue, expect a refusal, empty it and place again. Route,
 * channel, tempo and clock state is shared with the code under test and is often set directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "placement_driver_harness.h"
#include "velmar/playback/play_list.h"
#include "velmar/playback/tempo_conversions.h"

// Play packets placed on the real driver's queue by the timer callback,
// heard on a memory port.
namespace packet_placement_test {

using placement_driver_harness::HarnessPacket;
using placement_driver_harness::PlacementDriverTest;
using placement_driver_harness::PortMessage;
using placement_driver_harness::PortMessages;
using placement_driver_harness::QueueCapacity;
using placement_driver_harness::QueueCount;

class PacketPlacement : public PlacementDriverTest {
protected:
    // Packets are queued while placing is not active (a packet at the last
    // position counts as passed once it is); this starts placing and runs
    // the callback once.
    static bool Place()
    {
        // Placing stays active after this call, so packets queued later in the same test need a
        // position after the last one placed, or they are dropped as passed.
        GetPlacementState().placingActive = true;
        return QMCB_PlacePacketsOnMIDIQueue();
    }
    // Places what is due now and lets the driver send it.
    static std::vector<PortMessage> PlaceAndHear()
    {
        // Clearing first limits the result to this round. Placing only fills the queue, so the
        // clock must then run on; 20 ms is enough for the positions 0 to 2 used with this helper.
        StvMemoryMidiClearSent();
        EXPECT_TRUE(Place());
        RunDriverTo(20);
        return PortMessages();
    }
    // Fills the placement queue with far-off packets until `room` places are left.
    static void LeaveRoom(int16_t room)
    {
        MIDIPACKET later{};
        later.time = 1'000'000;
        later.status = MIDI_CONTROLLER;
        later.dataBytes = 2;
        later.data[0] = 12;
        // The queue is counted as full one packet short of its capacity. With a capacity of 8 and
        // 5 packets queued, 8 - 1 - 5 leaves 2 places, so LeaveRoom(2) would stop there.
        while (QueueCapacity(kPlacementQueue) - 1 - QueueCount(kPlacementQueue) > room)
            ASSERT_TRUE(StvMidiBinding::StvXmit(kPlacementQueue, &later));
    }
};

TEST_F(PacketPlacement, NoteOnVelocityIsScaledOffsetAndNeverZero)
{
    struct Case {
        uint8_t routeVelocity;
        int16_t percent;
        int16_t offset;
        uint8_t heard;
    };
    // The route velocity is scaled by the percentage, where 0 means no scaling, then the offset is
    // added and the result is kept within 1..127. So 100 at 50 percent less 60 is -10 and becomes
    // 1, 100 plus 50 becomes 127, and 101 at 50 percent is 50.5 and rounds to 51. The lower limit
    // matters because a note-on with velocity 0 is a note-off in MIDI.
    const Case cases[] = {
        {100, 50, -60, 1}, {100, 0, 10, 110}, {100, 0, 50, 127}, {64, 150, 0, 96}, {101, 50, 0, 51},
    };
    GetPlacementState().placingActive = true;
    int32_t time = 0;
    uint8_t key = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.heard));
        GetPlayState().RouteAt(0).velocity = c.routeVelocity;
        // Placing is already active, so each note needs a later position than the one before it,
        // or it would be dropped as passed.
        time += 100;
        ++key;
        Queue(HarnessPacket(time, MIDI_KEYON, key, c.offset, 0, c.percent));
        StvMemoryMidiClearSent();
        // The driver's own ticks place the note when it falls due and send it.
        RunDriverTo(time);
        RunDriverTo(time + 20);
        const std::vector<PortMessage> heard = PortMessages();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], (PortMessage{0x90, key, c.heard}));
    }
}

TEST_F(PacketPlacement, TranspositionMovesTheKeyAndKeysOutsideTheRangeAreDropped)
{
    // The packet's -3 is added to the route's 2, giving -1 for the notes behind it. Key 0 becomes
    // -1 and is dropped, while key 61 with its own 12 becomes 72.
    GetPlayState().RouteAt(0).transposition = 2;
    Queue(HarnessPacket(0, kPlayKindRouteTransposition, -3));
    Queue(HarnessPacket(0, MIDI_KEYON, 0));
    Queue(HarnessPacket(0, MIDI_KEYON, 61, 0, 12));
    EXPECT_EQ(PlaceAndHear(), (std::vector<PortMessage>{{0x90, 72, 100}}));
    EXPECT_EQ(GetPlayState().RouteAt(0).transposition, -1);
    // The note outside the range has left the queue as well, so it is not tried again on the next
    // call.
    EXPECT_EQ(GetPlayQueueCount(), 0);
}

TEST_F(PacketPlacement, RelativeValuesClampToTheirRanges)
{
    Queue(HarnessPacket(0, MIDI_PITCHWHEEL, 20000));
    Queue(HarnessPacket(0, MIDI_CONTROLLER, 1, 100));
    Queue(HarnessPacket(1, MIDI_CONTROLLER, 1, 100));
    Queue(HarnessPacket(1, MIDI_PRESSURE, -5));
    const std::vector<PortMessage> heard = PlaceAndHear();
    // The pitch wheel stops at 0x3FFF, which goes out as two 7-bit halves of 0x7F. The second
    // controller packet adds 100 to 100 and is held at 127, and the pressure cannot fall below 0.
    const std::vector<PortMessage> expected = {{0xE0, 0x7F, 0x7F}, {0xB0, 1, 100}, {0xB0, 1, 127}, {0xD0, 0, 0}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(GetPlayState().ChannelAt(0).pitchWheel, 0x3FFF);
    EXPECT_EQ(GetPlayState().ChannelAt(0).controllers[1], 127);
}

TEST_F(PacketPlacement, PatchKindFourSendsTheBankAsAProgramFirst)
{
    PatchSpec patch;
    patch.Set(kPatchTwoPrograms, 5, 0, 9);
    Queue(HarnessPacket(0, MIDI_PATCH_CHANGE, patch.kindProgram, patch.bank, 0, 0, 1));
    EXPECT_EQ(PlaceAndHear(), (std::vector<PortMessage>{{0xC0, 9, 0}, {0xC0, 5, 0}}));
    // Two program changes went out, 9 and then 5, but the channel state keeps the patch's own
    // program and not the bank value.
    EXPECT_EQ(GetPlayState().ChannelAt(0).patch.GetProgram(), 5);
}

TEST_F(PacketPlacement, DoublingsWithoutRoomForEveryCopySendNothingAndAreRetried)
{
    OUTPUTROUTESTATE& route = GetPlayState().RouteAt(0);
    route.doubling1 = 3;
    route.doubling2 = 5;
    // The note needs three places, one for the route's own channel and one for each doubling, so
    // two are not enough.
    LeaveRoom(2);
    const int16_t before = QueueCount(kPlacementQueue);
    Queue(HarnessPacket(0, MIDI_KEYON, 60));
    EXPECT_FALSE(Place());
    EXPECT_EQ(QueueCount(kPlacementQueue), before);
    EXPECT_EQ(GetPlayQueueCount(), 1);
    // The refused note has not entered the route's note table either, so the retry starts from the
    // same state as the first attempt.
    EXPECT_EQ(route.notes[0].notatedKey, 0);

    // With one more place the note goes out on all three channels.
    StvMidiBinding::StvZeroQueue(kPlacementQueue);
    StvMemoryMidiClearSent();
    EXPECT_TRUE(Place());
    RunDriverTo(20);
    EXPECT_EQ(PortMessages(), (std::vector<PortMessage>{{0x90, 60, 100}, {0x93, 60, 100}, {0x95, 60, 100}}));
    EXPECT_EQ(route.notes[0].notatedKey, 60);
    // The note counts as one event, although three copies of it were sent.
    EXPECT_EQ(route.noteEvents, 1);
}

TEST_F(PacketPlacement, ARetriedRelativeChangeAppliesOnce)
{
    const int32_t rate = GetPlacementTempo().rate;
    LeaveRoom(0);
    PLAYPACKET faster = HarnessPacket(0, kPlayKindTempo, 1000, 0);
    Queue(faster);
    Queue(HarnessPacket(0, MIDI_CONTROLLER, 7, 10));
    EXPECT_FALSE(Place());
    EXPECT_FALSE(Place());
    // Two refused calls have left the rate alone. The later success adds 1000 once, where a change
    // applied on each attempt would have added 3000.
    EXPECT_EQ(GetPlacementTempo().rate, rate);

    StvMidiBinding::StvZeroQueue(kPlacementQueue);
    EXPECT_TRUE(Place());
    EXPECT_EQ(GetPlacementTempo().rate, rate + 1000);
    EXPECT_EQ(GetPlacementTempo().inverse, InvertTempoRatio(rate + 1000));

    // A relative controller refused twice is added once too.
    LeaveRoom(0);
    // Position 1 is needed because placing is active and position 0 has already been reached. The
    // controller stands at 10, so one application gives 20 and three would give 40.
    Queue(HarnessPacket(1, MIDI_CONTROLLER, 7, 10));
    EXPECT_EQ(GetPlayState().ChannelAt(0).controllers[7], 10);
    EXPECT_FALSE(Place());
    EXPECT_FALSE(Place());
    StvMidiBinding::StvZeroQueue(kPlacementQueue);
    EXPECT_TRUE(Place());
    EXPECT_EQ(GetPlayState().ChannelAt(0).controllers[7], 20);
}

TEST_F(PacketPlacement, RetriedRelativeChannelValuesApplyOnce)
{
    struct Case {
        const char* what;
        uint8_t kind;
        int16_t d0;
        int16_t d1;
    };
    // Each amount is added to the starting value set in the loop: 1000 + 100, 10 + 5 and 20 + 3.
    // Applied on all three attempts, they would end at 1300, 25 and 29.
    const Case cases[] = {
        {"pitch bend", MIDI_PITCHWHEEL, 100, 0},
        {"pressure", MIDI_PRESSURE, 5, 0},
        {"program", MIDI_PATCH_CHANGE, 3, 0},
    };
    int32_t time = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MIDICHANNELSTATE& channel = GetPlayState().ChannelAt(0);
        channel.pitchWheel = 1000;
        channel.pressure = 10;
        channel.patch = PatchSpec();
        channel.patch.SetProgram(20);
        time += 1;  // due within the look-ahead of the clock at 0
        StvMidiBinding::StvZeroQueue(kPlacementQueue);
        LeaveRoom(0);
        Queue(HarnessPacket(time, c.kind, c.d0, c.d1));
        EXPECT_FALSE(Place());
        EXPECT_FALSE(Place());
        StvMidiBinding::StvZeroQueue(kPlacementQueue);
        EXPECT_TRUE(Place());
        EXPECT_EQ(channel.pitchWheel, c.kind == MIDI_PITCHWHEEL ? 1100 : 1000);
        EXPECT_EQ(channel.pressure, c.kind == MIDI_PRESSURE ? 15 : 10);
        EXPECT_EQ(channel.patch.GetProgram(), c.kind == MIDI_PATCH_CHANGE ? 23 : 20);
    }
}

TEST_F(PacketPlacement, RoutePacketsChangeTheRouteAndRestrikeSoundsTheNewKeys)
{
    OUTPUTROUTESTATE& route = GetPlayState().RouteAt(0);
    route.doubling2 = 9;
    Queue(HarnessPacket(0, MIDI_KEYON, 60));
    Queue(HarnessPacket(1, kPlayKindRouteVelocity, 40));                  // 140 -> 127
    Queue(HarnessPacket(1, kPlayKindRouteDoubling, 255, 4, 254));         // doubling 2 kept
    Queue(HarnessPacket(1, kPlayKindRouteChannel, -5));                   // 0 - 5 -> 0
    Queue(HarnessPacket(1, kPlayKindRouteTransposition, 12, 0, 0, 0, 1));
    // The restrike lies after the route changes at position 1, so it uses all of them: key 60 + 12
    // with velocity 127 on channels 0, 4 and 9.
    Queue(HarnessPacket(2, kPlayKindRestrike));
    const std::vector<PortMessage> heard = PlaceAndHear();
    EXPECT_EQ(route.velocity, 127);
    EXPECT_EQ(route.doubling1, 4);
    EXPECT_EQ(route.doubling2, 9);
    EXPECT_EQ(route.channel, 0);
    EXPECT_EQ(route.notes[0].sentKey, 72);
    EXPECT_EQ(route.notes[0].velocity, 127);
    // Channels 4 and 9 lie on the port too. The restrike's note-off goes to
    // all three channels, but the port passes it only where the key sounds.
    const std::vector<PortMessage> expected = {
        {0x90, 60, 100}, {0x99, 60, 100},                   // the note, doubled once
        {0x90, 60, 0}, {0x99, 60, 0},                       // restrike: off
        {0x90, 72, 127}, {0x94, 72, 127}, {0x99, 72, 127},  // and on, transposed
    };
    // An empty placement queue shows that nothing is still waiting, so the list heard is complete.
    EXPECT_EQ(QueueCount(kPlacementQueue), 0);
    EXPECT_EQ(heard, expected);
}

TEST_F(PacketPlacement, RawMessagesGoOutAsTheyAreOnTheRoutesChannel)
{
    GetPlayState().RouteAt(2).channel = 3;
    // A raw message travels in the data words with its status byte first, and count gives the
    // number of bytes: 3 sends 0xB3, 7 and 99.
    PLAYPACKET raw = HarnessPacket(0, 0xA0, 0xB3, 7, 99);
    raw.route = 2;
    raw.count = 3;
    Queue(raw);
    // A doubling packet whose first word is not 255 is a raw message too.
    PLAYPACKET viaDoubling = HarnessPacket(0, kPlayKindRouteDoubling, 0xC3, 17);
    viaDoubling.route = 2;
    viaDoubling.count = 2;
    Queue(viaDoubling);
    EXPECT_EQ(PlaceAndHear(), (std::vector<PortMessage>{{0xB3, 7, 99}, {0xC3, 17, 0}}));
}

TEST_F(PacketPlacement, ATempoThatWouldStopTheRunFallsBackToTheBaseTempo)
{
    SetPlacementTempoRate(500, 500.0);
    // The change is a 32-bit number split into two words, low word first. The words -500 and -1
    // form 0xFFFFFE0C, which is -500, and a rate of 500 would drop to 0.
    Queue(HarnessPacket(0, kPlayKindTempo, -500, -1));
    EXPECT_TRUE(Place());
    EXPECT_EQ(GetPlacementTempo().rate, GetDocumentBaseTempoRate());
    EXPECT_EQ(GetPlacementTempo().rate, TempoToTickRate(96, 1024));
}

TEST_F(PacketPlacement, AMutedLayersNoteOffStillSounds)
{
    Queue(HarnessPacket(0, MIDI_KEYON, 64));
    EXPECT_EQ(PlaceAndHear(), (std::vector<PortMessage>{{0x90, 64, 100}}));

    // Both packets below belong to the muted layer. The note-on for 67 is left out, but the
    // note-off for 64 must pass, or the key already sounding would never end.
    GetPlayState().StaffSpecAt(0).SetPlay(1, false);
    PLAYPACKET mutedOn = HarnessPacket(30, MIDI_KEYON, 67);
    mutedOn.layer = 1;
    PLAYPACKET off = HarnessPacket(30, MIDI_KEYOFF, 64);
    off.layer = 1;
    Queue(mutedOn);
    Queue(off);
    StvMemoryMidiClearSent();
    EXPECT_TRUE(Place());
    RunDriverTo(60);
    const std::vector<PortMessage> heard = PortMessages();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].data0, 64);
    EXPECT_EQ(heard[0].data1, 0);
    EXPECT_EQ(GetPlayState().RouteAt(0).notes[0].notatedKey, 0);
    // The two events are the note-on and note-off of key 64; the muted note is not counted.
    EXPECT_EQ(GetPlayState().StaffStateAt(0)->noteEvents, 2);
}

TEST_F(PacketPlacement, InTapSyncTheFollowedStaffsNotesGoBareToTheTapQueue)
{
    GetPlacementState().syncMode = 4;
    GetPlacementState().followedStaff = 1;
    Queue(HarnessPacket(0, MIDI_KEYON, 60));
    PLAYPACKET other = HarnessPacket(0, MIDI_KEYON, 62);
    other.staff = 2;
    Queue(other);
    EXPECT_TRUE(Place());
    // Key 60 belongs to the followed staff and waits on the tap queue, while key 62 of staff 2
    // takes the normal way to the placement queue.
    EXPECT_EQ(QueueCount(kTapBeatsQueue), 1);
    EXPECT_EQ(QueueCount(kPlacementQueue), 1);
    // The first note slot holds 62, so the note sent to the tap queue was not entered in the
    // route's note table.
    EXPECT_EQ(GetPlayState().RouteAt(0).notes[0].notatedKey, 62);
    EXPECT_EQ(GetPlayQueueCount(), 0);
}

TEST_F(PacketPlacement, OnlyPacketsWithinTheLookAheadArePlaced)
{
    Queue(HarnessPacket(0, MIDI_KEYON, 60));
    Queue(HarnessPacket(0, MIDI_KEYON, 62));
    Queue(HarnessPacket(50, MIDI_KEYOFF, 60));
    EXPECT_TRUE(Place());
    EXPECT_EQ(GetPlayQueueCount(), 1);
    EXPECT_EQ(GetPlacementTime(), 0);
    // The two times differ while a packet waits: 0 belongs to the last packet placed, and 50 was
    // computed for the note-off that is not due yet.
    EXPECT_EQ(GetLastComputedPlacementTime(), 50);
    // The driver's own ticks place the rest when it falls due.
    RunDriverTo(45);
    // At 45 the packet for 50 is already placed. The look-ahead moves it to the driver's queue
    // before its time, and the driver sends it when the clock gets there.
    EXPECT_EQ(GetPlayQueueCount(), 0);
    RunDriverTo(60);
    const std::vector<PortMessage> heard = PortMessages();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], (PortMessage{0x90, 60, 100}));
    EXPECT_EQ(heard[1], (PortMessage{0x90, 62, 100}));
    EXPECT_EQ(heard[2].data0, 60);
    EXPECT_EQ(GetPlacementTime(), 50);
}

TEST_F(PacketPlacement, NothingIsPlacedWhilePlacingIsNotActive)
{
    GetPlacementState().placingActive = false;
    Queue(HarnessPacket(0, MIDI_KEYON, 60));
    // Called directly because Place would switch placing on first.
    EXPECT_FALSE(QMCB_PlacePacketsOnMIDIQueue());
    EXPECT_EQ(GetPlayQueueCount(), 1);
}

TEST_F(PacketPlacement, MidiClocksStopAtTheNextPacketsPosition)
{
    GetPlacementState().syncMode = 1;
    // 1024 units at tempo 1.0 lie 1024 ms ahead: not due yet.
    Queue(HarnessPacket(1024, MIDI_KEYON, 60));
    EXPECT_TRUE(Place());
    EXPECT_EQ(GetPlayQueueCount(), 1);
    // Clocks up to and including position 1024: 24 per quarter plus the one at 0.
    EXPECT_EQ(GetPlacementState().clockCount, 25);
    // A quarter of 1024 units holds 24 clocks, so they lie 42 2/3 units apart. After the clocks at
    // 0 to 1024 the next one falls at about 1066.
    EXPECT_GT(GetPlacementState().nextClockPosition, 1024);
    EXPECT_EQ(QueueCount(kPlacementQueue), 25);
    // Asked again, no clock is placed twice.
    EXPECT_TRUE(Place());
    EXPECT_EQ(GetPlacementState().clockCount, 25);
}

TEST_F(PacketPlacement, ClocksCountedAtOnceEndWhereClocksTakenOneByOneEnd)
{
    struct Case {
        int32_t next;
        int32_t fraction;
        int32_t target;
    };
    const Case cases[] = {
        {0, 0, 0},            // the clock at 0 alone
        {0, 0, 1024},         // a quarter: 25 clocks
        {0, 0xAAAA, 1024},    // a step's fraction carried in
        {43, 0x5555, 42},     // the next clock already past: none
        {100, 0xFFFF, 100},   // on the target, with the largest fraction
        {-5000, 0x1234, 99999},
        {0, 0, 1 << 20},
        {INT32_MAX - 200, 0x8000, INT32_MAX - 1},  // up to the last position
    };
    for (const Case& c : cases) {
        PlacementState& s = GetPlacementState();
        s.nextClockPosition = c.next;
        s.clockFraction = c.fraction;
        // Starting from 7 instead of 0 shows that both ways add to the count and do not set it
        // anew.
        s.clockCount = 7;
        // The loop body is empty because AdvanceMidiClock does the work. Its false result ends the
        // loop at the last position, where the comparison alone might stay true.
        while (s.nextClockPosition <= c.target && AdvanceMidiClock()) {
        }
        const int32_t next = s.nextClockPosition;
        const int32_t fraction = s.clockFraction;
        const int32_t count = s.clockCount;
        // Both ways change the same shared state, so the starting values are put back before the
        // second one runs.
        s.nextClockPosition = c.next;
        s.clockFraction = c.fraction;
        s.clockCount = 7;
        AdvanceMidiClockPast(c.target);
        EXPECT_EQ(s.nextClockPosition, next) << c.next << " to " << c.target;
        EXPECT_EQ(s.clockFraction, fraction) << c.next << " to " << c.target;
        EXPECT_EQ(s.clockCount, count) << c.next << " to " << c.target;
    }
}

TEST_F(PacketPlacement, TheClockStopsAtTheLastPositionAPacketCanHave)
{
    PlacementState& s = GetPlacementState();
    // A full step from here would overflow a 32-bit position, so the clock is set to INT32_MAX and
    // still counts once. From there each further advance is refused and the count stays at 1.
    s.nextClockPosition = INT32_MAX - 10;
    s.clockFraction = 0;
    s.clockCount = 0;
    EXPECT_TRUE(AdvanceMidiClock());
    EXPECT_EQ(s.nextClockPosition, INT32_MAX);
    EXPECT_FALSE(AdvanceMidiClock());
    EXPECT_EQ(s.nextClockPosition, INT32_MAX);
    EXPECT_EQ(s.clockCount, 1);
    // The next position is not past the target and never can be, so this call has to return
    // without waiting for that.
    AdvanceMidiClockPast(INT32_MAX);
    EXPECT_EQ(s.nextClockPosition, INT32_MAX);
    EXPECT_EQ(s.clockCount, 1);
}

// A packet that the UI thread pushes while the callback converts the top one
// and that sorts before it stays queued.
namespace {
void PushEarlierDuringConversion(int32_t, int32_t, int16_t)
{
    PLAYPACKET earlier = HarnessPacket(0, MIDI_KEYON, 70);
    earlier.flags = 0;
    // Pushing straight onto the queue avoids the check in QueuePlayPacket, which could drop a
    // packet at position 0 as passed now that placing is active.
    PQPLAYPACKET(earlier).Push();
    // The hook removes itself so that it pushes one note only.
    GetPlacementState().positionCallback = nullptr;
}
}  // namespace

TEST_F(PacketPlacement, APacketPushedDuringConversionIsNotTakenForTheConvertedOne)
{
    GetPlacementState().positionCallback = &PushEarlierDuringConversion;
    // The beat lies at 5 and the note pushed by the hook at 0, so the note becomes the top of the
    // queue while the beat is still being converted.
    PLAYPACKET beat = HarnessPacket(5, kPlayKindPositionCallback, 1, 1024);
    Queue(beat);
    ASSERT_TRUE(Place());
    // The beat was removed after its conversion and the pushed note was then
    // converted in its turn: nothing is lost and nothing converted twice.
    EXPECT_EQ(GetPlayQueueCount(), 0);
    EXPECT_EQ(QueueCount(kPlacementQueue), 1);
    EXPECT_EQ(GetPlayState().RouteAt(0).notes[0].notatedKey, 70);
}

TEST_F(PacketPlacement, MeasureMarksReachTheDriversMarkStamps)
{
    Queue(HarnessPacket(0, kPlayKindMeasureMark, 7, 512, 0, 2));
    EXPECT_TRUE(Place());
    // The latch is set as soon as the mark is placed. The driver's own stamps are read only after
    // the clock has run and the mark has been sent.
    EXPECT_EQ(GetPlacementState().latch.measure, 7);
    EXPECT_EQ(GetPlacementState().latch.pass, 2);
    RunDriverTo(20);
    int16_t measure = 0;
    int16_t pass = 0;
    int32_t markEtime = 0;
    int32_t markPosition = 0;
    int32_t position = 0;
    StvMidiBinding::StvEtimeMIDI(kPlacementQueue, &measure, &markEtime, &markPosition, &position, &pass);
    EXPECT_EQ(measure, 7);
    EXPECT_EQ(markPosition, 512);
    EXPECT_EQ(pass, 2);
}

TEST_F(PacketPlacement, EveryMeasureMarkSentTellsTheMeasureHookItsMeasureAndPass)
{
    // A lambda without captures can reach only static storage, and the vector is cleared because
    // it outlives the test run.
    static std::vector<std::pair<int16_t, int16_t>> told;
    told.clear();
    GetPlacementState().measureCallback = [](int16_t measure, int16_t pass) { told.emplace_back(measure, pass); };
    Queue(HarnessPacket(0, kPlayKindMeasureMark, 7, 0, 0, 2));
    Queue(HarnessPacket(5, kPlayKindMeasureMark, 8, 0, 0, 1));
    EXPECT_TRUE(Place());
    GetPlacementState().measureCallback = nullptr;
    const std::vector<std::pair<int16_t, int16_t>> expected = {{7, 2}, {8, 1}};
    // The driver's clock was not moved, so the hook is called while the marks are being placed, in
    // the order of their positions.
    EXPECT_EQ(told, expected);
}

TEST_F(PacketPlacement, ReleasingARouteEndsItsSoundingNotes)
{
    Queue(HarnessPacket(0, MIDI_KEYON, 60));
    Queue(HarnessPacket(0, MIDI_KEYON, 64));
    PlaceAndHear();
    StvMemoryMidiClearSent();
    HaltPlacement();
    EXPECT_FALSE(GetPlacementState().placingActive);
    // Halting only queues the note-offs, so the clock has to run on before they can be heard.
    RunDriverTo(40);
    const std::vector<PortMessage> heard = PortMessages();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].data0, 60);
    EXPECT_EQ(heard[1].data0, 64);
    EXPECT_EQ(GetPlayState().RouteAt(0).notes[0].notatedKey, 0);
    // Two note-ons and two note-offs make four events.
    EXPECT_EQ(GetPlayState().RouteAt(0).noteEvents, 4);
}

TEST_F(PacketPlacement, PassedPacketsAreDroppedAndCollectedOnesGoToTheCollector)
{
    GetPlacementState().lastPosition = 100;
    GetPlacementState().placingActive = true;
    PLAYPACKET passed = HarnessPacket(99, MIDI_KEYON, 60);
    // A packet dropped as passed still returns true, so the result does not tell whether it was
    // queued; the count below does.
    EXPECT_TRUE(QueuePlayPacket(&passed, false));
    PLAYPACKET atLast = HarnessPacket(100, MIDI_KEYON, 60);
    EXPECT_TRUE(QueuePlayPacket(&atLast, false));
    EXPECT_EQ(GetPlayQueueCount(), 0);
    PLAYPACKET negative = HarnessPacket(-5, MIDI_KEYON, 60);
    EXPECT_TRUE(QueuePlayPacket(&negative, false));
    // Only the packet before the start is never taken for passed.
    EXPECT_EQ(GetPlayQueueCount(), 1);

    ResetPlaybackCollector();
    PLAYPACKET collected = HarnessPacket(10, MIDI_KEYON, 60);
    collected.count = 9;
    // Position 10 lies before the last position 100, yet the packet is kept, because collecting
    // does not drop passed packets.
    EXPECT_TRUE(QueuePlayPacket(&collected, true));
    StvPlayListIterator iterator;
    PLAYPACKET first;
    ASSERT_TRUE(GetPlayList().GetFirst(&iterator, &first));
    // The count of 9 was cut to 4 on the way into the collector.
    EXPECT_EQ(first.count, 4);
    ResetPlaybackCollector();
}

TEST_F(PacketPlacement, TheProgramKeepsEveryOfferedPacketBack)
{
    MIDIPACKET packet{};
    EXPECT_FALSE(QMCB_ApproveXmitToMididrvr(&packet));
}

TEST_F(PacketPlacement, TheLevelMeterFollowsTheLoudestNoteAndDecays)
{
    Queue(HarnessPacket(0, MIDI_KEYON, 60, -20));
    Queue(HarnessPacket(0, MIDI_KEYON, 64));
    PlaceAndHear();
    // The notes have velocities 80 and 100, and the meter shows the louder one, not their sum.
    EXPECT_EQ(GetPlaybackLevel(1, 0, 0), 100);
    // 200 ms later without new notes: 100 x 0.8 x 0.8.
    placement_driver_harness::SetHarnessClockMs(220);
    EXPECT_EQ(GetPlaybackLevel(1, 0, 0), 64);
    EXPECT_EQ(GetPlaybackLevel(2, 0, 0), 0);
}

}  // namespace packet_placement_test
