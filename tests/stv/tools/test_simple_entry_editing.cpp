// Entering notes and rests at the caret: overwriting, splitting across
// barlines with ties, gaps, grace notes, repitching, and the simple tuplet.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "simple_entry_document.h"
#include "stv/entrytools/sc_simple_tuplet_dialog.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/transposed_display.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/records/enote.h"
#include "velmar/records/legaldur.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/tuplet_def.h"

namespace {

using EnteringAtTheCaret = SimpleEntryDocument;
using Seen = SimpleEntryDocument::Seen;

constexpr uint32_t kTieForward = 0x40000000u;
constexpr uint32_t kTieBack = 0x20000000u;

TEST_F(EnteringAtTheCaret, AQuarterEntersAtTheCaretAndTheCaretMovesOn)
{
    Choose(33105);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].duration, 1024);
    EXPECT_TRUE(seen[0].note);
    EXPECT_EQ(GetSimpleEntryCaret().position, 1024);
    EXPECT_NE(GetNoteSelection().entryNumber, 0);
    // One undo step holding the caret-state record after the edit.
    SimpleCaretStateRecord after;
    EXPECT_TRUE(after.Load(1));
    EXPECT_EQ(after.caretPosition, 1024);
}

// On a staff shown transposed the caret names the written pitch: the note
// is stored at sounding pitch, two steps above what a staff written two
// steps down shows; at concert pitch it is stored as it stands.
TEST_F(EnteringAtTheCaret, OnAStaffShownTransposedTheWrittenPitchIsStoredAtSoundingPitch)
{
    StaffRecord record;
    ASSERT_TRUE(record.Load(kStaff));
    record.transposition = int16_t(0x3E << 6);  // diatonic, two steps down
    ASSERT_TRUE(record.Save(kStaff));
    const bool kept = TransposedDisplay;
    for (const bool shown : {true, false}) {
        TransposedDisplay = shown;
        StoreScoreLayer(kStaff, 1, {});
        Choose(33105);
        PutCaret(1, 0);
        int16_t written = 0;
        GetSimpleEntryCaret().GetCaretPitch(&written, nullptr, nullptr, nullptr);
        ASSERT_TRUE(EnterAtCaret(false, false));
        const std::vector<Seen> seen = Entries(1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].displacement, shown ? written + 2 : written) << shown;
    }
    TransposedDisplay = kept;
}

// On a percussion staff the caret steps through the map's note types, a
// level's types first and then the next level, and the note entered keeps
// the caret's type.
TEST_F(EnteringAtTheCaret, OnAPercussionStaffTheCaretStepsThroughNoteTypesAndTheNoteKeepsItsType)
{
    StaffRecord record;
    ASSERT_TRUE(record.Load(kStaff));
    record.flagsA |= 0x2000;
    ASSERT_TRUE(record.Save(kStaff));
    // The staff's map is the loaded one; its types are put in by hand.
    PreparePercussionMapForStaff(kStaff, 1, 0);
    LoadedPercussionNotes.SetCount(0);
    for (const auto& [type, level] : {std::pair<uint16_t, int16_t>{11, 8}, {21, 6}, {22, 6}}) {
        PercussionNoteInfo info;
        info.percNoteType = type;
        info.hLev = level;
        LoadedPercussionNotes.Add(info);
    }
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 0);
    caret.verticalStep = 4;  // the level of the types 21 and 22
    caret.caretNoteType = 0;
    EXPECT_TRUE(caret.StepPitch(0));
    EXPECT_EQ(caret.caretNoteType, 21);
    EXPECT_TRUE(caret.StepPitch(1));
    EXPECT_EQ(caret.caretNoteType, 22);
    EXPECT_EQ(caret.verticalStep, 4);
    EXPECT_TRUE(caret.StepPitch(1));
    EXPECT_EQ(caret.caretNoteType, 11);
    EXPECT_EQ(caret.verticalStep, 2);

    Choose(33105);
    ASSERT_TRUE(EnterAtCaret(false, false));
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    ASSERT_EQ(frame.GetEntryCount(), 1);
    const TENTRY& e = *frame.GetEntry(0);
    ASSERT_GT(e.noteCount, 0);
    const PercNoteCode code(e.entryNumber, uint16_t(GetNoteId(e.notes[0])));
    EXPECT_EQ(code.noteType, 11);

    LoadedPercussionNotes.SetCount(0);
    LoadedPercussionMapKey = PercussionMapCacheKey();
    LoadedPercussionStaff = -1;
}

