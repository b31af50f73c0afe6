/*
 * Runs the ornament pass over a tiny fake score and checks both the plan it makes and the notes or
 * pitch bends that come out. A test puts entries into the host's frame, loads them into the model,
 * marks model notes with codes or flags, and then calls ClassifyOrnament for the plan or
 * RealizeOrnaments for the result. The marks have to follow Load, because Load rebuilds the model
 * and would drop them. Results are read from two places: the host's frame, and the model, where
 * written notes stand right behind their main note. Host, run set, style and random source are
 * shared by the whole process, so the fixture sets them anew for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/document_queries.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/model/score_loader.h"
#include "kinetica/passes/ornament_writeout.h"
#include "kinetica/passes/falls.h"
#include "kinetica/passes/note_shaping.h"
#include "kinetica/passes/ornaments.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"
#include "win32/winuser.h"

namespace test_ornaments {

using namespace kinetica;

constexpr uint32_t kViolin = 0x115A;
constexpr uint32_t kSnare = 0x8000;
constexpr uint32_t kMarimba = 0x10000;
constexpr uint32_t kTimpani = 0x10041;
constexpr int16_t kTwoSharps = 2;

// Hands out a reference into the host, so the same call serves to lay down the score before a run
// and to read what the run left there. The host is reset once per test, not per case: a loop over
// cases has to assign `entries` again, or the next case would start from the notes written by the
// last one.
fake_sx_host::Frame& FrameAt(int16_t measure)
{
    return fake_sx_host::Get().frames[{1, measure, 0}];
}

// An index in front of an insertion stays good, while those behind it move: eight written notes
// take the note after the trill from main + 1 to main + 9. Fetch the note again by index after
// RealizeOrnaments rather than keep a reference across it.
ModelNote& NoteAt(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

// The entries of measure 1 that the library wrote.
std::vector<stvabi::EXENTRY> WrittenEntries(int16_t measure = 1)
{
    std::vector<stvabi::EXENTRY> written;
    for (const stvabi::EXENTRY& e : FrameAt(measure).entries) {
        // The flags are compared as a whole, not masked, so an entry with one more bit set in `ef`
        // does not count as written. The result holds copies, which later changes to the frame do
        // not reach.
        if (e.ef == kWrittenEntryFlags)
            written.push_back(e);
    }
    return written;
}

// One staff of two 4/4 measures in the fake host, loaded into the model
// with the real loader; the style plays ornaments, the random source sits
// in the middle of its range and the mood is 0, so no spread.
class Ornaments : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = &fake_sx_host::Reset(1, 2);
        // Lets the fake host take the key signature into account when it turns a step into a MIDI
        // key; the mordent test in D major rests on this.
        host->noteToMidiByScale = true;
        host->frameHolders[{1, 1}] = {1, 0, 0, 0};
        host->frameHolders[{2, 1}] = {1, 0, 0, 0};
        State().preferences = RunPreferences{};
        StvSetAsyncKeyState(VK_ESCAPE, FALSE);
        RunSet() = PrefSet();
        // No option bits at the start, so rolls and trills come out even unless a test asks for
        // humanised ones.
        RunSet().settings.optionBits = 0;
        RunSet().settings.trillMinSpeed = 800;    // 8.00 notes per second
        RunSet().settings.tremoloMinSpeed = 1200;
        CurrentStyle() = PlaybackStyleRecord();
        // Replaces the option set as a whole. A test that wants a further option has to name
        // kOptionOrnaments again, and one that names kOptionGlissandi alone switches the ornaments
        // off.
        CurrentStyle().SetOptions(kOptionOrnaments);
        CurrentStyle().SetMood(0);
        SetRandomSource([] { return kRandomMax / 2 + 1; });
    }
    void TearDown() override
    {
        // Takes the test's random function out again, so that draws in a later test suite do not
        // come from this one's constant.
        SetRandomSource(RandomSource());
        Model().Reset(kResetCellsToo);
    }

    // Loads the frames of both measures; a quarter-note tempo of 120
    // (T = 240) unless `tempo` says otherwise.
    void Load(uint32_t instrument = kViolin, int16_t key = 0, int32_t tempo = 240, const char* library = "")
    {
        host->keys[{1, 1}] = key;
        host->keys[{2, 1}] = key;
        // A measure the test left empty gets a whole-measure entry without notes. It is numbered
        // 901 or 902, clear of the small numbers the tests use, so Find cannot hit it by mistake.
        for (int16_t m = 1; m <= 2; ++m) {
            if (FrameAt(m).entries.empty())
                FrameAt(m).entries = {fake_sx_host::Entry(900 + m, 0, 4096, {})};
        }
        // Speeds, option bits and mood go in before Load for this reason: the working settings are
        // derived here from what is set at this moment.
        DeriveWorkingSettings();
        InterpretationModel& model = Model();
        model.Reset(kResetCellsToo);
        model.workRegion.start = stvabi::MusicPoint{0, 1, 1, 0};
        model.workRegion.end = stvabi::MusicPoint{0, 1, 2, 0};
        model.AllocateCells(2, 1, 1);
        model.ResetNotes(2048);
        // The staff's instrument and library name are put into the cell by hand before the loader
        // runs; they decide later whether a trill line is a roll and which techniques apply.
        StaffMeasureCell& cell = model.Cell(model.CellIndex(1, 1));
        cell.staffSlot = 1;
        cell.staff.staffNumber = 1;
        cell.staff.instrumentBits = instrument;
        cell.staff.libraryName = library;
        // In GoogleTest a failed ASSERT leaves the function it stands in, which must return void.
        // A failure here therefore ends Load, and the calling test goes on with its next
        // statement.
        ASSERT_TRUE(LoadRegionIntoModel(model));
        // A tempo of 0 leaves the model without a tempo point. The length test uses that case and
        // expects the same 128 VDU as at T = 120.
        if (tempo > 0)
            AddTempoPoint(model, 1, 0, tempo, kTempoFixed, 0);
    }

    // The model note of entry `number` (its first note, or `noteId`).
    static int32_t Find(int32_t number, int16_t noteId = 1) { return FindNote(number, noteId); }
    // Adds to the codes the note already has, so a test can put an accidental mark on top of an
    // ornament by calling it twice.
    static void Code(int32_t note, int16_t code) { InterpretationModel::AddArticulationCode(NoteAt(note), code); }

    fake_sx_host::Host* host = nullptr;
};

// At T = 240 a quarter of 1024 VDU lasts half a second, so a second holds 2048 VDU and 8.00 notes
// a second gives 2048 / 8 = 256. Half the tempo or twice the speed halves that to 128.
TEST_F(Ornaments, OneOrnamentNoteLastsTheTempoOverTheSpeed)
{
    struct Case {
        int32_t tempo;
        int16_t trillSpeed;  // hundredths of notes per second
        int32_t length;
    };
    const Case cases[] = {{240, 800, 256}, {120, 800, 128}, {240, 1600, 128}, {0, 800, 128}};
    for (const Case& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0})};
        RunSet().settings.trillMinSpeed = c.trillSpeed;
        Load(kViolin, 0, c.tempo);
        Code(Find(1), 217);
        const OrnamentPlan plan = ClassifyOrnament(Find(1), RunOrnamentSettings());
        EXPECT_EQ(plan.mode, kOrnamentWrittenOut | kOrnamentTrill | kOrnamentPattern) << c.tempo;
        // The letters stand for pitches: O is the main note, P its upper neighbour and N its lower
        // one. The pattern is no full list of the notes played; a longer trill goes on with the
        // last two letters.
        EXPECT_EQ(plan.pattern, "OPOPO");
        EXPECT_EQ(plan.length, c.length) << c.tempo << " " << c.trillSpeed;
    }
}

TEST_F(Ornaments, TheMoodSpreadsTheLengthWithinItsRange)
{
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {0})};
    CurrentStyle().SetMood(100);
    // The lowest and the highest draw give the two ends of the range: a tenth of 256 is 25.6, cut
    // to 25, so the length runs from 231 to 281. The settings are fetched again for the second
    // draw.
    SetRandomSource([] { return 0; });
    Load();
    Code(Find(1), 217);
    EXPECT_EQ(ClassifyOrnament(Find(1), RunOrnamentSettings()).length, 256 - 25);
    SetRandomSource([] { return kRandomMax; });
    EXPECT_EQ(ClassifyOrnament(Find(1), RunOrnamentSettings()).length, 256 + 25);
}

TEST_F(Ornaments, AFlamStrokeLastsFortyMillisecondsOfTheTempoWithExactDiddles)
{
    CurrentStyle().SetOptions(kOptionOrnaments | kOptionExactDiddles);
    for (int32_t tempo : {240, 120}) {
        // The grace note and its main note share position 0. The frame is filled again for each
        // tempo, which also removes the strokes the first round wrote.
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 256, {0}, kEntryGrace), fake_sx_host::Entry(2, 0, 1024, {0})};
        Load(kSnare, 0, tempo);
        const OrnamentPlan plan = ClassifyOrnament(Find(1), RunOrnamentSettings());
        EXPECT_EQ(plan.mode, kOrnamentWrittenOut | kOrnamentPattern);
        EXPECT_EQ(plan.pattern, "OO");
        EXPECT_EQ(plan.graceStrokes, 1);
        // The plan is asked for at the grace note but belongs to the main note; that is why the
        // written strokes are looked up behind entry 2 and not behind entry 1.
        EXPECT_EQ(plan.note, Find(2));
        // 40 ms at 2048 (or 1024) VDU a second, times 0.8 for one stroke.
        EXPECT_EQ(plan.length, int32_t(tempo * 0.341333 * 0.8)) << tempo;
        RealizeOrnaments();
        EXPECT_EQ(FrameAt(1).entries[0].notes[0].flag & kMutedNoteFlags, kMutedNoteFlags) << "the grace note is muted";
        ASSERT_EQ(WrittenEntries().size(), 2u);
        // The flam starts at position 0, where there is no time in front of the beat to move the
        // grace stroke into.
        EXPECT_EQ(NoteAt(Find(2) + 1).startOffset, 0) << "at the very start the strokes stay on the beat";
    }
    // Later on, the grace stroke comes before the beat, softer.
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0}), fake_sx_host::Entry(2, 1024, 256, {0}, kEntryGrace),
                          fake_sx_host::Entry(3, 1024, 1024, {0})};
    Load(kSnare, 0, 240);
    RealizeOrnaments();
    // The flam now sits at 1024, so it can reach back. Both strokes get the same offset of -65:
    // the pair moves as one, which brings the grace stroke ahead of the beat while the distance
    // between the two is kept.
    const int32_t length = int32_t(240 * 0.341333 * 0.8);
    const ModelNote& grace = NoteAt(Find(3) + 1);
    const ModelNote& stroke = NoteAt(Find(3) + 2);
    EXPECT_EQ(grace.startOffset, -length);
    // The softer touch is for the grace stroke alone; the main stroke keeps its velocity
    // unchanged.
    EXPECT_EQ(grace.velocity, -15);
    EXPECT_EQ(stroke.startOffset, -length);
    EXPECT_EQ(stroke.velocity, 0);
}

TEST_F(Ornaments, TremoloStrokesAreMeasuredOrPlayedAtTheTremoloSpeed)
{
    struct Case {
        int16_t code;
        int32_t tempo;
        bool unmeasured;
        int32_t count;
    };
    // Tremolo speed 12.00 a second: 720 a minute, 170 VDU at T = 240.
    const Case cases[] = {{190, 240, true, 1024 / 170}, {64, 200, false, 4}, {64, 240, true, 1024 / 170},
                          {33, 240, false, 2}};
    for (const Case& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0})};
        Load(kViolin, 0, c.tempo);
        Code(Find(1), c.code);
        const OrnamentPlan plan = ClassifyOrnament(Find(1), RunOrnamentSettings());
        EXPECT_EQ((plan.mode & kOrnamentStrokes) != 0, true) << c.code;
        EXPECT_EQ((plan.mode & kOrnamentUnmeasured) != 0, c.unmeasured) << c.code << " at " << c.tempo;
        EXPECT_EQ(plan.count, c.count) << c.code << " at " << c.tempo;
        // The strokes share the note's time evenly, so the six unmeasured strokes last 1024 / 6 =
        // 170 each. The division drops the remainder of 4.
        EXPECT_EQ(plan.length, 1024 / c.count);
    }
}

// When the pattern at its normal length would run past the note, the length becomes the note's
// duration over a number slightly above the count of letters. Three notes of 156 need 468 VDU and
// do not fit into 256, so code 77 gets 256 / 3.1 = 82; on a note of 1024 they fit and stay at 156.
TEST_F(Ornaments, OrnamentsTooLongForTheirNoteAreSqueezedIntoIt)
{
    struct Case {
        // Code 365 has five letters and is divided by 5.4, giving 47. Code 362 needs no squeezing
        // on 512, since four notes of 128 fill it exactly; on 2048 its pattern grows to twelve
        // letters and the length remains 128.
        int16_t code;
        int32_t duration;
        std::string pattern;
        int32_t length;
    };
    // At T = 120 a trill note lasts 128 VDU and a turn note 156.
    const Case cases[] = {
        {77, 256, "ONO", int32_t(256 / 3.1)},     {77, 1024, "ONO", 156},
        {109, 256, "OPO", int32_t(256 / 3.1)},    {365, 256, "ONONO", int32_t(256 / 5.4)},
        {370, 256, "MNO", int32_t(256 / 3.4)},    {362, 512, "PONO", 128},
        {362, 2048, "PONOPOPOPOPO", 128},
    };
    for (const Case& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, int16_t(c.duration), {0})};
        Load(kViolin, 0, 120);
        Code(Find(1), c.code);
        const OrnamentPlan plan = ClassifyOrnament(Find(1), RunOrnamentSettings());
        EXPECT_EQ(plan.pattern, c.pattern) << c.code << " on " << c.duration;
        EXPECT_EQ(plan.length, c.length) << c.code << " on " << c.duration;
    }
}

// A half note gets the turn marked as standing at its end, with no leading time in the plan. For a
// dotted half of 3072 the plan instead holds the main note for 2048 - 468 = 1580 VDU; with three
// turn notes of 156 that reaches 2048, the start of the note's last quarter.
TEST_F(Ornaments, ATurnOnALongNotePlaysItsMainNoteFirst)
{
    struct Case {
        int32_t duration;
        uint32_t atEnd;
        int32_t leading;
    };
    // At T = 120 a turn note lasts 156 VDU.
    const Case cases[] = {{2048, kOrnamentTurnAtEnd, 0}, {3072, 0, 2048 - 3 * 156}};
    for (const Case& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, int16_t(c.duration), {0})};
        Load(kViolin, 0, 120);
        Code(Find(1), 84);
        const OrnamentPlan plan = ClassifyOrnament(Find(1), RunOrnamentSettings());
        EXPECT_EQ(plan.pattern, "OPONO");
        EXPECT_EQ(plan.length, 156);
        EXPECT_EQ(plan.mode & kOrnamentTurnAtEnd, c.atEnd) << c.duration;
        EXPECT_EQ(plan.leadingTime, c.leading) << c.duration;
    }
}

TEST_F(Ornaments, AGraceNoteIsPassedOverBeforeANoteWithOtherArticulationsUnlessItHasAFermata)
{
    for (bool fermata : {false, true}) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 256, {1}, kEntryGrace), fake_sx_host::Entry(2, 0, 1024, {0})};
        Load();
        // The code goes on the main note, not on the grace note that is classified. Without a
        // fermata the plan's mode is then 0, meaning no ornament is played for the grace note.
        Code(Find(2), 46);
        if (fermata) {
            NoteAt(Find(2)).noteFlags |= kNoteFermata;
        }
        const OrnamentPlan plan = ClassifyOrnament(Find(1), RunOrnamentSettings());
        EXPECT_EQ(plan.mode, fermata ? kOrnamentWrittenOut | kOrnamentGraceOnBeat : 0u);
        if (fermata) {
            // On the beat the grace note keeps its own written length of 256.
            EXPECT_EQ(plan.length, 256);
        }
    }
}

// A half note with a trill and what follows it.
struct TrillCase {
    // Step of the note that follows, counted from the trill's main note at step 0. A step of 1 is
    // the pitch of the trill's upper note.
    int16_t nextStep;
    int32_t notes;
    std::string letters;
};

TEST_F(Ornaments, ATrillEndsOnItsMainNoteBeforeTheStepAboveElseOnItsUpperNote)
{
    // The 2048 VDU hold 2048 / 256 = 8 notes, which would end on P. Before the step above, a P at
    // the end would sound the next note's pitch early, so a ninth note is added to close on O and
    // all of them become shorter.
    const TrillCase cases[] = {{1, 9, "OPOPOPOPO"}, {3, 8, "OPOPOPOP"}, {-1, 8, "OPOPOPOP"}};
    for (const TrillCase& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {0}), fake_sx_host::Entry(2, 2048, 2048, {c.nextStep})};
        Load();
        Code(Find(1), 217);
        RealizeOrnaments();
        const std::vector<stvabi::EXENTRY> written = WrittenEntries();
        ASSERT_EQ(int32_t(written.size()), c.notes) << "next step " << c.nextStep;
        std::string letters;
        for (size_t n = 0; n < written.size(); ++n) {
            letters += written[n].notes[0].tcd == 0 ? 'O' : written[n].notes[0].tcd == 1 ? 'P' : '?';
            // Start times are multiples of the shortened length: with nine notes 2048 / 9 = 227,
            // so they start at 0, 227, 454 and so on.
            EXPECT_EQ(written[n].elldur, int32_t(n) * (2048 / c.notes));
            EXPECT_EQ(written[n].xef, kWrittenEntryWord);
            EXPECT_EQ(written[n].notes[0].flag & kWrittenNoteFlag, kWrittenNoteFlag);
        }
        EXPECT_EQ(letters, c.letters);
        // Eight notes of 227 take 1816, which leaves 232 for the ninth. Without this the 5 VDU
        // lost by the division would be a gap before the next note.
        EXPECT_EQ(written.back().actdur, 2048 - (2048 / c.notes) * (c.notes - 1)) << "the last note takes the rest";
        // In the frame right behind the main entry, which is muted.
        const std::vector<stvabi::EXENTRY>& frame = FrameAt(1).entries;
        // The main entry, the written notes and the following note. The main entry is muted but
        // not removed, so the score keeps its own note.
        ASSERT_EQ(int32_t(frame.size()), c.notes + 2);
        EXPECT_EQ(frame[0].entnum, 1);
        EXPECT_EQ(frame[0].notes[0].flag & kMutedNoteFlags, kMutedNoteFlags);
        // Sound is taken away at two levels: the note's flag above and the entry's flags here.
        EXPECT_EQ(frame[0].ef & kMutedEntryFlags, kMutedEntryFlags);
        EXPECT_EQ(frame.back().entnum, 2);
    }
}

TEST_F(Ornaments, TheWrittenNotesJoinTheModelBehindTheMainNoteWithTheirEntries)
{
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {0}), fake_sx_host::Entry(2, 2048, 2048, {3})};
    Load();
    const int32_t main = Find(1);
    Code(main, 217);
    // Counted after Load, because the loaded notes are in the model by then and the difference is
    // what the pass added.
    const int32_t before = Model().notes.count;
    RealizeOrnaments();
    ASSERT_EQ(Model().notes.count, before + 8);
    const std::vector<stvabi::EXENTRY>& frame = FrameAt(1).entries;
    for (int32_t n = 0; n < 8; ++n) {
        const ModelNote& note = NoteAt(main + 1 + n);
        // Each written note must point at its own entry in the frame by number and by place. Entry
        // n + 1 is meant because the main entry keeps place 0.
        EXPECT_EQ(note.entryNumber, frame[size_t(n + 1)].entnum);
        EXPECT_NE(note.entryNumber, 0);
        EXPECT_EQ(note.frameIndex, n + 1);
        EXPECT_EQ(note.position, 256 * n);
        EXPECT_EQ(note.key, n % 2 == 0 ? 60 : 62);
        EXPECT_EQ(note.entryFlags2, kWrittenEntryWord);
        EXPECT_EQ(note.noteFlags & (kNoteWritten | kNoteOrnamentPart), kNoteWritten | kNoteOrnamentPart);
        // The first note alone opens the range; marking the others too would make eight ranges of
        // one trill.
        EXPECT_EQ((note.noteFlags & kNoteRangeStart) != 0, n == 0);
    }
    // The main note trades one flag for the other: it no longer gets performance data of its own,
    // as the written notes now stand for it.
    EXPECT_EQ(NoteAt(main).noteFlags & (kNoteWritten | kNoteRealised), kNoteRealised);
    const int32_t next = main + 9;
    EXPECT_EQ(NoteAt(next).entryNumber, 2);
    EXPECT_EQ(NoteAt(next).frameIndex, 9) << "the entries behind the trill moved up";
    const StaffMeasureCell& cell = Model().Cell(Model().CellIndex(1, 1));
    // The layer's last index has to move along by the eight notes, or a walk over the layer would
    // stop inside the trill and miss entry 2.
    EXPECT_EQ(cell.layers[0].last, next);
}

TEST_F(Ornaments, MordentNeighboursFollowTheKeySignatureAndTheAccidentalMarks)
{
    struct Case {
        int16_t step;  // in D major: 1 E, 2 F sharp
        int16_t mark;  // articulation code, 0 none
        int16_t key;   // the lower note's MIDI key
    };
    // Below E lies D, 62, and code 233 leaves it there. Below F sharp lies E, 64, which code 105
    // lowers to E flat, 63.
    const Case cases[] = {{1, 0, 62}, {1, 233, 62}, {2, 0, 64}, {2, 105, 63}};
    for (const Case& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {c.step}), fake_sx_host::Entry(2, 1024, 1024, {c.step})};
        Load(kViolin, kTwoSharps);
        Code(Find(1), 77);
        if (c.mark != 0) {
            Code(Find(1), c.mark);
        }
        RealizeOrnaments();
        const std::vector<stvabi::EXENTRY> written = WrittenEntries();
        ASSERT_EQ(written.size(), 3u);
        // The written step stays the plain neighbour even where the mark changes the pitch; the
        // half tone shows in the model note's key.
        EXPECT_EQ(written[1].notes[0].tcd, c.step - 1);
        // Behind the main note come O, N, O, so + 2 is the lower neighbour and + 1 repeats the
        // main pitch.
        EXPECT_EQ(NoteAt(Find(1) + 2).key, c.key) << "step " << c.step << " mark " << c.mark;
        EXPECT_EQ(NoteAt(Find(1) + 1).key, NoteAt(Find(1)).key);
    }
}

TEST_F(Ornaments, ATurnTextSharpAboveIsHeldToAWholeTone)
{
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0}), fake_sx_host::Entry(2, 1024, 1024, {0})};
    Load(kViolin, 0, 120);
    // The turn comes from a text here, so it is set as flags on the note and no articulation code
    // is involved.
    NoteAt(Find(1)).articulationFlags |= kArticulationTurnText | 0x20;
    OrnamentPlan plan = ClassifyOrnament(Find(1), RunOrnamentSettings());
    ASSERT_NE(plan.mode & kOrnamentTurn, 0u);
    const OrnamentPitches pitches = OrnamentNeighbours(Find(1), plan);
    EXPECT_EQ(pitches.upper.step, 1);
    EXPECT_EQ(pitches.upper.alteration, 0) << "D sharp would be more than a whole tone above C";
    // A sharp mark on a turn is not held back: D sharp.
    NoteAt(Find(1)).articulationFlags = 0;
    Code(Find(1), 84);
    Code(Find(1), 73);
    plan = ClassifyOrnament(Find(1), RunOrnamentSettings());
    EXPECT_EQ(OrnamentNeighbours(Find(1), plan).upper.alteration, 1);
}

TEST_F(Ornaments, ASecondRunWritesTheSameEntriesInsteadOfAddingMore)
{
    // Filled once, outside the loop, on purpose: the second run loads a frame that already holds
    // the eight written entries and the muted main note. The totals must then stay at 8 written
    // and 10 in all, where a pass that simply added would reach 16 and 18.
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {0}), fake_sx_host::Entry(2, 2048, 2048, {3})};
    for (int run = 0; run < 2; ++run) {
        Load();
        Code(Find(1), 217);
        RealizeOrnaments();
        EXPECT_EQ(WrittenEntries().size(), 8u) << "run " << run;
        EXPECT_EQ(FrameAt(1).entries.size(), 10u) << "run " << run;
    }
}

TEST_F(Ornaments, InAChordOnlyTheOrnamentNoteIsMutedAndReplaced)
{
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {-3, 0}), fake_sx_host::Entry(2, 2048, 2048, {3})};
    Load();
    const int32_t low = Find(1, 1);
    const int32_t top = Find(1, 2);
    Code(top, 217);
    RealizeOrnaments();
    const stvabi::EXENTRY& main = FrameAt(1).entries[0];
    // With notes at steps -3 and 0 and the trill on the upper one, muting works note by note: the
    // lower note is left as it is and goes on sounding under the trill.
    EXPECT_EQ(main.notes[0].flag & kMutedNoteFlags, 0u);
    EXPECT_EQ(main.notes[1].flag & kMutedNoteFlags, kMutedNoteFlags);
    EXPECT_NE(NoteAt(low).noteFlags & kNoteWritten, 0u) << "the other note still sounds";
    EXPECT_EQ(NoteAt(top).noteFlags & kNoteWritten, 0u);
    const std::vector<stvabi::EXENTRY> written = WrittenEntries();
    ASSERT_EQ(written.size(), 8u);
    // The replacement carries the trilled note alone. A second note in it would strike the lower
    // pitch again with every trill note.
    EXPECT_EQ(written[0].numNotes, 1);
    EXPECT_EQ(written[0].notes[0].tcd, 0);
}

TEST_F(Ornaments, AChordTrillLoadedWithTheEntryIsPlayedByItsTopNote)
{
    // The document's articulation is loaded onto the entry's first note.
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {-3, 0}), fake_sx_host::Entry(2, 2048, 2048, {3})};
    Load();
    // Note 1 is the lower one, at step -3. The pass has to move the ornament to the top note by
    // itself, and the written steps 0 and 1 show that it did.
    Code(Find(1, 1), 217);
    RealizeOrnaments();
    const stvabi::EXENTRY& main = FrameAt(1).entries[0];
    EXPECT_EQ(main.notes[0].flag & kMutedNoteFlags, 0u);
    EXPECT_EQ(main.notes[1].flag & kMutedNoteFlags, kMutedNoteFlags);
    const std::vector<stvabi::EXENTRY> written = WrittenEntries();
    ASSERT_EQ(written.size(), 8u);
    EXPECT_EQ(written[0].notes[0].tcd, 0);
    EXPECT_EQ(written[1].notes[0].tcd, 1);
}

TEST_F(Ornaments, RepeatedStrokesRepeatTheWholeChord)
{
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0, 2}), fake_sx_host::Entry(2, 1024, 1024, {3})};
    // At T = 200 code 64 is measured: four strokes of 256 in the quarter.
    Load(kViolin, 0, 200);
    // The code sits on the second chord note and still concerns the whole chord, unlike a trill,
    // which takes its one note out of it.
    Code(Find(1, 2), 64);
    const int32_t before = Model().notes.count;
    RealizeOrnaments();
    const std::vector<stvabi::EXENTRY> written = WrittenEntries();
    ASSERT_EQ(written.size(), 4u);
    for (size_t n = 0; n < written.size(); ++n) {
        EXPECT_EQ(written[n].numNotes, 2);
        EXPECT_EQ(written[n].actdur, 256);
        EXPECT_EQ(written[n].elldur, int32_t(n) * 256);
    }
    const stvabi::EXENTRY& main = FrameAt(1).entries[0];
    EXPECT_EQ(main.notes[0].flag & kMutedNoteFlags, kMutedNoteFlags);
    EXPECT_EQ(main.notes[1].flag & kMutedNoteFlags, kMutedNoteFlags);
    EXPECT_EQ(Model().notes.count, before + 8) << "four strokes of two notes";
    // The chord itself fills two places in the model, so the first stroke starts at + 2. The note
    // at + 3 is its second member, with chord index 1.
    EXPECT_EQ(NoteAt(Find(1) + 2).chordSize, 2);
    EXPECT_EQ(NoteAt(Find(1) + 3).chordIndex, 1);
}

TEST_F(Ornaments, AGraceNoteOnTheBeatTakesTheBeatFromItsMainNote)
{
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 256, {1}, kEntryGrace), fake_sx_host::Entry(2, 0, 1024, {0}),
                          fake_sx_host::Entry(3, 1024, 1024, {0})};
    Load();
    RealizeOrnaments();
    const std::vector<stvabi::EXENTRY> written = WrittenEntries();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].notes[0].tcd, 1);
    EXPECT_EQ(written[0].elldur, 0);
    EXPECT_EQ(written[0].actdur, 256);
    EXPECT_EQ(written[1].notes[0].tcd, 0);
    EXPECT_EQ(written[1].elldur, 256);
    // The main note starts 256 late and gives up the same amount of length, so it still ends at
    // 1024, where the next entry begins.
    EXPECT_EQ(written[1].actdur, 1024 - 256);
    const std::vector<stvabi::EXENTRY>& frame = FrameAt(1).entries;
    EXPECT_EQ(frame[0].notes[0].flag & kMutedNoteFlags, kMutedNoteFlags);
    EXPECT_EQ(frame[1].notes[0].flag & kMutedNoteFlags, kMutedNoteFlags) << "the main note does not sound twice";
}

TEST_F(Ornaments, AFailedInsertionLeavesTheNoteSoundingAndTheWrittenNotesWithoutData)
{
    // Two ways to fail are tried in turn: the host refuses the new entries, or it takes them and
    // then cannot save the frame. Both have to leave the document as it was.
    for (bool insertFails : {true, false}) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {0}), fake_sx_host::Entry(2, 2048, 2048, {3})};
        Load();
        host->entryInsertsFail = insertFails;
        host->frameSavesFail = !insertFails;
        Code(Find(1), 217);
        const int32_t before = Model().notes.count;
        RealizeOrnaments();
        // The eight notes are in the model even so. They lack kNoteWritten, which keeps them out
        // of the performance data, and the main note keeps that flag and its sound.
        ASSERT_EQ(Model().notes.count, before + 8);
        EXPECT_EQ(WrittenEntries().size(), 0u);
        EXPECT_EQ(FrameAt(1).entries[0].notes[0].flag & kMutedNoteFlags, 0u);
        EXPECT_NE(NoteAt(Find(1)).noteFlags & kNoteWritten, 0u) << "the written main note still plays";
        for (int32_t i = Find(1) + 1; i <= Find(1) + 8; ++i) {
            EXPECT_EQ(NoteAt(i).noteFlags & (kNoteWritten | kNoteOrnamentPart), kNoteOrnamentPart)
                << "no performance data under another entry's number";
        }
        // Switched back before the next round, so that its Load works on a host that does not
        // fail.
        host->entryInsertsFail = false;
        host->frameSavesFail = false;
    }
}

TEST_F(Ornaments, MeasuredStrokesLongerThanTheirNoteAreSkipped)
{
    CurrentStyle().SetOptions(kOptionOrnaments | kOptionExactDiddles);
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 128, {0, 2}), fake_sx_host::Entry(2, 128, 1024, {3})};
    Load(kMarimba);
    // Code 33 gave strokes of 512 in the tremolo test. This note lasts 128, so not even one stroke
    // fits, and the plan stays empty instead of being squeezed as a trill would be.
    Code(Find(1, 2), 33);
    const OrnamentPlan plan = ClassifyOrnament(Find(1, 2), RunOrnamentSettings());
    EXPECT_EQ(plan.mode, 0u);
    RealizeOrnaments();
    EXPECT_EQ(WrittenEntries().size(), 0u);
}

// Index 5 of "OPOPO" lies past its end and goes back to the last two letters: P for 5, O for 6,
// and so on in turn. The alternation thus continues without a break after either pattern.
TEST_F(Ornaments, PatternLettersBeyondThePatternRepeatItsLastTwo)
{
    std::string letters;
    for (int32_t n = 0; n < 9; ++n)
        letters += PatternLetter("OPOPO", n);
    EXPECT_EQ(letters, "OPOPOPOPO");
    letters.clear();
    for (int32_t n = 0; n < 8; ++n)
        letters += PatternLetter("POPOPO", n);
    EXPECT_EQ(letters, "POPOPOPO");
}

TEST_F(Ornaments, AHumanisedTrillStartsSlowerAndStillFillsItsNote)
{
    RunSet().settings.optionBits = kPrefHumaniseRolls;
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 4096, {0}), fake_sx_host::Entry(2, 0, 4096, {3})};
    FrameAt(1).entries.pop_back();
    FrameAt(2).entries = {fake_sx_host::Entry(2, 0, 4096, {3})};
    Load();
    Code(Find(1), 217);
    // Set after Load, so the draws during the pass are all 0 and the unevenness checked below
    // comes out the same on each run.
    SetRandomSource([] { return 0; });
    RealizeOrnaments();
    const std::vector<stvabi::EXENTRY> written = WrittenEntries();
    ASSERT_GE(written.size(), 10u);
    // The opening is slower than the middle, and within the first pairs the main note is longer
    // than the upper one. Evenly played, all of them would last 256.
    EXPECT_GT(written[0].actdur, written[4].actdur);
    EXPECT_GT(written[0].actdur, written[1].actdur);
    EXPECT_GT(written[2].actdur, written[3].actdur);
    int32_t total = 0;
    for (const stvabi::EXENTRY& e : written)
        total += e.actdur;
    // However the lengths are shaped, they must add up to the whole note of 4096, with no gap
    // before the next measure and no overlap into it.
    EXPECT_EQ(total, 4096);
}

TEST_F(Ornaments, AHumanisedDrumRollLoosensEveryStrokeButTheFirst)
{
    RunSet().settings.optionBits = kPrefHumaniseRolls;
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {0}), fake_sx_host::Entry(2, 2048, 2048, {0})};
    Load(kSnare);
    const int32_t main = Find(1);
    // No articulation code is set; on a snare the trill line by itself calls for a roll, played as
    // strokes on one pitch.
    NoteAt(main).noteFlags |= kNoteTrillLine;
    RealizeOrnaments();
    // Rolls at the tremolo speed: 170 VDU a stroke at T = 240.
    const std::vector<stvabi::EXENTRY> written = WrittenEntries();
    ASSERT_EQ(written.size(), size_t(2048 / 170));
    // The first stroke keeps its place and loudness so that the roll still starts on the beat. The
    // others may come up to 30 VDU late but never early.
    EXPECT_EQ(NoteAt(main + 1).startOffset, 0);
    EXPECT_EQ(NoteAt(main + 1).velocity, 0);
    bool someVelocityMoved = false;
    for (size_t n = 1; n < written.size(); ++n) {
        const ModelNote& stroke = NoteAt(main + 1 + int32_t(n));
        EXPECT_GE(stroke.startOffset, 0);
        EXPECT_LE(stroke.startOffset, 30);
        someVelocityMoved = someVelocityMoved || stroke.velocity != 0;
    }
    EXPECT_TRUE(someVelocityMoved);
}

TEST_F(Ornaments, ASampleonTimpaniRollAltersItsSamplesAndSendsItsRollControllers)
{
    RunSet().settings.optionBits = kPrefHumaniseRolls | 0x80;
    // The roll starts at 1024 and not at 0, which leaves room for the controllers sent 32 VDU
    // ahead of it.
    FrameAt(1).entries = {fake_sx_host::Entry(1, 1024, 2048, {0}), fake_sx_host::Entry(2, 3072, 1024, {0})};
    Load(kTimpani, 0, 240, "sampleon timpani");
    const int32_t main = Find(1);
    NoteAt(main).noteFlags |= kNoteTrillLine;
    RealizeOrnaments();
    ASSERT_GE(WrittenEntries().size(), 4u);
    // The second stroke is sent 24 half tones higher and the third is back at its own key, so
    // neighbouring strokes use different keys.
    EXPECT_EQ(NoteAt(main + 2).keyOffset, 24);
    EXPECT_EQ(NoteAt(main + 3).keyOffset, 0);
    std::vector<std::vector<int32_t>> events;
    for (int32_t e = 0; e < Model().controllers.count; ++e) {
        const ControllerEvent& c = Model().controllers.items[size_t(e)];
        if (c.kind == 18 || c.kind == 19) {
            events.push_back({c.position, c.kind, c.value});
        }
    }
    // One pair of controllers goes out at 992, 32 VDU before the roll, and a second pair at 3008,
    // 64 before its end at 3072. The comparison follows the order in which the events are stored,
    // so adding them in another order would fail it.
    const std::vector<std::vector<int32_t>> want = {
        {1024 - 32, 18, 105}, {1024 - 32, 19, 20}, {3072 - 64, 18, 10}, {3072 - 64, 19, 10}};
    EXPECT_EQ(events, want);
}

// A timpani roll the technique table has a sampled roll for is played by
// that technique: the note asks for it and keeps sounding, and nothing is
// written out; without the row the roll is written as strokes.
TEST_F(Ornaments, ATimpaniRollWithASampledRollAsksForItInsteadOfWritingStrokes)
{
    for (const bool sampled : {true, false}) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 1024, 2048, {0}), fake_sx_host::Entry(2, 3072, 1024, {0})};
        Load(kTimpani, 0, 240);
        // The run's set: this one row, or none.
        RunSet() = PrefSet();
        if (sampled) {
            InstrumentTechnique roll;
            roll.instrumentClass = 18;  // timpani
            roll.technique = 2;         // roll
            roll.action3Kind = 1;
            roll.filterKind = kFilterNone;
            roll.useFlags = 1;
            AppendTechnique(RunSet(), roll);
            // Runs once after the last row has been appended, as in the other tests that build a
            // table.
            NormalizeTechniqueFilters(RunSet());
        }
        const int32_t main = Find(1);
        NoteAt(main).noteFlags |= kNoteTrillLine;
        RealizeOrnaments();
        EXPECT_EQ(WrittenEntries().empty(), sampled);
        EXPECT_EQ(HasCode3843(main), sampled);
    }
}

// A trill on a single note, under a trill line, is played by the sampled
// half- or whole-tone trill the table has for the staff, by the distance
// of its upper note; with no row for that distance it is written out.
TEST_F(Ornaments, ATrillWithASampledTrillOfItsIntervalAsksForIt)
{
    struct Case {
        int16_t step;       // in C major
        int16_t technique;  // of the sustaining class: 4 half-tone, 5 whole-tone trill
        int16_t request;    // 0: written out
    };
    // From E, step 2, up to F is a half tone, and from C up to D a whole tone. The last two cases
    // give the staff the trill of the wrong size, which must not be taken as a substitute.
    const Case cases[] = {{2, 4, kRequestSampledHalfToneTrill},
                          {0, 5, kRequestSampledWholeToneTrill},
                          {0, 4, 0},
                          {2, 5, 0}};
    for (const Case& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 4096, {c.step})};
        Load(kViolin, 0, 240);
        RunSet() = PrefSet();
        InstrumentTechnique trill;
        trill.instrumentClass = 3;  // sustaining
        trill.technique = c.technique;
        trill.action3Kind = 1;
        trill.filterKind = kFilterNone;
        trill.useFlags = 1;
        AppendTechnique(RunSet(), trill);
        NormalizeTechniqueFilters(RunSet());
        const int32_t main = Find(1);
        NoteAt(main).noteFlags |= kNoteTrillLine;
        RealizeOrnaments();
        const ModelNote& note = NoteAt(main);
        const bool asked = std::find(std::begin(note.articulationCodes), std::end(note.articulationCodes),
                                     c.request) != std::end(note.articulationCodes);
        // A request of 0 means there is no code to look for, so this line holds by itself then and
        // the next one shows the outcome.
        EXPECT_EQ(c.request != 0 && asked, c.request != 0) << c.step << "/" << c.technique;
        EXPECT_EQ(WrittenEntries().empty(), c.request != 0) << c.step << "/" << c.technique;
    }
}

// The run's set holds one row per technique number of the class.
void GiveTechniques(int16_t instrumentClass, std::initializer_list<int16_t> techniques)
{
    // Replaces the whole set, including the speeds that SetUp put into it. Call it after Load,
    // which derives the working settings, and before RealizeOrnaments, which needs the table.
    RunSet() = PrefSet();
    for (const int16_t technique : techniques) {
        InstrumentTechnique row;
        row.instrumentClass = instrumentClass;
        row.technique = technique;
        row.action3Kind = 1;
        row.filterKind = kFilterNone;
        row.useFlags = 1;
        AppendTechnique(RunSet(), row);
    }
    NormalizeTechniqueFilters(RunSet());
}

// Unmeasured tremolo strokes on a staff whose library has a tremolo of its
// own are left to it: the chord keeps sounding and asks for the technique.
// A string library that also triggers its tremolo gets the strokes written
// at 6/7 of the tremolo speed, each ending a sixth of its length early.
TEST_F(Ornaments, UnmeasuredStrokesFollowTheStaffsTremoloTechniques)
{
    constexpr uint32_t kFlute = 0x702;
    constexpr int16_t kStringClass = 4;     // techniques 11 tremolo, 26 triggered tremolo
    constexpr int16_t kWoodwindClass = 9;   // technique 4 flutter tongue
    struct Case {
        uint32_t instrument;
        int16_t instrumentClass;
        // The arrays behind these lists live as long as `cases`, because they are initialised by
        // braces in its declaration. A Case copied to a place that outlives it would point at
        // nothing.
        std::initializer_list<int16_t> techniques;
        bool played;         // by the technique, nothing written
        int32_t strokes;     // written otherwise
        int16_t endOffset;   // of every written stroke
    };
    // Tremolo speed 12.00 a second at T = 240: strokes of 170 VDU, six in
    // a quarter; at 6/7 of it 199 VDU, five of 204 each.
    const Case cases[] = {
        {kViolin, kStringClass, {11}, true, 0, 0},
        {kViolin, kStringClass, {11, 26}, false, 5, -34},
        {kViolin, kStringClass, {26}, false, 6, 0},
        {kViolin, kStringClass, {}, false, 6, 0},
        {kFlute, kWoodwindClass, {4}, true, 0, 0},
        {kFlute, kWoodwindClass, {}, false, 6, 0},
    };
    for (const Case& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0, 2}), fake_sx_host::Entry(2, 1024, 1024, {3})};
        Load(c.instrument, 0, 240);
        // The row needs the class that belongs to the staff's instrument, hence the pairing of
        // instrument and class in the table above.
        GiveTechniques(c.instrumentClass, c.techniques);
        const int32_t head = Find(1);
        Code(head, 190);
        RealizeOrnaments();
        const std::vector<stvabi::EXENTRY> written = WrittenEntries();
        const std::string name = std::to_string(c.instrument) + "/" + std::to_string(c.techniques.size());
        if (c.played) {
            EXPECT_TRUE(written.empty()) << name;
            // Code 190 went on the first note alone, but the request has to be on both chord
            // notes, or one of them would be played without the tremolo.
            for (int32_t j = head; j < head + 2; ++j) {
                EXPECT_EQ(NoteAt(j).noteFlags & kNoteTechniqueTremolo, kNoteTechniqueTremolo) << name;
            }
            EXPECT_EQ(FrameAt(1).entries[0].notes[0].flag & kMutedNoteFlags, 0u) << name << ": still sounding";
            continue;
        }
        ASSERT_EQ(int32_t(written.size()), c.strokes) << name;
        EXPECT_EQ(written[0].actdur, 1024 / c.strokes) << name;
        // Each stroke is a chord of two, so there are twice as many model notes as strokes,
        // beginning behind the two of the chord. A sixth of 204 is 34, taken off the end of each.
        for (int32_t n = 0; n < 2 * c.strokes; ++n) {
            EXPECT_EQ(NoteAt(head + 2 + n).endOffset, c.endOffset) << name << " note " << n;
        }
        EXPECT_EQ(NoteAt(head).noteFlags & 0x8000000u, 0u) << name;
    }
}

TEST_F(Ornaments, AJazzTurnEndsItsNoteWithShortNotesTowardsTheNextOne)
{
    struct Case {
        int16_t nextStep;
        std::string letters;
    };
    // A step up or down gets a longer figure than a leap of two, and at a distance of four nothing
    // is written, so the loop below has nothing to check.
    const Case cases[] = {{1, "OPONO"}, {-1, "OPO"}, {2, "OP"}, {-2, "OP"}, {4, ""}};
    for (const Case& c : cases) {
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0}), fake_sx_host::Entry(2, 1024, 1024, {c.nextStep})};
        Load();
        NoteAt(Find(1)).articulationFlags |= kArticulationJazzTurn;
        RealizeOrnaments();
        const std::vector<stvabi::EXENTRY> written = WrittenEntries();
        ASSERT_EQ(written.size(), c.letters.size()) << "next step " << c.nextStep;
        const int32_t n = int32_t(written.size());
        for (int32_t k = 0; k < n; ++k) {
            const char letter = written[size_t(k)].notes[0].tcd == 0 ? 'O' : written[size_t(k)].notes[0].tcd == 1 ? 'P' : 'N';
            EXPECT_EQ(letter, c.letters[size_t(k)]) << "next step " << c.nextStep << " note " << k;
            // The short notes take 100 each from the end and the first keeps the rest: with five
            // letters 1024 - 400 = 624, with two 924.
            EXPECT_EQ(written[size_t(k)].actdur, k == 0 ? 1024 - 100 * (n - 1) : 100);
        }
    }
}

// The pitch-bend events of the model in their order.
std::vector<ControllerEvent> PitchBends()
{
    std::vector<ControllerEvent> bends;
    for (int32_t k = 0; k < Model().controllers.count; ++k) {
        // Goes through controllerOrder instead of the storage order, as a glide's events need not
        // be stored in the order they sound; front() and back() in the jazz test depend on it.
        const ControllerEvent& e = Model().controllers.items[size_t(Model().controllerOrder[size_t(k)])];
        if (e.kind == kControllerPitchBend)
            bends.push_back(e);
    }
    return bends;
}

bool Silenced(const stvabi::EXENTRY& entry)
{
    // Both bits are required, one in each flag word; an entry with just one of them does not count
    // as silenced.
    return (entry.xef & 0x400) != 0 && (entry.ef & 0x02000000) != 0;
}

constexpr uint32_t kGuitar = 0x201E;
constexpr uint32_t kTrumpet = 0xB15;
constexpr int16_t kPrefShakesByPitchBend = 0x0020;

// Stands in for the technique lookup and says yes whatever the staff and technique, so a case can
// have sampled falls without a table.
bool EveryStaffHasTheTechnique(int16_t, int16_t)
{
    return true;
}

// Jazz effects belong to the glissando option alone (with the ornaments on,
// a grace note before its main note would be played on the beat).
struct JazzCase {
    const char* what;
    uint32_t instrument;
    uint32_t firstFlags;  // articulation flags of the first note
    uint32_t secondFlags;
    bool firstGrace;
    bool doitTechnique;
    // The value 1 cannot be mistaken for an expected bend, as none of the cases starts on it. With
    // it, lastBend is not looked at.
    int32_t firstBend;  // value of the first pitch bend; 1: none at all
    int32_t lastBend;
    bool firstSilenced;
    bool secondSilenced;
    bool thirdSilenced;
};

class JazzEffects : public Ornaments, public ::testing::WithParamInterface<JazzCase> {};

// The glide is played by one note with a moving bend while its partner is silenced. Towards D it
// is D that sounds, bent from -8190 up to 0, and C is silent; through D it is C that sounds on,
// bent up to 8190, and both D entries are silent.
TEST_P(JazzEffects, BecomePitchBendsOfTheNoteOrGlidesToTheNext)
{
    const JazzCase& c = GetParam();
    RunSet().settings.pitchBendRange = 2;
    CurrentStyle().SetOptions(kOptionGlissandi);
    NoteShapingServices techniques;
    if (c.doitTechnique) {
        techniques.hasTechnique = EveryStaffHasTheTechnique;
    }
    SetNoteShapingServices(techniques);
    // A rest, then C, D (two half tones up) and D again.
    FrameAt(1).entries = {fake_sx_host::Entry(4, 0, 1024, {}),
                          fake_sx_host::Entry(1, 1024, c.firstGrace ? 256 : 1024, {0}, c.firstGrace ? kEntryGrace : 0),
                          fake_sx_host::Entry(2, c.firstGrace ? 1024 : 2048, 1024, {1}),
                          fake_sx_host::Entry(3, 3072, 1024, {1})};
    Load(c.instrument);
    NoteAt(Find(1)).articulationFlags = c.firstFlags;
    NoteAt(Find(2)).articulationFlags = c.secondFlags;
    RealizeOrnaments();
    // Undone before the first check, because TearDown does not do it and a failed ASSERT would
    // leave the test with the stub still in use.
    SetNoteShapingServices(NoteShapingServices());
    const std::vector<ControllerEvent> bends = PitchBends();
    if (c.firstBend == 1) {
        EXPECT_TRUE(bends.empty()) << c.what;
    } else {
        ASSERT_FALSE(bends.empty()) << c.what;
        EXPECT_EQ(bends.front().value, c.firstBend) << c.what;
        EXPECT_EQ(bends.back().value, c.lastBend) << c.what;
    }
    const std::vector<stvabi::EXENTRY>& frame = FrameAt(1).entries;
    ASSERT_EQ(frame.size(), 4u) << c.what << ": no notes written";
    EXPECT_EQ(Silenced(frame[1]), c.firstSilenced) << c.what;
    EXPECT_EQ(Silenced(frame[2]), c.secondSilenced) << c.what;
    EXPECT_EQ(Silenced(frame[3]), c.thirdSilenced) << c.what;
}

// With a range of two half tones one half tone is 4095 units; the glide
// from C to D starts a whole bend below D.
INSTANTIATE_TEST_SUITE_P(
    ByCase, JazzEffects,
    ::testing::Values(
        // The fall's ramp ends at the full depth and the bend is reset.
        JazzCase{"fall", kViolin, kArticulationFall, 0, false, false, 0, 0, false, false, false},
        JazzCase{"scoop", kViolin, kArticulationScoop, 0, false, false, -32768, 0, false, false, false},
        JazzCase{"fall on a trumpet with sampled falls", kTrumpet, kArticulationFall, 0, false, true, 1, 0, false, false,
                 false},
        JazzCase{"glide to the next note", kViolin, kArticulationBendStart, kArticulationBendEnd, false, false, -8190,
                 0, true, false, false},
        JazzCase{"glide through the next note", kViolin, kArticulationBendStart, kArticulationBendStart, false, false,
                 0, 2 * 4095, false, true, true},
        JazzCase{"grace note bending into its main note", kViolin, kArticulationBendStart, 0, true, false, -2 * 4095,
                 0, true, false, false},
        JazzCase{"a bend's end alone", kViolin, kArticulationBendEnd, 0, false, false, 1, 0, false, false, false}));

TEST_F(Ornaments, JazzEffectsNeedTheGlissandoOption)
{
    RunSet().settings.pitchBendRange = 2;
    // The fixture's style has the ornaments on but not the glissandi, so the fall must leave no
    // trace: no bend, and no shorter end of the note.
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0}), fake_sx_host::Entry(2, 1024, 1024, {1})};
    Load();
    NoteAt(Find(1)).articulationFlags = kArticulationFall;
    RealizeOrnaments();
    EXPECT_TRUE(PitchBends().empty());
    EXPECT_EQ(NoteAt(Find(1)).endOffset, 0);
}

TEST_F(Ornaments, GuitarsAndBendingWindsShakeByPitchBendInsteadOfNotes)
{
    struct Case {
        const char* what;
        uint32_t instrument;
        int16_t bendRange;
        bool bends;
    };
    // A guitar bends even with a range of two half tones, while the trumpet needs three. The
    // violin keeps to written notes although its range of 12 would be ample.
    const Case cases[] = {
        {"guitar", kGuitar, 2, true},
        {"trumpet bending over three half tones", kTrumpet, 3, true},
        {"trumpet with a narrow range", kTrumpet, 2, false},
        {"violin", kViolin, 12, false},
    };
    for (const Case& c : cases) {
        RunSet().settings.pitchBendRange = c.bendRange;
        RunSet().settings.optionBits = kPrefShakesByPitchBend;
        FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 2048, {0}), fake_sx_host::Entry(2, 2048, 2048, {1})};
        Load(c.instrument);
        NoteAt(Find(1)).noteFlags |= kNoteShake;
        RealizeOrnaments();
        // Exactly one of the two ways is used: where there are bends no notes are written, and the
        // other way round.
        EXPECT_EQ(!PitchBends().empty(), c.bends) << c.what;
        EXPECT_EQ(WrittenEntries().empty(), c.bends) << c.what << ": shaken by notes otherwise";
    }
}

TEST_F(Ornaments, EveryWrittenNoteOfANoteWithADetailCarriesItsIdAndTheDetail)
{
    FrameAt(1).entries = {fake_sx_host::Entry(1, 0, 1024, {0}), fake_sx_host::Entry(2, 1024, 1024, {0})};
    Load();
    const int32_t main = Find(1);
    // Code 109 writes the three notes O, P, O, a small and fixed number to look through.
    Code(main, 109);
    NoteAt(main).detailValue = 7;
    RealizeOrnaments();
    ASSERT_EQ(WrittenEntries().size(), 3u);
    for (int32_t n = 1; n <= 3; ++n) {
        const ModelNote& note = NoteAt(main + n);
        // Checked first and with ASSERT, since the detail is looked up by entry number and 0 would
        // not name a written entry.
        ASSERT_NE(note.entryNumber, 0);
        EXPECT_EQ(EntryDetailWord(note.entryNumber, 0), note.noteId) << "note " << n;
    }
}

}  // namespace test_ornaments
