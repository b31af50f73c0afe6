/*
 * Checks how a note's place in the measure changes its velocity and timing. Each test builds a
 * small score with `ModelBuilder`, which fills the global `Model()`, sets the global style and
 * preferences, and then calls `NoteOffsetsByMetre` or `SwungStartOffset` on a note index. The
 * fixture resets preferences, style and random source before each test, because they outlive the
 * test that changed them. Positions and durations count 1024 to the quarter, so an eighth is 512
 * and a 4/4 measure 4096.
 */
#include <gtest/gtest.h>

#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/metric_accents.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/model_building.h"

namespace test_metric_accents {

using namespace kinetica;
using model_building::ModelBuilder;

constexpr uint32_t kViolin = 0x115A;

class MetricAccents : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunSet() = PrefSet();
        RunSet().settings.optionBits = 0;
        CurrentStyle() = PlaybackStyleRecord();
        CurrentStyle().SetRhythmicAccents(60);
        // The middle of the random range: no offset either way.
        SetRandomSource([] { return kRandomMax / 2 + 1; });
    }
    // A default-constructed source takes the fixed one out again, so later tests in the same
    // program do not inherit it.
    void TearDown() override { SetRandomSource(RandomSource()); }

    static ModelNote& At(int32_t i) { return Model().notes.items[size_t(i)]; }
    static int32_t Velocity(int32_t i)
    {
        // The call changes the note in place, so the accent is the difference from the velocity
        // before it. That also lets a test measure the same note twice, although the changes add
        // up in the note.
        const int16_t before = At(i).velocity;
        NoteOffsetsByMetre(i, kMetreVelocity, Model().SlotInstrument(At(i).staffSlot), nullptr);
        return At(i).velocity - before;
    }
};

TEST_F(MetricAccents, QuartersOfCommonTimeGetTheAccentsOfTheirBeats)
{
    struct Case {
        const char* what;
        uint32_t options;
        int16_t accents;
        int32_t expected[4];
    };
    // Accents scale with the style's percentage: the first beat gets 20 at 100 percent and 20 x 60
    // / 100 = 12 at 60. Short syncopations move the weight to the second and fourth beats.
    const Case cases[] = {
        {"plain", 0, 60, {12, 4, 8, 4}},
        {"short syncopations", kOptionShortSyncopations, 60, {4, 8, 4, 8}},
        {"at 100 percent", 0, 100, {20, 6, 13, 6}},
    };
    for (const Case& c : cases) {
        ModelBuilder build(1, 1);
        CurrentStyle().SetOptions(c.options);
        CurrentStyle().SetRhythmicAccents(c.accents);
        for (int32_t beat = 0; beat < 4; ++beat) {
            const int32_t i = build.Note(1, beat * 1024, 1024, 60);
            EXPECT_EQ(Velocity(i), c.expected[beat]) << c.what << ", beat " << beat + 1;
        }
    }
}

TEST_F(MetricAccents, LongNotesOffBeatNotesAndGraceNotesGetNoAccent)
{
    struct Case {
        const char* what;
        int16_t beats;
        int32_t position;
        int32_t duration;
        uint32_t noteFlags;
        uint32_t entryFlags;
        int32_t expected;
    };
    // The two rows at position 512 differ only in `kNoteOffBeat`: without the flag the eighth gets
    // nothing, with it 10. The last two rows start on the first beat, where a plain quarter would
    // get 12, so the 0 comes from their flags.
    const Case cases[] = {
        {"a half note in 3/4", 3, 0, 2048, 0, 0, 0},
        {"a dotted half in 4/4", 4, 0, 3072, 0, 0, 0},
        {"an eighth off the beat", 4, 512, 512, 0, 0, 0},
        {"an off-beat entry", 4, 512, 512, kNoteOffBeat, 0, 10},
        {"a grace note on the first beat", 4, 0, 256, 0, kEntryGrace, 0},
        {"a note inside a slurred range", 4, 0, 1024, kNoteRangeInside, 0, 0},
    };
    for (const Case& c : cases) {
        ModelBuilder build(1, 1, c.beats);
        const int32_t i = build.Entry(1, 1, 0, c.position, c.duration, {60}, c.noteFlags, c.entryFlags);
        EXPECT_EQ(Velocity(i), c.expected) << c.what;
    }
}

TEST_F(MetricAccents, AnOffBeatEntryOfASustainingSampleonStaffGetsTheStrongerAccent)
{
    ModelBuilder build(1, 1);
    // Same entry as the off-beat row of the table above, which gets 10; these staff settings raise
    // it to 16.
    build.Cell(1, 1).staff.instrumentBits = kViolin;
    build.Cell(1, 1).staff.libraryName = "sampleonstrings";
    const int32_t i = build.Entry(1, 1, 0, 512, 512, {60}, kNoteOffBeat);
    EXPECT_EQ(Velocity(i), 16);
}

