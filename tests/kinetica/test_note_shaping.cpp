/*
 * Checks the pass that gives notes their final velocity and their start and end offsets. A test
 * describes the staff by its instrument bits, sets style options or preferences, adds notes and
 * calls `ShapeNoteVelocityAndTiming`, which takes no arguments and works on the global model.
 * Random source, dynamics services, style and span list are global as well, so the fixture sets or
 * clears them around each test. Velocities start at 64 unless a test sets them, and the expected
 * values are often written as the change from there.
 */
#include <gtest/gtest.h>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/note_shaping.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/staff_playback_attributes.h"
#include "kinetica/settings/working_settings.h"
#include "kinetica/model_building.h"

namespace test_note_shaping {

using namespace kinetica;
using model_building::ModelBuilder;

constexpr uint32_t kViolin = 0x115A;
constexpr uint32_t kMarimba = 0x10000 | 0x44;
constexpr uint32_t kHarpsichord = kInstrumentHarpsichordFamily | kInstrumentKeyboard | 0x52;

// Gives the same answer for every place in the score, so a test can choose the kind of dynamics
// without building any.
int16_t ModulationApproach(int16_t, int16_t, int32_t)
{
    return kApproachModulation;
}

class NoteShaping : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunSet() = PrefSet();
        RunSet().settings.optionBits = 0;
        CurrentStyle() = PlaybackStyleRecord();
        // A constant source makes the random part of each offset the same on every run.
        SetRandomSource([] { return 0; });
    }
    void TearDown() override
    {
        SetRandomSource(RandomSource());
        SetDynamicsServices(DynamicsServices());
        // Spans added by one test would otherwise still set the level of the notes in the next.
        Model().ResetSpanList();
    }

    // The fixture's model has two measures, and each holds its own staff record, so both get the
    // same instrument.
    void Staff(uint32_t bits)
    {
        build.Cell(1, 1).staff.instrumentBits = bits;
        build.Cell(1, 2).staff.instrumentBits = bits;
    }
    static ModelNote& At(int32_t i) { return Model().notes.items[size_t(i)]; }

    ModelBuilder build{1, 2};
};

TEST_F(NoteShaping, TheInstrumentSettlesTheVelocityOfOrgansAndHarpsichords)
{
    struct Case {
        const char* what;
        uint32_t staff;
        int16_t velocity;
        int16_t expected;
    };
    // The same 20 goes in each time: the organ ends at 0, the harpsichord at 6, and the violin
    // keeps it.
    const Case cases[] = {
        {"an organ note", kWordOrgan, 20, 0},
        {"a harpsichord note", kHarpsichord, 20, 6},
        {"a violin note", kViolin, 20, 20},
    };
    for (const Case& c : cases) {
        // Fills the global model anew, so the single note of this case does not mix with those of
        // the case before.
        ModelBuilder fresh(1, 1);
        fresh.Cell(1, 1).staff.instrumentBits = c.staff;
        const int32_t i = fresh.Note(1, 0, 1024, 60);
        At(i).velocity = c.velocity;
        ShapeNoteVelocityAndTiming();
        EXPECT_EQ(At(i).velocity, c.expected) << c.what;
    }
}

TEST_F(NoteShaping, MarksOfTheEarlierPassesSoftenTheVelocity)
{
    struct Case {
        const char* what;
        uint32_t staff;
        uint32_t noteFlags;
        uint32_t articulationFlags;
        int32_t change;
    };
    // The changes add up: the range end, the first mark and the second mark give 5 + 6 + 9 = 20 in
    // the last row. The same detached run note loses 12 on a marimba and 6 on a violin.
    const Case cases[] = {
        {"the end of a slurred range", kMarimba, kNoteRangeEnd, 0, -5},
        {"a legato note of a marimba", kMarimba, 0x20, 0, -12},
        {"a detached run note of a marimba", kMarimba, 0x80000, 0, -12},
        {"a detached run note of a violin", kViolin, 0x80000, 0, -6},
        {"the first articulation mark", kMarimba, 0, 0x1, -6},
        {"the second articulation mark", kMarimba, 0, 0x2, -9},
        {"both marks and the range end", kMarimba, kNoteRangeEnd, 0x3, -20},
    };
    for (const Case& c : cases) {
        ModelBuilder fresh(1, 1);
        fresh.Cell(1, 1).staff.instrumentBits = c.staff;
        const int32_t i = fresh.Note(1, 0, 1024, 60, c.noteFlags);
        At(i).articulationFlags = c.articulationFlags;
        ShapeNoteVelocityAndTiming();
        EXPECT_EQ(At(i).velocity - 64, c.change) << c.what;
    }
}

