/*
 * Checks the passes that turn ritardandos, fermatas, breaths, final bars and cadences into tempo
 * events. Each score test builds a score, which the library sees through the shared Model(), puts
 * in a fixed starting tempo and marks where needed, runs one function and reads the tempo list
 * back. Expected tempos are written as the same integer formulas the passes must follow, so
 * truncation counts. The last tests hold the passes to measure 32767, beyond which a 16-bit
 * measure number would turn negative.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/tempo_shaping.h"
#include "kinetica/run/interpretation_run.h"
#include "model_building.h"

namespace test_tempo_shaping {

using kinetica::TempoEvent;
using kinetica::TempoRampRequest;
using kinetica::TempoShapingSettings;

// Positions run from 0 to 4095 within a measure of this length, so position 4096 is the same
// moment as position 0 of the next measure.
constexpr int32_t kMeasure = 4096;

// Settings without random share and with the slowing into fermatas.
TempoShapingSettings Steady(int16_t optionBits = 0x7BFC | kinetica::kPrefFixedTempo)
{
    TempoShapingSettings s;
    s.optionBits = optionBits;
    return s;
}

// The item array can be longer than the list, so only the first count entries are copied. As a
// copy it stays valid when later calls insert more events.
std::vector<TempoEvent> Tempos()
{
    const kinetica::InterpretationModel& model = kinetica::Model();
    return {model.tempos.items.begin(), model.tempos.items.begin() + model.tempos.count};
}

// The event goes into the same list the passes write to, so tests that count events have to count
// this one as well.
void FixedTempo(int16_t measure, int32_t position, int32_t count)
{
    TempoEvent e;
    e.measure = measure;
    e.position = position;
    e.tempoCount = count;
    e.beatUnit = 512;
    e.staffSlot = 1;
    e.kind = kinetica::kTempoChange;
    e.flags = kinetica::kTempoFixed;
    kinetica::InsertTempoEvent(kinetica::Model(), e);
}

void TempoMark(int16_t kind, int16_t measure, int32_t position, uint16_t flags = 0)
{
    kinetica::MarkEvent mark;
    mark.kind = kind;
    mark.staffSlot = 1;
    mark.measure = measure;
    mark.position = position;
    mark.flags = flags;
    kinetica::InsertMark(kinetica::Model(), mark);
}

// Gives the first event at exactly this place, or null when there is none. The pointer leads into
// the model's own array, so it is good only until the next insertion.
const TempoEvent* EventAt(int16_t measure, int32_t position)
{
    const kinetica::InterpretationModel& model = kinetica::Model();
    for (int32_t i = 0; i < model.tempos.count; ++i) {
        const TempoEvent& e = model.tempos.items[size_t(i)];
        if (e.measure == measure && e.position == position)
            return &e;
    }
    return nullptr;
}

// Points counts both ends of the ramp, so it is one more than the number of steps.
struct RampCase {
    int16_t endMeasure;
    int32_t endPosition;
    int32_t points;
};

class TempoRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(TempoRamp, StepsAboutEvery900VduWithAtLeastSeven)
{
    model_building::ModelBuilder builder(1, 8);
    TempoRampRequest r;
    r.startMeasure = 2;
    r.startPosition = 0;
    r.startTempo = 120;
    r.endMeasure = GetParam().endMeasure;
    r.endPosition = GetParam().endPosition;
    r.endTempo = 80;
    kinetica::BuildTempoRamp(r, Steady());
    const std::vector<TempoEvent> points = Tempos();
    ASSERT_EQ(int32_t(points.size()), GetParam().points);
    EXPECT_EQ(points.front().tempoCount, GetParam().points == 1 ? 120 : 120);
    EXPECT_EQ(points.back().measure, r.endMeasure);
    EXPECT_EQ(points.back().position, r.endPosition);
    // A ramp of no length has just its starting point, which keeps the start tempo of 120, so the
    // end tempo is checked only for real ramps.
    if (GetParam().points > 1) {
        EXPECT_EQ(points.back().tempoCount, 80);
    }
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_LE(points[i].tempoCount, points[i - 1].tempoCount);
    }
    EXPECT_TRUE(builder.Cell(1, 2).cellFlags & kinetica::kCellHasRampPoint);
}

// From measure 2, an end at 700 is too short for 900-unit steps and gets the least number, 7 steps
// and so 8 points. An end at measure 3, 2100 is 6196 units long; 6196 / 900 is 6, again raised to
// 7. An end at measure 4, 0 is 8192 units, which gives 9 steps and 10 points.
INSTANTIATE_TEST_SUITE_P(Lengths, TempoRamp,
                         ::testing::Values(RampCase{2, 0, 1}, RampCase{2, 700, 8}, RampCase{3, 2100, 8},
                                           RampCase{4, 0, 10}));

TEST(TempoRampHolds, ABreathAtTheSlowestTempoHoldsWithoutDividingByZero)
{
    model_building::ModelBuilder builder(1, 4);
    const int32_t note = builder.Entry(1, 2, 0, 0, 2048, {60});
    TempoRampRequest r;
    r.startMeasure = 2;
    r.startTempo = 1;
    r.endMeasure = 2;
    r.endPosition = 2048;
    r.endTempo = 1;
    r.note = note;
    r.flags = kinetica::kRampBreathHold;
    kinetica::BuildTempoRamp(r, Steady());
    const TempoEvent* last = EventAt(2, 2048);
    ASSERT_NE(last, nullptr);
    // The point at the end of the note is the hold itself, so it must not carry the ramp flag
    // although the ramp ends there.
    EXPECT_EQ(last->flags & kinetica::kPointRamp, 0);
    EXPECT_GE(last->tempoCount, 0);
}

TEST(TempoRampHolds, AFermataHoldsSlowerForItsLength)
{
    model_building::ModelBuilder builder(1, 4);
    TempoRampRequest r;
    // Measures count from 1, so a start in measure 0 means there is no ramp to build and the held
    // point is the only event.
    r.startMeasure = 0;
    r.startTempo = 120;
    r.endMeasure = 2;
    r.endPosition = 2048;
    r.endTempo = 100;
    r.holdLength = 1024;
    r.flags = kinetica::kRampFermataHold;
    TempoShapingSettings s = Steady();
    s.fermataMinDuration = 160;
    kinetica::BuildTempoRamp(r, s);
    // A quarter at 120 eighths lasts 10 tenths of a second; held 16 more,
    // the hold tempo is 1024 * 600 / (26 * 512).
    ASSERT_EQ(Tempos().size(), 1u);
    EXPECT_EQ(Tempos()[0].tempoCount, 1024 * 600 / (26 * 512));
}

class TempoChangeMarks : public ::testing::TestWithParam<uint16_t> {};

// Without an end the mark lasts three measures: from measure 2 the ramp ends 64 units before the
// end of measure 4, and the old tempo returns at the start of measure 5. The slowed tempo is 90 *
// 100 / 150 = 60, and a poco mark must give the same.
TEST_P(TempoChangeMarks, ARitardandoAt90WithoutAnEndSlowsBy150Percent)
{
    model_building::ModelBuilder builder(1, 8);
    FixedTempo(1, 0, 90);
    TempoMark(kinetica::kMarkRitardando, 2, 0, GetParam());
    kinetica::InterpretTempoChangeMarks(Steady());
    const TempoEvent* rampEnd = EventAt(4, kMeasure - 64);
    ASSERT_NE(rampEnd, nullptr);
    EXPECT_EQ(rampEnd->tempoCount, 60);
    const TempoEvent* restore = EventAt(5, 0);
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->tempoCount, 90);
    EXPECT_EQ(restore->flags, 0x30);
    EXPECT_TRUE(builder.Cell(1, 2).cellFlags & kinetica::kCellTempoChangeRealised);
}

INSTANTIATE_TEST_SUITE_P(PlainAndPoco, TempoChangeMarks, ::testing::Values(uint16_t(0), kinetica::kMarkPoco));

TEST(TempoChangeMarksEnds, AnAccelerandoEndedByAFasterATempoReachesItExactly)
{
    model_building::ModelBuilder builder(1, 8);
    FixedTempo(1, 0, 90);
    // 121 cannot be reached from 90 by a whole percentage: 134 percent gives 120 after truncation.
    // The ramp must therefore take the target tempo itself.
    FixedTempo(4, 0, 121);
    TempoMark(kinetica::kMarkAccelerando, 2, 0);
    TempoMark(kinetica::kMarkATempo, 4, 0);
    kinetica::InterpretTempoChangeMarks(Steady());
    const TempoEvent* rampEnd = EventAt(3, kMeasure - 64);
    ASSERT_NE(rampEnd, nullptr);
    EXPECT_EQ(rampEnd->tempoCount, 121);
    // The a tempo's own tempo follows; no restore of the earlier one.
    EXPECT_EQ(EventAt(4, 0)->tempoCount, 121);
}

TEST(TempoChangeMarksEnds, TheRandomShareFollowsTheMoodAndIsOffWithFixedTempo)
{
    kinetica::SetRandomSource([] { return kinetica::kRandomMax; });
    for (int16_t bits : {int16_t(0x7BFC), int16_t(0x7BFC | kinetica::kPrefFixedTempo)}) {
        // A new score for each setting keeps the first round's ramp and restore out of the second.
        model_building::ModelBuilder builder(1, 8);
        FixedTempo(1, 0, 90);
        TempoMark(kinetica::kMarkRitardando, 2, 0);
        TempoShapingSettings s = Steady(bits);
        s.mood = 20;
        kinetica::InterpretTempoChangeMarks(s);
        const TempoEvent* rampEnd = EventAt(4, kMeasure - 64);
        ASSERT_NE(rampEnd, nullptr);
        // p = 150 plus at most 15 at the source's top: 90 * 100 / 165.
        EXPECT_EQ(rampEnd->tempoCount, (bits & kinetica::kPrefFixedTempo) ? 60 : 54);
    }
    // The random source is shared by the whole library, so it is emptied again; otherwise later
    // tests would go on drawing the maximum.
    kinetica::SetRandomSource({});
}

TEST(FermataTempo, WithoutTheRitardandoOptionGivesOnePointAndTheRestore)
{
    model_building::ModelBuilder builder(1, 4);
    FixedTempo(1, 0, 120);
    // Clearing 0x2000 turns off the slowing into the fermata. The three events are then the fixed
    // tempo, the held point at 2048 and the restore at 3072, where the hold of 1024 ends.
    kinetica::FermataTempo(2, 2048, 1024, 3072, 0, kinetica::kHoldFermata, Steady(0x7BFC & ~0x2000));
    const std::vector<TempoEvent> events = Tempos();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].measure, 2);
    EXPECT_EQ(events[1].position, 2048);
    EXPECT_LT(events[1].tempoCount, 120);
    EXPECT_EQ(events[2].position, 3072);
    EXPECT_EQ(events[2].tempoCount, 120);
    EXPECT_EQ(events[2].flags & kinetica::kPointRestore, kinetica::kPointRestore);
}

// Position 1024 lies before the middle of the measure, which leaves little room to slow down, so
// the ramp begins just past the middle of measure 2, at 2049.
TEST(FermataTempo, InTheFirstHalfStartsInTheMiddleOfTheMeasureBefore)
{
    model_building::ModelBuilder builder(1, 4);
    FixedTempo(1, 0, 120);
    kinetica::FermataTempo(3, 1024, 1024, 2048, 0, kinetica::kHoldFermata, Steady());
    EXPECT_NE(EventAt(2, kMeasure / 2 + 1), nullptr);
    EXPECT_NE(EventAt(3, 1024), nullptr);
    EXPECT_EQ(EventAt(3, 2048)->tempoCount, 120);
}

// FermataTempo has to run before the marks are interpreted, because it moves the mark's end to 256
// units before the fermata and forbids the restore. The later pass reads the changed mark. Left
// alone, the ritardando would run through measure 4 and restore at measure 5, 0, the very event
// the last check rules out.
TEST(FermataTempo, ARitardandoJustBeforeRunsIntoTheFermata)
{
    model_building::ModelBuilder builder(1, 8);
    FixedTempo(1, 0, 90);
    TempoMark(kinetica::kMarkRitardando, 2, 0);
    kinetica::FermataTempo(3, 2048, 1024, 3072, 0, kinetica::kHoldFermata, Steady());
    // The single mark inserted here is found at index 1, not 0.
    const kinetica::MarkEvent& mark = kinetica::Model().marks.items[1];
    EXPECT_EQ(mark.endMeasure, 3);
    EXPECT_EQ(mark.endPosition, 2048 - 256);
    EXPECT_TRUE(mark.flags & kinetica::kMarkNoRestore);
    // The fermata's own ramp collapsed to its held point.
    EXPECT_EQ(EventAt(3, 0), nullptr);
    kinetica::InterpretTempoChangeMarks(Steady());
    EXPECT_NE(EventAt(3, 2048 - 256), nullptr);
    EXPECT_EQ(EventAt(5, 0), nullptr);
}

TEST(BreathShortening, HoldsAtTheSlowestTempoCount)
{
    model_building::ModelBuilder builder(1, 2);
    TempoEvent slow;
    slow.measure = 1;
    slow.tempoCount = 1;
    slow.beatUnit = 512;
    slow.kind = kinetica::kTempoChange;
    kinetica::InsertTempoEvent(kinetica::Model(), slow);
    const int32_t note = builder.Entry(1, 1, 0, 0, 1024, {60});
    kinetica::ShortenForBreath(note, kinetica::kHoldBreath, Steady());
    const int16_t atSlowest = kinetica::Model().notes.items[size_t(note)].endOffset;
    kinetica::Model().tempos.items[0].tempoCount = 120;
    // The first call left its own shortening in the note, so it is cleared; otherwise the second
    // check could pass on the old value.
    kinetica::Model().notes.items[size_t(note)].endOffset = 0;
    kinetica::ShortenForBreath(note, kinetica::kHoldBreath, Steady());
    EXPECT_LT(kinetica::Model().notes.items[size_t(note)].endOffset, 0);
    EXPECT_LE(atSlowest, 0);
}

TEST(FinalBar, RitardandoEndsSlowerAndRestoresAfter)
{
    model_building::ModelBuilder builder(1, 4);
    FixedTempo(1, 0, 120);
    TempoShapingSettings s = Steady();
    s.rubato = 50;
    const int32_t end = kinetica::FinalBarRitardando(3, 36, 3072, 1024, 0, s);
    // Step by step in integers: 15 * 36 / 13 is 41, 140 - 41 is 99, half of that is 49, times 7
    // plus 500 is 843, and 48000 / 843 is 56. Regrouping the terms would change the truncation and
    // the result.
    EXPECT_EQ(end, 120 * 400 / ((140 - 15 * 36 / 13) * 50 / 100 * 7 + 500));
    EXPECT_NE(EventAt(3, 0), nullptr);
    // The final bar runs from 3072 for 1024 units, which is exactly the end of measure 3, so the
    // restore falls on the start of measure 4.
    EXPECT_EQ(EventAt(4, 0)->tempoCount, 120);
}

// Two staves: a dominant bass G closing measure 2, the tonic C entering 3.
void Cadence(model_building::ModelBuilder& builder, int16_t slots, bool silentBefore)
{
    for (int16_t s = 1; s <= slots; ++s) {
        if (!silentBefore) {
            builder.Entry(s, 2, 0, 0, 2048, {72});
            builder.Entry(s, 2, 0, 2048, 2048, {67});
        }
        builder.Entry(s, 3, 0, 0, 4096, {60});
    }
}

struct CadenceCase {
    int16_t slots;
    bool silentBefore;
    bool broadens;
};

class HarmonicCadences : public ::testing::TestWithParam<CadenceCase> {};

TEST_P(HarmonicCadences, BroadenSmallScoresOnly)
{
    model_building::ModelBuilder builder(GetParam().slots, 6);
    Cadence(builder, GetParam().slots, GetParam().silentBefore);
    FixedTempo(1, 0, 120);
    TempoShapingSettings s = Steady();
    s.rubato = 50;
    kinetica::InterpretHarmonicCadences(s);
    // The fixed tempo is always one event, so more than one means that the cadence added some.
    EXPECT_EQ(Tempos().size() > 1, GetParam().broadens);
    if (GetParam().broadens) {
        EXPECT_NE(EventAt(2, kMeasure / 2), nullptr);
        // With rubato 50 this is 120000 / 1350, or 88 after truncation. The broadening starts in
        // the middle of measure 2, is slowest 256 units before the barline and is over 256 units
        // after it.
        EXPECT_EQ(EventAt(2, kMeasure - 256)->tempoCount, 120 * 1000 / (50 * 7 + 1000));
        EXPECT_EQ(EventAt(3, 256)->tempoCount, 120);
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, HarmonicCadences,
                         ::testing::Values(CadenceCase{2, false, true}, CadenceCase{4, false, false},
                                           CadenceCase{2, true, false}));

TEST(TempoShapingPasses, JoinTheRun)
{
    kinetica::InstallTempoShapingPasses();
    EXPECT_EQ(kinetica::GetPassHook(kinetica::Pass::InterpretTempoChangeMarks), kinetica::TempoChangeMarksPass);
    EXPECT_EQ(kinetica::GetPassHook(kinetica::Pass::InterpretHarmonicCadences), kinetica::HarmonicCadencesPass);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
// A ritardando without an end near it slows to the end of the last measure
// with notes and restores there; no point wraps to a negative measure.
TEST(TempoChangeMarksEnds, ARitardandoNearTheLastMeasureAScoreCanHaveEndsInIt)
{
    constexpr int16_t kLast = 0x7FFF;
    model_building::ModelBuilder builder(1, kLast);
    builder.Note(int16_t(kLast - 1), 0, 4096, 60);
    builder.Note(kLast, 0, 4096, 62);
    FixedTempo(1, 0, 90);
    // From measure 32765 the usual three measures just fit, but the restore would belong in
    // measure 32768, which 16 bits turn into -32768. It is placed at position 4096 of the last
    // measure instead.
    TempoMark(kinetica::kMarkRitardando, int16_t(kLast - 2), 0);
    kinetica::InterpretTempoChangeMarks(Steady());
    const TempoEvent* rampEnd = EventAt(kLast, kMeasure - 64);
    ASSERT_NE(rampEnd, nullptr);
    EXPECT_EQ(rampEnd->tempoCount, 60);
    const TempoEvent* restore = EventAt(kLast, kMeasure);
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->tempoCount, 90);
    for (const TempoEvent& e : Tempos())
        EXPECT_GE(e.measure, 1) << e.position;
}

// A plain TEST that takes no RampCase; the parameterised ones run under the name
// Lengths/TempoRamp.
TEST(TempoRamp, ARampCarriedPastTheLastMeasureAScoreCanHaveStopsThere)
{
    constexpr int16_t kLast = 0x7FFF;
    model_building::ModelBuilder builder(1, kLast);
    TempoRampRequest r;
    r.startMeasure = kLast;
    r.startPosition = 0;
    r.startTempo = 120;
    r.endMeasure = kLast;
    r.endPosition = 2 * kMeasure;
    r.endTempo = 80;
    kinetica::BuildTempoRamp(r, Steady());
    const std::vector<TempoEvent> points = Tempos();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(points.empty());
    for (const TempoEvent& e : points)
        EXPECT_EQ(e.measure, kLast) << e.position;
}

// A fermata held to the end of measure 32767, the last a score can have,
// has no measure after it to restore the tempo in: no point goes to a
// wrapped, negative measure.
TEST(FermataTempo, AFermataHeldToTheEndOfTheLastMeasureAScoreCanHaveRestoresNowhereElse)
{
    constexpr int16_t kLast = 0x7FFF;
    model_building::ModelBuilder builder(1, kLast);
    FixedTempo(1, 0, 120);
    kinetica::FermataTempo(kLast, 2048, 1024, kMeasure, 0, kinetica::kHoldFermata, Steady(0x7BFC & ~0x2000));
    const std::vector<TempoEvent> events = Tempos();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].measure, kLast);
    EXPECT_EQ(events[1].position, 2048);
    EXPECT_LT(events[1].tempoCount, 120);
    for (const TempoEvent& e : events)
        EXPECT_GE(e.measure, 1) << e.position;
}

}  // namespace test_tempo_shaping