TEST_F(EnteringAtTheCaret, AHalfAtTheLastQuarterIsAQuarterTiedOverIntoAnAppendedMeasure)
{
    StoreScoreLayer(kStaff, 3, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    PutCaret(3, 3072);
    ASSERT_EQ(GetMeasureCount(), 3);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_EQ(GetMeasureCount(), 4);
    const std::vector<Seen> third = Entries(3);
    ASSERT_EQ(third.size(), 4u);
    EXPECT_EQ(third[3].start, 3072);
    EXPECT_EQ(third[3].duration, 1024);
    EXPECT_EQ(third[3].noteWord, kTieForward);
    const std::vector<Seen> fourth = Entries(4);
    ASSERT_EQ(fourth.size(), 1u);
    EXPECT_EQ(fourth[0].duration, 1024);
    EXPECT_EQ(fourth[0].noteWord, kTieBack);
    EXPECT_EQ(fourth[0].displacement, third[3].displacement);
    EXPECT_EQ(GetSimpleEntryCaret().measure, 4);
    EXPECT_EQ(GetSimpleEntryCaret().position, 1024);
}

TEST_F(EnteringAtTheCaret, ANoteEnteredInTheLastMeasureAScoreCanHaveIsSavedAndRedrawn)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    AddMeasures(int16_t(kLastMeasure - GetMeasureCount()));
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);
    trackers.AddTracker(MakeTracker(kLastMeasure));
    Choose(33104);
    PutCaret(kLastMeasure, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
    const std::vector<Seen> last = Entries(kLastMeasure);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].start, 0);
    EXPECT_EQ(last[0].duration, 2048);
    EXPECT_EQ(GetSimpleEntryCaret().measure, kLastMeasure);
    EXPECT_EQ(GetSimpleEntryCaret().position, 2048);
}

TEST_F(EnteringAtTheCaret, TheTupletSubToolCutsTheDurationAtTheBarline)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    GetSimpleEntryState().SelectSubTool(33118, false, false, false, true);
    PutCaret(1, 3072);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_EQ(GetMeasureCount(), 3);
    EXPECT_TRUE(Entries(2).empty());
    const std::vector<Seen> first = Entries(1);
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[3].start, 3072);
    EXPECT_EQ(first[3].duration, 1024);
    EXPECT_EQ(first[3].noteWord & kTieForward, 0u);
}

TEST_F(EnteringAtTheCaret, GraceNotesEnterWhole)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    GetSimpleEntryState().SelectSubTool(33119, false, false, false, true);
    PutCaret(1, 3072);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_TRUE(Entries(2).empty());
    const std::vector<Seen> first = Entries(1);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[3].duration, 2048);
    EXPECT_EQ(first[3].noteWord & kTieForward, 0u);
}

TEST_F(EnteringAtTheCaret, AnEndWithinFiveOfACoveredEntryReplacesTheRunExactly)
{
    StoreScoreLayer(kStaff, 1, {{512, {{0}}}, {512, {{1}}}, {1024, {{2}}}, {2048, {}}});
    Choose(33105);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    EXPECT_EQ(Entries(1), (std::vector<Seen>{{0, 1024, true, 0, Entries(1)[0].displacement},
                                             {1024, 1024, true, 0, 2},
                                             {2048, 2048, false, 0, 0}}));
}

TEST_F(EnteringAtTheCaret, AShorterDurationLeavesTheLastCoveredEntryWithTheRemainder)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {2048, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].duration, 2048);
    EXPECT_EQ(seen[1].start, 2048);
    EXPECT_EQ(seen[1].duration, 1024);
    EXPECT_EQ(seen[2].start, 3072);
}

TEST_F(EnteringAtTheCaret, ARemainderUnderThirtyTwoIsDroppedWithTheCoveredEntries)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024 + 16, {{1}}}, {1024, {{2}}}});
    Choose(33104);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].duration, 2048);
    EXPECT_EQ(seen[1].start, 2048);
}

TEST_F(EnteringAtTheCaret, WithFillToCaretOnAGapIsJoinedByARestAndOffTheCaretIsPulledBack)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    Choose(33105);
    PutCaret(1, 2048);
    ASSERT_TRUE(EnterAtCaret(false, false));
    std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[1].note);
    EXPECT_EQ(seen[1].duration, 1024);
    EXPECT_EQ(seen[2].start, 2048);

    StoreScoreLayer(kStaff, 2, {{1024, {{0}}}});
    SetSimpleFillToCaret(false);
    PutCaret(2, 2048);
    ASSERT_TRUE(EnterAtCaret(false, false));
    seen = Entries(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].start, 1024);
    EXPECT_TRUE(seen[1].note);
}

