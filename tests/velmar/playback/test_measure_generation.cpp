/*
 * Generates the measures of a small score with PlayMeasures, one measure per call, and checks the
 * marks, clicks, notes and tempo changes that reach the play queue. Start sets the position and
 * Generate moves it on, so repeated calls walk through the score; the playback time runs along in
 * the global run state. A test therefore sets the score, then the start, then the generation time,
 * before it generates. The last test also fills the queue with filler packets and empties it from
 * the break callback, so that generation has to wait in the middle of a measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "../entry/measures_document.h"
#include "velmar/records/tempo_records.h"
#include "stvmidi/midi_packet.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/playback/measure_generation.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_queue.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/playback/run_state.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/layers.h"
#include "velmar/util/user_break.h"

// Measures of a small score generated one after another; the packets are
// read back from the queue.
namespace measure_generation_test {

constexpr int16_t kGenerationStaff = 1;
constexpr int16_t kGenerationRoute = 4;
// Later than the times the tests generate, the highest of which is 9216. The filler kind below is
// what tells these packets from real ones.
constexpr int32_t kGenerationFillerTime = 0x1000000;
constexpr uint8_t kGenerationFillerKind = 0x7E;

// What a break handler that empties the queue has taken out of it.
std::vector<PLAYPACKET>& GenerationDrained()
{
    // Kept in a static because the break callback takes no arguments and has no other way to hand
    // packets to the test. SetUp empties it and sets the drain count to zero.
    static std::vector<PLAYPACKET> drained;
    return drained;
}
int32_t& GenerationDrains()
{
    static int32_t drains = 0;
    return drains;
}

// Empties the queue completely but returns only real packets. Fillers are thrown away too, so
// after a drain the queue has to be filled again if it is meant to stay nearly full.
std::vector<PLAYPACKET> GenerationDrain()
{
    std::vector<PLAYPACKET> out;
    PQPLAYPACKET element;
    while (PopPlayPacket(0, &element, false, true))
        if (element.packet.kind != kGenerationFillerKind)
            out.push_back(element.packet);
    return out;
}

// Fills the queue up to `room` free places.
void GenerationLeaveRoom(int32_t room)
{
    PLAYPACKET filler;
    filler.time = kGenerationFillerTime;
    filler.kind = kGenerationFillerKind;
    // Only adds packets: a queue that already has less room is left as it is. A push that fails
    // ends the loop, since the count would not grow and the loop would never finish.
    while (GetPlayQueueCount() < kPlayQueueCapacity - room)
        if (!PQPLAYPACKET(filler).Push())
            return;
}

// The playing side of a run: whenever generation waits, what it queued
// goes, and the queue has room for three more packets. Nothing is placed,
// so no packet counts as already passed.
bool GenerationDrainingBreak()
{
    GetPlacementState().placingActive = false;
    // Acts only on a full queue, so calls made while there is still room neither count as drains
    // nor take packets out.
    if (IsPlayQueueFull()) {
        ++GenerationDrains();
        for (const PLAYPACKET& p : GenerationDrain())
            GenerationDrained().push_back(p);
        // The drain has removed the fillers as well. Without new ones the rest of the run would
        // have the whole queue and would not have to wait again.
        GenerationLeaveRoom(3);
    }
    // False means no break, so generation takes up the measure again with the room it now has.
    return false;
}

// Picks out the packets of the given kinds in the order they left the queue, so a comparison
// checks the order as well as the times.
std::vector<std::pair<uint8_t, int32_t>> GenerationKindsAndTimes(const std::vector<PLAYPACKET>& packets,
                                                                 std::initializer_list<uint8_t> kinds)
{
    std::vector<std::pair<uint8_t, int32_t>> out;
    for (const PLAYPACKET& p : packets)
        if (std::find(kinds.begin(), kinds.end(), p.kind) != kinds.end())
            out.push_back({p.kind, p.time});
    return out;
}

// Keeps the arguments that PlayMeasures updates as members, so that one Generate call goes on
// where the one before stopped.
class MeasureGenerationRun : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        ClearPlayQueue();
        GetPlacementState().lastPosition = 0;
        GetPlacementState().placingActive = false;
        RunState& run = GetRunState();
        run.generationTime = 0;
        run.outputKind = 0;
        run.hasRenderTarget = false;
        run.rebuildingTimeMap = false;
        run.measuresBeforeClockStart = 0x7FFF;
        GenerationDrained().clear();
        GenerationDrains() = 0;
    }
    void TearDown() override
    {
        // Taken out first, so that a test which stopped early does not leave its callback hooked
        // for the next one.
        UserBreakCallback = nullptr;
        ClearPlayQueue();
        GetPlacementState().placingActive = false;
        // Puts the whole run state back to its defaults, including the fields a test has changed
        // after SetUp.
        GetRunState() = RunState();
        MeasuresDocument::TearDown();
    }

    // Generates from (measure, position) in pass 1 with the given count-off
    // and click unit; the state after it stays in the members.
    bool Generate(int32_t clickUnit = kClickUnitNone, int16_t* countOff = nullptr, bool continuePastEnd = false)
    {
        // The position, the working end and the pass go in by pointer and come back moved on. The
        // count-off pointer is null when a test wants no count-off.
        return PlayMeasures(&current, &workingEnd, &pass, end, 0, endReached, kScoreIUList, false, 0, 0, nullptr,
                            clickUnit, continuePastEnd, GetPlayState(), false, countOff, 0, false);
    }
    void Start(int16_t measure, int32_t position)
    {
        // Sets the position and the repeat counts only. The generation time, the end of the region
        // and endReached keep their values, so a test that needs others has to set them itself.
        current = MeasPos(measure, position);
        workingEnd = MeasPos(measure, kEndOfMeasure);
        pass = 1;
        GetRunRepeatPlayList().Clear();
    }
    // Writes quarters of 1024 one after another, each with its own pitch value; a count of 4 fills
    // a measure of 4096.
    static void SaveStaffQuarters(int16_t measure, int32_t count)
    {
        TGRAF frame;
        for (int32_t i = 0; i < count; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {uint16_t(0x10 + i), kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        // Has to come after the last entry and before the save, since the positions follow from
        // the durations of the entries in front.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kGenerationStaff, measure, 0, nullptr, 0, false, false, 0);
    }
    // A staff needs all three records here: a place in the staff list, a layer that plays and a
    // play spec with the route. The tests that listen for notes call this first.
    static void AddPlayingStaff()
    {
        INSTUSED slot;
        slot.inst = kGenerationStaff;
        ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
        LayerPrefs plays{};
        plays.flag = 0x1000;
        ASSERT_TRUE(plays.Save(0));
        ASSERT_TRUE(SC_StaffPlaySpec(kGenerationRoute).Save(kGenerationStaff));
    }

    MeasPos current;
    MeasPos workingEnd;
    int16_t pass = 1;
    // By default the region is open to the last possible measure, so a run ends with the piece
    // unless a test sets an earlier end.
    MeasPos end = MeasPos(kLastMeasure, kEndOfMeasure);
    bool endReached = false;
};

// A measure of 3 beats of 1024 lasts 3072. With the start measure at 6144 the two count-off
// measures begin at 0 and 3072, and the third call plays the start measure itself.
TEST_F(MeasureGenerationRun, TwoCountOffMeasuresClickBeforeTheStartMeasure)
{
    for (int i = 0; i < 6; ++i)
        AppendMeasure(3, 1024);
    Start(5, 0);
    GetRunState().generationTime = 2 * 3072;  // the count-off length
    int16_t countOff = 2;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Generate(kClickUnitTimeSigBeat, &countOff)) << i;
    const std::vector<PLAYPACKET> packets = GenerationDrain();

    std::vector<std::pair<uint8_t, int32_t>> expected;
    for (int32_t measureStart : {0, 3072, 6144}) {
        expected.push_back({kPlayKindMeasureMark, measureStart});
        for (int32_t beat = 0; beat < 3; ++beat)
            expected.push_back({kPlayKindPositionCallback, measureStart + beat * 1024});
    }
    EXPECT_EQ(GenerationKindsAndTimes(packets, {kPlayKindMeasureMark, kPlayKindPositionCallback}), expected);
    for (const PLAYPACKET& p : packets) {
        if (p.kind == kPlayKindMeasureMark) {
            // The count-off measures carry the number of the start measure, not the numbers of the
            // measures in front of it.
            EXPECT_EQ(p.data[0], 5);
        }
    }
    // The count goes from 2 through 1 and 0 to -1, one step for each call, and -1 shows that the
    // count-off is over.
    EXPECT_EQ(countOff, -1);
    EXPECT_EQ(current, MeasPos(6, 0));
    EXPECT_EQ(workingEnd, MeasPos(6, kEndOfMeasure));
    EXPECT_EQ(GetRunState().generationTime, 9216);
}

// Two beats of 1536 make 3072. As a plain meter they click at 0 and 1536; with the composite flag
// the same length clicks at 0, 1024 and 2048.
TEST_F(MeasureGenerationRun, ClicksFollowTheBeatOfTheTimeSignature)
{
    struct Case {
        int16_t beats;
        int16_t beatDuration;
        bool composite;
        std::vector<int32_t> clicks;
    };
    const std::vector<Case> cases = {
        {4, 1024, false, {0, 1024, 2048, 3072}},
        {2, 1536, false, {0, 1536}},
        {2, 1536, true, {0, 1024, 2048}},  // composite: every 1024
    };
    int16_t measure = 0;
    for (const Case& c : cases) {
        AppendMeasure(c.beats, c.beatDuration);
        ++measure;
        if (c.composite) {
            MSPEC spec;
            ASSERT_TRUE(spec.Load(measure));
            spec.record.auxflag |= kAuxflagCompositeBottom;
            ASSERT_TRUE(spec.Save());
        }
        Start(measure, 0);
        GetRunState().generationTime = 0;
        ASSERT_TRUE(Generate(kClickUnitTimeSigBeat));
        std::vector<int32_t> clicks;
        int16_t number = 1;
        for (const PLAYPACKET& p : GenerationDrain()) {
            if (p.kind != kPlayKindPositionCallback)
                continue;
            clicks.push_back(p.time);
            // Clicks are numbered from 1 within the measure.
            EXPECT_EQ(p.data[0], number++);
        }
        EXPECT_EQ(clicks, c.clicks) << measure;
    }
}

// The start at 1536 has playback time 1536, so the measure itself begins at 0 and its clicks do
// too. Notes wait for the start: the quarters at 0 and 1024 begin before 1536 and are left out,
// which leaves 2048 and 3072.
TEST_F(MeasureGenerationRun, ACountInFromInsideTheMeasureClicksFromItsStart)
{
    AppendMeasure();
    AppendMeasure();
    AddPlayingStaff();
    SaveStaffQuarters(1, 4);
    Start(1, 1536);
    GetRunState().generationTime = 1536;
    int16_t countOff = 0;
    ASSERT_TRUE(Generate(kClickUnitTimeSigBeat, &countOff));
    const std::vector<PLAYPACKET> packets = GenerationDrain();
    const std::vector<std::pair<uint8_t, int32_t>> expected = {{kPlayKindMeasureMark, 0},
                                                               {kPlayKindPositionCallback, 0},
                                                               {kPlayKindPositionCallback, 1024},
                                                               {kPlayKindPositionCallback, 2048},
                                                               {kPlayKindPositionCallback, 3072}};
    EXPECT_EQ(GenerationKindsAndTimes(packets, {kPlayKindMeasureMark, kPlayKindPositionCallback}), expected);
    std::vector<int32_t> noteOns;
    for (const PLAYPACKET& p : packets)
        if (p.kind == MIDI_KEYON)
            noteOns.push_back(p.time);
    EXPECT_EQ(noteOns, (std::vector<int32_t>{2048, 3072}));
    EXPECT_EQ(GetRunState().generationTime, 4096);
    EXPECT_EQ(countOff, -1);
}

// Three grace notes of 128 take 384 units from the time before the quarter at 1024 and start at
// 640, 768 and 896. Their written length of 256 plays no part; it would have put the first one at
// 256.
TEST_F(MeasureGenerationRun, GraceNotesSoundForTheDocumentsGraceDurationBeforeTheirNote)
{
    AppendMeasure();
    AddPlayingStaff();
    TGRAF frame;
    for (int32_t i = 0; i < 5; ++i) {
        const bool grace = i >= 1 && i <= 3;
        TENTRY entry;
        entry.notatedDuration = grace ? 256 : 1024;
        entry.flags = kEntryValid | kEntryIsNote | (grace ? kEntryGraceNote : 0u);
        entry.SetNoteCount(1);
        entry.notes[0] = {uint16_t(0x10 + i), kNoteInUse};
        frame.AppendEntryCopy(entry);
    }
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, kGenerationStaff, 1, 0, nullptr, 0, false, false, 0);
    SetGracePlaybackDuration(128);
    Start(1, 0);
    ASSERT_TRUE(Generate());
    std::vector<int32_t> noteOns;
    for (const PLAYPACKET& p : GenerationDrain())
        if (p.kind == MIDI_KEYON)
            noteOns.push_back(p.time);
    EXPECT_EQ(noteOns, (std::vector<int32_t>{0, 640, 768, 896, 1024}));
}

// The record at 1024 lies on the start and plays at 500, the one at 2048 plays at 1524, and the
// one at 3072 lies on the end and is left out.
TEST_F(MeasureGenerationRun, TempoRecordsPlayFromTheRangeStartUpToItsEnd)
{
    AppendMeasure();
    const TempoDef records[3] = {{1024, 70000, 0, 0}, {2048, 1100, 0, kTempoDefRelative}, {3072, 80000, 0, 0}};
    for (int16_t i = 0; i < 3; ++i)
        ASSERT_TRUE(SaveOtherRecord(kTempoRecordTag, 1, i, &records[i]));
    Start(1, 1024);
    workingEnd = MeasPos(1, 3072);
    end = workingEnd;
    endReached = true;
    GetRunState().generationTime = 500;
    ASSERT_TRUE(Generate());
    std::vector<PLAYPACKET> tempos;
    for (const PLAYPACKET& p : GenerationDrain())
        if (p.kind == kPlayKindScaledTempo)
            tempos.push_back(p);
    ASSERT_EQ(tempos.size(), 2u);
    EXPECT_EQ(tempos[0].time, 500);
    // A tempo of 70000 does not fit into one 16-bit word. It is split with the low word first,
    // 4464 + 1 * 65536, and the casts keep a low word above 32767 from being sign-extended.
    EXPECT_EQ(uint16_t(tempos[0].data[0]) | uint32_t(uint16_t(tempos[0].data[1])) << 16, 70000u);
    EXPECT_EQ(tempos[0].flags & kPlayPacketValueModeMask, 1);
    EXPECT_EQ(tempos[0].count, 2);
    EXPECT_EQ(tempos[0].route, 0);
    EXPECT_EQ(tempos[1].time, 500 + 2048 - 1024);
    EXPECT_EQ(tempos[1].data[0], 1100);
    EXPECT_EQ(tempos[1].flags & kPlayPacketValueModeMask, 2);
    // The time moves on by the length of the range, 3072 - 1024 = 2048, and not by that of the
    // whole measure.
    EXPECT_EQ(GetRunState().generationTime, 500 + 2048);
    EXPECT_EQ(current.measure, 0);  // the end was reached
}

// The end is exclusive, so a start that equals it leaves nothing to play. Not even a click is
// queued, and the position does not move.
TEST_F(MeasureGenerationRun, ARegionEndingAtAMeasureStartGeneratesNothingThere)
{
    AppendMeasure();
    AppendMeasure();
    Start(2, 0);
    end = MeasPos(2, 0);
    ASSERT_TRUE(Generate(kClickUnitTimeSigBeat));
    EXPECT_TRUE(GenerationDrain().empty());
    EXPECT_EQ(current, MeasPos(2, 0));
}

// Measure 0 is the sign that the run is over. When it continues, the position moves on to measure
// 2 although the score has only one measure.
TEST_F(MeasureGenerationRun, ThePieceEndsAfterItsLastMeasureUnlessItContinues)
{
    AppendMeasure();
    Start(1, 0);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(current.measure, 0);

    Start(1, 0);
    ASSERT_TRUE(Generate(kClickUnitNone, nullptr, true));
    EXPECT_EQ(current, MeasPos(2, 0));
    // Throws away the packets of the measure just generated, so that only clicks from past the end
    // are counted next.
    GenerationDrain();
    // Past the end the last measure's time signature goes on clicking.
    ASSERT_TRUE(Generate(kClickUnitTimeSigBeat, nullptr, true));
    EXPECT_EQ(GenerationKindsAndTimes(GenerationDrain(), {kPlayKindPositionCallback}).size(), 4u);
    EXPECT_EQ(current, MeasPos(3, 0));
}

// The swing is collected while measure 1 is generated and then kept for its route in the play
// state, where the next measure finds it.
TEST_F(MeasureGenerationRun, TheLastSwingOfAMeasureHoldsInTheNextOne)
{
    AppendMeasure();
    AppendMeasure();
    AddPlayingStaff();
    // The table of routes has to exist before generation can store a swing in it.
    ASSERT_TRUE(GetPlayState().Resize());
    TextExprDef swing;
    swing.flag = kMarkingPlaySwing;
    swing.value = 300;
    ASSERT_TRUE(SaveTextExprDefWords(swing, 1));
    MEASEXPRASSIGN assign;
    assign.dynumber = 1;
    assign.staffAssign = kGenerationStaff;
    ASSERT_GE(assign.SaveNew(1), 0);
    Start(1, 0);
    ASSERT_TRUE(Generate());
    ASSERT_NE(GetPlayState().RouteSwingAt(kGenerationRoute), nullptr);
    EXPECT_EQ(GetPlayState().RouteSwingAt(kGenerationRoute)->swing, 300);
    // The fixture does not reset the play state, so the test clears the swing itself.
    GetPlayState().Clear();
}

// Generates two measures once with free room and once with an almost full queue, and expects the
// same packets. A packet lost at a pause, or queued again after it, would make the lists differ.
TEST_F(MeasureGenerationRun, AFullQueueOnlyPausesTheMeasureWhereItStands)
{
    AppendMeasure();
    AppendMeasure();
    AddPlayingStaff();
    SaveStaffQuarters(1, 4);
    SaveStaffQuarters(2, 4);
    const TempoDef tempo = {2048, 70000, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kTempoRecordTag, 2, 0, &tempo));

    const auto run = [this]() {
        Start(1, 0);
        GetRunState().generationTime = 0;
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(Generate(kClickUnitTimeSigBeat));
        // Packets taken out during generation come first, then what is still in the queue. In the
        // first run no callback is set, so the first part is empty.
        std::vector<PLAYPACKET> all = GenerationDrained();
        for (const PLAYPACKET& p : GenerationDrain())
            all.push_back(p);
        std::vector<std::tuple<int32_t, uint8_t, int16_t, int16_t>> keys;
        for (const PLAYPACKET& p : all)
            keys.push_back({p.time, p.kind, p.data[0], p.route});
        // Draining in portions can change the order in which packets come out, so both runs are
        // sorted before they are compared. Sorting keeps duplicates, which a set would hide.
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const auto reference = run();
    ASSERT_GT(reference.size(), 20u);

    // Room for three packets at a time: every few packets generation waits.
    GenerationLeaveRoom(3);
    UserBreakCallback = GenerationDrainingBreak;
    GenerationDrained().clear();
    const auto resumed = run();
    UserBreakCallback = nullptr;
    // Makes sure that generation did meet a full queue; otherwise the comparison would say nothing
    // about pausing.
    EXPECT_GT(GenerationDrains(), 0);
    EXPECT_EQ(resumed, reference);
}

}  // namespace measure_generation_test
