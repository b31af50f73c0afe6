// Input and beats of a run: taps become beats and their subdivisions, notes
// are placed against them, notes played a little early are kept, and the
// start and meter triggers are recognised.
#include "capturio_fixture.h"

namespace capturio_input_test {
namespace {

using namespace capturio_fixture;

class CapturioInput : public CapturioTest {
protected:
    std::vector<CaptureBeat> Beats()
    {
        std::vector<CaptureBeat> beats;
        CapturioRun& run = GetCapturioRun();
        for (int32_t i = run.beatRead; !run.Beat(i).IsEndMark(); i = CapturioRun::NextIndex(i))
            beats.push_back(run.Beat(i));
        return beats;
    }
};

}  // namespace

TEST_F(CapturioInput, ATapWithTheBeatAsSubdivisionWritesOneBeat)
{
    GetQuantizeSettings().resolution = 1024;
    ASSERT_TRUE(Start());
    Taps(0, 1);
    const std::vector<CaptureBeat> beats = Beats();
    ASSERT_EQ(beats.size(), 2u);
    EXPECT_EQ(beats[0].position, 0);
    EXPECT_EQ(beats[0].anchor, 1);
    EXPECT_EQ(beats[1].position, 1024);
    EXPECT_EQ(beats[1].anchor, 0);
    EXPECT_EQ(beats[1].time, kTapMs - kTapMs / 2);
}

TEST_F(CapturioInput, FourSubdivisionsWriteFourBeatsTheLastAnAnchor)
{
    ASSERT_TRUE(Start());  // resolution 256: four subdivisions of a quarter
    Taps(0, 1);
    const std::vector<CaptureBeat> beats = Beats();
    ASSERT_EQ(beats.size(), 5u);
    const int32_t positions[] = {0, 256, 512, 768, 1024};
    const int32_t times[] = {0, 125, 375, 625, 875};
    for (size_t i = 0; i < beats.size(); ++i) {
        EXPECT_EQ(beats[i].position, positions[i]) << i;
        EXPECT_EQ(beats[i].time, times[i]) << i;
        EXPECT_EQ(beats[i].anchor, i == 0 || i == 4 ? 1 : 0) << i;
    }
}

TEST_F(CapturioInput, ANoteOnATappedBeatLandsAtItsPosition)
{
    ASSERT_TRUE(Start());
    Taps(0, 2);
    Feed({On(1, 64)});
    int32_t duration = 4096;
    ASSERT_TRUE(PlaceCapturedEvents(&duration, false));
    EXPECT_EQ(MainCptrList.At(0)->start, 1024);
    EXPECT_EQ(MainCptrList.At(0)->playedStart, 1024);
    EXPECT_EQ(MainCptrList.At(0)->key, 64);
    EXPECT_TRUE(MainCptrList.At(1)->IsTerminator());
}

TEST_F(CapturioInput, APacketWithoutALaterBeatWaits)
{
    ASSERT_TRUE(Start());
    Taps(0, 1);
    Feed({On(1.5, 64)});
    int32_t duration = 4096;
    EXPECT_FALSE(PlaceCapturedEvents(&duration, false));
    OfferCapturedPacket(Tap(2));
    EXPECT_TRUE(PlaceCapturedEvents(&duration, false));
    EXPECT_EQ(MainCptrList.At(0)->start, 1536);
}

TEST_F(CapturioInput, NoBeatIsExtrapolatedPastTheLastPositionARunCounts)
{
    // A run whose beats lie near the largest position (the end mark's) and
    // a packet after its last beat: the beat one interval on would lie past
    // it, so none is made and the packet waits, as it does without a beat.
    GetQuantizeSettings().resolution = 1024;
    ASSERT_TRUE(Start());
    Taps(0, 2);
    CapturioRun& run = GetCapturioRun();
    const int32_t shift = INT32_MAX - 500 - 2048;
    for (int32_t i = run.beatRead; !run.Beat(i).IsEndMark(); i = CapturioRun::NextIndex(i))
        run.Beat(i).position += shift;
    run.measureStart = run.measureEnd = INT32_MAX - 100;
    // A note on the second beat: the run learns its interval from the beats.
    Feed({On(1, 62)});
    int32_t duration = 4096;
    ASSERT_TRUE(PlaceCapturedEvents(&duration, true));
    ASSERT_EQ(run.lastIntervalVdu, 1024);
    Feed({On(2.5, 64)});
    EXPECT_FALSE(PlaceCapturedEvents(&duration, true));
    const std::vector<CaptureBeat> beats = Beats();
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].position, INT32_MAX - 500);
    EXPECT_NE(run.packetRead, run.packetWrite) << "the packet waits";
}

TEST_F(CapturioInput, NoBeatIsExtrapolatedFromBeatsThatGoBackInTime)
{
    // Subdivided taps whose intervals lengthen can leave a beat earlier than
    // the one before it. Beats extrapolated from such an interval go back in
    // time, stay before every later packet and went on, one interval of
    // position at a time, up to the largest position: millions of beats for
    // one packet. None is made; the packet waits for a beat of its own.
    GetQuantizeSettings().resolution = 1024;
    ASSERT_TRUE(Start());
    Taps(0, 2);
    CapturioRun& run = GetCapturioRun();
    const std::vector<CaptureBeat> tapped = Beats();
    ASSERT_EQ(tapped.size(), 3u);
    const int32_t last = CapturioRun::NextIndex(CapturioRun::NextIndex(run.beatRead));
    run.Beat(last).time = tapped[1].time - 100;
    // A note after every beat: it waits, and the run has learnt the interval
    // of its last two beats.
    Feed({On(3, 64)});
    int32_t duration = 4096;
    EXPECT_FALSE(PlaceCapturedEvents(&duration, true));
    ASSERT_EQ(run.lastIntervalTicks, -100);
    // The next tick, with that interval to go by.
    EXPECT_FALSE(PlaceCapturedEvents(&duration, true));
    const std::vector<CaptureBeat> beats = Beats();
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].position, 2048);
    EXPECT_NE(run.packetRead, run.packetWrite) << "the packet waits";
}

