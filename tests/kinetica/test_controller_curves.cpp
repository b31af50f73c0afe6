/*
 * Builds short scores and checks the controller events and note changes made for ramps, glides,
 * shakes, automatic vibrato and phrase dynamics. Most tests place notes through a ModelBuilder,
 * call one curve function and read the result from Model(), either as events in list order through
 * Events() or as changed notes through At(). Settings, style and the controller and span lists are
 * shared state, which SetUp() puts back before each test. Tests that go through several cases
 * clear the controller list themselves, since the curve functions add to it. The last tests repeat
 * ramps, vibrato and swells at the highest measure number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/controller_curves.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/note_shaping.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"
#include "kinetica/model_building.h"

namespace test_controller_curves {

using namespace kinetica;
using model_building::ModelBuilder;

// Three 4/4 measures without tempo marks: a quarter lasts a second.
class ControllerCurves : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunSet() = PrefSet();
        // With all options off no automatic curve joins in; the vibrato tests turn their option on
        // themselves.
        RunSet().settings.optionBits = 0;
        CurrentStyle() = PlaybackStyleRecord();
        Model().ResetControllerList();
        Model().ResetSpanList();
    }

    // The controller events in list order.
    static std::vector<ControllerEvent> Events()
    {
        const InterpretationModel& model = Model();
        std::vector<ControllerEvent> events;
        // controllerOrder holds indices into items, so the list order has to be read through it
        // and not from items directly.
        for (int32_t k = 0; k < model.controllers.count; ++k)
            events.push_back(model.controllers.items[size_t(model.controllerOrder[size_t(k)])]);
        return events;
    }
    static ModelNote& At(int32_t i) { return Model().notes.items[size_t(i)]; }

    // As a member this is built before SetUp() runs. Tests that need another shape or a new score
    // per case make a builder of their own.
    ModelBuilder build{1, 3};
};

TEST_F(ControllerCurves, ARampSendsAboutTwentyEventsASecondAndNoRepeatedValue)
{
    struct Case {
        const char* what;
        int16_t kind;
        int16_t from;
        int32_t to;
        size_t events;
    };
    // A quarter of 1024 units lasts a second, so the first case works out as 1228800 / 61440 = 20
    // steps plus the starting event, 21 in all. From 0 to 4 there are just five different values,
    // and repeated ones are not sent.
    const Case cases[] = {
        {"a volume ramp over a second", kControllerVolume, 0, 100, 1024 * 20 * 60 / (120 * 512) + 1},
        {"a ramp of four values", kControllerVolume, 0, 4, 5},
        {"a full bend", kControllerPitchBend, 0, 8191, 109 + 1},
    };
    for (const Case& c : cases) {
        Model().ResetControllerList();
        // The arguments are slot, controller, curve flags, then measure, position and value of the
        // start, and the same three for the end.
        BuildControllerRamp(RampRequest(1, c.kind, 0, 2, 0, c.from, 2, 1024, c.to));
        const std::vector<ControllerEvent> events = Events();
        ASSERT_EQ(events.size(), c.events) << c.what;
        EXPECT_EQ(events.front().value, c.from) << c.what;
        EXPECT_EQ(events.front().position, 0) << c.what;
        // The last event may fall one step short of the end value. The tolerance is a twentieth of
        // the range plus one: 6 for 0 to 100, 1 for 0 to 4.
        EXPECT_NEAR(events.back().value, c.to, (c.to - c.from) / 20 + 1) << c.what;
        for (size_t k = 1; k < events.size(); ++k) {
            EXPECT_NE(events[k].value, events[k - 1].value) << c.what;
            EXPECT_GT(events[k].position, events[k - 1].position) << c.what;
            EXPECT_EQ(events[k].kind, c.kind) << c.what;
        }
    }
}

TEST_F(ControllerCurves, ARampAcrossABarLineCarriesIntoTheNextMeasure)
{
    // The ramp covers the last quarter of measure 1 and the first of measure 2.
    BuildControllerRamp(RampRequest(1, kControllerVolume, kRampCubic, 1, 3072, 20, 2, 1024, 120));
    const std::vector<ControllerEvent> events = Events();
    ASSERT_GE(events.size(), 9u);
    EXPECT_EQ(events.front().measure, 1);
    EXPECT_EQ(events.back().measure, 2);
    for (const ControllerEvent& e : events) {
        // A 4/4 measure has 4096 units, so an event at or past that position would belong to the
        // next measure.
        EXPECT_LT(e.position, 4096);
    }
    // The cubic curve starts and ends gently.
    EXPECT_LT(events[1].value - events[0].value, 5);
}

TEST_F(ControllerCurves, ARampWithoutChangeOrLengthSendsNothing)
{
    BuildControllerRamp(RampRequest(1, kControllerVolume, 0, 2, 0, 64, 2, 1024, 64));
    // The list is not cleared between the two requests, so one check at the end covers both: equal
    // values first, then equal start and end points.
    BuildControllerRamp(RampRequest(1, kControllerVolume, 0, 2, 512, 20, 2, 512, 90));
    EXPECT_TRUE(Events().empty());
}

TEST_F(ControllerCurves, GlidesWiderThanTheBendRangeDoNothing)
{
    // Five half tones lie between the keys. The refused glide must leave no trace: no events, and
    // no 0x10000000 flag on the first note.
    const int32_t a = build.Note(2, 0, 1024, 60);
    const int32_t b = build.Note(2, 1024, 1024, 65);
    EXPECT_EQ(PitchBendGlide(a, b, 0, 2), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(At(a).noteFlags & 0x10000000u, 0u);
}

TEST_F(ControllerCurves, AGlideWithoutABendRangeDoesNothing)
{
    // The bend for a half tone is 8191 divided by the range, 682 for a range of 12, which has no
    // value for 0. Both notes have the same key, so the interval itself is not wider than the
    // range.
    RunSet().settings.pitchBendRange = 0;
    const int32_t a = build.Note(2, 0, 1024, 60);
    const int32_t b = build.Note(2, 1024, 1024, 60);
    EXPECT_EQ(PitchBendGlide(a, b, 0, 0), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ControllerCurves, ASoloStringHalfToneGlideBendsExactly6000)
{
    RunSet().settings.pitchBendRange = 12;
    const int32_t a = build.Note(2, 0, 1024, 60);
    const int32_t b = build.Note(2, 1024, 1024, 61);
    // By the range of 12 a half tone would be 682 units; with kGlideFixedBends it is 6000 whatever
    // the range. The second note takes over the sound, which is why the result asks for the first
    // to be silenced.
    EXPECT_EQ(PitchBendGlide(a, b, kGlideFixedBends, 2), kGlideSilenceFirst);
    const std::vector<ControllerEvent> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().value, -6000);
    EXPECT_EQ(events.front().kind, kControllerPitchBend);
    EXPECT_EQ(events.back().value, 0);
    // B sounds from A's time, bent down to A's pitch.
    EXPECT_EQ(At(b).startOffset, -1024);
    EXPECT_NE(At(a).noteFlags & 0x10000000u, 0u);
}

TEST_F(ControllerCurves, AGlideFromATiedNoteBendsTheNoteItself)
{
    RunSet().settings.pitchBendRange = 2;
    const int32_t a = build.Note(2, 0, 1024, 60, kNoteTiedBack);
    const int32_t b = build.Note(2, 1024, 1024, 62);
    // A tied note is already sounding, so the second note cannot replace it from its start and the
    // tied note is bent instead. The result is 0 although events were made: it says that no note
    // needs silencing, not that nothing happened.
    EXPECT_EQ(PitchBendGlide(a, b, 0, 0), 0);
    const std::vector<ControllerEvent> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().value, 0);
    // The last step comes close to the bend of a whole tone (8190).
    EXPECT_GT(events.back().value, 8100);
    // The division comes first: 8191 / 2 = 4095 for a half tone, doubled to 8190 for the whole
    // tone.
    EXPECT_LE(events.back().value, 2 * (8191 / 2));
    // The first note ends a quarter of its length early, while the second keeps its written start.
    EXPECT_EQ(At(a).endOffset, -256);
    EXPECT_EQ(At(b).startOffset, 0);
}

TEST_F(ControllerCurves, AWobbleEndsWithTheBendCentred)
{
    const int32_t note = build.Note(2, 0, 1024, 60);
    ShakeCurve(note, kShakeWobble);
    const std::vector<ControllerEvent> events = Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().value, 0);
    // A bend left standing would put the following notes of the channel out of tune, so the curve
    // has to return to 0.
    EXPECT_EQ(events.back().value, 0);
    bool bent = false;
    for (const ControllerEvent& e : events) {
        bent = bent || e.value != 0;
        EXPECT_EQ(e.kind, kControllerPitchBend);
    }
    EXPECT_TRUE(bent);
}

TEST_F(ControllerCurves, ASpanRampUsesTheControllerOfTheApproach)
{
    RunSet().settings.hairpinCurve = 4;
    SpanEvent span;
    span.staffSlot = 1;
    span.measure = span.endMeasure = 2;
    span.position = 0;
    span.endPosition = 2048;
    span.startLevel = 40;
    span.target = 100;
    struct Case {
        int16_t approach;
        int16_t kind;
    };
    for (const Case c : {Case{kApproachModulation, kControllerModulation}, Case{kApproachVolume, kControllerVolume},
                         Case{kApproachExpressionOnly, kControllerExpression}}) {
        Model().ResetControllerList();
        SpanRamp(span, c.approach);
        const std::vector<ControllerEvent> events = Events();
        ASSERT_FALSE(events.empty()) << c.approach;
        EXPECT_EQ(events.front().kind, c.kind);
        EXPECT_EQ(events.front().value, 40);
        // The tolerance of 4 is a twentieth of the 60 units between the levels, plus one.
        EXPECT_NEAR(events.back().value, 100, 4);
    }
}

TEST_F(ControllerCurves, AShakeBendsOverTheNoteAndItsContinuationsAndTakesThemOver)
{
    RunSet().settings.pitchBendRange = 12;
    // The working settings are derived again after the range is changed, so that the shake is
    // computed from 12.
    DeriveWorkingSettings();
    const int32_t shaken = build.Note(2, 0, 2048, 60, 0x1000000);
    // The continuation carries 0x2000000 besides the shake's own flag; the note after it has
    // neither, so the shake must stop before it.
    const int32_t continued = build.Note(2, 2048, 2048, 60, 0x1000000 | 0x2000000);
    const int32_t after = build.Note(3, 0, 1024, 62);
    ShakeCurve(shaken, kShakeBend);
    const std::vector<ControllerEvent> events = Events();
    ASSERT_GT(events.size(), 20u);
    int32_t highest = 0;
    for (const ControllerEvent& e : events) {
        EXPECT_EQ(e.kind, kControllerPitchBend);
        EXPECT_GE(e.value, 0);
        highest = std::max<int32_t>(highest, e.value);
    }
    // Three half tones of 682 units, without mood.
    EXPECT_EQ(highest, 3 * 682);
    EXPECT_EQ(events.front().value, 0);
    EXPECT_EQ(events.back().value, 0);
    // Both notes under the shake are marked as taken, while the plain note after them stays free
    // for other passes.
    EXPECT_NE(At(shaken).noteFlags & kNoteOrnamentPart, 0u);
    EXPECT_NE(At(continued).noteFlags & kNoteOrnamentPart, 0u);
    EXPECT_EQ(At(after).noteFlags & kNoteOrnamentPart, 0u);
}

TEST_F(ControllerCurves, LongSoloStringNotesGetAnAutomaticVibrato)
{
    RunSet().settings.optionBits = kPrefAutoVibrato;
    // A fixed draw just above the middle makes the random parts of start and peak predictable.
    SetRandomSource([] { return kRandomMax / 2 + 1; });
    struct Case {
        const char* what;
        int32_t duration;
        uint32_t flags;
        int16_t approach;
        int32_t start;  // 0: no vibrato
        int32_t peak;
    };
    // The middle of the random range: 7 of 15, 6 of 12.
    const Case cases[] = {
        {"a second", 1024, 0, kApproachExpressionOnly, 7, 6 + 115},
        {"half a second", 512, 0, kApproachExpressionOnly, 7 + 45, 7 + 100},
        {"a quarter second", 256, 0, kApproachExpressionOnly, 0, 0},
        {"a quarter second under a fermata", 256, kNoteNearestMark, kApproachExpressionOnly, 7 + 45, 7 + 100},
        {"a second played by volume", 1024, 0, kApproachVolume, 0, 0},
    };
    for (const Case& c : cases) {
        ModelBuilder fresh(1, 3);
        fresh.Cell(1, 1).staff.patchName = "marlequincello";
        Model().ResetControllerList();
        fresh.Note(2, 0, c.duration, 67, c.flags);
        // The rest fills the measure up to 4096, so that the note is the only one under the span.
        fresh.Rest(2, c.duration, 4096 - c.duration);
        SpanEvent span;
        span.staffSlot = 1;
        span.measure = 2;
        span.endMeasure = 3;
        AutoVibrato(span, c.approach);
        // Controller values are not negative, so -1 can stand for no modulation event seen yet.
        int32_t first = -1;
        int32_t peak = 0;
        int32_t pressure = 0;
        for (const ControllerEvent& e : Events()) {
            if (e.kind == kControllerModulation) {
                if (first < 0)
                    first = e.value;
                peak = std::max<int32_t>(peak, e.value);
            } else if (e.kind == kControllerPressure) {
                pressure = std::max<int32_t>(pressure, e.value);
            }
        }
        if (c.start == 0) {
            EXPECT_TRUE(Events().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(first, c.start) << c.what;
        EXPECT_EQ(peak, c.peak) << c.what;
        EXPECT_GT(pressure, 40) << c.what;
    }
    SetRandomSource(RandomSource());
}

// A phrase over measures 1 and 2 of one staff: its opening span at level
// 50, a dynamic mark of 100 at measure 2 and one of 120 at its beat 3.
class PhraseVelocities : public ControllerCurves {
protected:
    void SetUp() override
    {
        // The base has to run first, as it clears the span list that is filled here.
        ControllerCurves::SetUp();
        SpanEvent opening;
        opening.staffSlot = 1;
        // The opening span goes into an empty list, so its index is 0; the tests pass that index
        // on.
        opening.measure = opening.endMeasure = 1;
        opening.target = 50;
        opening.flags = 0x10000;
        InsertSpan(Model(), opening);
        AddSpan(Model(), 2, 1, 0, 100, 1, 0);
        AddSpan(Model(), 2, 1, 2048, 120, 1, 0);
        notes[0] = build.Note(1, 0, 4096, 60);
        notes[1] = build.Note(2, 0, 2048, 60);
        notes[2] = build.Note(2, 2048, 2048, 60);
        // This note starts where the phrase ends and serves as the control that must stay
        // unchanged.
        notes[3] = build.Note(3, 0, 4096, 60);
        phrase.staffSlot = 1;
        phrase.measure = 1;
        phrase.endMeasure = 3;
    }
    // Notes come from the builder with velocity 64, so this is what a pass has added or taken
    // away.
    int32_t Change(int32_t k) const { return At(notes[k]).velocity - 64; }

    int32_t notes[4] = {};
    SpanEvent phrase;
};

TEST_F(PhraseVelocities, ASwellLiftsSegmentsBelowTheTargetAndLowersThoseAbove)
{
    SpanVelocitySwell(phrase, 100, 0);
    // The segment levels are 50, 100 and 120 against a target of 100. The change is not in
    // proportion to the distance: 50 below gives 40 up, while 20 above gives 24 down.
    EXPECT_EQ(Change(0), 40);
    EXPECT_EQ(Change(1), 0);
    EXPECT_EQ(Change(2), -24);
    // The note at the phrase's end is not under it.
    EXPECT_EQ(Change(3), 0);
}

TEST_F(PhraseVelocities, AttackVelocitiesBringEverySegmentToTheBase)
{
    EXPECT_TRUE(SpanAttackVelocities(phrase, kApproachExpressionOnly, 0));
    // The change is 40 minus the level of the segment. For the last one it is -80, so the stored
    // velocity is 64 - 80 = -16: this step does not hold it at zero.
    EXPECT_EQ(Change(0), 40 - 50);
    EXPECT_EQ(Change(1), 40 - 100);
    EXPECT_EQ(Change(2), 40 - 120);
}

TEST_F(PhraseVelocities, NothingChangesWithoutAnOpeningSpanOrTarget)
{
    // The approach alone is enough for a refusal here, as the opening span is given. In the next
    // call the approach would do, but -1 says that there is no opening span.
    EXPECT_FALSE(SpanAttackVelocities(phrase, kApproachVolume, 0));
    EXPECT_FALSE(SpanAttackVelocities(phrase, kApproachModulation, -1));
    SpanVelocitySwell(phrase, 0, 0);
    SpanVelocitySwell(phrase, 100, -1);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(Change(k), 0);
    }
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
// Ramps carried to its end stay in it, and the searches for the notes
// under a span reaching it end.
TEST_F(ControllerCurves, RampsVibratoAndSwellsReachingTheLastMeasureAScoreCanHaveEnd)
{
    constexpr int16_t kLast = 0x7FFF;
    ModelBuilder fresh(1, kLast);
    fresh.Cell(1, 1).staff.patchName = "marlequincello";
    RunSet().settings.optionBits = kPrefAutoVibrato;
    // The search for a first note runs through measures 32766 and 32767 without finding one and
    // has to stop there.
    SpanEvent empty;
    empty.staffSlot = 1;
    empty.measure = int16_t(kLast - 1);
    empty.endMeasure = kLast;
    AutoVibrato(empty, kApproachExpressionOnly);
    EXPECT_TRUE(Events().empty()) << "no note to play it on";

    // A ramp whose end lies past the end of the last measure (a delayed
    // end) is carried on in that measure, not into a wrapped one.
    BuildControllerRamp(RampRequest(1, kControllerVolume, 0, kLast, 2048, 20, kLast, 3 * 2048, 120));
    const std::vector<ControllerEvent> events = Events();
    ASSERT_GE(events.size(), 5u);
    for (const ControllerEvent& e : events)
        EXPECT_EQ(e.measure, kLast) << e.position;
    // Elsewhere a position stays below 4096 because the rest moves on to the next measure. After
    // the last measure there is none, so positions here run past it, up to the end at 6144, and
    // the end value is still reached.
    EXPECT_GT(events.back().position, 4096);
    EXPECT_EQ(events.back().value, 120);

    SpanEvent opening;
    opening.staffSlot = 1;
    opening.measure = opening.endMeasure = int16_t(kLast - 1);
    opening.target = 50;
    opening.flags = 0x10000;
    InsertSpan(Model(), opening);
    const int32_t note = fresh.Note(int16_t(kLast - 1), 0, 4096, 60);
    fresh.Note(kLast, 0, 4096, 60);
    SpanEvent phrase;
    phrase.staffSlot = 1;
    phrase.measure = int16_t(kLast - 1);
    phrase.endMeasure = kLast;
    SpanVelocitySwell(phrase, 100, 0);
    // The same levels as in the phrase test, 50 against a target of 100, give the same lift of 40.
    EXPECT_EQ(At(note).velocity - 64, 40);
}

// A long solo string note filling measure 32767, the last a score can
// have, gets its vibrato there: its end point is not carried into a
// wrapped measure.
TEST_F(ControllerCurves, ALongSoloStringNoteFillingTheLastMeasureAScoreCanHaveGetsItsVibrato)
{
    constexpr int16_t kLast = 0x7FFF;
    RunSet().settings.optionBits = kPrefAutoVibrato;
    SetRandomSource([] { return kRandomMax / 2 + 1; });
    ModelBuilder fresh(1, kLast);
    fresh.Cell(1, 1).staff.patchName = "marlequincello";
    fresh.Note(kLast, 0, 4096, 67);
    SpanEvent span;
    span.staffSlot = 1;
    span.measure = int16_t(kLast - 1);
    span.endMeasure = kLast;
    // The span's end is written as position 4096 of the last measure, since position 0 of measure
    // 32768 cannot be expressed in 16 bits.
    span.endPosition = 4096;
    AutoVibrato(span, kApproachExpressionOnly);
    std::vector<int16_t> modulation;
    int32_t pressure = 0;
    for (const ControllerEvent& e : Events()) {
        // The note's end falls exactly on the end of the measure, the point at which an event
        // could be carried over the bar line.
        EXPECT_EQ(e.measure, kLast) << e.position;
        if (e.kind == kControllerModulation)
            modulation.push_back(e.value);
        else if (e.kind == kControllerPressure)
            pressure = std::max<int32_t>(pressure, e.value);
    }
    ASSERT_GT(modulation.size(), 2u);
    EXPECT_EQ(modulation.back(), 0) << "the vibrato fades out by the note's end";
    EXPECT_GT(pressure, 40);
    SetRandomSource(RandomSource());
}

}  // namespace test_controller_curves
