/*
 * Exercises the glissando pass against a fake document host, from the choice of method down to the
 * entries written into the document. The fixture's Build puts two notes into the global model, the
 * same two into the host's frame, and a glissando mark that joins them by note index.
 * PlanGlissando then yields method, signed step count and step length, and
 * InterpretGlissandiAndBends turns a run into hidden entries between the notes. Model, settings,
 * style and host are global state, so SetUp has to reset them before a test changes a setting or
 * builds notes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/score_loader.h"
#include "kinetica/passes/glissandi.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"
#include "model_building.h"

namespace test_glissandi {

using kinetica::GlissandoPlan;
using kinetica::Model;
using model_building::ModelBuilder;

// Run bits the expected plans below are put together from. A case with default settings expects
// the delayed pair, and the test that clears optionBits expects the run bit alone.
constexpr uint32_t kRunFlags = kinetica::kGlissandoRun;
constexpr uint32_t kDelayedRunFlags = kinetica::kGlissandoRun | kinetica::kGlissandoDelayed;
// A fifteenth of a second at the default tempo.
constexpr int32_t kStepFloor = 120 * 512 / 900;

enum class Instrument { Ordinary, Harp, Piano, Marimba };

class Glissandi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Host, style, preferences and model outlive a single test. Each is put back to its
        // defaults here, so a test states only the settings it depends on, such as a bend range of
        // 0.
        fake_sx_host::Reset(1, 2);
        kinetica::State().style = kinetica::PlaybackStyleRecord{};
        kinetica::RunSet().settings = kinetica::PrefSettings{};
        Model().ResetMarks();
        Model().ResetTempoList();
    }
    void TearDown() override { Model().ResetMarks(); }

    // Note a at the start of measure 1 and note b at `bPosition`, in the
    // model and in the document's frame; the glissando mark between them.
    void Build(ModelBuilder& model, Instrument instrument, int16_t keyA, int16_t keyB, int32_t aDuration = 1024,
               int32_t bPosition = 2048, uint32_t bEntryFlags = 0, bool writeFrame = true)
    {
        // Reference into the cell of measure 1. An ordinary instrument changes nothing in it and
        // so keeps what the builder put there.
        kinetica::StaffPlaybackAttributes& staff = model.Cell(1, 1).staff;
        if (instrument == Instrument::Harp) {
            staff.instrumentBits = 0x53;
            staff.attributeFlags = kinetica::kStaffKeyboardLike;
        } else if (instrument == Instrument::Piano) {
            staff.instrumentBits = kinetica::kWordPiano;
            staff.attributeFlags = kinetica::kStaffKeyboardLike;
        } else if (instrument == Instrument::Marimba) {
            staff.instrumentBits = kinetica::kInstrumentPitchedPercussion;
        }
        a = model.Entry(1, 1, 0, 0, aDuration, {keyA});
        b = model.Entry(1, 1, 0, bPosition, 1024, {keyB}, 0, bEntryFlags);
        // Passing false leaves the document's frame as an earlier run left it, while the model
        // gets its two notes afresh. The repeat test needs this to meet entries that were
        // generated before.
        if (writeFrame) {
            // The frame stores a displacement from key 60, so key 72 goes in as 12. Entry flags
            // such as the grace bit go to both sides, because model and document have to describe
            // the same note.
            Frame() = {fake_sx_host::Entry(1, 0, int16_t(aDuration), {int16_t(keyA - 60)}),
                       fake_sx_host::Entry(2, bPosition, 1024, {int16_t(keyB - 60)}, bEntryFlags)};
            // A clef other than the default on the start entry, so that the harp test can tell
            // that the generated entries take theirs from it.
            Frame()[0].clef = 3;
        }
        // For this mark, position and endPosition hold indices into the model's note array and not
        // times. The pass therefore has to correct endPosition when it inserts steps before b.
        kinetica::MarkEvent mark;
        mark.kind = kinetica::kMarkGlissando;
        mark.measure = 1;
        mark.position = a;
        mark.endPosition = b;
        mark.passWord = 0x40000000;
        Model().marks.items[1] = mark;
        // The mark sits in slot 1, so the count has to be 2 to take it in.
        Model().marks.count = 2;
    }
    // Returns a reference, through which Build replaces the entries and the tests read what the
    // pass saved. The key is the one the load failure is later set on.
    static std::vector<stvabi::EXENTRY>& Frame() { return fake_sx_host::Get().frames[{1, 1, 0}].entries; }

    int32_t a = 0;
    int32_t b = 0;
};

struct PlanCase {
    const char* what;
    Instrument instrument;
    int16_t keyA;
    int16_t keyB;
    int16_t bendRange;
    int16_t type;
    uint32_t method;
    // Signed: a falling glissando has a negative count, as in 60 to 56, which gives -4. Zero goes
    // with a plan that makes no run.
    int32_t steps;
    int32_t stepLength;
};

class GlissandoPlans : public Glissandi, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(GlissandoPlans, ChooseTheirMethodByInstrumentAndInterval)
{
    const PlanCase& c = GetParam();
    // Both settings have to be in place before PlanGlissando is called, since it weighs them
    // against instrument and interval. A range of 0 rules the bend out, which turns two semitones
    // into a chromatic run of 2 steps.
    kinetica::RunSet().settings.pitchBendRange = c.bendRange;
    kinetica::RunSet().settings.glissandoType = c.type;
    ModelBuilder model(1, 2);
    Build(model, c.instrument, c.keyA, c.keyB);
    const GlissandoPlan plan = kinetica::PlanGlissando(a, b);
    EXPECT_EQ(plan.method, c.method) << c.what;
    EXPECT_EQ(plan.steps, c.steps) << c.what;
    EXPECT_EQ(plan.stepLength, c.stepLength) << c.what;
}

// Steps count the start key but not the end key. From 60 to 74 the white keys C D E F G A B C give
// 8, from 61 to 75 the black keys C# D# F# G# A# C# give 6, and 60 to 65 gives 5 semitones on the
// piano but C D E, so 3, on the marimba. Equal keys and the small bend carry no run bits.
INSTANTIATE_TEST_SUITE_P(
    ByCase, GlissandoPlans,
    ::testing::Values(
        PlanCase{"equal keys", Instrument::Ordinary, 60, 60, 12, 1, kinetica::kGlissandoChromatic, 0, 0},
        PlanCase{"two semitones bend", Instrument::Ordinary, 60, 62, 12, 1, 0, 0, 0},
        PlanCase{"range none", Instrument::Ordinary, 60, 62, 0, 1, kinetica::kGlissandoChromatic | kDelayedRunFlags,
                 2, kStepFloor},
        PlanCase{"always chromatic", Instrument::Ordinary, 60, 56, 12, 3,
                 kinetica::kGlissandoChromatic | kDelayedRunFlags, -4, kStepFloor},
        PlanCase{"harp octave", Instrument::Harp, 60, 72, 12, 1, kinetica::kGlissandoDiatonic | kDelayedRunFlags, 7,
                 kStepFloor},
        PlanCase{"piano from a white key", Instrument::Piano, 60, 74, 12, 1,
                 kinetica::kGlissandoNaturals | kinetica::kGlissandoDiatonic | kDelayedRunFlags, 8, kStepFloor},
        PlanCase{"piano from a black key", Instrument::Piano, 61, 75, 12, 1,
                 kinetica::kGlissandoBlackKeys | kDelayedRunFlags, 6, kStepFloor},
        PlanCase{"piano small interval", Instrument::Piano, 60, 65, 12, 1,
                 kinetica::kGlissandoChromatic | kDelayedRunFlags, 5, kStepFloor},
        PlanCase{"marimba small interval", Instrument::Marimba, 60, 65, 12, 1,
                 kinetica::kGlissandoNaturals | kinetica::kGlissandoDiatonic | kDelayedRunFlags, 3, kStepFloor}));

TEST_F(Glissandi, AGraceEndNoteAddsAStepAndWithoutDelayTheStepsFillTheTime)
{
    kinetica::RunSet().settings.pitchBendRange = 0;
    kinetica::RunSet().settings.optionBits = 0;
    ModelBuilder model(1, 2);
    // From 60 to 63 there are 3 semitones, and the grace end note makes them 4 steps. Undelayed,
    // they share the 2048 between the two note starts, 512 each, although the start note itself
    // lasts only 1024.
    Build(model, Instrument::Ordinary, 60, 63, 1024, 2048, kinetica::kEntryGrace);
    const GlissandoPlan plan = kinetica::PlanGlissando(a, b);
    EXPECT_EQ(plan.method, kinetica::kGlissandoChromatic | kRunFlags);
    EXPECT_EQ(plan.steps, 4);
    EXPECT_EQ(plan.stepLength, 2048 / 4);
}

TEST_F(Glissandi, AHarpOctaveWritesSevenHiddenStepsThatReplaceTheStartNote)
{
    ModelBuilder model(1, 2);
    Build(model, Instrument::Harp, 60, 72);
    const int32_t before = Model().notes.count;
    EXPECT_TRUE(kinetica::InterpretGlissandiAndBends());
    // Two written notes and seven generated ones: entry 0 is the start note, 1 to 7 are the steps
    // and 8 is the end note.
    ASSERT_EQ(Frame().size(), 9u);
    // The start note's entry is muted and passes its sound on.
    EXPECT_EQ(Frame()[0].ef & 0x22000000u, 0x22000000u);
    EXPECT_EQ(Frame()[0].notes[0].flag & 0x400080u, 0x400080u);
    // The six later steps take 68 each from the end of the start note, so the first one lasts 1024
    // - 408 = 616 and holds the starting pitch until the quick part begins.
    const int32_t first = 1024 - 6 * kStepFloor;
    for (int16_t v = 1; v <= 7; ++v) {
        const stvabi::EXENTRY& e = Frame()[size_t(v)];
        // The value contains both bits of 0x18000000, by which the repeat test below recognises
        // generated entries.
        EXPECT_EQ(e.ef, 0xD8028000u) << v;
        EXPECT_EQ(e.xef, 0x800) << v;
        EXPECT_EQ(e.clef, 3) << v;
        EXPECT_EQ(e.numNotes, 1) << v;
        EXPECT_EQ(e.notes[0].tcd, v - 1) << v;
        EXPECT_EQ(e.notes[0].noteID, 1) << v;
        EXPECT_EQ(e.notes[0].flag & 0x80000000u, 0x80000000u) << v;
        // Step 2 starts at 1024 - 6 * 68 = 616, exactly where step 1 stops, and step 7 at 1024 -
        // 68 = 956. The run thus fills the start note without a gap.
        EXPECT_EQ(e.elldur, v == 1 ? 0 : 1024 - (7 - v + 1) * kStepFloor) << v;
        EXPECT_EQ(e.actdur, v == 1 ? first : kStepFloor) << v;
        EXPECT_NE(e.entnum, 0) << v;
        // The steps follow the start note directly in the note array. Step v is at a + v and
        // refers back to its document entry by entry number as well as by frame index.
        const kinetica::ModelNote& n = Model().notes.items[size_t(a + v)];
        EXPECT_EQ(n.entryNumber, e.entnum) << v;
        EXPECT_EQ(n.frameIndex, v) << v;
        EXPECT_EQ(n.key, 60 + v - 1) << v;
        // The steps before the last carry 0x80000 in addition and the seventh does not, so the end
        // of the run can be told from its inside.
        EXPECT_EQ(n.noteFlags, v < 7 ? 0x82001u : 0x2001u) << v;
        EXPECT_EQ(n.position, e.elldur) << v;
    }
    EXPECT_EQ(Model().notes.count, before + 7);
    // Bit 1 marks a note that sounds. The start note loses it because step 1 plays the same pitch
    // from the same position, and both together would double the note.
    EXPECT_EQ(Model().notes.items[size_t(a)].noteFlags & 1u, 0u);
    EXPECT_NE(Model().notes.items[size_t(a)].noteFlags & 0x10000000u, 0u);
    // The end note moved behind the run, in the array, the frame and the
    // mark; the layer holds the run.
    const kinetica::ModelNote& end = Model().notes.items[size_t(b + 7)];
    // Seven notes were inserted behind a, so what was at b is now at b + 7. An index into the note
    // array taken before the pass is stale after it if it lies behind the start note.
    EXPECT_EQ(end.key, 72);
    EXPECT_EQ(end.frameIndex, 8);
    EXPECT_EQ(Model().marks.items[1].endPosition, b + 7);
    EXPECT_EQ(model.Cell(1, 1).layers[0].last, b + 7);
}

TEST_F(Glissandi, APianoGlissandoFromABlackKeyRunsOnBlackKeys)
{
    // Without this switch the harp test above gets 60 plus the displacement as key. Black and
    // white keys can only be told apart once the host converts along the scale.
    fake_sx_host::Get().noteToMidiByScale = true;
    ModelBuilder model(1, 2);
    Build(model, Instrument::Piano, 61, 75);
    // C sharp, spelled as the document spells it.
    Model().notes.items[size_t(a)].displacement = 0;
    // Key 61 is C raised by one, so displacement 0 with alteration 1. The run is spelled from
    // displacement and alteration, which is why the start note must carry the pair and not the key
    // alone.
    Model().notes.items[size_t(a)].alteration = 1;
    EXPECT_TRUE(kinetica::InterpretGlissandiAndBends());
    ASSERT_EQ(Frame().size(), 8u);
    // Entries 1 to 6 are the six black-key steps. Entries 0 and 7 are the written notes and are
    // left out of the check.
    for (size_t v = 1; v <= 6; ++v) {
        // NoteToMidi takes a pointer, so it is given a local copy and the entry in the frame stays
        // as the pass saved it.
        stvabi::EXNOTE note = Frame()[v].notes[0];
        const int16_t key = kinetica::NoteToMidi(&note, 0);
        EXPECT_FALSE(kinetica::IsWhiteKey(key)) << v << " key " << key;
    }
}

TEST_F(Glissandi, TwoRunsLeaveOneSetOfRunEntries)
{
    auto generated = [] {
        int32_t n = 0;
        // Both bits have to be set for an entry to count as generated. A written entry with just
        // one of them is not counted.
        for (const stvabi::EXENTRY& e : Frame())
            n += (e.ef & 0x18000000u) == 0x18000000u;
        return n;
    };
    {
        ModelBuilder model(1, 2);
        Build(model, Instrument::Harp, 60, 72);
        kinetica::InterpretGlissandiAndBends();
        ASSERT_EQ(generated(), 7);
    }
    {
        // The next run loads the score: the earlier run's entries go.
        stvabi::TGF* frame = kinetica::LoadTGF(0, 1, 1, 0, 0);
        // Checked before use, because the load, the save and the release below all work on this
        // one frame.
        ASSERT_NE(frame, nullptr);
        ModelBuilder fresh(1, 2);
        EXPECT_TRUE(kinetica::LoadFrameEntries(Model(), frame, 0, 1, 0, 1));
        // The load drops the generated entries from the frame in memory, and saving carries that
        // over to the document. It has to come before the release, and it is why two entries
        // remain.
        kinetica::SaveTGF(frame);
        kinetica::FreeTGF(frame);
        ASSERT_EQ(Frame().size(), 2u);
        ModelBuilder model(1, 2);
        // The frame is not rewritten, so the run is built on what the reload left there. Writing
        // it again would hide entries that had not been removed.
        Build(model, Instrument::Harp, 60, 72, 1024, 2048, 0, false);
        kinetica::InterpretGlissandiAndBends();
        EXPECT_EQ(generated(), 7);
        EXPECT_EQ(Frame().size(), 9u);
    }
    {
        // Realised again from the same note without a reload: the
        // left-overs behind the note go first.
        ModelBuilder model(1, 2);
        // Here the frame still has the seven steps of the previous block while the model has just
        // the two written notes. Steps added without first clearing those would give 14 generated
        // entries and a frame of 16.
        Build(model, Instrument::Harp, 60, 72, 1024, 2048, 0, false);
        kinetica::InterpretGlissandiAndBends();
        EXPECT_EQ(generated(), 7);
        EXPECT_EQ(Frame().size(), 9u);
    }
}

TEST_F(Glissandi, AStepOfOneIsNotMadeAndAFrameThatFailsEndsOnlyThatGlissando)
{
    // With no bend range even a small interval is planned as a run, so both halves of this test
    // reach the code that makes steps.
    kinetica::RunSet().settings.pitchBendRange = 0;
    {
        ModelBuilder model(1, 2);
        // One semitone is a single step, which would only repeat the start note. The pass leaves
        // the frame at its two entries.
        Build(model, Instrument::Ordinary, 60, 61);
        kinetica::InterpretGlissandiAndBends();
        EXPECT_EQ(Frame().size(), 2u);
    }
    ModelBuilder model(1, 2);
    Build(model, Instrument::Ordinary, 60, 64);
    // Set after Build, so the notes are there but the pass cannot load their frame. It must then
    // add no notes to the model and leave the start note's sounding bit in place.
    fake_sx_host::Get().frames[{1, 1, 0}].failsToLoad = true;
    const int32_t before = Model().notes.count;
    kinetica::InterpretGlissandiAndBends();
    EXPECT_EQ(Model().notes.count, before);
    EXPECT_EQ(Model().notes.items[size_t(a)].noteFlags & 1u, 1u);
}

TEST_F(Glissandi, ARunTheDocumentRefusesLeavesTheStartNoteSoundingAndTheRunUnwritten)
{
    kinetica::RunSet().settings.pitchBendRange = 0;
    ModelBuilder model(1, 2);
    Build(model, Instrument::Ordinary, 60, 64);
    // In contrast to a failed load, the steps are already in the model when the save is refused.
    // They stay there without the sounding bit, and the start note keeps its own, so the pitch is
    // still heard once.
    fake_sx_host::Get().frameSavesFail = true;
    kinetica::InterpretGlissandiAndBends();
    EXPECT_EQ(Model().notes.items[size_t(a)].noteFlags & 1u, 1u);
    for (int32_t v = 1; v <= 4; ++v) {
        EXPECT_EQ(Model().notes.items[size_t(a + v)].noteFlags & 1u, 0u) << v;
    }
}

// The pitch-bend events of the model in their order.
std::vector<kinetica::ControllerEvent> PitchBends()
{
    std::vector<kinetica::ControllerEvent> bends;
    // The items are not stored in playing order, so the walk goes through controllerOrder. front
    // and back of the result are then the first and the last bend in time.
    for (int32_t k = 0; k < Model().controllers.count; ++k) {
        const kinetica::ControllerEvent& e = Model().controllers.items[size_t(Model().controllerOrder[size_t(k)])];
        if (e.kind == kinetica::kControllerPitchBend)
            bends.push_back(e);
    }
    return bends;
}

// An entry counts as silenced only with both bits, one in each flag word. Either of them alone is
// not enough.
bool Silenced(const stvabi::EXENTRY& entry)
{
    return (entry.xef & 0x400) != 0 && (entry.ef & 0x02000000u) != 0;
}

struct BendCase {
    const char* what;
    const char* patch;
    int16_t keyB;
    uint32_t bEntryFlags;
    int32_t firstBend;  // 1: no bend at all
    bool aSilenced;
    bool bSilenced;
};

class GlissandoBends : public Glissandi, public ::testing::WithParamInterface<BendCase> {};

TEST_P(GlissandoBends, GlideFromTheStartNoteAndSilenceTheNoteTheGlidePlays)
{
    const BendCase& c = GetParam();
    kinetica::RunSet().settings.pitchBendRange = 12;
    // SetUp does not empty the controller list, so it is emptied here before the bends are read
    // back.
    Model().ResetControllerList();
    ModelBuilder model(1, 2);
    Build(model, Instrument::Ordinary, 60, c.keyB, 1024, 2048, c.bEntryFlags);
    // Set after Build and before the plan. For the solo libraries the name overrides the amount
    // that follows from the range: the cello's whole tone is 8091 where a range of 12 would give
    // 1364.
    model.Cell(1, 1).staff.patchName = c.patch;
    // Planning a bend is not free of effects. This call alone writes the controller events and
    // silences an entry in the frame, without InterpretGlissandiAndBends.
    const GlissandoPlan plan = kinetica::PlanGlissando(a, b);
    EXPECT_EQ(plan.method & kinetica::kGlissandoRun, 0u) << c.what;
    const std::vector<kinetica::ControllerEvent> bends = PitchBends();
    if (c.firstBend == 1) {
        EXPECT_TRUE(bends.empty()) << c.what;
    } else {
        ASSERT_FALSE(bends.empty()) << c.what;
        // The bend is measured from the end key, so its sign is opposite to the interval: 60 up to
        // 62 starts at -1364, 60 down to 59 at 682. Both come back to 0, where the end key is at
        // its own pitch.
        EXPECT_EQ(bends.front().value, c.firstBend) << c.what;
        EXPECT_EQ(bends.back().value, 0) << c.what;
    }
    EXPECT_EQ(Silenced(Frame()[0]), c.aSilenced) << c.what;
    EXPECT_EQ(Silenced(Frame()[1]), c.bSilenced) << c.what;
}

// A half tone is 8191 / 12 = 682 units; solo-string libraries bend by
// their own amounts whatever the range.
INSTANTIATE_TEST_SUITE_P(
    ByCase, GlissandoBends,
    ::testing::Values(BendCase{"two half tones", "", 62, 0, -2 * 682, true, false},
                      BendCase{"down a half tone", "", 59, 0, 682, true, false},
                      BendCase{"solo violin half tone", "thevellacordesolo", 61, 0, -6000, true, false},
                      BendCase{"solo cello whole tone", "marlequincello", 58, 0, 8091, true, false},
                      BendCase{"to a grace note", "", 62, kinetica::kEntryGrace, -2 * 682, false, true}));

// A bend in a measure that repeats: where playback jumps back to, the bend
// starts again at 0, before a bend held from that measure's first note;
// without a repeat no reset is added.
TEST_F(Glissandi, ABendBeforeARepeatIsResetWherePlaybackJumpsBack)
{
    constexpr uint32_t kMeasureSpec = kinetica::Tag4('S', 'O', 'M', 'S');
    constexpr uint32_t kBackwardRepeat = kinetica::Tag4('O', 2, 'B', 'R');
    // The plain measure goes first, because records stay in the host. In the other order the
    // repeat record would still be there when the unrepeated case is planned.
    for (const bool repeated : {false, true}) {
        Model().ResetControllerList();
        std::vector<uint8_t> spec(26, 0);
        spec[10] = repeated ? 0x4 : 0;
        fake_sx_host::PutRecord(kMeasureSpec, fake_sx_host::OtherKey(1, 0), spec);
        if (repeated)
            fake_sx_host::PutRecord(kBackwardRepeat, fake_sx_host::OtherKey(1, 0), std::vector<uint8_t>(16, 0));
        kinetica::RunSet().settings.pitchBendRange = 12;
        ModelBuilder model(1, 2);
        Build(model, Instrument::Ordinary, 60, 62);
        kinetica::PlanGlissando(a, b);
        const std::vector<kinetica::ControllerEvent> bends = PitchBends();
        int resets = 0;
        // The held bend starts at the same measure and position but has the value -1364, so the
        // test for 0 singles out the added reset.
        for (const kinetica::ControllerEvent& e : bends)
            if (e.measure == 1 && e.position == 0 && e.value == 0 && e.staffSlot == 1)
                ++resets;
        EXPECT_EQ(resets, repeated ? 1 : 0) << (repeated ? "repeated" : "not repeated");
        // The bend itself is whole: held from the start note, back to 0.
        ASSERT_GE(bends.size(), 3u);
        // The reset comes ahead of the held bend at the same position and so moves it from index 0
        // to index 1. The other way round it would cancel the bend at once.
        EXPECT_EQ(bends[repeated ? 1 : 0].value, -2 * 682) << (repeated ? "repeated" : "not repeated");
        EXPECT_EQ(bends.back().value, 0);
    }
}

TEST_F(Glissandi, ADiatonicRunKeepsTheAccidentalsWrittenBeforeItInTheMeasure)
{
    // Laid out by hand because Build puts the start note first in the measure, and this case needs
    // an altered note before it.
    ModelBuilder model(1, 2);
    kinetica::StaffPlaybackAttributes& staff = model.Cell(1, 1).staff;
    staff.instrumentBits = 0x53;
    staff.attributeFlags = kinetica::kStaffKeyboardLike;
    // An F sharp, then the glissando from C up an octave.
    const int32_t sharp = model.Entry(1, 1, 0, 0, 1024, {66});
    // Key 66 is F, displacement 3, raised by 1. Model and frame both have to carry this spelling
    // for the accidental to be found.
    Model().notes.items[size_t(sharp)].displacement = 3;
    Model().notes.items[size_t(sharp)].alteration = 1;
    a = model.Entry(1, 1, 0, 1024, 1024, {60});
    b = model.Entry(1, 1, 0, 3072, 1024, {72});
    Frame() = {fake_sx_host::Entry(1, 0, 1024, {3}), fake_sx_host::Entry(2, 1024, 1024, {0}),
               fake_sx_host::Entry(3, 3072, 1024, {7})};
    Frame()[0].notes[0].alteration = 1;
    kinetica::MarkEvent mark;
    mark.kind = kinetica::kMarkGlissando;
    mark.measure = 1;
    mark.position = a;
    mark.endPosition = b;
    mark.passWord = 0x40000000;
    Model().marks.items[1] = mark;
    Model().marks.count = 2;
    // The accidental in force is recognised while planning and passed on as a bit of the method.
    EXPECT_EQ(kinetica::PlanGlissando(a, b).method & kinetica::kGlissandoAlterationsInForce,
              kinetica::kGlissandoAlterationsInForce);
    // The harp test finds this bit set on a realised start note. It is cleared after the direct
    // plan call so that the pass meets the note without it.
    Model().notes.items[size_t(a)].noteFlags &= ~0x10000000u;
    EXPECT_TRUE(kinetica::InterpretGlissandiAndBends());
    ASSERT_EQ(Frame().size(), 10u);
    for (size_t v = 1; v <= 7; ++v) {
        // The start note is entry 1 here, so step v is entry 1 + v. Among the displacements 0 to 6
        // only 3, the F, takes over the sharp.
        const stvabi::EXNOTE& note = Frame()[1 + v].notes[0];
        EXPECT_EQ(note.tcd, int16_t(v - 1)) << v;
        EXPECT_EQ(note.alteration, note.tcd == 3 ? 1 : 0) << v;
    }
}

TEST_F(Glissandi, DelayedRunsSitAtTheEndOrAccelerateAndNeverStartNegative)
{
    ModelBuilder model(1, 2);
    a = model.Entry(1, 1, 0, 0, 1024, {60});
    GlissandoPlan plan;
    plan.method = kDelayedRunFlags;
    plan.steps = 5;
    plan.stepLength = 60;
    // GlissandoStep only computes, so no end note is needed and the distance of 4096 is passed in.
    // Step 1 is held for 1024 - 240 = 784, and step 5 starts at 964.
    EXPECT_EQ(kinetica::GlissandoStep(plan, a, 1, 4096).position, 0);
    EXPECT_EQ(kinetica::GlissandoStep(plan, a, 1, 4096).duration, 1024 - 4 * 60);
    EXPECT_EQ(kinetica::GlissandoStep(plan, a, 5, 4096).position, 1024 - 60);
    // Too short a note for the quick run (rests lie before the end note):
    // a plain run.
    plan.stepLength = 300;
    // Four later steps of 300 need 1200, more than the 1024 of the note, and step 1 would get a
    // length of -176. The steps then follow each other from the start, so step 3 is at 600.
    EXPECT_EQ(kinetica::GlissandoStep(plan, a, 1, 4096).duration, 300);
    EXPECT_EQ(kinetica::GlissandoStep(plan, a, 3, 4096).position, 600);
    // Eleven steps and more accelerate from a to b.
    plan.steps = -16;
    plan.stepLength = 60;
    EXPECT_EQ(kinetica::GlissandoStep(plan, a, 1, 4096).position, 0);
    EXPECT_EQ(kinetica::GlissandoStep(plan, a, 1, 4096).duration, 1024);
    // Step v starts at 4096 * sqrt((v - 1) / 16): step 2 at 1024, step 16 at 3965. The root packs
    // the later steps closer together, and the count enters by its size, not by its sign.
    EXPECT_EQ(kinetica::GlissandoStep(plan, a, 16, 4096).position, int32_t(4096 * std::sqrt(15.0) / 4));
    EXPECT_LT(kinetica::GlissandoStep(plan, a, 16, 4096).duration,
              kinetica::GlissandoStep(plan, a, 2, 4096).duration);
}

}  // namespace test_glissandi
