/*
 * Tests how phrases, hairpins, swells and accents become span levels and then controller events or
 * note velocities. Each fixture fills the global model through a ModelBuilder; the tests add spans
 * by hand and call one stage of the pass. AddLongNoteSwells adds swell spans, SpanTargetLevel
 * resolves the levels and the end of a phrase, and InterpretStaffHairpins walks a whole staff and
 * realises what it finds. Preferences, style, random source and services are global too, so they
 * are set before each test and the last two are put back after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/controller_curves.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/hairpins.h"
#include "kinetica/passes/phrases.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"
#include "kinetica/model_building.h"

namespace test_hairpins {

using namespace kinetica;
using model_building::ModelBuilder;

// One violin staff of two 4/4 measures; no tempo, so quarter = 60.
class LongNoteSwells : public ::testing::Test {
protected:
    // The builder is a member and exists before this runs, so the cells can be filled here. The
    // preferences are copied before optionBits is cleared; the other way round the copy would undo
    // it.
    void SetUp() override
    {
        RunSet() = PrefSet();
        RunSet().settings.optionBits = 0;
        CurrentStyle() = PlaybackStyleRecord();
        // The middle of the random range: no offset.
        SetRandomSource([] { return kRandomMax / 2 + 1; });
        for (int16_t m = 1; m <= 2; ++m)
            model.Cell(1, m).staff.instrumentBits = 0x115A;
    }
    // An empty function takes the fixed value out again, so that it does not leak into later
    // tests.
    void TearDown() override { SetRandomSource(RandomSource()); }

    // Covers both measures of the fixture from position 0. The tests pass it by reference, because
    // the swell code reports back through its flags.
    static SpanEvent Phrase()
    {
        SpanEvent span;
        span.staffSlot = 1;
        span.measure = 1;
        span.endMeasure = 2;
        span.endPosition = 4096;
        return span;
    }
    // Copies the part of the array that is in use. The array may be longer than the count, and a
    // copy does not move when spans are added later.
    static std::vector<SpanEvent> Spans()
    {
        return std::vector<SpanEvent>(Model().spans.items.begin(), Model().spans.items.begin() + Model().spans.count);
    }

    ModelBuilder model{1, 2};
};

TEST_F(LongNoteSwells, AWholeNoteSwellsOverAboutAThirdAndFallsAwayBeforeItsEnd)
{
    model.Note(1, 0, 4096, 67);
    SpanEvent span = Phrase();
    EXPECT_TRUE(AddLongNoteSwells(span));
    EXPECT_NE(span.flags & kSpanHasSwells, 0);
    const std::vector<SpanEvent> spans = Spans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(uint32_t(spans[0].flags) & kSwellRise, kSwellRise);
    EXPECT_EQ(spans[0].position, 0);
    // 38 hundredths of 4096 is 1556, with 204 to spare on either side. The exact peak is left
    // open; what must hold is that the fall begins where the rise ends.
    EXPECT_NEAR(spans[0].endPosition, 4096 * 38 / 100, 4096 * 5 / 100);
    EXPECT_EQ(uint32_t(spans[1].flags) & kSwellFall, kSwellFall);
    EXPECT_EQ(spans[1].position, spans[0].endPosition);
    // The fall stops 16 short of the note's end, at 4080, and so does not touch the start of a
    // following note.
    EXPECT_EQ(spans[1].endPosition, 4096 - 16);
}

TEST_F(LongNoteSwells, OnlyNotesAboveASecondOrUnderAFermataSwell)
{
    struct Case {
        const char* what;
        int32_t duration;
        uint32_t flags;
        size_t spans;
    };
    // The limit is above one second, not from it: 1024 is exactly a second here and gets nothing,
    // while 1100 gets a rise and a fall. A fermata lifts the limit for a short note, and an
    // ornament part gets no swell even at full length.
    const Case cases[] = {
        {"one second", 1024, 0, 0},
        {"just above a second", 1100, 0, 2},
        {"a short note under a fermata", 512, kNoteNearestMark, 2},
        {"a written-out ornament", 4096, kNoteOrnamentPart, 0},
    };
    for (const Case& c : cases) {
        // The model is global, so spans from the case before would add to this count. The new
        // builder needs the instrument bits set again on its cell.
        Model().ResetSpanList();
        ModelBuilder fresh(1, 2);
        fresh.Cell(1, 1).staff.instrumentBits = 0x115A;
        fresh.Note(1, 0, c.duration, 67, c.flags);
        SpanEvent span = Phrase();
        AddLongNoteSwells(span);
        EXPECT_EQ(size_t(Model().spans.count), c.spans) << c.what;
    }
}

TEST_F(LongNoteSwells, TiedNotesSwellAsOne)
{
    // Two half notes joined over the barline. Treated singly, each lasts two seconds and would
    // swell for itself, giving four spans in place of two.
    model.Note(1, 2048, 2048, 67, kNoteTiedForward);
    model.Note(2, 0, 2048, 67, kNoteTiedBack);
    SpanEvent span = Phrase();
    ASSERT_TRUE(AddLongNoteSwells(span));
    const std::vector<SpanEvent> spans = Spans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].measure, 1);
    EXPECT_EQ(spans[0].position, 2048);
    // The fall runs into the second measure, to 16 before the chain's end.
    EXPECT_EQ(spans[1].endMeasure, 2);
    // The chain ends at 2048 of measure 2, so the fall ends at 2032. Its end measure has to be
    // that of the last tied note, not that of the first.
    EXPECT_EQ(spans[1].endPosition, 2048 - 16);
}

TEST_F(LongNoteSwells, ANoteUnderAHairpinGetsNoSwell)
{
    model.Note(1, 0, 4096, 67);
    // The cell flag alone holds the swell back, so no hairpin span is needed. The phrase's own
    // flag must stay clear as well, or later stages would look for swells that are not there.
    model.Cell(1, 1).cellFlags |= kCellUnderHairpin;
    SpanEvent span = Phrase();
    EXPECT_FALSE(AddLongNoteSwells(span));
    EXPECT_EQ(span.flags & kSpanHasSwells, 0);
    EXPECT_EQ(Model().spans.count, 0);
}

TEST_F(LongNoteSwells, TheLastLongNoteOfThePhraseOnlyFallsWithTheDiminuendoOption)
{
    // With this bit the last long note closes the phrase with a fall and no rise. The first note
    // still gets both, which makes three spans.
    RunSet().settings.optionBits = kOptionDiminuendoOnLongEndings;
    model.Note(1, 0, 4096, 67);
    model.Note(2, 0, 4096, 69);
    SpanEvent span = Phrase();
    ASSERT_TRUE(AddLongNoteSwells(span));
    const std::vector<SpanEvent> spans = Spans();
    ASSERT_EQ(spans.size(), 3u) << "a swell on the first note, a fall on the last";
    const SpanEvent& last = spans.back();
    EXPECT_EQ(uint32_t(last.flags) & kSwellEndingFall, kSwellEndingFall);
    EXPECT_EQ(last.measure, 2);
    // This ending fall runs to 4095, the last position of the measure, while an ordinary fall
    // would stop at 4080.
    EXPECT_EQ(last.endPosition, 4095);
}

// A violin staff of four 4/4 measures of whole notes (a quarter lasts a
// second), the standard preferences, a plain style and a dynamic approach
// the test picks.
class HairpinPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunSet() = PrefSet();
        RunSet().settings.optionBits = 0;
        // Called after optionBits is cleared, so that what is derived agrees with the preferences
        // the test runs on.
        DeriveWorkingSettings();
        CurrentStyle() = PlaybackStyleRecord();
        SetRandomSource([] { return kRandomMax / 2 + 1; });
        approach_ = kApproachVolume;
        DynamicsServices services;
        // The function captures nothing and reads the static member on each call. A test can
        // therefore change approach_ after SetUp, and SetUp must restore it because it outlives
        // the test.
        services.dynamicApproachAt = [](int16_t, int16_t, int32_t) { return approach_; };
        SetDynamicsServices(services);
        for (int16_t m = 1; m <= 4; ++m) {
            model.Cell(1, m).staff.instrumentBits = 0x115A;
            // Keeps each note's index so that the velocity tests can look their notes up by
            // measure. Measure m is at m - 1.
            notes[m - 1] = model.Note(m, 0, 4096, 67);
        }
    }
    void TearDown() override
    {
        // Empty services take out the function set above, so that it is not called in tests of
        // other fixtures.
        SetDynamicsServices(DynamicsServices{});
        SetRandomSource(RandomSource());
    }

    // A dynamic level of key-velocity kind, as the term pass adds it.
    static int32_t AddMark(int16_t measure, int32_t position, int16_t level)
    {
        const int32_t place = AddSpan(Model(), measure, 1, position, level, 0x1, 0);
        // The level is also written to the span's target, the field in which the tests look for
        // resolved levels.
        Model().spans.items[size_t(place)].target = level;
        return place;
    }
    // Start level and target are left unset on purpose: working them out from the marks around the
    // hairpin is what SpanTargetLevel is tested for. The flag bit tells a rising one from a
    // falling one.
    static int32_t AddHairpin(int16_t measure, int32_t position, int16_t endMeasure, int32_t endPosition, bool rising)
    {
        SpanEvent span;
        span.staffSlot = 1;
        span.measure = measure;
        span.position = position;
        span.endMeasure = endMeasure;
        span.endPosition = endPosition;
        span.flags = rising ? 0x2000000 : 0x4000000;
        return InsertSpan(Model(), span);
    }
    static SpanEvent WholeStaff(int16_t approach)
    {
        SpanEvent span;
        span.staffSlot = 1;
        span.measure = 1;
        span.endMeasure = 4;
        span.endPosition = 4096;
        // The phrase accessors return references into the span itself, so approach, lead-in and
        // lead-out travel with the phrase and need no storage of their own.
        PhraseApproach(span) = approach;
        return span;
    }
    static const SpanEvent& SpanAt(int32_t i) { return Model().spans.items[size_t(i)]; }
    // Gives the first span that has all the bits asked for, or -1. Spans with further bits match
    // too: a crescendo word with 0x0A000000 would also be found when asking for 0x2000000.
    static int32_t FindSpan(int32_t flags)
    {
        for (int32_t i = 0; i < Model().spans.count; ++i) {
            if ((SpanAt(i).flags & flags) == flags)
                return i;
        }
        return -1;
    }
    // The controller events of a kind in time order.
    static std::vector<ControllerEvent> Events(int16_t kind)
    {
        const InterpretationModel& m = Model();
        std::vector<ControllerEvent> events;
        // The items are not stored in time order, so they are read through controllerOrder. Tests
        // that compare neighbours or look at front and back depend on it.
        for (int32_t k = 0; k < m.controllers.count; ++k) {
            const ControllerEvent& e = m.controllers.items[size_t(m.controllerOrder[size_t(k)])];
            if (e.kind == kind)
                events.push_back(e);
        }
        return events;
    }
    static int32_t EventCount()
    {
        int32_t n = 0;
        // Sums over the kinds 0 to 31, so a test can show that no controller of another kind in
        // that range was sent.
        for (int16_t kind = 0; kind < 32; ++kind)
            n += int32_t(Events(kind).size());
        return n;
    }

    static inline int16_t approach_ = kApproachVolume;
    ModelBuilder model{1, 4};
    int32_t notes[4] = {};
};

TEST_F(HairpinPass, AHairpinLeadsFromTheMarkInForceToTheMarkAtItsEnd)
{
    struct Case {
        const char* what;
        bool rising;
        bool endMark;
        int32_t lowest;
        int32_t highest;
    };
    const Case cases[] = {
        {"a crescendo to a forte", true, true, 96, 96},
        {"a crescendo without an end mark rises", true, false, 41, 126},
        {"a diminuendo without an end mark falls", false, false, 0, 39},
    };
    for (const Case& c : cases) {
        // Removes the spans of the case before, so that the opening mark is at place 0 again, as
        // the check at the end expects.
        Model().ResetSpanList();
        AddMark(1, 0, 40);
        AddHairpin(1, 0, 2, 4096, c.rising);
        // The end mark sits at the start of measure 3, directly after the hairpin's end at 4096 of
        // measure 2. Close enough to it, the mark's level becomes the target.
        if (c.endMark)
            AddMark(3, 0, 96);
        SpanEvent phrase = WholeStaff(kApproachVolume);
        const int32_t highest = SpanTargetLevel(phrase);
        const int32_t hairpin = FindSpan(c.rising ? 0x2000000 : 0x4000000);
        ASSERT_GE(hairpin, 0) << c.what;
        EXPECT_EQ(SpanAt(hairpin).startLevel, 40) << c.what;
        EXPECT_GE(SpanAt(hairpin).target, c.lowest) << c.what;
        EXPECT_LE(SpanAt(hairpin).target, c.highest) << c.what;
        // The result is the highest level of the phrase, not the level at its end. A diminuendo
        // from 40 therefore gives 40, and a crescendo without an end mark gives whatever target it
        // was assigned.
        EXPECT_EQ(highest, c.endMark ? 96 : (c.rising ? SpanAt(hairpin).target : 40)) << c.what;
        EXPECT_EQ(PhraseOpeningSpan(phrase), 0) << c.what;
        EXPECT_EQ(PhraseFirstHairpin(phrase), hairpin) << c.what;
    }
}

TEST_F(HairpinPass, ASpanWithoutHairpinsHasNoTargetLevel)
{
    AddMark(1, 0, 40);
    SpanEvent phrase = WholeStaff(kApproachVolume);
    // -1 stands for no hairpin and cannot be mistaken for a level. The opening mark is recorded
    // all the same.
    EXPECT_EQ(SpanTargetLevel(phrase), -1);
    EXPECT_EQ(PhraseOpeningSpan(phrase), 0);
}

TEST_F(HairpinPass, AMarkFarFromTheHairpinsLevelEndsTheSpanJustBeforeIt)
{
    struct Case {
        int16_t approach;
        int16_t endMeasure;
        int32_t endPosition;
    };
    // The mark of 10 lies at 1024 of measure 3, so the shortened phrase ends at 1023. Notes played
    // by velocity alone need no such cut, and there the phrase keeps its end at 4096 of measure 4.
    const Case cases[] = {
        {kApproachVolume, 3, 1023},
        {kApproachExpression, 3, 1023},
        {kApproachVelocityOnly, 4, 4096},
    };
    for (const Case& c : cases) {
        Model().ResetSpanList();
        AddMark(1, 0, 40);
        AddHairpin(1, 0, 1, 4096, true);
        AddMark(3, 1024, 10);
        SpanEvent phrase = WholeStaff(c.approach);
        SpanTargetLevel(phrase);
        EXPECT_EQ(phrase.endMeasure, c.endMeasure) << c.approach;
        EXPECT_EQ(phrase.endPosition, c.endPosition) << c.approach;
    }
}

// On the expression approach a crescendo from p to f becomes a rising
// expression ramp, the f mark an expression event, and the phrase opens
// with the level of the p mark and the staff's volume.
TEST_F(HairpinPass, ACrescendoOnTheExpressionApproachRampsControllerElevenUp)
{
    // Set before the staff is interpreted, because the pass asks the service for the approach
    // while it runs.
    approach_ = kApproachExpression;
    AddMark(1, 0, 40);
    const int32_t hairpin = AddHairpin(1, 0, 2, 4096, true);
    AddMark(3, 0, 96);
    InterpretStaffHairpins(1);

    EXPECT_NE(SpanAt(hairpin).flags & kSpanRealised, 0);
    std::vector<ControllerEvent> ramp;
    std::vector<ControllerEvent> after;
    // The hairpin ends with measure 2, so that measure divides the ramp from the event of the f
    // mark in measure 3.
    for (const ControllerEvent& e : Events(kControllerExpression))
        (e.measure <= 2 ? ramp : after).push_back(e);
    ASSERT_GT(ramp.size(), 8u);
    // The p level and the ramp from it, scaled onto the staff's volume of 95.
    EXPECT_EQ(ramp.front().value, 40);
    // The f of 96 comes out as 95, the staff's volume, and the ramp may stop up to 2 away from it.
    // More than eight events show that it climbs in steps and does not jump.
    EXPECT_NEAR(ramp.back().value, 95, 2);
    for (size_t k = 1; k < ramp.size(); ++k) {
        EXPECT_GE(ramp[k].value, ramp[k - 1].value) << k;
    }
    ASSERT_EQ(after.size(), 1u) << "the f mark";
    EXPECT_EQ(after[0].measure, 3);
    EXPECT_EQ(after[0].value, 95);
    const std::vector<ControllerEvent> volume = Events(kControllerVolume);
    // One volume event in measure 1 is enough, since the movement is carried by the expression
    // controller.
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_EQ(volume[0].value, 95);
    EXPECT_EQ(volume[0].measure, 1);
}

// "Key Velocity Only": the hairpin raises the notes' velocities and the
// only controller events are the level anchors around the phrase.
TEST_F(HairpinPass, WithKeyVelocityOnlyAHairpinRaisesVelocitiesAndSendsOnlyTheAnchors)
{
    RunSet().settings.hairpinType = kHairpinKeyVelocityOnly;
    AddMark(1, 0, 40);
    AddHairpin(1, 0, 2, 4096, true);
    AddMark(3, 0, 96);
    InterpretStaffHairpins(1);

    const std::vector<ControllerEvent> volume = Events(kControllerVolume);
    // Counts all kinds first and then the volume events. Both counts being 2 shows that nothing
    // but the anchors was sent.
    EXPECT_EQ(EventCount(), 2);
    ASSERT_EQ(volume.size(), 2u);
    const ModelNote& first = Model().notes.items[size_t(notes[0])];
    const ModelNote& middle = Model().notes.items[size_t(notes[1])];
    const ModelNote& after = Model().notes.items[size_t(notes[2])];
    EXPECT_EQ(first.velocity, 64) << "at the hairpin's start";
    // The hairpin covers two measures, so the note of measure 2 lies half way and gets half of 96
    // - 40 = 56. That makes 92, and the note after the end gets 64 + 56 = 120.
    EXPECT_EQ(middle.velocity, 64 + 28) << "half way up from 40 to 96";
    EXPECT_EQ(after.velocity, 64 + 56) << "past its end, the whole change";
}

TEST_F(HairpinPass, LevelAnchorsSitJustOutsideThePhrase)
{
    struct Case {
        int16_t leadIn;
        int16_t leadOut;
        int32_t endPosition;
        int16_t firstMeasure;
        int32_t firstPosition;
        int16_t lastMeasure;
        int32_t lastPosition;
    };
    // The first anchor sits one unit and the lead-in before the start: 1024 - 1 - 23 = 1000. The
    // second adds the lead-out to the end: 3072 + 255 = 3327, while 4000 + 255 = 4255 passes the
    // barline and becomes 159 in measure 3.
    const Case cases[] = {
        {0, 0, 3072, 1, 1023, 2, 3072},
        {23, 255, 3072, 1, 1000, 2, 3327},
        {23, 255, 4000, 1, 1000, 3, 159},
    };
    for (const Case& c : cases) {
        // Both anchors are volume events, so those of the case before have to go or the count of
        // two would fail.
        Model().ResetControllerList();
        SpanEvent span;
        span.staffSlot = 1;
        span.measure = 1;
        span.position = 1024;
        span.endMeasure = 2;
        span.endPosition = c.endPosition;
        PhraseLeadIn(span) = c.leadIn;
        PhraseLeadOut(span) = c.leadOut;
        AddLevelAnchors(span, 70);
        const std::vector<ControllerEvent> volume = Events(kControllerVolume);
        ASSERT_EQ(volume.size(), 2u) << c.leadIn;
        EXPECT_EQ(volume[0].measure, c.firstMeasure);
        EXPECT_EQ(volume[0].position, c.firstPosition);
        EXPECT_EQ(volume[0].value, 70);
        EXPECT_EQ(volume[1].measure, c.lastMeasure);
        EXPECT_EQ(volume[1].position, c.lastPosition);
        EXPECT_EQ(volume[1].value, 95) << "the staff's level at the end";
    }
}

TEST_F(HairpinPass, AChangeToADynamicTechniqueSendsTheLevelsInForceAgain)
{
    approach_ = kApproachExpression;
    TechniqueNode node;
    node.technique.action1Kind = 5;
    RunSet().techniques.push_back(node);
    // Marks refer to a technique by its place in the list, and the new one is last. SetUp copies
    // the preferences anew, so the addition does not reach the next test.
    const int16_t technique = int16_t(RunSet().techniques.size() - 1);
    ControllerEvent start = RampRequest(1, kControllerVolume, 0, 1, 0, 80, 0, 0, 0);
    InsertControllerEvent(Model(), &start, 0);
    // Changes the volume from 80 to 90 before the technique starts. Resending the first value
    // found and not the latest one would show up as 80.
    ControllerEvent volume = RampRequest(1, kControllerVolume, 0, 1, 256, 90, 0, 0, 0);
    InsertControllerEvent(Model(), &volume, 0);
    ControllerEvent expression = RampRequest(1, kControllerExpression, 0, 1, 512, 70, 0, 0, 0);
    InsertControllerEvent(Model(), &expression, 0);
    MarkEvent mark;
    mark.kind = 102;
    mark.id = technique;
    mark.flags = 0x801;
    mark.staffSlot = 1;
    mark.measure = 2;
    mark.position = 1024;
    ASSERT_GT(InsertMark(Model(), mark), 0);
    // A second mark that differs only in technique and measure. The counts of three volume and two
    // expression events show that it causes nothing to be sent.
    MarkEvent plain = mark;
    plain.id = 0;
    plain.measure = 3;
    ASSERT_GT(InsertMark(Model(), plain), 0);

    ResendTechniqueControllers();
    const std::vector<ControllerEvent> volumes = Events(kControllerVolume);
    const std::vector<ControllerEvent> expressions = Events(kControllerExpression);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[2].measure, 2);
    // The values are repeated at the mark's own position: 90 for volume and 70 for expression, the
    // last ones set before it.
    EXPECT_EQ(volumes[2].position, 1024);
    EXPECT_EQ(volumes[2].value, 90);
    ASSERT_EQ(expressions.size(), 2u);
    EXPECT_EQ(expressions[1].measure, 2);
    EXPECT_EQ(expressions[1].value, 70);
}

TEST_F(HairpinPass, ACrescendoWordRunsToTheNextSpanOfItsStaffOrToThePhrasesEnd)
{
    struct Case {
        const char* what;
        bool twice;
        bool laterMark;
        int16_t endMeasure;
        int32_t endPosition;
    };
    const Case cases[] = {
        {"to the mark after it", false, true, 3, 0},
        {"given twice, still to the mark", true, true, 3, 0},
        {"without one, to the phrase's end", false, false, 4, 4096},
    };
    for (const Case& c : cases) {
        Model().ResetSpanList();
        AddMark(1, 0, 40);
        for (int i = 0; i < (c.twice ? 2 : 1); ++i)
            AddSpan(Model(), 1, 1, 1024, 65, 0x0A000000, 0);
        if (c.laterMark)
            AddMark(3, 0, 90);
        SpanEvent phrase = WholeStaff(kApproachVolume);
        SpanTargetLevel(phrase);
        const int32_t word = FindSpan(0x0A000000);
        // FindSpan gives the first of the two words, so in the doubled case it is the one with the
        // twin behind it that is checked.
        ASSERT_GE(word, 0) << c.what;
        EXPECT_EQ(SpanAt(word).endMeasure, c.endMeasure) << c.what;
        EXPECT_EQ(SpanAt(word).endPosition, c.endPosition) << c.what;
        EXPECT_GT(SpanAt(word).target, 40) << c.what;
    }
}

// Under a style that shapes long notes, the whole notes of a sustaining
// staff swell, except those a hairpin lies over.
TEST_F(HairpinPass, LongNotesOutsideHairpinsSwellUnderAStyleThatShapesThem)
{
    // SetUp installs a plain style, so long notes are shaped only where a test asks for it. The
    // options have to be set before SpanTargetLevel, which adds the swells on its way.
    CurrentStyle().SetOptions(kOptionHairpins | kOptionAutoExpression);
    AddMark(1, 0, 60);
    AddHairpin(3, 0, 3, 4096, true);
    SpanEvent phrase = WholeStaff(kApproachVolume);
    SpanTargetLevel(phrase);
    EXPECT_NE(phrase.flags & kSpanHasSwells, 0);
    std::vector<int16_t> swelling;
    for (int32_t i = 0; i < Model().spans.count; ++i) {
        if ((uint32_t(SpanAt(i).flags) & kSwellRise) == kSwellRise)
            swelling.push_back(SpanAt(i).measure);
    }
    // Rises are counted and falls are not, so each swelling note appears once. Measure 3 is
    // missing because the hairpin covers it.
    EXPECT_EQ(swelling, (std::vector<int16_t>{1, 2, 4})) << "not the note under the hairpin";
    const int32_t rise = FindSpan(int32_t(kSwellRise));
    ASSERT_GE(rise, 0);
    // The swell has its levels as well when the call returns: it starts from the mark's 60 and
    // rises above it.
    EXPECT_EQ(SpanAt(rise).startLevel, 60);
    EXPECT_GT(SpanAt(rise).target, 60);
}

// A fortepiano accent span on a sustaining staff is held at its accent
// level and falls back to the level in force.
TEST_F(HairpinPass, AnAccentSpanIsHeldAtItsLevelAndFallsBack)
{
    AddMark(1, 0, 50);
    // Covers the first half of measure 2. The accent carries its level of 80 in target, and the
    // mark's 50 is the level to return to.
    SpanEvent accent;
    accent.staffSlot = 1;
    accent.measure = accent.endMeasure = 2;
    accent.position = 0;
    accent.endPosition = 2048;
    accent.flags = kSpanAccent;
    accent.target = 80;
    ASSERT_GE(InsertSpan(Model(), accent), 0);
    InterpretStaffHairpins(1);

    std::vector<ControllerEvent> inAccent;
    for (const ControllerEvent& e : Events(kControllerVolume)) {
        // The end at 2048 is excluded, so an event placed on it does not count as part of the
        // accent.
        if (e.measure == 2 && e.position < 2048)
            inAccent.push_back(e);
    }
    ASSERT_GT(inAccent.size(), 4u);
    // The level of 80 scaled onto the staff's volume of 95, then back to
    // the mark's 50 so scaled.
    EXPECT_EQ(inAccent.front().position, 0);
    EXPECT_GT(inAccent.front().value, inAccent.back().value);
    // After the event at 0 the next may come no earlier than 2048 / 3 = 682. A ramp that began to
    // fall at once would have its second event well before that.
    EXPECT_GE(inAccent[1].position, 2048 / 3) << "held for a third of the span";
}

TEST_F(HairpinPass, ByVelocityAnAccentLiftsItsNoteAndLeavesTheNotesAfterIt)
{
    RunSet().settings.hairpinType = kHairpinKeyVelocityOnly;
    AddMark(1, 0, 50);
    SpanEvent accent;
    accent.staffSlot = 1;
    accent.measure = accent.endMeasure = 2;
    accent.position = 0;
    accent.endPosition = 2048;
    accent.flags = kSpanAccent;
    accent.target = 80;
    ASSERT_GE(InsertSpan(Model(), accent), 0);
    InterpretStaffHairpins(1);
    // The accent adds 80 - 50 = 30 to the note it lies on, which gives 94. The notes after it are
    // back at 64: unlike a hairpin, an accent leaves no lasting change behind.
    const int16_t expected[4] = {64, 64 + 30, 64, 64};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Model().notes.items[size_t(notes[i])].velocity, expected[i]) << "measure " << i + 1;
    }
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
TEST_F(LongNoteSwells, AWholeNoteInTheLastMeasureAScoreCanHaveSwells)
{
    constexpr int16_t kLast = 0x7FFF;
    ModelBuilder fresh(1, kLast);
    fresh.Cell(1, 1).staff.instrumentBits = 0x115A;
    fresh.Note(kLast, 0, 4096, 67);
    SpanEvent span = Phrase();
    // The phrase covers the last two measures. A 16-bit measure counter stepped past 32767 would
    // turn negative, and a loop comparing it with the end measure would not stop there.
    span.measure = int16_t(kLast - 1);
    span.endMeasure = kLast;
    EXPECT_TRUE(AddLongNoteSwells(span));
    const std::vector<SpanEvent> spans = Spans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].measure, kLast);
    EXPECT_EQ(spans[1].endMeasure, kLast);
    EXPECT_EQ(spans[1].endPosition, 4096 - 16);
}

// The phrase walk over a staff whose last phrase ends with the last measure
// a score can have stops after it instead of wrapping to a negative measure
// and walking the staff again.
TEST_F(HairpinPass, TheWalkOverAStaffEndingAtTheLastMeasureAScoreCanHaveEnds)
{
    constexpr int16_t kLast = 0x7FFF;
    ModelBuilder fresh(1, kLast);
    fresh.Cell(1, 1).staff.instrumentBits = 0x115A;
    const int32_t before = fresh.Note(int16_t(kLast - 1), 0, 4096, 67);
    const int32_t last = fresh.Note(kLast, 0, 4096, 67);
    AddMark(int16_t(kLast - 1), 0, 40);
    const int32_t hairpin = AddHairpin(int16_t(kLast - 1), 0, kLast, 4096, true);
    // The walk returns the measure after the last phrase, here 32768. That no longer fits into 16
    // bits, so the result has to stay an int32_t on its way back.
    EXPECT_EQ(InterpretStaffHairpins(1), int32_t(kLast) + 1);
    EXPECT_NE(SpanAt(hairpin).flags & kSpanRealised, 0);
    // A walk that wrapped and started over would leave events in early measures, which this lower
    // bound would catch.
    for (const ControllerEvent& e : Events(kControllerVolume))
        EXPECT_GE(e.measure, kLast - 1) << "no event before the phrase";
    (void)before;
    (void)last;
}

// A long score holds more spans than 16 bits can count: the first hairpin
// of a phrase is kept by its place in the whole list, past 32767 too.
TEST_F(HairpinPass, TheFirstHairpinOfAPhraseIsKeptPastThe32767thSpan)
{
    ModelBuilder fresh(2, 4);
    constexpr int32_t kEarlierSpans = 0x8000;
    ModelArray<SpanEvent>& spans = Model().spans;
    // The spans are written straight into the array, with some room behind them for the two that
    // follow. The count is set separately below and has to match what was filled.
    spans.items.resize(size_t(kEarlierSpans) + 16);
    for (int32_t i = 0; i < kEarlierSpans; ++i) {
        SpanEvent& mark = spans.items[size_t(i)];
        mark = SpanEvent{};
        mark.index = i;
        // These spans all belong to staff 1. The phrase under test is on staff 2, so it must pass
        // over them and still report places in the whole list.
        mark.staffSlot = 1;
        mark.measure = 1;
        mark.position = i % 4096;
        mark.flags = 0x1;
        mark.target = 40;
    }
    spans.count = kEarlierSpans;
    const int32_t opening = AddSpan(Model(), 1, 2, 0, 40, 0x1, 0);
    Model().spans.items[size_t(opening)].target = 40;
    SpanEvent hairpin;
    hairpin.staffSlot = 2;
    hairpin.measure = 1;
    hairpin.endMeasure = 2;
    hairpin.endPosition = 4096;
    hairpin.flags = 0x2000000;
    const int32_t place = InsertSpan(Model(), hairpin);
    // Makes sure the case is really reached. A 16-bit field would hold the place 32768 as -32768,
    // which can no longer be told from a missing hairpin by its sign.
    ASSERT_GT(place, 0x7FFF);
    SpanEvent phrase = WholeStaff(kApproachVolume);
    phrase.staffSlot = 2;
    EXPECT_GE(SpanTargetLevel(phrase), 40);
    // Both places are compared with what the insertions returned, so the opening mark too is kept
    // with its full number.
    EXPECT_EQ(PhraseOpeningSpan(phrase), opening);
    EXPECT_EQ(PhraseFirstHairpin(phrase), place);
}

}  // namespace test_hairpins