TEST_F(EnteringAtTheCaret, RepitchChangesTheEntryUnderTheCaretAndMovesToTheNextNoteEntry)
{
    StoreScoreLayer(kStaff, 1, {{2048, {{0}}}, {2048, {}}});
    StoreScoreLayer(kStaff, 2, {{4096, {{3}}}});
    Choose(33101);
    PutCaret(1, 512);
    GetSimpleEntryCaret().verticalStep = 0;  // the top line
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].duration, 2048);
    EXPECT_NE(seen[0].displacement, 0);
    EXPECT_EQ(GetSimpleEntryCaret().measure, 2);
    EXPECT_EQ(GetSimpleEntryCaret().position, 0);
}

TEST_F(EnteringAtTheCaret, WithoutATrackerNothingIsEntered)
{
    trackers.ClearTrackers();
    Choose(33105);
    PutCaret(1, 0);
    EXPECT_FALSE(EnterAtCaret(false, false));
    EXPECT_TRUE(Entries(1).empty());
}

// Notes typed by name at the caret in three-four measures: they fill a
// measure and go on into the next, a measure never holds more than its
// time signature, and its beams start again at every beat.
class TypingInThreeFour : public SimpleEntryDocument {
protected:
    static constexpr int16_t kFirstWaltzMeasure = 4;
    static constexpr int16_t kWaltzMeasures = 4;
    static constexpr int32_t kBeat = 1024;
    static constexpr int32_t kBar = 3 * kBeat;

    void SetUp() override
    {
        SimpleEntryDocument::SetUp();
        MeasSpecData waltz;
        waltz.beats = 3;
        waltz.divBeat = int16_t(kBeat);
        waltz.measpace = int16_t(kMeasureWidth);
        UndoRecordingState = kUndoRecordingOff;
        for (int i = 0; i < kWaltzMeasures; ++i)
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(waltz, false), 0);
        UndoRecordingState = kUndoRecordingOn;
        GetDocumentList().ClearAllUndoHistories();
        RebuildTrackers();
    }

    // A note name typed with the caret free of the selection (C is 0).
    static void Type(int name)
    {
        GetSimpleEntryCaret().followSelection = 0;
        ASSERT_TRUE(SimpleCaretCommand(13011 + name));
    }

    // The places of the measure's entries that start a beam group.
    static std::vector<int32_t> BeamStarts(int16_t measure)
    {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, kStaff, measure, GetCurrentLayer());
        std::vector<int32_t> starts;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            if (frame.GetEntry(i)->flags & kEntryBeamBreak)
                starts.push_back(frame.GetEntry(i)->elapsed);
        return starts;
    }

    static int32_t Filled(int16_t measure)
    {
        int32_t total = 0;
        for (const Seen& seen : Entries(measure))
            total += seen.duration;
        return total;
    }
};

// The walk that found it: a full measure of a quarter and four eighths
// under one beam, Enter with the eighth chosen and then C, D, E and F. The
// measure ends up six eighths long in three beams of two; nothing is
// pushed into the measure after it, where the caret goes on.
TEST_F(TypingInThreeFour, EnterAndFourNamesOverAFullMeasureKeepItFullAndBeamedByTheBeat)
{
    const int16_t m = kFirstWaltzMeasure;
    StoreScoreLayer(kStaff, m, {{1024, {{4}}}, {512, {{1}}}, {512, {{2}}}, {512, {{1}}}, {512, {{3}}}});
    ASSERT_EQ(BeamStarts(m), std::vector<int32_t>{});  // stored as one beam
    Choose(33106);
    PutCaret(m, 0);
    ASSERT_TRUE(SimpleCaretCommand(10057));
    for (int name = 0; name < 4; ++name)
        Type(name);
    const std::vector<Seen> seen = Entries(m);
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].start, int32_t(i) * 512) << i;
        EXPECT_EQ(seen[i].duration, 512) << i;
        EXPECT_TRUE(seen[i].note) << i;
    }
    EXPECT_EQ(BeamStarts(m), (std::vector<int32_t>{0, kBeat, 2 * kBeat}));
    EXPECT_TRUE(Entries(m + 1).empty());
    EXPECT_EQ(GetSimpleEntryCaret().measure, m);
    EXPECT_EQ(GetSimpleEntryCaret().position, 2560);
}

// Typed on from the end of what a measure already holds (a quarter and an
// eighth): the eighths after them fill the measure, the one on the second
// beat's off-beat joins the beam of the eighth before it, and the fourth
// goes into the next measure.
TEST_F(TypingInThreeFour, EighthsTypedAfterWhatAMeasureHoldsFillItAndGoOn)
{
    const int16_t m = kFirstWaltzMeasure;
    StoreScoreLayer(kStaff, m, {{1024, {{0}}}, {512, {{1}}}});
    Choose(33106);
    PutCaret(m, 1536);
    for (int name = 2; name < 6; ++name)
        Type(name);
    const std::vector<Seen> seen = Entries(m);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].duration, 1024);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].start, 1024 + int32_t(i - 1) * 512) << i;
        EXPECT_EQ(seen[i].duration, 512) << i;
    }
    EXPECT_EQ(Filled(m), kBar);
    EXPECT_EQ(BeamStarts(m), (std::vector<int32_t>{0, kBeat, 2 * kBeat}));
    const std::vector<Seen> next = Entries(m + 1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].duration, 512);
    EXPECT_EQ(BeamStarts(m + 1), std::vector<int32_t>{0});
}

