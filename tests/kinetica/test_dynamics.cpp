/*
 * Checks the levels that BaseDynamicLevel reports and the velocities and spans that
 * InterpretAccents writes. A test builds a small model, sets the staff's instrument bits, adds
 * dynamic marks or flagged notes, calls one of the two functions and reads the result from the
 * global Model(). The preference set, the style, the services and the random source are global as
 * well, so the fixture sets them before the model is built. A note that no accent touches keeps
 * velocity 64, and the expected velocities are written as 64 plus the lift.
 */
#include <gtest/gtest.h>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/staff_playback_attributes.h"
#include "kinetica/model_building.h"

namespace test_dynamics {

using namespace kinetica;
using model_building::ModelBuilder;

// These bits alone describe no sustaining instrument; the tests that expect accent spans add
// kInstrumentSustaining.
constexpr uint32_t kViolin = 0x115A;
constexpr uint32_t kPiano = 0x4050;

// A staff of one instrument in a plain style (no mood, no feel) and the
// standard preference set.
class Dynamics : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunSet() = PrefSet();
        CurrentStyle() = PlaybackStyleRecord();
        SetDynamicsServices(DynamicsServices{});
        // A constant source takes chance out of the results, so exact velocities can be expected.
        SetRandomSource([] { return 0; });
    }
    void TearDown() override
    {
        SetDynamicsServices(DynamicsServices{});
        SetRandomSource(RandomSource());
    }
    static void SetInstrument(ModelBuilder& model, int16_t slot, uint32_t bits, uint16_t marks = 0)
    {
        // The attributes go into the cell of measure 1 only.
        model.Cell(slot, 1).staff.instrumentBits = bits;
        model.Cell(slot, 1).staff.attributeFlags = marks;
    }
    static void AddDynamicMark(int16_t slot, int16_t measure, int32_t position, int16_t level, bool relative)
    {
        SpanEvent mark;
        mark.staffSlot = slot;
        mark.measure = mark.endMeasure = measure;
        mark.position = mark.endPosition = position;
        // Start and end are the same point, so the mark has no length. With the relative flag the
        // level is an offset to the base, otherwise it replaces it.
        mark.flags = kSpanDynamicMark | (relative ? kSpanRelativeLevel : 0);
        mark.target = level;
        ASSERT_GE(InsertSpan(Model(), mark), 0);
    }
};

TEST_F(Dynamics, TheBaseLevelFollowsTheStaffsMarksAndItsDynamicMarks)
{
    ModelBuilder model(4, 2);
    SetInstrument(model, 1, kViolin);
    SetInstrument(model, 2, kViolin, kStaffSolo);
    SetInstrument(model, 3, kViolin, kStaffSectionLeader);
    SetInstrument(model, 4, kViolin);
    AddDynamicMark(4, 1, 2048, 10, true);
    AddDynamicMark(4, 2, 0, 40, false);
    struct Case {
        int16_t slot;
        int16_t measure;
        int32_t position;
        int16_t level;
        bool fromMark;
    };
    // 127 * 75 / 100 is 95 in whole numbers. A soloist gets 95 + 15 = 110 and a section leader 95
    // + 7 = 102, since half of 15 is rounded down. A mark holds from its own position on: at 2047
    // the base still applies, at 2048 it is 95 + 10, and the absolute 40 then ignores the base.
    const Case cases[] = {
        {1, 1, 0, 95, false},    // 75 % of 127
        {2, 1, 0, 110, false},   // a soloist: 15 more
        {3, 1, 0, 102, false},   // a section leader: half of it
        {4, 1, 2047, 95, false}, // before the first mark
        {4, 1, 2048, 105, true}, // a mark relative to the base
        {4, 1, 4000, 105, true},
        {4, 2, 0, 40, true},     // an absolute mark
        {4, 2, 3000, 40, true},
    };
    for (const Case& c : cases) {
        // Starts at a valid index, so the function has to write a negative value itself when no
        // mark decides the level.
        int32_t mark = 7;
        EXPECT_EQ(BaseDynamicLevel(c.slot, c.measure, c.position, &mark), c.level)
            << c.slot << " " << c.measure << " " << c.position;
        EXPECT_EQ(mark >= 0, c.fromMark) << c.slot << " " << c.measure << " " << c.position;
    }
}

TEST_F(Dynamics, TheBaseVolumeActionOfTheStaffsTechniqueSetsTheSolistsRaise)
{
    ModelBuilder model(1, 1);
    SetInstrument(model, 1, kViolin, kStaffSolo);
    DynamicsServices services;
    services.baseVolumeActionValue = [](int16_t) -> int16_t { return 30; };
    SetDynamicsServices(services);
    EXPECT_EQ(BaseDynamicLevel(1, 1, 0, nullptr), 95 + 10);
    RunSet().settings.baseInstrumentVolume = 50;
    // Half of 127 gives 63, and the raise stays 10: it is added after the percentage and not
    // scaled by it.
    EXPECT_EQ(BaseDynamicLevel(1, 1, 0, nullptr), 63 + 10);
}

