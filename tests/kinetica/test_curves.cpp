/*
 * Checks the arithmetic that shapes a performance: timing offsets within a measure, controller
 * levels, velocity ramps under a span, and the target levels of hairpins. A ModelBuilder first
 * sets up the shared model returned by kn::Model(), and the functions under test read metre, notes
 * and spans from there instead of taking a score as an argument. ApplySpanRamp writes its results
 * back into the model's notes, which the tests then look up by the index that Note returned. The
 * hairpin tests also replace the global random source and must reset it at the end.
 */
#include <gtest/gtest.h>

#include "kinetica/model/curves.h"
#include "kinetica/model/pitch_services.h"
#include "model_building.h"

namespace test_curves {

using model_building::ModelBuilder;
namespace kn = kinetica;

kn::CurveSettings Feel(int16_t percent, bool waltz = false)
{
    kn::CurveSettings settings;
    settings.rhythmicFeel = percent;
    settings.viennaWaltzFeel = waltz;
    return settings;
}

struct TimingCase {
    int16_t beats;
    int16_t unit;
    int16_t measure;
    int32_t position;
    int16_t feel;
    bool waltz;
    int16_t offset;
};

TEST(Curves, BeatTimingFollowsTheSmoothStepsOfTheMetre)
{
    // Positions count 1024 to a quarter, so 512 is halfway through the first beat. There the
    // offset is midway between 105 and 60, or 82.5, cut to 82. A higher feel widens the offset: 10
    // at feel 60 becomes 16 at feel 100. A negative position counts back from the start of the
    // given measure.
    const TimingCase cases[] = {
        {4, 1024, 1, 0, 60, false, 10},      // halfway from -85 to 105
        {4, 1024, 1, 512, 60, false, 82},    // halfway from 105 to 60
        {4, 1024, 1, 0, 100, false, 16},
        {4, 1024, 2, -1024, 60, false, 30},  // the last beat of measure 1
        {3, 1024, 1, 512, 60, false, 77},
        {3, 1024, 1, 512, 60, true, -95},    // the waltz row
        {3, 2048, 1, 1024, 60, true, 77},    // no waltz feel in half notes
        {5, 1024, 1, 0, 60, false, 0},
        {0, 0, 1, 512, 60, false, 0},        // no time signature read
    };
    for (const TimingCase& c : cases) {
        ModelBuilder build(1, 2, c.beats, c.unit);
        EXPECT_EQ(kn::BeatTimingOffset(c.measure, c.position, Feel(c.feel, c.waltz)), c.offset)
            << c.beats << "/" << c.unit << " at " << c.position;
    }
}

TEST(Curves, CompositeMetresTreatEachGroupAsOneBeat)
{
    // The measure becomes 2+3 quarters, and its length is set by hand to match. The first group
    // runs from 0 to 2048, so 1024 is its middle and 2048 the start of the second group.
    ModelBuilder build(1, 1);
    build.Cell(1, 1).beatGroups[0] = {2, 1024};
    build.Cell(1, 1).beatGroups[1] = {3, 1024};
    build.Cell(1, 1).measureLength = 5 * 1024;
    EXPECT_EQ(kn::BeatTimingOffset(1, 0, Feel(60)), 0);
    EXPECT_EQ(kn::BeatTimingOffset(1, 1024, Feel(60)), 35);
    EXPECT_EQ(kn::BeatTimingOffset(1, 2048, Feel(60)), 0);
    // A group with unit 0 has no length and must still give a plain 0.
    build.Cell(1, 1).beatGroups[1] = {3, 0};
    EXPECT_EQ(kn::BeatTimingOffset(1, 2048, Feel(60)), 0);
}

TEST(Curves, NoBeatTimingWhenThePreferenceSetTurnsTheEffectOff)
{
    ModelBuilder build(1, 1);
    kn::CurveSettings settings = Feel(60);
    settings.startStopMode = kn::kStartStopNoEffect;
    EXPECT_EQ(kn::BeatTimingOffset(1, 0, settings), 0);
}

TEST(Curves, ControllerLevelsFollowThePowerOrTheSineLaw)
{
    kn::SpanEvent straight{};
    kn::SpanEvent curved{};
    curved.curveKind = 3;
    // With 90 as third argument the result lies between the centre 64 and 90. A first argument
    // above the second counts as full, and a 0 in either place gives 64.
    EXPECT_EQ(kn::ScaleControllerLevel(100, 100, 90, straight), 90);
    EXPECT_EQ(kn::ScaleControllerLevel(200, 127, 90, straight), 90);
    EXPECT_EQ(kn::ScaleControllerLevel(0, 100, 90, straight), 64);
    EXPECT_EQ(kn::ScaleControllerLevel(50, 0, 90, curved), 64);
    // With 0 as third argument the scale runs from 0 to 127 instead. For this curve 10 is the
    // first level that no longer truncates to 0.
    EXPECT_EQ(kn::ScaleControllerLevel(9, 100, 0, curved), 0);
    EXPECT_EQ(kn::ScaleControllerLevel(10, 100, 0, curved), 1);
    EXPECT_EQ(kn::ScaleControllerLevel(127, 100, 0, curved), 127);
    curved.curveKind = 6;
    EXPECT_EQ(kn::ScaleControllerLevel(127, 1, 0, curved), 127);
    EXPECT_DOUBLE_EQ(kn::ControllerCurveExponent(0), 1.0);
    EXPECT_DOUBLE_EQ(kn::ControllerCurveExponent(1), 1.97);
}

TEST(Curves, ASpanRampsTheVelocitiesUnderIt)
{
    ModelBuilder build(1, 2);
    const int32_t before = build.Note(1, 0, 1024, 60);
    const int32_t start = build.Note(1, 1024, 2048, 62);
    const int32_t middle = build.Note(1, 3072, 1024, 64);
    const int32_t end = build.Note(2, 1024, 1024, 65);
    const int32_t after = build.Note(2, 2048, 1024, 67);
    const int32_t outside = build.Note(2, 3072, 1024, 69);
    kn::SpanEvent span{};
    span.staffSlot = 1;
    span.measure = 1;
    span.position = 1024;
    span.endMeasure = 2;
    span.endPosition = 1024;
    // The effective end lies 2048 after the nominal one. Notes between the two keep the full rise;
    // a note exactly on the effective end, like the one at 3072, is left alone.
    span.effectiveEndMeasure = 2;
    span.effectiveEndPosition = 3072;
    span.length = 4096;
    span.startLevel = 40;
    span.endLevel = 80;
    span.offset = 2;
    kn::ApplySpanRamp(span);
    auto velocity = [](int32_t i) { return kn::Model().notes.items[size_t(i)].velocity; };
    EXPECT_EQ(span.levelDifference, 40);
    EXPECT_EQ(span.value5, 40);
    EXPECT_EQ(velocity(before), 64);
    EXPECT_EQ(velocity(start), 64 + 2);
    // This note starts 2048 into a span of 4096, so it gets half of the 40 levels, plus the offset
    // of 2.
    EXPECT_EQ(velocity(middle), 64 + 20 + 2);
    EXPECT_EQ(velocity(end), 64 + 40 + 2);
    EXPECT_EQ(velocity(after), 64 + 40 + 2);
    EXPECT_EQ(velocity(outside), 64);
    EXPECT_NE(kn::Model().notes.items[size_t(middle)].noteFlags & 0x40u, 0u);
    // Notes past the nominal end take the velocity but not the flag bit 0x40.
    EXPECT_EQ(kn::Model().notes.items[size_t(after)].noteFlags & 0x40u, 0u);
}

TEST(Curves, HairpinLevelsMoveByTheRoomLeft)
{
    ModelBuilder build(1, 1);
    kn::CurveSettings settings;
    settings.hairpinPairLevel = 30;
    // A fixed draw makes the expected levels repeatable.
    kn::SetRandomSource([] { return 16384; });
    EXPECT_EQ(kn::HairpinTargetLevel(64, kn::kLevelEmphasis | kn::kLevelRising, 0, 0, settings), 85);
    EXPECT_EQ(kn::HairpinTargetLevel(64, kn::kLevelFalling, 0, 0, settings), 36);
    EXPECT_EQ(kn::HairpinTargetLevel(200, kn::kLevelEmphasis | kn::kLevelRising, 0, 0, settings), 126);
    kn::SetRandomSource(nullptr);
}

TEST(Curves, AHairpinNeverLeavesItsLevelWhereItWas)
{
    ModelBuilder build(1, 1);
    kn::SpanEvent& span = kn::Model().spans.items[0];
    // HairpinTargetLevel is given no span object, so the curve kind has to reach it through the
    // model.
    span = kn::SpanEvent{};
    span.curveKind = 3;
    kn::Model().spans.count = 1;
    const uint32_t flagSets[] = {
        0,
        kn::kLevelEmphasis | kn::kLevelRising,
        kn::kLevelEmphasis | kn::kLevelRising | kn::kLevelAutomatic | kn::kLevelPaired,
        kn::kLevelHalfDrop,
        kn::kLevelHalfDrop | kn::kLevelRising,
        kn::kLevelStrongRise,
        kn::kLevelToNothing,
        kn::kLevelFalling | kn::kLevelShortRise,
        kn::kLevelRising,
    };
    kn::SetRandomSource([] { return 32767; });
    for (int16_t mood : {0, 50, 100}) {
        kn::CurveSettings settings;
        settings.mood = mood;
        settings.hairpinPairLevel = 3;
        settings.autoExpressionLevel = 2;
        for (uint32_t flags : flagSets) {
            // At the edges the rule decides the direction: from 0 the target can only go up, and
            // from 127 only down, whatever the flags ask for.
            for (int32_t level = 0; level <= 127; ++level) {
                const int32_t target = kn::HairpinTargetLevel(level, flags, 5, 0, settings);
                EXPECT_NE(target, level) << flags << " at " << level;
                EXPECT_GE(target, 0);
                EXPECT_LE(target, 127);
            }
        }
    }
    kn::SetRandomSource(nullptr);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
// A ramp over measures without notes in some layers looks up to that
// measure for their first note and ends.
TEST(Curves, ASpanRampEndingAtTheLastMeasureAScoreCanHaveEnds)
{
    // A 16-bit counter stepped past this value would wrap to -32768 and stay below the last
    // measure, so a faulty loop would show here as a hang, not as a failed check.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ModelBuilder build(1, kLastMeasure);
    const int32_t start = build.Note(int16_t(kLastMeasure - 1), 0, 4096, 62);
    const int32_t end = build.Note(kLastMeasure, 0, 4096, 65);
    kn::SpanEvent span{};
    span.staffSlot = 1;
    span.measure = int16_t(kLastMeasure - 1);
    span.position = 0;
    span.endMeasure = kLastMeasure;
    span.endPosition = 4096;
    span.length = 8192;
    span.startLevel = 40;
    span.endLevel = 80;
    kn::ApplySpanRamp(span);
    auto velocity = [](int32_t i) { return kn::Model().notes.items[size_t(i)].velocity; };
    EXPECT_EQ(span.levelDifference, 40);
    EXPECT_EQ(velocity(start), 64);
    // The last note starts 4096 into a length of 8192, which is half of the 40 levels.
    EXPECT_EQ(velocity(end), 64 + 20);
}

}  // namespace test_curves