// A beam the user joined over a beat by hand stays joined when a note is
// typed into the measure; the beats around it are beamed as usual.
TEST_F(TypingInThreeFour, ABeamJoinedByHandOverABeatStaysJoined)
{
    const int16_t m = kFirstWaltzMeasure;
    StoreScoreLayer(kStaff, m, {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {512, {{3}}}, {512, {{4}}}, {512, {{5}}}});
    {
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, m, 0));
        TENTRY* second = frame.GetEntry(2);  // on the second beat
        second->flags &= ~kEntryBeamBreak;
        second->flags2 |= kEntryFlags2BeamBreakLocked;
        SaveTGF(&frame, kStaff, m, 0, nullptr, 0, false, false, 0);
    }
    Choose(33106);
    PutCaret(m, 0);
    Type(6);
    EXPECT_EQ(Entries(m).size(), 6u);
    EXPECT_EQ(BeamStarts(m), (std::vector<int32_t>{0, 2 * kBeat}));
}

// Each value typed on and on from the start of an empty measure: every
// measure it passes is filled to its three beats and no further, a note
// longer than what is left of a measure is tied over into the next, what
// was typed is all there, and beams start at each beat and nowhere else.
TEST_F(TypingInThreeFour, NotesTypedOnFillEachMeasureAndGoOnIntoTheNext)
{
    struct Case {
        int32_t tool;
        int32_t duration;
        int typed;
    };
    const Case cases[] = {
        {33107, 256, 15}, {33106, 512, 9}, {33105, 1024, 5}, {33104, 2048, 4}, {33103, 4096, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("duration " + std::to_string(c.duration));
        for (int16_t m = kFirstWaltzMeasure; m < kFirstWaltzMeasure + kWaltzMeasures; ++m)
            StoreScoreLayer(kStaff, m, {});
        Choose(c.tool);
        PutCaret(kFirstWaltzMeasure, 0);
        for (int i = 0; i < c.typed; ++i)
            Type(i % 7);
        const int32_t typed = c.typed * c.duration;
        int32_t found = 0;
        for (int16_t m = kFirstWaltzMeasure; m < kFirstWaltzMeasure + kWaltzMeasures; ++m) {
            SCOPED_TRACE("measure " + std::to_string(m));
            const int32_t filled = Filled(m);
            found += filled;
            EXPECT_EQ(filled, std::min(kBar, std::max(0, typed - (m - kFirstWaltzMeasure) * kBar)));
            std::vector<int32_t> onBeats;
            for (const Seen& seen : Entries(m)) {
                EXPECT_TRUE(seen.note);
                if (seen.start % kBeat == 0)
                    onBeats.push_back(seen.start);
            }
            EXPECT_EQ(BeamStarts(m), onBeats);
        }
        EXPECT_EQ(found, typed);
        EXPECT_EQ(GetMeasureCount(), kFirstWaltzMeasure + kWaltzMeasures - 1);
    }
}

using SimpleTuplet = SimpleEntryDocument;

TEST_F(SimpleTuplet, AnEighthAtTheEndBecomesAThreeTwoOfEighthsWithTwoEighthRests)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {512, {{1}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    const TIMESIG time(kStaff, 1);
    ASSERT_TRUE(ToggleSimpleTuplet(frame, 1, kStaff, 1, true, time, true));
    ASSERT_EQ(frame.GetEntryCount(), 4);
    EXPECT_NE(frame.GetEntry(1)->flags & kEntryStartsTuplet, 0u);
    EXPECT_EQ(frame.GetEntry(2)->notatedDuration, 512);
    EXPECT_EQ(frame.GetEntry(3)->notatedDuration, 512);
    EXPECT_EQ(frame.GetEntry(2)->flags & kEntryIsNote, 0u);
    const TupletDef def(frame.GetEntry(1)->entryNumber, 0);
    EXPECT_EQ(def.tupNum, 3);
    EXPECT_EQ(def.tupSymDur, 512);
    EXPECT_EQ(def.refNum, 2);
    EXPECT_EQ(def.refDur, 512);
    // A second click on the entry removes the tuplet.
    ASSERT_TRUE(ToggleSimpleTuplet(frame, 1, kStaff, 1, true, time, true));
    EXPECT_EQ(frame.GetEntry(1)->flags & kEntryStartsTuplet, 0u);
    TupletDef gone;
    EXPECT_FALSE(gone.Load(frame.GetEntry(1)->entryNumber, 0, nullptr));
}

TEST_F(SimpleTuplet, CancelLeavesTheFrameAlone)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {512, {{1}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    SimpleTupletDialogAnswer cancel;
    cancel.ok = false;
    SetSimpleTupletDialogAnswer(&cancel);
    const TIMESIG time(kStaff, 1);
    EXPECT_FALSE(ToggleSimpleTuplet(frame, 1, kStaff, 1, false, time, true));
    EXPECT_EQ(frame.GetEntryCount(), 2);
    EXPECT_EQ(frame.GetEntry(1)->flags & kEntryStartsTuplet, 0u);
}

namespace simple_tuplet_dialog {
std::function<void(HWND)> Driver;
void Drive(HWND dialog, int, void*)
{
    if (Driver)
        Driver(dialog);
}
void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}
// The dialog's templates and lists from the resource library and the
// driver installed for the test's run; both put back at its end.
struct DialogRun {
    DialogRun() : kept(ResourceLibraryHandle)
    {
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        StvSetModalDialogDriver(&Drive, nullptr);
    }
    ~DialogRun()
    {
        Driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = kept;
    }
    HMODULE kept;
};
}  // namespace simple_tuplet_dialog

// Without a scripted answer the simple tuplet dialog asks: it shows the
// stored ratio, its OK writes the edited words into the tuplet and, with
// the box checked, into the defaults; its Cancel leaves the frame alone.
TEST_F(SimpleTuplet, TheDialogShowsTheDefaultsAndItsOkMakesTheTuplet)
{
    namespace d = simple_tuplet_dialog;
    const HMODULE kept = ResourceLibraryHandle;
    ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    StvSetModalDialogDriver(&d::Drive, nullptr);
    SetSimpleTupletDialogAnswer(nullptr);
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {512, {{1}}}});
    const TIMESIG time(kStaff, 1);
    {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, kStaff, 1, 0);
        d::Driver = [](HWND dialog) {
            EXPECT_EQ(GetDlgItemInt(dialog, 63614, nullptr, FALSE), 3u);
            EXPECT_EQ(GetDlgItemInt(dialog, 63612, nullptr, FALSE), 2u);
            // The stored unit 0 shows as the entry's own duration.
            EXPECT_EQ(SendDlgItemMessageA(dialog, 63613, CB_GETCURSEL, 0, 0), 0);
            SetDlgItemTextA(dialog, 63614, "5");
            SetDlgItemTextA(dialog, 63612, "4");
            SendDlgItemMessageA(dialog, 63613, CB_SETCURSEL, 7, 0);  // sixteenths
            SendDlgItemMessageA(dialog, 63611, CB_SETCURSEL, 7, 0);
            CheckDlgButton(dialog, 63615, BST_CHECKED);
            d::Press(dialog, IDOK);
        };
        ASSERT_TRUE(ToggleSimpleTuplet(frame, 1, kStaff, 1, false, time, true));
        const TupletDef def(frame.GetEntry(1)->entryNumber, 0);
        EXPECT_EQ(def.tupNum, 5);
        EXPECT_EQ(def.tupSymDur, 256);
        EXPECT_EQ(def.refNum, 4);
        EXPECT_EQ(def.refDur, 256);
        EXPECT_EQ(GetSimpleTupletDefaults().tupNum, 5);
    }
    {
        StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {512, {{1}}}});
        TGRAF frame;
        LoadLayerFrameForEdit(frame, kStaff, 1, 0);
        d::Driver = [](HWND dialog) {
            EXPECT_EQ(GetDlgItemInt(dialog, 63614, nullptr, FALSE), 5u);
            d::Press(dialog, IDCANCEL);
        };
        EXPECT_FALSE(ToggleSimpleTuplet(frame, 1, kStaff, 1, false, time, true));
        EXPECT_EQ(frame.GetEntryCount(), 2);
        EXPECT_EQ(frame.GetEntry(1)->flags & kEntryStartsTuplet, 0u);
    }
    EXPECT_EQ(SimpleTupletUnitFromIndex(1), 0);
    EXPECT_EQ(SimpleTupletUnitFromIndex(99), 0);
    d::Driver = nullptr;
    StvSetModalDialogDriver(nullptr, nullptr);
    FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = kept;
}

