/*
 * Checks the sustain-pedal events that two passes leave in the shared interpretation model:
 * InterpretPedalMarkings plays written signs, marks and lines, and AutoPedal pedals the lower
 * staff of a piano by its harmonies. A test builds notes, staves and marks with ModelBuilder and
 * the fixture's helpers, runs the passes, then reads the result back through Pedals(). The model,
 * state and settings are global, so the fixture puts them in a known state before a test. Where
 * both passes run, the markings go first, because the measures they cover are closed to the
 * automatic pedal. Positions count 1024 to a quarter note, 4096 to a measure.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/curves.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/passes/pedal.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"
#include "model_building.h"

namespace test_pedal {

using kinetica::Model;
using model_building::ModelBuilder;

// (measure, position, value) of every pedal event, in the writer's order.
struct Pedal {
    int16_t measure;
    int32_t position;
    int16_t value;
    // Lets an expectation compare whole vectors, so the number of events, their order and their
    // three fields must all agree.
    bool operator==(const Pedal&) const = default;
};
// Sits in the namespace of Pedal so that GoogleTest finds it by argument-dependent lookup and
// prints a failed comparison as readable triples instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Pedal& p)
{
    return out << "(" << p.measure << ", " << p.position << ", " << p.value << ")";
}

// Walks controllerOrder, whose entries are indices into items, so events come back in the list's
// own order even if they were stored in another. Other controller kinds and other slots are passed
// over; an empty result means that nothing was pedalled on that staff.
std::vector<Pedal> Pedals(int16_t slot)
{
    std::vector<Pedal> out;
    const kinetica::InterpretationModel& model = Model();
    for (int32_t k = 0; k < model.controllers.count; ++k) {
        const kinetica::ControllerEvent& e = model.controllers.items[size_t(model.controllerOrder[size_t(k)])];
        if (e.kind == kinetica::kControllerSustain && e.staffSlot == slot)
            out.push_back({e.measure, e.position, e.value});
    }
    return out;
}

class PedalPasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(2, 6);
        kinetica::State().style = kinetica::PlaybackStyleRecord{};
        // Turns on written markings and automatic pedal alike. A test that wants either one off
        // has to call SetOptions itself, after SetUp has run.
        kinetica::State().style.SetOptions(kinetica::kOptionPedalMarkings | kinetica::kOptionAutoPedal);
        kinetica::RunSet().settings = kinetica::PrefSettings{};
        kinetica::RunSet().settings.startStopMode = kinetica::kStartStopNoEffect;
        // Marks and controller events outlive a test in the global model; leftovers would be
        // played again or counted by the next one. TearDown empties both lists for the same
        // reason.
        Model().ResetMarks();
        Model().ResetControllerList();
    }
    void TearDown() override
    {
        Model().ResetMarks();
        Model().ResetControllerList();
    }

    // Slots 1 and 2 a piano's grand staff.
    static void GrandStaff(ModelBuilder& model)
    {
        // Slot 1 opens the brace and slot 2 closes it, which makes slot 2 the staff that AutoPedal
        // serves. The staff data is set through the cells of measure 1 alone, yet it holds for
        // later measures too: one test below gets its automatic pedal in measure 32767.
        model.Cell(1, 1).staff.instrumentBits = kinetica::kWordPiano;
        model.Cell(1, 1).staff.attributeFlags = kinetica::kStaffBraceFirst;
        model.Cell(2, 1).staff.instrumentBits = kinetica::kWordPiano;
        model.Cell(2, 1).staff.attributeFlags = kinetica::kStaffBraceLast;
    }
    static void QuarterChords(ModelBuilder& model, int16_t slot, int16_t measure, std::initializer_list<int16_t> keys)
    {
        // Four chords at 0, 1024, 2048 and 3072 fill the measure without a gap; a rest would end
        // the automatic pedal.
        for (int32_t p = 0; p < 4096; p += 1024)
            model.Entry(slot, measure, 0, p, 1024, keys);
    }
    // Marks at a single place leave the end at its zero defaults; a pedal line needs both the end
    // measure and the end position.
    static void AddMark(int16_t kind, int16_t slot, int16_t measure, int32_t position, int16_t endMeasure = 0,
                        int32_t endPosition = 0)
    {
        kinetica::MarkEvent mark;
        mark.kind = kind;
        mark.staffSlot = slot;
        mark.measure = measure;
        mark.position = position;
        mark.endMeasure = endMeasure;
        mark.endPosition = endPosition;
        kinetica::InsertMark(Model(), mark);
    }
};

TEST_F(PedalPasses, APedalSignAndAReleaseOnOneNoteHoldTheNoteForADottedQuarter)
{
    ModelBuilder model(2, 6);
    // The first note carries both signs, the other two share a pair between them, so one measure
    // shows both ways of ending a pedal.
    const int32_t a = model.Entry(1, 2, 0, 1024, 512, {60});
    const int32_t b = model.Entry(1, 2, 0, 2048, 512, {62});
    const int32_t c = model.Entry(1, 2, 0, 3072, 512, {64});
    kinetica::InterpretationModel::AddArticulationCode(Model().notes.items[size_t(a)], kinetica::kCodePedalDownSign);
    kinetica::InterpretationModel::AddArticulationCode(Model().notes.items[size_t(a)],
                                                       kinetica::kCodePedalReleaseSign);
    kinetica::InterpretationModel::AddArticulationCode(Model().notes.items[size_t(b)], kinetica::kCodePedalDownSign);
    kinetica::InterpretationModel::AddArticulationCode(Model().notes.items[size_t(c)],
                                                       kinetica::kCodePedalReleaseSign);

    ASSERT_TRUE(kinetica::InterpretPedalMarkings());

    // A release on the same note as its down sign would leave no time between them, so it comes
    // 768 later: 1024 + 768 = 1792, past the note's own end at 1536. A release on a later note
    // falls exactly on that note, here 3072.
    const std::vector<Pedal> expected = {{2, 1024, 127}, {2, 1792, 0}, {2, 2048, 127}, {2, 3072, 0}};
    EXPECT_EQ(Pedals(1), expected);
    // Two pedals in the measure, so the cell counts two, not the four events.
    EXPECT_EQ(model.Cell(1, 2).counter, 2);
}

TEST_F(PedalPasses, PedalSignsOnASustainingOrHarpStaffAreNotPlayed)
{
    for (const uint32_t bits : {kinetica::kInstrumentSustaining, uint32_t(0x53)}) {
        ModelBuilder model(2, 6);
        model.Cell(1, 1).staff.instrumentBits = bits;
        const int32_t a = model.Entry(1, 2, 0, 1024, 512, {60});
        kinetica::InterpretationModel::AddArticulationCode(Model().notes.items[size_t(a)],
                                                           kinetica::kCodePedalDownSign);
        // Empties the list again inside the loop, so that what the second pass finds can't come
        // from the first.
        Model().ResetControllerList();
        ASSERT_TRUE(kinetica::InterpretPedalMarkings());
        // Prints the instrument bits, as a failure would otherwise not tell which pass of the loop
        // it belongs to.
        EXPECT_TRUE(Pedals(1).empty()) << bits;
    }
}

TEST_F(PedalPasses, PedalMarksGoDownAfterTheMeasureStartsAndComeUpBeforeTheirPlace)
{
    ModelBuilder model(2, 6);
    AddMark(kinetica::kMarkPedalDown, 1, 2, 0);
    AddMark(kinetica::kMarkPedalUp, 1, 2, 3072);
    AddMark(kinetica::kMarkPedalLine, 2, 3, 512, 4, 2048);

    ASSERT_TRUE(kinetica::InterpretPedalMarkings());

    // A down mark at the very start of a measure is delayed to 128, and an up mark comes 200
    // early: 3072 - 200 = 2872. The line on slot 2 begins at 512, away from the barline, so its
    // start isn't moved; its end becomes 2048 - 200 = 1848.
    EXPECT_EQ(Pedals(1), (std::vector<Pedal>{{2, 128, 127}, {2, 2872, 0}}));
    EXPECT_EQ(Pedals(2), (std::vector<Pedal>{{3, 512, 127}, {4, 1848, 0}}));
    // A line is counted in the measure where it starts and in the one where it ends; measure 5,
    // after the end, stays at zero.
    EXPECT_EQ(model.Cell(2, 3).counter, 1);
    EXPECT_EQ(model.Cell(2, 4).counter, 1);
    EXPECT_EQ(model.Cell(2, 5).counter, 0);
}

TEST_F(PedalPasses, WithoutTheStyleOptionTheMarkingsAreNotPlayed)
{
    ModelBuilder model(2, 6);
    AddMark(kinetica::kMarkPedalDown, 1, 2, 0);
    kinetica::State().style.SetOptions(0);
    // A switched-off option is not an error: the pass still returns true and adds nothing.
    ASSERT_TRUE(kinetica::InterpretPedalMarkings());
    ASSERT_TRUE(kinetica::AutoPedal());
    EXPECT_EQ(Model().controllers.count, 0);
}

struct HarmonyCase {
    const char* what;
    std::vector<std::pair<int32_t, std::vector<int16_t>>> entries;  // position and keys (empty: a rest)
    // One length serves all entries of a case, rests included.
    int32_t duration;
    std::vector<Pedal> expected;
};

class AutomaticPedal : public PedalPasses, public ::testing::WithParamInterface<HarmonyCase> {};

TEST_P(AutomaticPedal, PedalsEachHarmonyButTheLastOfTheMeasure)
{
    const HarmonyCase& c = GetParam();
    ModelBuilder model(2, 2);
    GrandStaff(model);
    for (const auto& [position, keys] : c.entries) {
        // Entry takes its keys as a braced list, which can't be made from a vector of unknown
        // length, hence a branch per size. With any number of keys other than none or three, just
        // the first is entered, so a case with larger or two-note chords needs a branch of its
        // own.
        if (keys.empty()) {
            model.Entry(2, 1, 0, position, c.duration, {});
        } else if (keys.size() == 3) {
            model.Entry(2, 1, 0, position, c.duration, {keys[0], keys[1], keys[2]});
        } else {
            model.Entry(2, 1, 0, position, c.duration, {keys[0]});
        }
    }
    ASSERT_TRUE(kinetica::AutoPedal());
    EXPECT_EQ(Pedals(2), c.expected) << c.what;
    EXPECT_TRUE(Pedals(1).empty());
}

// C, E, G and G, B, D. The B lies a semitone from C, which is enough for the scanner to hear a new
// harmony.
const std::vector<int16_t> kCMajor = {48, 52, 55};
const std::vector<int16_t> kGMajor = {43, 47, 50};

// The pedal goes down 150 after the harmony begins and comes up 150 before it ends. Four equal
// chords are one harmony up to the last step at 3072, giving 3072 - 150 = 2922; a change at 2048
// gives 1898, a rest at 1024 gives 874. Test names may hold only letters, digits and underscores,
// so they use the index, and the wording goes into the failure message.
INSTANTIATE_TEST_SUITE_P(
    Harmonies, AutomaticPedal,
    ::testing::Values(
        HarmonyCase{"four quarter C-major chords",
                    {{0, kCMajor}, {1024, kCMajor}, {2048, kCMajor}, {3072, kCMajor}},
                    1024,
                    {{1, 150, 127}, {1, 2922, 0}}},
        HarmonyCase{"C major then G major in halves", {{0, kCMajor}, {2048, kGMajor}}, 2048,
                    {{1, 150, 127}, {1, 1898, 0}}},
        HarmonyCase{"a rest after the harmony ends the pedal for the measure",
                    {{0, kCMajor}, {1024, {}}, {2048, kCMajor}, {3072, kCMajor}},
                    1024,
                    {{1, 150, 127}, {1, 874, 0}}},
        HarmonyCase{"one chord filling the measure is never pedalled alone", {{0, kCMajor}}, 4096, {}}),
    [](const ::testing::TestParamInfo<HarmonyCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(PedalPasses, AStaccatoNoteAfterTheHarmonyEndsThePedalThere)
{
    ModelBuilder model(2, 2);
    GrandStaff(model);
    model.Entry(2, 1, 0, 0, 1024, {48, 52, 55});
    const int32_t shortNote = model.Entry(2, 1, 0, 1024, 1024, {48, 52, 55});
    model.Entry(2, 1, 0, 2048, 2048, {48, 52, 55});
    // Entry returns the index of the chord's first note and the other two follow it directly, so
    // this marks the whole chord as played short.
    for (int32_t i = shortNote; i < shortNote + 3; ++i)
        Model().notes.items[size_t(i)].articulationFlags |= kinetica::kArticulationPlayedShort;
    ASSERT_TRUE(kinetica::AutoPedal());
    // Unlike a rest, the short chord doesn't end pedalling for the measure: the first pedal lifts
    // at 1024 - 150 = 874 and a new one starts at 1024 + 150 = 1174.
    const std::vector<Pedal> expected = {{1, 150, 127}, {1, 874, 0}, {1, 1174, 127}, {1, 2922, 0}};
    EXPECT_EQ(Pedals(2), expected);
}

TEST_F(PedalPasses, APedalLineOverMeasuresThreeToFiveKeepsTheAutomaticPedalOutOfThemOnly)
{
    ModelBuilder model(2, 6);
    GrandStaff(model);
    for (int16_t m = 1; m <= 6; ++m)
        QuarterChords(model, 2, m, {48, 52, 55});
    AddMark(kinetica::kMarkPedalLine, 2, 3, 0, 5, 4096);

    ASSERT_TRUE(kinetica::InterpretPedalMarkings());
    ASSERT_TRUE(kinetica::AutoPedal());

    // Measures 3 to 5 hold nothing but the line's own two events, 128 at its start and 4096 - 200
    // = 3896 at its end. Measure 4 has neither end of the line and still gets no automatic pedal.
    const std::vector<Pedal> expected = {{1, 150, 127}, {1, 2922, 0}, {2, 150, 127}, {2, 2922, 0},
                                         {3, 128, 127}, {5, 3896, 0}, {6, 150, 127}, {6, 2922, 0}};
    EXPECT_EQ(Pedals(2), expected);
}

TEST_F(PedalPasses, TheFirstStaffOfTheRegionAndTheUpperStaffOfABraceGetNoAutomaticPedal)
{
    ModelBuilder model(2, 1);
    model.Cell(1, 1).staff.instrumentBits = kinetica::kWordPiano;
    // The brace is turned upside down: slot 1 closes it but is the first staff, slot 2 opens it.
    // Each has a different reason to be left out, so no controller may appear at all.
    model.Cell(1, 1).staff.attributeFlags = kinetica::kStaffBraceLast;
    model.Cell(2, 1).staff.instrumentBits = kinetica::kWordPiano;
    model.Cell(2, 1).staff.attributeFlags = kinetica::kStaffBraceFirst;
    QuarterChords(model, 1, 1, {48, 52, 55});
    QuarterChords(model, 2, 1, {48, 52, 55});
    ASSERT_TRUE(kinetica::AutoPedal());
    EXPECT_EQ(Model().controllers.count, 0);
}

TEST_F(PedalPasses, AMeasureOfChangingHarmoniesGetsAtMostTwentyOneCycles)
{
    ModelBuilder model(2, 1);
    GrandStaff(model);
    // 32 notes alternate between C and C sharp, so the harmony changes at each new note, more
    // often than the cap allows.
    for (int32_t p = 0; p < 4096; p += 128)
        model.Entry(2, 1, 0, p, 128, {int16_t((p / 128) % 2 == 0 ? 60 : 61)});
    ASSERT_TRUE(kinetica::AutoPedal());
    int32_t downs = 0;
    for (const Pedal& p : Pedals(2))
        downs += p.value == kinetica::kPedalDown ? 1 : 0;
    EXPECT_EQ(downs, kinetica::kAutoPedalCyclesPerMeasure);
}

TEST_F(PedalPasses, TheHarmonyScannerStopsAtASemitoneOrASecondWholeTone)
{
    struct Case {
        std::vector<int16_t> second;
        bool changes;
    };
    // After C major (C E G): D makes two whole-tone pairs (C-D, D-E), B a
    // semitone with C; A adds one whole-tone pair (G-A), G nothing. Without
    // a change the scan runs to the last step of the measure.
    for (const Case& c : {Case{{62}, true}, Case{{59}, true}, Case{{57}, false}, Case{{67}, false}}) {
        // Keys are compared without regard to octave: 62 counts as a whole tone from 48 although
        // they lie 14 semitones apart.
        ModelBuilder model(2, 1);
        GrandStaff(model);
        model.Entry(2, 1, 0, 0, 1024, {48, 52, 55});
        model.Entry(2, 1, 0, 1024, 1024, {c.second[0]});
        model.Entry(2, 1, 0, 2048, 2048, {48, 52, 55});
        int32_t from = 0;
        int32_t to = 0;
        ASSERT_TRUE(kinetica::NextHarmonyChange(1, 2, from, to));
        EXPECT_EQ(to, c.changes ? 1024 : 3072) << c.second[0];
    }
}

// Measure and staff numbers are 16 bits: 32767 is the last measure (and
// staff) a score can have. The pedal passes reach it and end.
TEST_F(PedalPasses, PedalSignsMarksAndHarmoniesInTheLastMeasureAScoreCanHaveArePlayed)
{
    // A 16-bit counter can't go past this value: 32767 + 1 wraps to -32768, and a loop that runs
    // while the counter is at most the last measure would never end.
    constexpr int16_t kLast = 0x7FFF;
    ModelBuilder model(2, kLast);
    GrandStaff(model);
    const int32_t a = model.Entry(1, kLast, 0, 1024, 512, {60});
    kinetica::InterpretationModel::AddArticulationCode(Model().notes.items[size_t(a)], kinetica::kCodePedalDownSign);
    kinetica::InterpretationModel::AddArticulationCode(Model().notes.items[size_t(a)],
                                                       kinetica::kCodePedalReleaseSign);
    AddMark(kinetica::kMarkPedalLine, 1, int16_t(kLast - 1), 512, kLast, 2048);
    model.Entry(2, kLast, 0, 0, 2048, {48, 52, 55});
    model.Entry(2, kLast, 0, 2048, 2048, {43, 47, 50});

    ASSERT_TRUE(kinetica::InterpretPedalMarkings());
    // The line and the signs overlap, and their events are interleaved by place: the signs release
    // at 1792, before the line's 2048 - 200 = 1848. The line's end and the sign pair make the
    // count of two for this measure.
    EXPECT_EQ(Pedals(1), (std::vector<Pedal>{{int16_t(kLast - 1), 512, 127}, {kLast, 1024, 127},
                                             {kLast, 1792, 0}, {kLast, 1848, 0}}));
    EXPECT_EQ(model.Cell(1, kLast).counter, 2);
    ASSERT_TRUE(kinetica::AutoPedal());
    // The markings are on slot 1, so they don't keep the automatic pedal off slot 2.
    EXPECT_EQ(Pedals(2), (std::vector<Pedal>{{kLast, 150, 127}, {kLast, 1898, 0}}));
}

TEST_F(PedalPasses, AGrandStaffOnTheLastStavesAScoreCanHaveIsPedalled)
{
    constexpr int16_t kLast = 0x7FFF;
    // The same limit for staff slots: the lower staff of the brace is the last slot a 16-bit
    // number can name.
    ModelBuilder model(kLast, 1);
    model.Cell(int16_t(kLast - 1), 1).staff.instrumentBits = kinetica::kWordPiano;
    model.Cell(int16_t(kLast - 1), 1).staff.attributeFlags = kinetica::kStaffBraceFirst;
    model.Cell(kLast, 1).staff.instrumentBits = kinetica::kWordPiano;
    model.Cell(kLast, 1).staff.attributeFlags = kinetica::kStaffBraceLast;
    model.Entry(kLast, 1, 0, 0, 2048, {48, 52, 55});
    model.Entry(kLast, 1, 0, 2048, 2048, {43, 47, 50});
    ASSERT_TRUE(kinetica::InterpretPedalMarkings());
    ASSERT_TRUE(kinetica::AutoPedal());
    EXPECT_EQ(Pedals(kLast), (std::vector<Pedal>{{1, 150, 127}, {1, 1898, 0}}));
}

}  // namespace test_pedal