TEST_F(Dynamics, ASforzandoOnAPianoChordLiftsAndFlagsTheWholeChord)
{
    ModelBuilder model(1, 1);
    SetInstrument(model, 1, kPiano);
    const int32_t before = model.Note(1, 0, 1024, 60);
    const int32_t chord = model.Entry(1, 1, 0, 1024, 1024, {60, 64, 67});
    // Only the first note of the chord carries the flag; the pass has to spread it to the other
    // two.
    Model().notes.items[size_t(chord)].noteFlags |= kNoteSforzando;
    InterpretAccents();
    EXPECT_EQ(Model().notes.items[size_t(before)].velocity, 64);
    for (int32_t i = chord; i < chord + 3; ++i) {
        // 95 / 2 is 47 in whole numbers, so each chord note ends at 64 + 63 - 47 = 80.
        EXPECT_EQ(Model().notes.items[size_t(i)].velocity, 64 + 63 - 95 / 2) << i;
        EXPECT_NE(Model().notes.items[size_t(i)].noteFlags & kNoteSforzando, 0u) << i;
    }
    EXPECT_EQ(Model().spans.count, 0) << "a piano's accent is its velocity only";
}

TEST_F(Dynamics, FortepianoFamiliesOnAPianoAddTheirFixedLift)
{
    ModelBuilder model(1, 1);
    SetInstrument(model, 1, kPiano);
    const int32_t fp = model.Note(1, 0, 1024, 60, kNoteFortepiano);
    const int32_t fpp = model.Note(1, 1024, 1024, 60, kNoteFortepianissimo);
    const int32_t ornament = model.Note(1, 2048, 1024, 60, kNoteFortepiano | 0x2000);
    InterpretAccents();
    EXPECT_EQ(Model().notes.items[size_t(fp)].velocity, 64 + 52);
    // This comes to 129, above the MIDI maximum of 127, so the pass does not limit the velocity
    // here.
    EXPECT_EQ(Model().notes.items[size_t(fpp)].velocity, 64 + 65);
    EXPECT_EQ(Model().notes.items[size_t(ornament)].velocity, 64) << "a written-out ornament note is left";
}

TEST_F(Dynamics, AFortepianoOnALongViolinNoteIsASpanOfSevenTenthsOfASecond)
{
    // Quarter = 60 (no tempo: 120 eighths a minute): 2048 VDU last two seconds.
    struct Case {
        const char* what;
        int32_t duration;
        uint32_t flag;
        int32_t length;
        int16_t level;
    };
    // At this tempo a second is 1024 VDU, and seven tenths of it are 716 after rounding down. The
    // note of 512 VDU is shorter than that, so its span takes eight tenths of the note, 409.
    const Case cases[] = {
        {"fp on two seconds", 2048, kNoteFortepiano, 120 * 3584 / 600, 80},
        {"sfz on two seconds", 2048, kNoteSforzando, 120 * 3584 / 600, 109},
        {"fp on half a second", 512, kNoteFortepiano, 512 * 8 / 10, 80},
    };
    for (const Case& c : cases) {
        // A fresh model for each case; a span left from the case before would break the count of
        // 1.
        ModelBuilder model(1, 1);
        SetInstrument(model, 1, kViolin | kInstrumentSustaining);
        model.Note(1, 1024, c.duration, 67, c.flag);
        InterpretAccents();
        ASSERT_EQ(Model().spans.count, 1) << c.what;
        const SpanEvent& span = Model().spans.items[0];
        EXPECT_EQ(span.flags & kSpanAccent, kSpanAccent) << c.what;
        EXPECT_EQ(span.position, 1024) << c.what;
        EXPECT_EQ(span.endPosition - span.position, c.length) << c.what;
        EXPECT_EQ(span.target, c.level) << c.what;
    }
}

TEST_F(Dynamics, AnAccentUnderAnExpressionApproachLiftsTheVelocityByItsFamily)
{
    ModelBuilder model(1, 1);
    SetInstrument(model, 1, kViolin | kInstrumentSustaining);
    DynamicsServices services;
    // Answers the same approach for every staff, measure and position, so both notes fall under
    // it.
    services.dynamicApproachAt = [](int16_t, int16_t, int32_t) -> int16_t { return kApproachExpressionOnly; };
    SetDynamicsServices(services);
    const int32_t fp = model.Note(1, 0, 2048, 67, kNoteFortepiano);
    const int32_t sfz = model.Note(1, 2048, 2048, 67, kNoteSforzando);
    InterpretAccents();
    EXPECT_EQ(Model().notes.items[size_t(fp)].velocity, 64 + 8);
    EXPECT_EQ(Model().notes.items[size_t(sfz)].velocity, 64 + 14);
    // The small velocity lifts come in addition to the spans and do not replace them.
    EXPECT_EQ(Model().spans.count, 2);
}

TEST_F(Dynamics, AnAccentAgainstTheLevelInForceWithoutTheAttackOption)
{
    ModelBuilder model(1, 1);
    SetInstrument(model, 1, kViolin | kInstrumentSustaining);
    RunSet().settings.optionBits = 0;
    const int32_t sfz = model.Note(1, 0, 2048, 67, kNoteSforzando);
    InterpretAccents();
    // Without the option bits the lift is the distance from the level in force, 95, to the
    // sforzando's 109, so 14.
    EXPECT_EQ(Model().notes.items[size_t(sfz)].velocity, 64 + 109 - 95);
}

}  // namespace test_dynamics