TEST_F(MetricAccents, CompositeMetresAccentTheStartOfEveryGroup)
{
    ModelBuilder build(1, 1, 2, 512);
    // The builder's arguments give the first group of two eighths. The groups added here make it 2
    // + 2 + 3, starting at 0, 1024 and 2048, and the measure length has to be set to the same
    // seven eighths by hand.
    StaffMeasureCell& cell = build.Cell(1, 1);
    cell.beatGroups[1] = {2, 512};
    cell.beatGroups[2] = {3, 512};
    cell.measureLength = 7 * 512;
    const int32_t positions[] = {0, 512, 1024, 1536, 2048, 2560};
    const int32_t expected[] = {12, 0, 4, 0, 4, 0};
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t i = build.Note(1, positions[k], 512, 60);
        EXPECT_EQ(Velocity(i), expected[k]) << "position " << positions[k];
    }
}

TEST_F(MetricAccents, TwoHalfBeatsCountAsFourWithShortSyncopations)
{
    ModelBuilder build(1, 1, 2, 2048);
    CurrentStyle().SetOptions(kOptionShortSyncopations);
    const int32_t second = build.Note(1, 1024, 1024, 60);
    // Position 1024 is half of the 2048 beat. Counted in four it is the second beat, which gets 8
    // in the short syncopation row of the first table.
    EXPECT_EQ(Velocity(second), 8);
    CurrentStyle().SetOptions(0);
    // Without it the table's beats fall on the quarter scale of the unit:
    // the second quarter reads as no beat.
    EXPECT_EQ(Velocity(second), 0);
}

TEST_F(MetricAccents, GraceNotesStillGetTheirBeatTiming)
{
    ModelBuilder build(1, 1);
    // Timing follows the rhythmic feel, a style value separate from the accents, so the grace note
    // can move although its velocity stays as it was.
    CurrentStyle().SetRhythmicFeel(60);
    const int32_t grace = build.Entry(1, 1, 0, 0, 256, {60}, 0, kEntryGrace);
    NoteOffsetsByMetre(grace, kMetreTiming, Model().SlotInstrument(1), nullptr);
    // Halfway between the steps either side of the first beat, and the end
    // one before the next beat's.
    EXPECT_EQ(At(grace).startOffset, 10);
    EXPECT_NE(At(grace).endOffset, 0);
    const int16_t velocity = At(grace).velocity;
    NoteOffsetsByMetre(grace, kMetreVelocity, Model().SlotInstrument(1), nullptr);
    EXPECT_EQ(At(grace).velocity, velocity);
}

TEST_F(MetricAccents, OffBeatEighthsOfSwungSampleonStavesMoveEarlierWithTheTempo)
{
    ModelBuilder build(1, 1);
    build.Cell(1, 1).staff.instrumentBits = 0x215;  // a trumpet, sustaining
    build.Cell(1, 1).staff.deviceName = "sampleonjazzkbnd";
    CurrentStyle().SetSwing(1024);
    RunSet().settings.optionBits = kPrefJazzTonguing;
    build.Note(1, 0, 512, 60);
    const int32_t offBeat = build.Note(1, 512, 512, 62);
    // Also an output: the call replaces the 0 with the tempo it worked with.
    int32_t tempo = 0;
    NoteOffsetsByMetre(offBeat, kMetreTiming, Model().SlotInstrument(1), &tempo);
    // At 120 eighths a minute: a sixth of the swing (170) times 60 / 224.
    EXPECT_EQ(tempo, 120);
    // 1024 / 6 is 170, and 170 x 60 / 224 is 45 after truncation; the minus sign moves the note
    // earlier.
    EXPECT_EQ(At(offBeat).startOffset, -45);
    // A plain eighth at this position gets no accent in the earlier table.
    EXPECT_EQ(Velocity(offBeat), 9);
}

TEST_F(MetricAccents, OnlyLongerOffBeatEighthsAreDelayedBySwing)
{
    ModelBuilder build(1, 1);
    CurrentStyle().SetSwing(1024);
    const int32_t eighth = build.Note(1, 1536, 512, 60);
    const int32_t sixteenth = build.Note(1, 2560, 256, 60);
    const int32_t onBeat = build.Note(1, 3072, 512, 60);
    // All three notes see the same swing of 1024, a sixth of which is 170. The sixteenth is off
    // the beat too but too short to be delayed, and the last note has the length but lies on a
    // beat.
    EXPECT_EQ(SwungStartOffset(eighth), 170);
    EXPECT_EQ(SwungStartOffset(sixteenth), 0);
    EXPECT_EQ(SwungStartOffset(onBeat), 0);
}

}  // namespace test_metric_accents
