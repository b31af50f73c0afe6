/*
 * Checks how an articulation code becomes pitch bend ramps and how these ramps reach the model as
 * controller events, a changed note end and a fading span. PitchEffectRamps is tested alone for
 * its numbers, then RealizeNotePitchEffect for what it writes. The fixture fixes the bend range at
 * 2 half tones and empties the shared tempo, controller and span lists, so counts start from zero
 * and expected depths can be written in kUnit and kCapped. Positions are in VDU, with 1024 to a
 * quarter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/falls.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"
#include "model_building.h"

namespace test_falls {

using kinetica::Model;
using kinetica::PitchRamp;
using model_building::ModelBuilder;

// With a bend range of 2 half tones.
constexpr int32_t kUnit = 4095;
// A full bend covers the range of 2 half tones, so one half tone is 8191 / 2 = 4095 in whole
// numbers.
constexpr int32_t kCapped = 8191;

class Falls : public ::testing::Test {
protected:
    // The order matters: the working settings are derived from the run's preferences, so the bend
    // range has to be set before DeriveWorkingSettings. The style starts fresh because its mood
    // would otherwise spread the depths.
    void SetUp() override
    {
        fake_sx_host::Reset(1, 2);
        kinetica::State().style = kinetica::PlaybackStyleRecord{};
        kinetica::RunSet().settings = kinetica::PrefSettings{};
        kinetica::RunSet().settings.pitchBendRange = 2;
        kinetica::DeriveWorkingSettings();
        Model().ResetTempoList();
        Model().ResetControllerList();
        Model().ResetSpanList();
    }
    // The random source is global and would stay in force for later tests.
    void TearDown() override { kinetica::SetRandomSource(nullptr); }
};

// The depth of 47092 is 11.5 times 4095, cut to a whole number, and it is deliberately kept
// although it lies far beyond a full bend.
TEST_F(Falls, TheBendDepthsOfRangeTwoCapAtAFullBendExceptTheScoop)
{
    const kinetica::WorkingSettings& w = kinetica::Working();
    EXPECT_EQ(w.bendPerHalfTone, kUnit);
    EXPECT_EQ(w.bendSpan21, kCapped);
    EXPECT_EQ(w.bendSpan46, kCapped);
    EXPECT_EQ(w.bendSpan65, kCapped);
    EXPECT_EQ(w.bendSpan115, 47092);
}

// One effect on one note with the ramps expected for it. The first ramp alone is compared, so for
// a dip the way back is covered by its count of 2.
struct RampCase {
    const char* what;
    uint32_t code;
    int32_t position;
    int32_t duration;
    int32_t halfTones;
    bool timpani;
    int32_t count;
    PitchRamp first;
};

class PitchEffects : public Falls, public ::testing::WithParamInterface<RampCase> {};

TEST_P(PitchEffects, GiveTheirRamps)
{
    const RampCase& c = GetParam();
    ModelBuilder model(1, 2);
    // The instrument bits belong to the staff's cell and must be in place before the ramps are
    // asked for, as they change the depth and start of a fall.
    if (c.timpani) {
        model.Cell(1, 1).staff.instrumentBits = 0x41;
    }
    const int32_t note = model.Entry(1, 1, 0, c.position, c.duration, {45});
    PitchRamp ramps[2];
    ASSERT_EQ(kinetica::PitchEffectRamps(note, c.code, c.halfTones, ramps), c.count) << c.what;
    // Without ramps the array holds nothing to compare.
    if (c.count == 0) {
        return;
    }
    EXPECT_EQ(ramps[0].from, c.first.from) << c.what;
    EXPECT_EQ(ramps[0].to, c.first.to) << c.what;
    EXPECT_EQ(ramps[0].start, c.first.start) << c.what;
    EXPECT_EQ(ramps[0].end, c.first.end) << c.what;
    EXPECT_EQ(ramps[0].shape, c.first.shape) << c.what;
    EXPECT_EQ(ramps[0].slot, 1) << c.what;
    EXPECT_EQ(ramps[0].measure, 1) << c.what;
}

PitchRamp Ramp(int32_t from, int32_t to, int32_t start, int32_t end, uint32_t shape)
{
    PitchRamp r;
    r.from = from;
    r.to = to;
    r.start = start;
    r.end = end;
    r.shape = shape;
    return r;
}

// Scoop and bend down last a third of the note, but at most 341: the bend down on a half ends at
// 1024 + 341 = 1365. Falls end 128 before the written end, and on a half they start 554 before it.
// The late doit starts a third of the way into the span a fall would have: 213 + 683 / 3 = 440. On
// timpani the depth shrinks to 8 * 8191 / 12 = 5460. Two effect codes at once give no ramp at all.
INSTANTIATE_TEST_SUITE_P(
    ByEffect, PitchEffects,
    ::testing::Values(
        RampCase{"scoop", kinetica::kArticulationScoop, 0, 1024, 0, false, 1, Ramp(-47092, 0, 0, 341, 0x200)},
        RampCase{"scoop of a three half tone bend", kinetica::kArticulationScoop, 0, 1024, 3, false, 1,
                 Ramp(-3 * kUnit, 0, 0, 341, 0x200)},
        RampCase{"bend down", kinetica::kArticulationBendDown, 1024, 2048, 0, false, 1,
                 Ramp(47092, 0, 1024, 1365, 0x200)},
        RampCase{"half tone", kinetica::kArticulationHalfToneBend, 0, 1024, 0, false, 1,
                 Ramp(0, kUnit / 2, 0, 512, 0x8400)},
        RampCase{"dip", kinetica::kArticulationDip, 0, 1536, 0, false, 2, Ramp(0, -kUnit, 0, 512, 0x400)},
        RampCase{"fall on a half", kinetica::kArticulationFall, 0, 2048, 0, false, 1,
                 Ramp(0, -kCapped, 2048 - 554, 2048 - 128, 0x200)},
        RampCase{"fall on a quarter", kinetica::kArticulationFall, 0, 1024, 0, false, 1,
                 Ramp(0, -kCapped, 213, 1024 - 128, 0x200)},
        RampCase{"fall on an eighth", kinetica::kArticulationFall, 0, 512, 0, false, 1,
                 Ramp(0, -kCapped, 170, 512 - 128, 0x200)},
        RampCase{"fall on timpani", kinetica::kArticulationFall, 0, 2048, 0, true, 1,
                 Ramp(0, -(8 * kCapped / 12), 682, 2048 - 128, 0x200)},
        RampCase{"late doit", kinetica::kArticulationLateDoit, 0, 1024, 0, false, 1,
                 Ramp(0, kCapped, 213 + (896 - 213) / 3, 896, 0x200)},
        RampCase{"doit", kinetica::kArticulationDoit, 0, 2048, 0, false, 1, Ramp(0, kCapped, 1494, 1920, 0x200)},
        RampCase{"two effects at once", kinetica::kArticulationFall | kinetica::kArticulationDoit, 0, 2048, 0, false, 0,
                 PitchRamp{}},
        RampCase{"no effect", 0x4, 0, 2048, 0, false, 0, PitchRamp{}}));

// The two sources give the ends of the random range, so the results are the extreme depths. A mood
// of 100 changes the depth by 100 / 210, which gives 4290 and 12091. The upper value shows that
// the cap at a full bend does not apply after the spread.
TEST_F(Falls, TheMoodSpreadsTheDepthByAtMostAboutHalf)
{
    ModelBuilder model(1, 2);
    const int32_t note = model.Entry(1, 1, 0, 0, 2048, {60});
    kinetica::State().style.SetMood(100);
    PitchRamp ramps[2];
    kinetica::SetRandomSource([] { return 0; });
    kinetica::PitchEffectRamps(note, kinetica::kArticulationDoit, 0, ramps);
    EXPECT_EQ(ramps[0].to, int32_t(kCapped * (1.0 - 100.0 / 210.0)));
    kinetica::SetRandomSource([] { return kinetica::kRandomMax; });
    kinetica::PitchEffectRamps(note, kinetica::kArticulationDoit, 0, ramps);
    EXPECT_EQ(ramps[0].to, int32_t(kCapped * (1.0 + 100.0 / 210.0)));
}

// The controller events in their order.
std::vector<kinetica::ControllerEvent> Ordered()
{
    std::vector<kinetica::ControllerEvent> events;
    for (int32_t k = 0; k < Model().controllers.count; ++k)
        events.push_back(Model().controllers.items[size_t(Model().controllerOrder[size_t(k)])]);
    return events;
}

// A fall leaves four traces in the model: the bend steps, an earlier note end, a bend back to the
// centre and a span that fades the note over the same stretch as the ramp.
TEST_F(Falls, AFallBendsDownShortensAndFadesItsNoteAndResetsTheBendBeforeTheNextNote)
{
    ModelBuilder model(1, 2);
    const int32_t note = model.Entry(1, 1, 0, 0, 2048, {60});
    model.Entry(1, 1, 0, 2048, 2048, {62});
    const int32_t reset = kinetica::RealizeNotePitchEffect(note, kinetica::kArticulationFall, 0);
    // The note is cut where the ramp ends, 128 before its written end, so it is silent by the time
    // the bend jumps back.
    EXPECT_EQ(Model().notes.items[size_t(note)].endOffset, -128);
    const std::vector<kinetica::ControllerEvent> events = Ordered();
    // Below, the size is unsigned and the last but one event is read, so the test must stop here
    // if there are too few.
    ASSERT_GT(events.size(), 2u);
    // The falling ramp first, from the centre down towards the full depth
    // before the written end.
    int32_t previous = 0;
    // The last event is left out because it is the reset, which rises back to 0 and would break
    // the falling order.
    for (size_t k = 0; k + 1 < events.size(); ++k) {
        EXPECT_EQ(events[k].kind, kinetica::kControllerPitchBend);
        EXPECT_LE(events[k].value, previous) << k;
        EXPECT_GE(events[k].position, 2048 - 554) << k;
        EXPECT_LE(events[k].position, 2048 - 128) << k;
        previous = events[k].value;
    }
    // The steps stop short of the very end of the ramp.
    EXPECT_LT(events[events.size() - 2].value, -kCapped * 8 / 10);
    // Then the centre, 64 before the next note; its place is the answer.
    EXPECT_EQ(reset, int32_t(events.size()) - 1);
    EXPECT_EQ(events.back().kind, kinetica::kControllerPitchBend);
    EXPECT_EQ(events.back().value, 0);
    EXPECT_EQ(events.back().measure, 1);
    EXPECT_EQ(events.back().position, 2048 - 64);
    ASSERT_EQ(Model().spans.count, 1);
    const kinetica::SpanEvent& fade = Model().spans.items[0];
    // All bits of the mask have to be set, while other flags may be set too.
    EXPECT_EQ(fade.flags & 0x5200000, 0x5200000);
    EXPECT_EQ(fade.staffSlot, 1);
    EXPECT_EQ(fade.position, 2048 - 554);
    EXPECT_EQ(fade.endPosition, 2048 - 128);
}

// The expected values are those stored in the first and last controller event, not the ends of the
// ramp, which can be deeper than an event can hold.
struct StartEffectCase {
    const char* what;
    uint32_t code;
    int32_t halfTones;
    int32_t firstValue;
    int32_t lastValue;
};

class StartEffects : public Falls, public ::testing::WithParamInterface<StartEffectCase> {};

// The note starts at 1024 so that a ramp wrongly placed from the start of the measure would show.
// Effects at the start leave the note's end alone and answer 0, as they need no reset before the
// next note.
TEST_P(StartEffects, BendIntoTheNoteFromItsStart)
{
    const StartEffectCase& c = GetParam();
    ModelBuilder model(1, 2);
    const int32_t note = model.Entry(1, 1, 0, 1024, 1024, {60});
    EXPECT_EQ(kinetica::RealizeNotePitchEffect(note, c.code, c.halfTones), 0) << c.what;
    const std::vector<kinetica::ControllerEvent> events = Ordered();
    ASSERT_GE(events.size(), 2u) << c.what;
    EXPECT_EQ(events.front().position, 1024) << c.what;
    EXPECT_EQ(events.front().value, c.firstValue) << c.what;
    EXPECT_EQ(events.back().value, c.lastValue) << c.what;
    EXPECT_EQ(Model().notes.items[size_t(note)].endOffset, 0) << c.what;
}

// The scoop without an interval goes to -47092, but an event's value has 16 bits, so -32768 is
// stored. The dip begins and ends at 0, since its second ramp returns to the centre.
INSTANTIATE_TEST_SUITE_P(
    ByCase, StartEffects,
    ::testing::Values(StartEffectCase{"scoop of three half tones", kinetica::kArticulationScoop, 3, -3 * kUnit, 0},
                      StartEffectCase{"bend down into the note", kinetica::kArticulationBendDown, 1, kUnit, 0},
                      // The deepest scoop goes past what an event holds.
                      StartEffectCase{"scoop without an interval", kinetica::kArticulationScoop, 0, -32768, 0},
                      StartEffectCase{"half-tone bend", kinetica::kArticulationHalfToneBend, 0, 0, kUnit / 2},
                      StartEffectCase{"dip", kinetica::kArticulationDip, 0, 0, 0}));

// The note is set to sound for 50 percent of its 512, and the fall still moves its end to 512 / 3
// - 128 = 42 after the written one. The reset can wait while the rest sounds nothing: it comes two
// thirds into the 768, at 512 + 512 = 1024.
TEST_F(Falls, ARestAfterTheFallDelaysTheResetAndAShortNoteEndsLater)
{
    ModelBuilder model(1, 2);
    const int32_t note = model.Entry(1, 1, 0, 0, 512, {60});
    model.Rest(1, 512, 768);
    Model().notes.items[size_t(note)].articulationFlags = 0x100000;
    Model().notes.items[size_t(note)].durationPercent = 50;
    kinetica::RealizeNotePitchEffect(note, kinetica::kArticulationFall, 0);
    EXPECT_EQ(Model().notes.items[size_t(note)].endOffset, 512 / 3 - 128);
    // Takes the event added last, not the last in order, because the reset is written after the
    // ramp.
    const kinetica::ControllerEvent& reset = Model().controllers.items[size_t(Model().controllers.count - 1)];
    EXPECT_EQ(reset.position, 512 + 2 * 768 / 3);
}

// The 120 is the tempo in eighths that an empty tempo list stands for. A code without a pitch
// effect must also leave the note's end and the span list as they were.
TEST_F(Falls, StartEffectsAnswerZeroAndOtherCodesTheTempo)
{
    ModelBuilder model(1, 2);
    const int32_t note = model.Entry(1, 1, 0, 0, 1024, {60});
    EXPECT_EQ(kinetica::RealizeNotePitchEffect(note, kinetica::kArticulationScoop, 0), 0);
    EXPECT_EQ(kinetica::RealizeNotePitchEffect(note, kinetica::kArticulationDip, 0), 0);
    EXPECT_EQ(kinetica::RealizeNotePitchEffect(note, 0x4, 0), 120);
    EXPECT_EQ(Model().notes.items[size_t(note)].endOffset, 0);
    EXPECT_EQ(Model().spans.count, 0);
}

}  // namespace test_falls