TEST(SimpleTupletUnits, EachNoteValueHasItsItemAndAnyOtherShowsAsTheDottedEighth)
{
    const int16_t table[] = {0, 2048, 1536, 1024, 768, 512, 384, 256, 192, 128, 64};
    for (int32_t item = 1; item <= 11; ++item) {
        EXPECT_EQ(SimpleTupletUnitFromIndex(item), table[item - 1]) << item;
        EXPECT_EQ(SimpleTupletIndexFromUnit(table[item - 1]), item) << table[item - 1];
    }
    for (int16_t other : {int16_t(100), int16_t(4096), int16_t(-1), int16_t(32)})
        EXPECT_EQ(SimpleTupletIndexFromUnit(other), 5) << other;
}

TEST_F(SimpleTuplet, AWordNotInTheTableShowsAsItemFiveAndTheListHoldsEveryValue)
{
    namespace d = simple_tuplet_dialog;
    const d::DialogRun run;
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    LRESULT shownItem = -1;
    LRESULT count = 0;
    d::Driver = [&](HWND dialog) {
        shownItem = SendDlgItemMessageA(dialog, 63613, CB_GETCURSEL, 0, 0);
        count = SendDlgItemMessageA(dialog, 63611, CB_GETCOUNT, 0, 0);
        d::Press(dialog, IDOK);
    };
    SCSimpleTupletDialog dialog(nullptr);
    dialog.def.tupNum = 3;
    dialog.def.tupSymDur = 100;
    dialog.def.refNum = 2;
    dialog.def.refDur = 1024;
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(shownItem, 4) << "item 5, counted from 1";
    EXPECT_EQ(count, 11);
    EXPECT_EQ(dialog.def.tupSymDur, 768);
    EXPECT_EQ(dialog.def.refDur, 1024);
}

