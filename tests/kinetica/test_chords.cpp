/*
 * Runs small hand-built scores through the note-finishing pass and checks where the notes of
 * rolled and strummed chords start, then checks which of two layers striking one pitch is
 * silenced. A ModelBuilder fills the shared Model(), Mark() adds articulation flags, FinishNotes()
 * computes the offsets and Starts() reads them back, so flags and style options must be in place
 * before FinishNotes() runs. The doubling tests also fill frames of the fake host, because that is
 * where MarkUnisonDoublings() leaves its result. The fixture resets the host, style, settings,
 * tempo list and random source that the tests share.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/articulations.h"
#include "kinetica/passes/chords.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"
#include "model_building.h"

namespace test_chords {

using kinetica::Model;
using model_building::ModelBuilder;

constexpr uint32_t kViolin = kinetica::kInstrumentString | kinetica::kInstrumentSustaining;
constexpr uint32_t kGuitar = 0x1E;

// Reads the notes by consecutive index, which relies on the notes of one entry lying side by side
// from the index Entry() returned. A negative offset means earlier than the written position.
std::vector<int16_t> Starts(int32_t first, int32_t count)
{
    std::vector<int16_t> out;
    for (int32_t i = first; i < first + count; ++i)
        out.push_back(Model().notes.items[size_t(i)].startOffset);
    return out;
}

// Flags are added with OR, so those already on a note stay, and a mark of 0 changes nothing; the
// cases without a roll mark depend on that.
void Mark(int32_t first, int32_t count, uint32_t flags)
{
    for (int32_t i = first; i < first + count; ++i)
        Model().notes.items[size_t(i)].articulationFlags |= flags;
}

class Chords : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Reset(2, 2);
        kinetica::State().style = kinetica::PlaybackStyleRecord{};
        kinetica::RunSet().settings = kinetica::PrefSettings{};
        Model().ResetTempoList();
        // Every draw now gives the largest value, which turns the random share of a roll into a
        // fixed number.
        kinetica::SetRandomSource([] { return kinetica::kRandomMax; });
    }
    // A default-constructed source replaces the fixed one, so that later tests in the same process
    // do not inherit it.
    void TearDown() override { kinetica::SetRandomSource(kinetica::RandomSource()); }

    // Slots 1 and 2 a piano's grand staff.
    static void GrandStaff(ModelBuilder& model)
    {
    // The two slots need the first and last brace flags as well as the piano bits: the staves are
    // rolled as one chord only as a pair.
    model.Cell(1, 1).staff.instrumentBits = kinetica::kWordPiano;
    model.Cell(1, 1).staff.attributeFlags = kinetica::kStaffBraceFirst;
    model.Cell(2, 1).staff.instrumentBits = kinetica::kWordPiano;
    model.Cell(2, 1).staff.attributeFlags = kinetica::kStaffBraceLast;
    }
};

// One chord with the start offsets expected for it, listed in the order of its keys. The duration
// counts 1024 to a quarter, mark goes onto the notes and options into the playback style.
struct RollCase {
    const char* what;
    uint32_t instrument;
    std::vector<int16_t> keys;
    int32_t duration;
    uint32_t mark;
    uint32_t options;
    std::vector<int16_t> starts;
};

class ChordRolls : public Chords, public ::testing::WithParamInterface<RollCase> {};

// The chord sits on the second beat of measure 2, at tempo 120.
TEST_P(ChordRolls, SpreadTheStartsOfTheChordOverItsRoll)
{
    const RollCase& c = GetParam();
    ModelBuilder model(2, 2);
    model.Cell(1, 1).staff.instrumentBits = c.instrument;
    kinetica::State().style.SetOptions(c.options);
    // Beat one is filled with key 40, which no case uses in its chord, so the shortening of a
    // repeated key plays no part here.
    model.Entry(1, 2, 0, 0, 1024, {40});
    int32_t head = 0;
    // The keys are written out one by one for each chord size. Every size other than two or three
    // takes the last branch, so a case must have two, three or four keys.
    if (c.keys.size() == 2) {
        head = model.Entry(1, 2, 0, 1024, c.duration, {c.keys[0], c.keys[1]});
    } else if (c.keys.size() == 3) {
        head = model.Entry(1, 2, 0, 1024, c.duration, {c.keys[0], c.keys[1], c.keys[2]});
    } else {
        head = model.Entry(1, 2, 0, 1024, c.duration, {c.keys[0], c.keys[1], c.keys[2], c.keys[3]});
    }
    Mark(head, int32_t(c.keys.size()), c.mark);
    ASSERT_TRUE(kinetica::FinishNotes());
    EXPECT_EQ(Starts(head, int32_t(c.keys.size())), c.starts) << c.what;
}

constexpr uint32_t kUp = kinetica::kArticulationRollUp;
constexpr uint32_t kDown = kinetica::kArticulationRollDown;
constexpr uint32_t kStrum = kinetica::kOptionStrumChords;

// In the upward rolls the step is the roll divided by the number of notes, and the first note
// leads by a third of the roll, both cut to whole units. With 245 over four notes the step is 61
// and the lead 81: -81, -20, 41, 102. The baroque lead is 245 / 5 = 49, with the same step: -49,
// 12, 73, 134. The downward roll has no lead: the top key is at 0 and the lower ones follow 177
// apart. Tests are named by index because the descriptions contain characters that a test name may
// not have.
INSTANTIATE_TEST_SUITE_P(
    Rolls, ChordRolls,
    ::testing::Values(
        RollCase{"a violin double stop with a roll mark", kViolin, {55, 62}, 1024, kUp, 0, {0, 0}},
        RollCase{"a violin triple stop with a roll mark: 399 VDU, a third ahead",
                 kViolin, {55, 62, 69}, 1024, kUp, 0, {-133, 0, 133}},
        RollCase{"a violin triple stop rolled down starts on the beat from the top",
                 kViolin, {55, 62, 69}, 1024, kDown, 0, {354, 177, 0}},
        RollCase{"a guitar quarter chord strummed by the style: 399 halved to 199",
                 kGuitar, {52, 56, 59}, 1024, 0, kStrum, {-66, 0, 66}},
        RollCase{"a guitar eighth chord is not strummed", kGuitar, {52, 56, 59}, 512, 0, kStrum, {0, 0, 0}},
        RollCase{"a guitar chord without the strum option", kGuitar, {52, 56, 59}, 1024, 0, 0, {0, 0, 0}},
        RollCase{"a piano chord without a roll mark", kinetica::kWordPiano, {48, 52, 55, 60}, 1024, 0, kStrum,
                 {0, 0, 0, 0}},
        RollCase{"a piano chord rolled up: 245 VDU, a third of it ahead",
                 kinetica::kWordPiano, {48, 52, 55, 60}, 1024, kUp, 0, {-81, -20, 41, 102}},
        RollCase{"a baroque roll leads by a fifth", kinetica::kWordPiano, {48, 52, 55, 60}, 1024, kUp,
                 kinetica::kOptionBaroqueOrnaments, {-49, 12, 73, 134}}),
    [](const ::testing::TestParamInfo<RollCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(Chords, ARolledChordOnTheBeatShortensTheSameKeyStillSoundingBeforeIt)
{
    ModelBuilder model(2, 2);
    model.Cell(1, 1).staff.instrumentBits = kinetica::kWordPiano;
    const int32_t held = model.Entry(1, 2, 0, 0, 1024, {48});
    // Key 48 is struck again while the held note is written to end exactly here. Being the lowest
    // key, it is also the one that the roll moves ahead of the beat.
    const int32_t head = model.Entry(1, 2, 0, 1024, 1024, {48, 52, 55, 60});
    Mark(head, 4, kUp);
    ASSERT_TRUE(kinetica::FinishNotes());
    // The rolled 48 starts at 1024 - 81 = 943, so the held 48 has to end one unit earlier, at 1024
    // - 82 = 942. Otherwise the same key would be struck while still sounding.
    EXPECT_EQ(Model().notes.items[size_t(held)].endOffset, -82);
    EXPECT_TRUE(Model().notes.items[size_t(head)].articulationFlags & kinetica::kArticulationNoRoll);
}

TEST_F(Chords, TheMoodAddsARandomShareToARoll)
{
    ModelBuilder model(2, 2);
    model.Cell(1, 1).staff.instrumentBits = kinetica::kWordPiano;
    kinetica::State().style.SetMood(80);
    const int32_t head = model.Entry(1, 2, 0, 1024, 1024, {48, 52, 55, 60});
    Mark(head, 4, kUp);
    ASSERT_TRUE(kinetica::FinishNotes());
    // The largest draw adds the whole share: 245 + 245 = 490.
    EXPECT_EQ(Starts(head, 4), (std::vector<int16_t>{-163, -41, 81, 203}));
}

TEST_F(Chords, ARollMarkOnBothStavesOfAGrandStaffRollsBothHandsAsOneChord)
{
    ModelBuilder model(2, 2);
    GrandStaff(model);
    const int32_t upper = model.Entry(1, 2, 0, 1024, 1024, {64, 67});
    const int32_t lower = model.Entry(2, 2, 0, 1024, 1024, {48, 55});
    Mark(upper, 2, kUp);
    Mark(lower, 2, kUp);
    ASSERT_TRUE(kinetica::FinishNotes());
    // Four notes: 245 VDU from the lowest, 61 apart, 81 ahead.
    EXPECT_EQ(Starts(lower, 2), (std::vector<int16_t>{-81, -20}));
    // The upper hand continues the series where the lower one stopped: -20 + 61 = 41, then 102.
    // Rolled by itself it would start ahead of the beat again.
    EXPECT_EQ(Starts(upper, 2), (std::vector<int16_t>{41, 102}));
}

// Without a mark on the lower staff only the two marked notes count: the lead is 266 / 3 = 88 and
// the step 266 / 2 = 133, so the second note starts at 45.
TEST_F(Chords, ARollMarkOnTheUpperStaffOnlyRollsTheUpperStaffAlone)
{
    ModelBuilder model(2, 2);
    GrandStaff(model);
    const int32_t upper = model.Entry(1, 2, 0, 1024, 1024, {64, 67});
    const int32_t lower = model.Entry(2, 2, 0, 1024, 1024, {48, 55});
    Mark(upper, 2, kUp);
    ASSERT_TRUE(kinetica::FinishNotes());
    // Two notes: 13 units each, 266 VDU, a third ahead.
    EXPECT_EQ(Starts(upper, 2), (std::vector<int16_t>{-88, 45}));
    EXPECT_EQ(Starts(lower, 2), (std::vector<int16_t>{0, 0}));
}

TEST_F(Chords, ARollMarkOnTheLowerStaffOnlyRollsTheLowerStaffAlone)
{
    ModelBuilder model(2, 2);
    GrandStaff(model);
    const int32_t upper = model.Entry(1, 2, 0, 1024, 1024, {64, 67});
    const int32_t lower = model.Entry(2, 2, 0, 1024, 1024, {48, 55});
    Mark(lower, 2, kUp);
    ASSERT_TRUE(kinetica::FinishNotes());
    // The same numbers as for the upper staff alone: which hand carries the mark does not change
    // the roll.
    EXPECT_EQ(Starts(lower, 2), (std::vector<int16_t>{-88, 45}));
    EXPECT_EQ(Starts(upper, 2), (std::vector<int16_t>{0, 0}));
}

TEST_F(Chords, APercussionChordIsLeftAloneAndTheRollFlagsOfANewApproachAreCleared)
{
    ModelBuilder model(2, 2);
    model.Cell(1, 1).staff.instrumentBits = kinetica::kInstrumentPitchedPercussion;
    model.Cell(2, 1).staff.instrumentBits = kinetica::kWordPiano;
    const int32_t mallets = model.Entry(1, 2, 0, 1024, 1024, {48, 52, 55, 60});
    Mark(mallets, 4, kUp);
    const int32_t piano = model.Entry(2, 2, 0, 1024, 1024, {48});
    // A single note is enough here, since this checks the clearing of a flag during FinishNotes()
    // and not a roll.
    Mark(piano, 1, kinetica::kArticulationNewApproach);
    ASSERT_TRUE(kinetica::FinishNotes());
    EXPECT_EQ(Starts(mallets, 4), (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_FALSE(Model().notes.items[size_t(piano)].articulationFlags & kinetica::kArticulationNewApproach);
}

TEST_F(Chords, AHarmonicOnAStringStaffIsPlayedSofter)
{
    ModelBuilder model(2, 2);
    model.Cell(1, 1).staff.instrumentBits = kViolin;
    // The softer playing is tested with the style option on and with the string bits on the staff.
    kinetica::State().style.SetOptions(kinetica::kOptionStringHarmonics);
    const int32_t n = model.Entry(1, 2, 0, 0, 1024, {76});
    kinetica::InterpretationModel::AddArticulationCode(Model().notes.items[size_t(n)], 3841);
    ASSERT_TRUE(kinetica::FinishNotes());
    EXPECT_EQ(Model().notes.items[size_t(n)].velocity, 56);
}

class UnisonDoublings : public Chords {
protected:
    // The key is slot, measure and layer. A reference is returned so that tests can fill the frame
    // and later see the flags set in it.
    static std::vector<stvabi::EXENTRY>& Frame(int16_t layer)
    {
        return fake_sx_host::Get().frames[{1, 1, layer}].entries;
    }
    // Reads the first note of the first entry, so the frame must have been filled before.
    static uint32_t DocumentNoteFlag(int16_t layer) { return Frame(layer)[0].notes[0].flag; }
};

TEST_F(UnisonDoublings, TheShorterOfTwoLayersStrikingOnePitchIsSilencedInTheDocument)
{
    struct Case {
        int32_t layer0;
        int32_t layer1;
        bool silence0;
        bool silence1;
    };
    for (const Case& c : {Case{2048, 1024, false, true}, Case{1024, 2048, true, false},
                          Case{2048, 2048, false, false}}) {
        // Host and model are built anew for each case; a silent flag left by the case before would
        // spoil the next one.
        fake_sx_host::Reset(2, 2);
        ModelBuilder model(2, 2);
        model.Entry(1, 1, 0, 0, c.layer0, {72});
        model.Entry(1, 1, 1, 0, c.layer1, {72});
        // The document entries must match the model notes in duration and be there before the
        // marking runs. The same note is 72 in the model and 12 in the frame.
        Frame(0) = {fake_sx_host::Entry(1, 0, int16_t(c.layer0), {12})};
        Frame(1) = {fake_sx_host::Entry(2, 0, int16_t(c.layer1), {12})};
        ASSERT_TRUE(kinetica::MarkUnisonDoublings());
        EXPECT_EQ((DocumentNoteFlag(0) & kinetica::kFrameNoteSilent) != 0, c.silence0) << c.layer0;
        EXPECT_EQ((DocumentNoteFlag(1) & kinetica::kFrameNoteSilent) != 0, c.silence1) << c.layer1;
    }
}

TEST_F(UnisonDoublings, ATiedNoteOrAnotherPitchIsNoDoubling)
{
    ModelBuilder model(2, 2);
    // Key, position and durations are those of the first case above, where the shorter note is
    // silenced; the tie flag is what differs.
    const int32_t tied = model.Entry(1, 1, 0, 0, 2048, {72}, kinetica::kNoteTiedBack);
    const int32_t other = model.Entry(1, 1, 0, 2048, 2048, {74});
    model.Entry(1, 1, 1, 0, 1024, {72});
    model.Entry(1, 1, 1, 2048, 1024, {76});
    EXPECT_EQ(kinetica::FindUnisonDoubling(tied), 0);
    EXPECT_EQ(kinetica::FindUnisonDoubling(other), 0);
    // Index 0 is answered with 0 as well, the result that stands for no doubling.
    EXPECT_EQ(kinetica::FindUnisonDoubling(0), 0);
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
TEST_F(UnisonDoublings, ADoublingInTheLastMeasureAScoreCanHaveIsSilenced)
{
    // One more than this does not fit into int16_t and would wrap to -32768, so a 16-bit counter
    // running up to and including the last measure would never pass it.
    constexpr int16_t kLast = 0x7FFF;
    fake_sx_host::Reset(1, kLast);
    ModelBuilder model(1, kLast);
    model.Entry(1, kLast, 0, 0, 2048, {72});
    model.Entry(1, kLast, 1, 0, 1024, {72});
    std::vector<stvabi::EXENTRY>& layer0 = fake_sx_host::Get().frames[{1, kLast, 0}].entries;
    std::vector<stvabi::EXENTRY>& layer1 = fake_sx_host::Get().frames[{1, kLast, 1}].entries;
    layer0 = {fake_sx_host::Entry(1, 0, 2048, {12})};
    layer1 = {fake_sx_host::Entry(2, 0, 1024, {12})};
    ASSERT_TRUE(kinetica::MarkUnisonDoublings());
    EXPECT_EQ(layer0[0].notes[0].flag & kinetica::kFrameNoteSilent, 0u);
    EXPECT_NE(layer1[0].notes[0].flag & kinetica::kFrameNoteSilent, 0u);
}

}  // namespace test_chords