TEST_F(NoteShaping, LowPianoKeysAreSoftenedWithTheBassOption)
{
    Staff(kWordPiano);
    // The option reaches only the low end of the keyboard: key 21 loses 7, while 48 and 72 stay at
    // 64.
    CurrentStyle().SetOptions(kOptionSoftenBasses);
    const int32_t low = build.Note(1, 0, 1024, 21);
    const int32_t middle = build.Note(1, 1024, 1024, 48);
    const int32_t high = build.Note(1, 2048, 1024, 72);
    ShapeNoteVelocityAndTiming();
    EXPECT_EQ(At(low).velocity, 64 - 7);
    EXPECT_EQ(At(middle).velocity, 64);
    EXPECT_EQ(At(high).velocity, 64);
}

TEST_F(NoteShaping, GraceNotesOfSampleonAttacksSoundStronger)
{
    Staff(kViolin);
    // The library name goes on measure 1 alone, which is where both notes lie.
    build.Cell(1, 1).staff.libraryName = "sampleonstrings";
    RunSet().settings.optionBits = kPrefOptimiseSampleonAttacks;
    DynamicsServices services;
    services.dynamicApproachAt = ModulationApproach;
    // The services have to be in place before the shaping call, which asks them for the dynamics
    // at the note.
    SetDynamicsServices(services);
    const int32_t grace = build.Entry(1, 1, 0, 1024, 256, {62}, 0, kEntryGrace);
    build.Note(1, 1024, 1024, 60);
    ShapeNoteVelocityAndTiming();
    EXPECT_EQ(At(grace).velocity, 64 + 30);
}

TEST_F(NoteShaping, GraceNotesOpeningTheRegionDelayTheirMainNote)
{
    Staff(kMarimba);
    CurrentStyle().SetOptions(kOptionOrnaments);
    struct Case {
        int32_t mainDuration;
        int16_t delay;
    };
    // The main note is delayed by half its own length, but by no more than 64: 128 gives 64, 512
    // also gives 64, and 96 gives 48. Its end stays in place, so the delay shortens it.
    for (const Case c : {Case{128, 64}, Case{512, 64}, Case{96, 48}}) {
        ModelBuilder fresh(1, 1);
        fresh.Cell(1, 1).staff.instrumentBits = kMarimba;
        const int32_t grace = fresh.Entry(1, 1, 0, 0, 128, {62}, 0, kEntryGrace);
        const int32_t main = fresh.Note(1, 0, c.mainDuration, 60);
        ShapeNoteVelocityAndTiming();
        EXPECT_EQ(At(main).startOffset, c.delay) << c.mainDuration;
        EXPECT_EQ(At(main).endOffset, 0) << c.mainDuration;
        EXPECT_EQ(At(grace).startOffset, 0);
    }
}

TEST_F(NoteShaping, SwungOffBeatGraceNotesMoveBySwingTwelfths)
{
    Staff(kMarimba);
    CurrentStyle().SetSwing(300);
    const int32_t grace = build.Entry(1, 1, 0, 512, 512, {62}, 0, kEntryGrace);
    build.Note(1, 512, 512, 60);
    ShapeNoteVelocityAndTiming();
    // 300 / 12 is 25. Start and end move by the same amount, so the grace note keeps its length.
    EXPECT_EQ(At(grace).startOffset, 25);
    EXPECT_EQ(At(grace).endOffset, 25);
}

TEST_F(NoteShaping, SlursAndRepeatedKeysSettleTheEndOfANote)
{
    struct Case {
        const char* what;
        uint32_t staff;
        uint32_t noteFlags;
        bool repeated;
        int16_t percent;
        int16_t start;
        int16_t end;
    };
    // Every note ends one VDU before the beat timing's end.
    const Case cases[] = {
        {"a detached marimba eighth", kMarimba, 0, false, 0, 0, -1 - 30},
        {"a legato marimba eighth", kMarimba, kNoteRangeInside, false, 0, 0, -1 + 61},
        {"a legato violin eighth at 120", kViolin, kNoteRangeInside, false, 0, 0, -1 + 28},
        {"a repeated key held longer", kMarimba, 0, true, 120, 0, -(20 * 512 / 100) - 16},
        {"a note played early", kMarimba, 0x100 | kNoteRangeInside, false, 0, -85, -1 + 61},
        {"a note played late", kMarimba, 0x200 | kNoteRangeInside, false, 0, 80, -1 + 61},
    };
    for (const Case& c : cases) {
        ModelBuilder fresh(1, 1);
        fresh.Cell(1, 1).staff.instrumentBits = c.staff;
        CurrentStyle().SetOptions(kOptionSlurs);
        const int32_t i = fresh.Note(1, 0, 512, 60, c.noteFlags);
        At(i).durationPercent = c.percent;
        // The following note decides whether the key is repeated: 60 strikes the same key again,
        // 67 does not.
        fresh.Note(1, 512, 512, c.repeated ? 60 : 67);
        ShapeNoteVelocityAndTiming();
        EXPECT_EQ(At(i).startOffset, c.start) << c.what;
        EXPECT_EQ(At(i).endOffset, c.end) << c.what;
    }
}