TEST_F(SimpleTuplet, AUnitOfNoLengthFillsNothingAndStops)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    frame.GetEntry(0)->notatedDuration = 0;
    TupletDef defaults = GetSimpleTupletDefaults();
    defaults.tupSymDur = 0;
    SetSimpleTupletDefaults(defaults);
    const TIMESIG time(kStaff, 1);
    EXPECT_TRUE(ToggleSimpleTuplet(frame, 0, kStaff, 1, true, time, true));
    EXPECT_EQ(frame.GetEntryCount(), 1);
}

TEST_F(SimpleTuplet, ATupletOfNoNotesLeavesTheDurationAsGiven)
{
    StoreScoreLayer(kStaff, 1, {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    const TIMESIG time(kStaff, 1);
    ASSERT_TRUE(ToggleSimpleTuplet(frame, 0, kStaff, 1, true, time, true));
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    TGRAF loaded;
    LoadLayerFrameForEdit(loaded, kStaff, 1, 0);
    EXPECT_EQ(TupletScaledDuration(loaded, 1, 512, true, false), 341);
    TupletDef empty(loaded.GetEntry(0)->entryNumber, 0);
    empty.tupNum = 0;
    empty.Save(loaded.GetEntry(0)->entryNumber, 0, false, 0);
    TGRAF damaged;
    LoadLayerFrameForEdit(damaged, kStaff, 1, 0);
    EXPECT_EQ(TupletScaledDuration(damaged, 1, 512, true, false), 512);
}

}  // namespace

namespace {

using CaretEditing = SimpleEntryDocument;
constexpr int16_t kTestStaff = 1;

// The entry at the index of the measure's current layer made the current
// one, its note 0 selected.
void SelectEntry(int16_t measure, int32_t index)
{
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kTestStaff, measure, 0));
    MakeEntryCurrent(*frame.GetEntry(index), 0, kTestStaff, measure, false, false);
}

std::vector<int16_t> Displacements(int16_t measure, int32_t index)
{
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kTestStaff, measure, 0);
    std::vector<int16_t> out;
    const TENTRY* e = frame.GetEntry(index);
    for (int16_t i = 0; e && i < e->noteCount; ++i)
        out.push_back(int16_t(int16_t(e->notes[i].pitchWord) >> 4));
    return out;
}

TEST_F(CaretEditing, TheCaretPitchJoinsTheSelectedEntryOnceAndAloneSelected)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}});
    SelectEntry(1, 1);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 2048);
    int16_t displacement = 0;
    caret.GetCaretPitch(&displacement, nullptr, nullptr, nullptr);
    ASSERT_NE(displacement, 1);
    const uint32_t before = GetLastUndoTransactionNumber();
    ASSERT_TRUE(AddCaretPitchToCurrentEntry());
    EXPECT_NE(GetLastUndoTransactionNumber(), before);
    std::vector<int16_t> notes = Displacements(1, 1);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(std::find(notes.begin(), notes.end(), displacement), notes.end());
    // Only the new note is selected.
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    const TENTRY* e = frame.GetEntry(1);
    ASSERT_EQ(e->CountSelectedNotes(), 1);
    const int16_t selected = e->IsNoteSelected(0) ? 0 : 1;
    EXPECT_EQ(int16_t(int16_t(e->notes[selected].pitchWord) >> 4), displacement);
    // The same pitch again adds nothing.
    const uint32_t after = GetLastUndoTransactionNumber();
    EXPECT_FALSE(AddCaretPitchToCurrentEntry());
    EXPECT_EQ(Displacements(1, 1).size(), 2u);
    EXPECT_EQ(GetLastUndoTransactionNumber(), after);
    EXPECT_EQ(Displacements(1, 0), (std::vector<int16_t>{0}));
}