TEST_F(CapturioInput, ANoteUpToHalfAResolutionEarlyIsKeptEarlierOnesAreDropped)
{
    // Tapped runs start with their first tap; a clicked run takes its first
    // packet as the start, so a note before the first beat exists only there.
    GetCaptureOptions().clickBeats = true;
    GetCaptureOptions().startMode = 0;  // the start trigger: the pedal
    GetCaptureOptions().clickTempo = 60;
    ASSERT_TRUE(Start());
    CapturioRun& run = GetCapturioRun();
    // A quarter lasts 1000 ticks without a driver: half a resolution of 256 is 125.
    EXPECT_EQ(run.leadTicks, 125);
    OfferCapturedPacket(Tap(0));
    ASSERT_TRUE(run.started);
    Feed({Packet(kFirstTap - 125, 0x90, 60, 80), Packet(kFirstTap - 126, 0x90, 62, 80)});
    EXPECT_EQ(CapturioRun::NextIndex(run.packetRead), run.packetWrite) << "one packet kept";
    EXPECT_EQ(run.packets[size_t(run.packetRead)].data[0], 60);
}

TEST_F(CapturioInput, AMeterKeyWithoutSubdivisionIsIgnored)
{
    CaptureOptions& options = GetCaptureOptions();
    options.meterKeysOn = true;
    options.meterKeys[0] = CaptureTrigger{0, 0x90, 21, 1, 1536, 0, 0};
    options.meterKeys[1] = CaptureTrigger{0, 0x90, 23, 1, 1536, 512, 0};
    ASSERT_TRUE(Start());
    Taps(0, 0);
    Feed({On(0.5, 21)});
    OfferCapturedPacket(Tap(1));
    EXPECT_EQ(options.tapTrigger.beatLength, 1024);
    EXPECT_EQ(GetCapturioRun().packetRead, GetCapturioRun().packetWrite) << "the key is control input";
    Feed({On(1.5, 23)});
    OfferCapturedPacket(Tap(2));
    EXPECT_EQ(options.tapTrigger.beatLength, 1536);
    EXPECT_EQ(options.tapTrigger.subdivision, 512);
    EXPECT_EQ(options.tapTrigger.setByMeterKey, 1);
    EXPECT_EQ(GetQuantizeSettings().resolution, 512);
    Stop();
    EXPECT_EQ(GetQuantizeSettings().resolution, 256) << "the run's resolution is given back";
}

TEST(CapturioTriggers, MatchTriggerExactAndLoose)
{
    const CaptureTrigger pedal{0, 0xB0, 64, 127, 1024, 256, 0};
    const CaptureTrigger program{0, 0xC0, 5, 1, 0, 0, 0};
    const CaptureTrigger key{0, 0x90, 36, 1, 0, 0, 0};
    const struct {
        const char* what;
        MIDIPACKET packet;
        const CaptureTrigger* trigger;
        bool exact;
        bool match;
    } cases[] = {
        {"pedal fully down", capturio_fixture::Packet(0, 0xB0, 64, 127), &pedal, true, true},
        {"pedal half down", capturio_fixture::Packet(0, 0xB0, 64, 100), &pedal, true, false},
        {"pedal up", capturio_fixture::Packet(0, 0xB0, 64, 0), &pedal, true, false},
        {"pedal up, loose", capturio_fixture::Packet(0, 0xB0, 64, 0), &pedal, false, true},
        {"another controller, loose", capturio_fixture::Packet(0, 0xB0, 7, 127), &pedal, false, false},
        {"a program with any second byte", capturio_fixture::Packet(0, 0xC0, 5, 0), &program, true, true},
        {"a key released", capturio_fixture::Packet(0, 0x90, 36, 0), &key, true, false},
        {"another key, loose", capturio_fixture::Packet(0, 0x90, 38, 90), &key, false, true},
        {"another key, exact", capturio_fixture::Packet(0, 0x90, 38, 90), &key, true, false},
        {"another channel", capturio_fixture::Packet(0, 0x91, 36, 90), &key, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchTrigger(c.packet, *c.trigger, c.exact), c.match) << c.what;
}

}  // namespace capturio_input_test

namespace capturio_input_test {

TEST_F(CapturioInput, InPlaybackSyncTheStartingMarkerIsNotRecordedAnyOtherFirstPacketIs)
{
    const struct {
        MIDIPACKET first;
        bool stored;
    } cases[] = {{Packet(kFirstTap, 0xFF, 0x7F, 0), false}, {On(0, 60), true}};
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(Start());
        CapturioRun& run = GetCapturioRun();
        run.driverState = kCapturePlaybackSync;
        OfferCapturedPacket(c.first);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.packetRead != run.packetWrite, c.stored);
        run.driverState = kCaptureInternalClick;
        TearDown();
    }
    SetUp();
}

}  // namespace capturio_input_test