TEST_F(NoteShaping, RepeatedPercussionStrokesOnlyGetARandomLead)
{
    Staff(kMarimba);
    RunSet().settings.optionBits = kPrefHumaniseRolls;
    // The largest random value gives the full lead of 30, so a note that gets one cannot be
    // mistaken for a note that does not.
    SetRandomSource([] { return kRandomMax; });
    const int32_t first = build.Note(1, 0, 512, 60);
    const int32_t second = build.Note(1, 512, 512, 60);
    const int32_t last = build.Note(1, 1024, 512, 64);
    ShapeNoteVelocityAndTiming();
    // Only a stroke followed by the same key is moved. The second stroke is followed by 64 and the
    // third by nothing, so both stay at 0.
    EXPECT_EQ(At(first).startOffset, 30);
    EXPECT_EQ(At(second).startOffset, 0);
    EXPECT_EQ(At(last).startOffset, 0);
    // The second stroke still carries the mark of a repeated key, because it follows the same key
    // without a gap.
    EXPECT_NE(At(second).articulationFlags & 0x80000000u, 0u);
}

// Like `ModulationApproach`, but with the answer that the solo string test needs.
int16_t ExpressionOnlyApproach(int16_t, int16_t, int32_t)
{
    return kApproachExpressionOnly;
}

TEST_F(NoteShaping, SoloStringAttacksFollowTheLevelAndTheLengthOfTheNote)
{
    Staff(kViolin);
    RunSet().settings.optionBits = kPrefOptimiseSoloStrings;
    build.Cell(1, 1).staff.patchName = "thevellacordesolo";
    DynamicsServices approach;
    // Replaces the whole set of services; those not named here keep their defaults.
    approach.dynamicApproachAt = ExpressionOnlyApproach;
    SetDynamicsServices(approach);
    // A dynamic mark of level 100 over the measure; a second lasts 100
    // hundredths.
    AddSpan(Model(), 1, 1, 0, 100, 1, 0);
    const int32_t plain = build.Note(1, 0, 1024, 60);
    const int32_t slurred = build.Note(1, 1024, 1024, 62, kNoteRangeInside);
    build.Note(1, 2048, 1024, 64);
    ShapeNoteVelocityAndTiming();
    // In whole numbers 1270000 / 16129 is 78, so the note ends at 64 + 78 - 40 = 102.
    EXPECT_EQ(At(plain).velocity, 64 + 10000 * 127 / 16129 - 40);
    // Inside a slur the amount added is 60 instead of 78, with the same 40 taken off, which gives
    // 84.
    EXPECT_EQ(At(slurred).velocity, 64 + 60 - 40);
}

TEST_F(NoteShaping, QuietTimpaniStrokesFollowTheirCurve)
{
    Staff(0x8000 | 0x41);
    RunSet().settings.optionBits = kPrefHumaniseRolls;
    AddSpan(Model(), 1, 1, 0, 20, 1, 0);
    const int32_t stroke = build.Note(1, 0, 1024, 45);
    // With the usual 64 out of the way, the 5 checked below is the amount of the curve alone.
    At(stroke).velocity = 0;
    ShapeNoteVelocityAndTiming();
    // Level 20 on the curve of 40 and 20: 20 x 20 / 80.
    EXPECT_EQ(At(stroke).velocity, 5);
}

TEST_F(NoteShaping, RestsAndUnwrittenNotesAreLeftAlone)
{
    // An organ makes a difference easy to see: a written note of velocity 20 drops to 0 in the
    // first test, so a value still at 64 was not touched.
    Staff(kWordOrgan);
    const int32_t rest = build.Rest(1, 0, 1024);
    const int32_t unwritten = build.Note(1, 1024, 1024, 60);
    // The builder marks its notes as written, so the flag has to be taken off by hand.
    At(unwritten).noteFlags &= ~kNoteWritten;
    ShapeNoteVelocityAndTiming();
    EXPECT_EQ(At(rest).velocity, 64);
    EXPECT_EQ(At(unwritten).velocity, 64);
}

}  // namespace test_note_shaping