TEST_F(CaretEditing, ARestTakesTheCaretPitchAsANote)
{
    StoreScoreLayer(kStaff, 1, {{1024, {}}});
    SelectEntry(1, 0);
    PutCaret(1, 1024);
    ASSERT_TRUE(AddCaretPitchToCurrentEntry());
    const std::vector<Seen> seen = Entries(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].note);
    EXPECT_EQ(Displacements(1, 0).size(), 1u);
}

TEST_F(CaretEditing, WithoutASelectionNoPitchIsAdded)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    PutCaret(1, 1024);
    EXPECT_FALSE(AddCaretPitchToCurrentEntry());
    EXPECT_EQ(Displacements(1, 0), (std::vector<int16_t>{0}));
}

// The caret commands that add the caret pitch, and the note names that
// rewrite a selected entry while the caret follows the selection.
TEST_F(CaretEditing, CaretCommandsAddTheCaretPitchOrRewriteTheSelectedEntry)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    SelectEntry(1, 0);
    PutCaret(1, 1024);
    GetSimpleEntryCaret().verticalStep = 0;
    ASSERT_TRUE(SimpleCaretCommand(10059));
    EXPECT_EQ(Displacements(1, 0).size(), 2u);
    EXPECT_FALSE(IsSimpleCaretParked());

    // 13018-13024: the named pitch added to the selected entry.
    SelectEntry(1, 0);
    ASSERT_TRUE(SimpleCaretCommand(13018 + 4));  // G
    EXPECT_EQ(Displacements(1, 0).size(), 3u);

    // A note name with the caret parked rewrites the selected entry.
    StoreScoreLayer(kStaff, 2, {{1024, {{0}, {2}}}});
    SelectEntry(2, 0);
    PutCaret(2, 0);
    GetSimpleEntryCaret().followSelection = 1;
    ASSERT_TRUE(SimpleCaretCommand(13011 + 3));  // F
    const std::vector<int16_t> rewritten = Displacements(2, 0);
    ASSERT_EQ(rewritten.size(), 1u);
    int16_t displacement = 0;
    GetSimpleEntryCaret().GetCaretPitch(&displacement, nullptr, nullptr, nullptr);
    EXPECT_EQ(rewritten[0], displacement);
    EXPECT_EQ(Entries(2).size(), 1u);
}

TEST_F(CaretEditing, APieceCutAtTheBarlineIsReducedToDurationsNotesShow)
{
    StoreScoreLayer(kStaff, 1, {{1536, {{0}}}});
    Choose(33103);  // a whole note
    PutCaret(1, 1536);
    ASSERT_TRUE(EnterAtCaret(false, false));
    const std::vector<Seen> first = Entries(1);
    ASSERT_GE(first.size(), 3u);
    int32_t total = 0;
    for (const Seen& seen : first) {
        int32_t nearest = 0;
        EXPECT_TRUE(legaldur(seen.duration, &nearest, true)) << seen.duration;
        total += seen.duration;
    }
    EXPECT_EQ(total, 4096);
    EXPECT_EQ(first.back().noteWord & kTieForward, kTieForward);
    const std::vector<Seen> second = Entries(2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].duration, 1536);
    EXPECT_EQ(second[0].noteWord & kTieBack, kTieBack);
}

TEST_F(CaretEditing, LeavingAShortMeasureFillsItWithRestsInOneStep)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    const uint32_t before = GetLastUndoTransactionNumber();
    SetSimpleFillOnLeave(false);
    EXPECT_FALSE(FinishMeasureEntry(kStaff, 1, true));
    SetSimpleFillOnLeave(true);
    ASSERT_TRUE(FinishMeasureEntry(kStaff, 1, true));
    EXPECT_NE(GetLastUndoTransactionNumber(), before);
    const std::vector<Seen> seen = Entries(1);
    ASSERT_GE(seen.size(), 2u);
    int32_t total = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].note, i == 0);
        total += seen[i].duration;
    }
    EXPECT_EQ(total, 4096);
    // A full measure and an empty one are left alone.
    EXPECT_FALSE(FinishMeasureEntry(kStaff, 1, true));
    EXPECT_FALSE(FinishMeasureEntry(kStaff, 2, true));
    EXPECT_TRUE(Entries(2).empty());
}

// Articulations chosen for simple entry go onto each note entered; an
// extended symbol starts one staff space long.
TEST_F(CaretEditing, TheChosenArticulationIsAttachedToEachEnteredNote)
{
    struct Case {
        uint16_t copyMode;
        int16_t extent;
        bool secondBelowOffset;
    };
    const Case cases[] = {{0, 0, false}, {kArticDefCopyHorizontal, 24, false}, {kArticDefCopyVertical, 0, true}};
    int16_t measure = 1;
    for (const Case& c : cases) {
        ArticDef def;
        def.efxSymbolMain = '>';
        def.flag = c.copyMode;
        ASSERT_TRUE(def.Save(uint16_t(10 + measure)));
        GetSimpleEntryState().articulationId = int16_t(10 + measure);
        Choose(33105);
        PutCaret(measure, 0);
        ASSERT_TRUE(EnterAtCaret(false, false));
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, measure, 0));
        const TENTRY* e = frame.GetEntry(0);
        EXPECT_NE(e->flags & 0x00200000u, 0u);
        ArticAssign assign;
        ASSERT_TRUE(assign.Load(e->entryNumber, 0));
        EXPECT_EQ(assign.imrkdef, 10 + measure);
        EXPECT_EQ(assign.posadder, c.extent);
        if (c.secondBelowOffset)
            EXPECT_EQ(assign.lonoadd, assign.noteadd - 24);
        else
            EXPECT_EQ(assign.lonoadd, 0);
        ++measure;
    }
    // A definition that does not load attaches nothing.
    GetSimpleEntryState().articulationId = 99;
    StoreScoreLayer(kStaff, 1, {});
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    EXPECT_EQ(frame.GetEntry(0)->flags & 0x00200000u, 0u);
}

}  // namespace

namespace {

using TablatureCaret = SimpleEntryDocument;

// A fret typed on a tablature string enters the note that string and fret
// sound, and the note keeps its string.
TEST_F(TablatureCaret, ATypedFretEntersTheNoteItsStringSoundsAndKeepsTheString)
{
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadStaff(kStaff));
    spec.record.flagsA |= 0x0200;
    spec.record.lineWordHigh = 6;
    spec.record.tabBytes = 0;
    ASSERT_TRUE(spec.SaveStaff(kStaff));
    ASSERT_EQ(GetSimpleNotationKind(kStaff, 1, 0), 4);
    FretInstrument instrument(0);
    struct Case {
        int32_t string;
        int32_t fret;
    };
    const Case cases[] = {{1, 3}, {6, 0}, {2, 12}};
    int32_t position = 0;
    Choose(33105);
    for (const Case& c : cases) {
        PutCaret(1, position);
        GetSimpleEntryCaret().SetTabString(c.string);
        ASSERT_TRUE(SimpleCaretCommand(int32_t(14070 + c.fret)));
        EXPECT_EQ(GetSimpleEntryCaret().pendingFret, -1);
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
        ASSERT_GT(frame.GetEntryCount(), position / 1024);
        const TENTRY* e = frame.GetEntry(position / 1024);
        ASSERT_EQ(e->noteCount, 1);
        const KeySpec key(kStaff, 1);
        const uint16_t word = e->notes[0].pitchWord;
        const int16_t size = int16_t(word & 0x7);
        const int16_t alteration = (word & 0x8) ? int16_t(-size) : size;
        EXPECT_EQ(key.StepToMidiKey(int16_t(int16_t(word) >> 4), alteration),
                  instrument.GetStringPitch(c.string) + instrument.FretToSemitones(c.fret))
            << c.string << " " << c.fret;
        TABALTER alter;
        ASSERT_GE(alter.Find(e->entryNumber, GetNoteId(e->notes[0])), 0);
        EXPECT_EQ(alter.string, c.string);
        EXPECT_NE(e->flags & kEntryHasNoteDetails, 0u);
        position += 1024;
    }
}

TEST_F(TablatureCaret, StepsWrapAroundTheStringsAndStayOnThem)
{
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadStaff(kStaff));
    spec.record.flagsA |= 0x0200;
    spec.record.lineWordHigh = 6;
    ASSERT_TRUE(spec.SaveStaff(kStaff));
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 0);
    caret.SetTabString(1);
    caret.StepPitch(1);  // up from the top string: the bottom one
    EXPECT_EQ(caret.verticalStep, 10);
    caret.StepPitch(-1);
    EXPECT_EQ(caret.verticalStep, 0);
    caret.verticalStep = 3;
    caret.StepPitch(0);
    EXPECT_EQ(caret.verticalStep % 2, 0);
}

}  // namespace
