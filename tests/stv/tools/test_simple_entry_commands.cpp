// Simple-entry commands on the selected entry, and the dispatcher that
// decides whether a command goes to the caret, the selected entry or the
// palette.
#include <gtest/gtest.h>

#include "simple_entry_document.h"
#include "stv/entrytools/simple_entry_commands.h"
#include "stv/entrytools/simple_entry_tool_proc.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/layout/iulist.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "velmar/records/staff_spec.h"
#include "velmar/util/tool_key_messages.h"

namespace {

// Fixture shared by the suites below, which reach it through aliases. A test stores layers,
// selects an entry or some of its notes, sends a command, and then reads the result back through a
// newly loaded frame, so the checks see what was saved and not a leftover local copy. The helpers
// name the staff by the literal 1 while the tests store through kStaff, so both have to mean the
// same staff.
class SelectedEntryCommands : public SimpleEntryDocument {
protected:
    // Makes one entry current, by default with its whole chord. The ASSERT needs a void function
    // and on failure ends just this helper, so the calling test goes on with whatever selection
    // was there before.
    static void Select(int16_t measure, int32_t index, bool allNotes = true, int16_t note = 0)
    {
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, 1, measure, 0));
        TENTRY& e = *frame.GetEntry(index);
        MakeEntryCurrent(e, note, 1, measure, allNotes, false);
        // The frame is local and goes away on return; the entry number is what still ties the
        // selection to the stored entry, and several tests compare it.
        GetNoteSelection().entryNumber = e.entryNumber;
    }
    // Selects single notes of a chord. The numbers are indexes into the entry's notes, not pitch
    // steps: {1, 3} means the second and fourth notes. The list must not be empty, because its
    // first element is read to make the entry current.
    static void SelectNotes(int16_t measure, int32_t index, std::initializer_list<int16_t> notes)
    {
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, 1, measure, 0));
        TENTRY& e = *frame.GetEntry(index);
        MakeEntryCurrent(e, *notes.begin(), 1, measure, false, false);
        GetNoteSelection().entryNumber = e.entryNumber;
        for (int16_t n : notes)
            e.SelectNote(n, true);
    }
    // Returns the steps of an entry's notes in stored order, or an empty vector when there is no
    // entry at that index. The step is the upper twelve bits of the pitch word, and the cast to a
    // signed type before the shift keeps steps below zero negative: 0x0070 gives 7, 0xFFF0 gives
    // -1.
    static std::vector<int16_t> Notes(int16_t measure, int32_t index)
    {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, 1, measure, 0);
        std::vector<int16_t> out;
        const TENTRY* e = frame.GetEntry(index);
        for (int16_t i = 0; e && i < e->noteCount; ++i)
            out.push_back(int16_t(int16_t(e->notes[i].pitchWord) >> 4));
        return out;
    }
    // Reads the flags without a null check, so the index must name an existing entry.
    static uint32_t EntryFlags(int16_t measure, int32_t index)
    {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, 1, measure, 0);
        return frame.GetEntry(index)->flags;
    }
};

TEST_F(SelectedEntryCommands, ADurationCommandChangesTheSelectedEntryOrElseChoosesThePaletteTool)
{
    StoreScoreLayer(kStaff, 1, {{512, {{0}}}});
    Select(1, 0);
    ASSERT_TRUE(DispatchSimpleCommand(10007, true));
    EXPECT_EQ(Entries(1)[0].duration, 1024);
    // The edit and the palette choice exclude each other: the command that lengthened the entry
    // must leave the palette tool off.
    EXPECT_FALSE(GetSimpleEntryState().IsSubToolOn(33105));
    // The even command always chooses the palette tool.
    ASSERT_TRUE(DispatchSimpleCommand(10008, true));
    EXPECT_TRUE(GetSimpleEntryState().IsSubToolOn(33105));
    EXPECT_EQ(Entries(1)[0].duration, 1024);
    // Without a selection the odd one does too.
    GetNoteSelection() = NoteSelection();
    ASSERT_TRUE(DispatchSimpleCommand(10005, true));
    EXPECT_TRUE(GetSimpleEntryState().IsSubToolOn(33104));
    EXPECT_EQ(Entries(1)[0].duration, 1024);
}

// Four entries of 1024 make 4096. Turning the first into 4096 would make 4096 + 3 * 1024 = 7168,
// which the check refuses. The command still returns true, since a refused edit counts as handled;
// the beep and the unchanged duration show the refusal.
TEST_F(SelectedEntryCommands, TheCapacityCheckRefusesALongerDurationWithABeep)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    Select(1, 0);
    // Beeps logged earlier would satisfy the count below, so the log is emptied first.
    StvClearBeepLog();
    EXPECT_TRUE(SimpleEditCommand(10003, true, 0));
    EXPECT_EQ(Entries(1)[0].duration, 1024);
    EXPECT_GT(StvBeepLogCount(), 0);
    // This switch is global, so it is put back at the end of the test. The checks in between are
    // EXPECTs, which do not return early and so cannot skip the restore.
    SimpleCheckCapacity = false;
    EXPECT_TRUE(SimpleEditCommand(10003, true, 0));
    EXPECT_EQ(Entries(1)[0].duration, 4096);
    SimpleCheckCapacity = true;
}

TEST_F(SelectedEntryCommands, TheDotCommandAddsOneDotAtATime)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    Select(1, 0);
    // Each dot adds half of what the one before it added: 1024 + 512 = 1536, + 256 = 1792, + 128 =
    // 1920.
    for (int32_t expected : {1536, 1792, 1920}) {
        ASSERT_TRUE(DispatchSimpleCommand(10019, true));
        EXPECT_EQ(Entries(1)[0].duration, expected);
    }
}

TEST_F(SelectedEntryCommands, NoteRestTogglesTheEntryWithASelectionAndThePaletteWithout)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    Select(1, 0);
    ASSERT_TRUE(DispatchSimpleCommand(10044, true));
    EXPECT_FALSE(Entries(1)[0].note);
    ASSERT_TRUE(DispatchSimpleCommand(10044, true));
    EXPECT_TRUE(Entries(1)[0].note);
    // A default-constructed selection stands for nothing selected. From here the same command has
    // no entry to act on, so it sets the palette's rest flag and the stored entry must remain a
    // note.
    GetNoteSelection() = NoteSelection();
    Choose(33105);
    ASSERT_TRUE(DispatchSimpleCommand(10044, true));
    EXPECT_TRUE(GetSimpleEntryState().TestFlags(kSimpleRestDuration));
    EXPECT_TRUE(Entries(1)[0].note);
}

TEST_F(SelectedEntryCommands, UpIsACaretCommandWhileTheCaretShowsAndMovesTheNotesOtherwise)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{2}}}});
    Select(1, 0);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 1024);
    SetSimpleUseCaret(true);
    const int32_t step = caret.verticalStep;
    ASSERT_TRUE(DispatchSimpleCommand(10081, true));
    // The two scales run in opposite directions: up lowers the caret's vertical step but raises a
    // note's step.
    EXPECT_EQ(caret.verticalStep, step - 1);
    EXPECT_EQ(Notes(1, 0), (std::vector<int16_t>{2}));
    SetSimpleUseCaret(false);
    ASSERT_TRUE(DispatchSimpleCommand(10081, true));
    EXPECT_EQ(Notes(1, 0), (std::vector<int16_t>{3}));
    // Alt+Up and Alt+Down as keys.
    TM_KEYDOWN_DATA key;
    // 0x26 and 0x28 are the Windows virtual-key codes for the up and down arrows. The added bit
    // marks the value as a key code, and alt stays set in the structure for the second key press
    // as well.
    key.keyCode = kVirtualKeyCodeBit | 0x26;
    key.alt = 1;
    // The message carries a pointer to the local structure in its LPARAM, so the structure has to
    // live until the call returns.
    ASSERT_TRUE(SimpleEntryToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    EXPECT_EQ(Notes(1, 0), (std::vector<int16_t>{4}));
    key.keyCode = kVirtualKeyCodeBit | 0x28;
    ASSERT_TRUE(SimpleEntryToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    EXPECT_EQ(Notes(1, 0), (std::vector<int16_t>{3}));
}

// An octave is seven diatonic steps, so steps 0 and 2 become 7 and 9. The caret moves along by the
// same seven, downwards in number because its vertical step falls as it rises.
TEST_F(SelectedEntryCommands, AnOctaveUpMovesTheNotesAndTheCaret)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}, {2}}}});
    Select(1, 0);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 1024);
    const int32_t step = caret.verticalStep;
    ASSERT_TRUE(SimpleEditCommand(13050, true, 0));
    EXPECT_EQ(Notes(1, 0), (std::vector<int16_t>{7, 9}));
    EXPECT_EQ(caret.verticalStep, step - 7);
}

TEST_F(SelectedEntryCommands, TieAllTiesTheUntiedNotesAndAgainUntiesThemAll)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}, {2}, {4}}}, {1024, {{0}, {2}, {4}}}});
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, 1, 1, 0));
    // Bit 0x40000000 of a note word marks a tie that starts at the note. Setting it on the middle
    // note alone gives a mixed chord, which tells tying all from flipping each: flipping would
    // leave two ties, not three.
    frame.GetEntry(0)->notes[1].noteWord |= 0x40000000u;
    SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
    Select(1, 0);
    // Loads the frame again at each call, so the count reflects what the command stored.
    const auto tied = [] {
        TGRAF f;
        LoadLayerFrameForEdit(f, 1, 1, 0);
        int n = 0;
        for (int16_t i = 0; i < f.GetEntry(0)->noteCount; ++i)
            n += (f.GetEntry(0)->notes[i].noteWord & 0x40000000u) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(tied(), 1);
    ASSERT_TRUE(SimpleEditCommand(10090, true, 0));
    EXPECT_EQ(tied(), 3);
    ASSERT_TRUE(SimpleEditCommand(10090, true, 0));
    EXPECT_EQ(tied(), 0);
}

// The second entry is the last of measure 1, so its tie has to land in measure 2. Index 1 in the
// selection is the note at step 4; in the next chord the note at step 4 receives the tie end and
// the one at step 2 stays untouched.
TEST_F(SelectedEntryCommands, TyingOneNoteOfTheLastEntryReachesTheNextMeasureAndUntyingLeavesIt)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{0}, {4}}}});
    StoreScoreLayer(kStaff, 2, {{1024, {{2}, {4}}}});
    // Finds a note by its step and returns its two tie bits: 0x40000000 for a tie that starts
    // there, 0x20000000 for one that ends there.
    const auto bits = [](int16_t measure, int32_t index, int16_t step) {
        TGRAF f;
        LoadLayerFrameForEdit(f, 1, measure, 0);
        const TENTRY* e = f.GetEntry(index);
        for (int16_t i = 0; e && i < e->noteCount; ++i)
            if (int16_t(e->notes[i].pitchWord) >> 4 == step)
                return e->notes[i].noteWord & 0x60000000u;
        // A missing note gives a value that the mask above cannot produce, so it fails the
        // comparisons and is not taken for an untied note.
        return 0xFFFFFFFFu;
    };
    SelectNotes(1, 1, {1});
    ASSERT_TRUE(SimpleEditCommand(10090, true, 0));
    EXPECT_EQ(bits(1, 1, 4), 0x40000000u);
    EXPECT_EQ(bits(1, 1, 0), 0u);
    EXPECT_EQ(bits(2, 0, 4), 0x20000000u);
    EXPECT_EQ(bits(2, 0, 2), 0u);
    SelectNotes(1, 1, {1});
    ASSERT_TRUE(SimpleEditCommand(10090, true, 0));
    EXPECT_EQ(bits(1, 1, 4), 0u);
    EXPECT_EQ(bits(2, 0, 4), 0u);
}

// Measure 2 has no entries, so the search for a new selection has to go past it to measure 1, and
// there take the last entry, index 1, not the first.
TEST_F(SelectedEntryCommands, DeletingAMeasuresOnlyEntrySelectsTheLastEntryOfAnEarlierMeasure)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {2048, {{1}}}});
    StoreScoreLayer(kStaff, 3, {{1024, {{4}}}});
    Select(3, 0);
    ASSERT_TRUE(DispatchSimpleCommand(10033, true));
    EXPECT_TRUE(Entries(3).empty());
    EXPECT_EQ(GetSimpleCurrentCell().measure, 1);
    TGRAF frame;
    LoadLayerFrameForEdit(frame, 1, 1, 0);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(1)->entryNumber);
    EXPECT_NE(GetNoteSelection().mask, 0u);
}

// Indexes 1 and 3 of steps {0, 2, 4, 6, 8} go, leaving {0, 4, 8}. Step 8 had index 4 and, with two
// notes below it gone, now has index 2, hence the mask 1 << 2.
TEST_F(SelectedEntryCommands, DeletingChordNotesKeepsTheRestAndSelectsTheNoteThatTookTheLastPlace)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}, {2}, {4}, {6}, {8}}}});
    SelectNotes(1, 0, {1, 3});
    ASSERT_TRUE(SimpleEditCommand(10033, true, 0));
    EXPECT_EQ(Notes(1, 0), (std::vector<int16_t>{0, 4, 8}));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, 1, 1, 0);
    const TENTRY& e = *frame.GetEntry(0);
    EXPECT_EQ(GetNoteSelection().mask, 1u << 2) << "the old note 4";
    (void)e;
}

TEST_F(SelectedEntryCommands, ARestAtItsDefaultPlaceMovedAStepGetsAnExplicitPlace)
{
    StoreScoreLayer(kStaff, 1, {{1024, {}}});
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, 1, 1, 0));
    // In the entry's flags this bit says that the rest sits at its default place. A move has to
    // clear it, or the new place would not count as explicit.
    frame.GetEntry(0)->flags |= 0x01000000u;
    SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
    Select(1, 0);
    ASSERT_TRUE(SimpleEditCommand(10047, true, 0));
    EXPECT_EQ(EntryFlags(1, 0) & 0x01000000u, 0u);
    const std::vector<int16_t> place = Notes(1, 0);
    ASSERT_EQ(place.size(), 1u);
    // The expected place is computed, not written as a number: the probe is given the default rest
    // position for the same staff and measure, and the moved rest must be one step above it.
    TENTRY probe;
    const KeySpec key(1, 1);
    probe.RestToDefaultNote(1, 1, 0, &key);
    EXPECT_EQ(place[0], int16_t(int16_t(probe.notes[0].pitchWord) >> 4) + 1);
}

// A third above step 0 is step 2, which is placed between the existing 0 and 4. With two notes
// selected there is no single note to count from, so the command beeps, adds nothing and still
// reports that it was handled.
TEST_F(SelectedEntryCommands, ADigitAddsTheIntervalAboveTheSelectedNoteAndSeveralSelectedBeep)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}, {4}}}});
    SelectNotes(1, 0, {0});
    ASSERT_TRUE(SimpleEditCommand(13062, true, 0));  // a third
    EXPECT_EQ(Notes(1, 0), (std::vector<int16_t>{0, 2, 4}));
    SelectNotes(1, 0, {0, 1});
    StvClearBeepLog();
    ASSERT_TRUE(SimpleEditCommand(13061, true, 0));
    EXPECT_GT(StvBeepLogCount(), 0);
    EXPECT_EQ(Notes(1, 0).size(), 3u);
}

// False means not handled, which differs from a refused edit: that one beeps and returns true.
TEST_F(SelectedEntryCommands, WithoutASelectionNothingIsHandled)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    EXPECT_FALSE(SimpleEditCommand(10033, true, 0));
    EXPECT_EQ(Entries(1).size(), 1u);
}

}  // namespace

namespace {

using SelectionCommands = SelectedEntryCommands;

// Bit k of the selection mask stands for note k of the chord, so 1 << 1 is the upper note and 3 is
// both. With no staff above to go to, the command still counts as handled.
TEST_F(SelectionCommands, UpFromTheTopNoteOfTheTopStaffChangesNothing)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}, {4}}}});
    SelectNotes(1, 0, {1});
    ASSERT_TRUE(DispatchSimpleCommand(10062, true));
    EXPECT_EQ(GetSimpleCurrentCell().staff, kStaff);
    EXPECT_EQ(GetNoteSelection().mask, 1u << 1);
    // Down goes to the lower note, the whole chord command selects both.
    ASSERT_TRUE(DispatchSimpleCommand(10063, true));
    EXPECT_EQ(GetNoteSelection().mask, 1u << 0);
    ASSERT_TRUE(DispatchSimpleCommand(10060, true));
    EXPECT_EQ(GetNoteSelection().mask, 3u);
}

// Edit > Select All reaches the tool as its select-all message: with a note
// of a chord selected it selects the whole chord; without a selection the
// menu item stays greyed.
TEST_F(SelectionCommands, SelectAllSelectsTheWholeChordOfTheSelectedNote)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}, {4}, {7}}}});
    EXPECT_FALSE(SimpleEntryIsEditCommandEnabled(10515)) << "nothing selected";
    SelectNotes(1, 0, {1});
    EXPECT_TRUE(SimpleEntryIsEditCommandEnabled(10515));
    EXPECT_FALSE(SimpleEntryIsEditCommandEnabled(10504)) << "only Select All";
    ASSERT_TRUE(SimpleEntryToolProc(kSimpleMsgSelectAll, 0));
    // Three notes give 1 + 2 + 4 = 7.
    EXPECT_EQ(GetNoteSelection().mask, 7u);
    EXPECT_EQ(GetSimpleCurrentCell().staff, kStaff);
}

// Staves 2 and 3 are each passed over for a different reason, one hidden and one not a notated
// staff, so going down from staff 1 must end on staff 4.
TEST_F(SelectionCommands, DownFromTheBottomNoteSkipsHiddenStavesAndNonStaffSlots)
{
    ASSERT_TRUE(AddStaffToScore(2, 0, -200));
    // Slot 3 holds no notated staff.
    StaffRecord record;
    // Slot 3 gets a staff record of its own, so the existence of a record does not tell it apart;
    // the slot kind does.
    ASSERT_TRUE(record.Save(3));
    INSTUSED slot;
    slot.inst = 3;
    slot.separ = -400;
    slot.slotKind = kInstSlotNonStaff;
    IULIST list(0);
    ASSERT_TRUE(list.AppendSlot(slot));
    // Added after slot 3 so that the skipped staves lie between the start and the target.
    ASSERT_TRUE(AddStaffToScore(4, 0, -600));
    StaffSpec hidden;
    ASSERT_TRUE(hidden.LoadStaff(2));
    hidden.SetHideMode(4);
    ASSERT_TRUE(hidden.SaveStaff(2));
    StoreScoreLayer(kStaff, 1, {{1024, {{0}, {4}}}});
    StoreScoreLayer(4, 1, {{2048, {{1}}}, {2048, {{2}}}});
    SelectNotes(1, 0, {0});
    ASSERT_TRUE(DispatchSimpleCommand(10063, true));
    EXPECT_EQ(GetSimpleCurrentCell().staff, 4);
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, 4, 1, 0));
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(0)->entryNumber);
}

TEST_F(SelectionCommands, NextEntryOnTheLastOfAnUnfilledMeasurePutsTheFollowingCaretAfterIt)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}});
    StoreScoreLayer(kStaff, 2, {{1024, {{2}}}});
    SetSimpleUseCaret(true);
    Select(1, 0);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.followSelection = 1;
    // The first press finds another entry in the measure and just moves the selection there.
    ASSERT_TRUE(DispatchSimpleCommand(10064, true));
    TGRAF frame;
    LoadLayerFrameForEdit(frame, 1, 1, 0);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(1)->entryNumber);
    // Set again so that the zero expected after the second press shows that this press cleared it.
    caret.followSelection = 1;
    ASSERT_TRUE(DispatchSimpleCommand(10064, true));
    EXPECT_EQ(caret.followSelection, 0);
    EXPECT_EQ(caret.measure, 1);
    // Two entries of 1024 end at 2048. The caret stops there because the measure has room left,
    // although measure 2 has an entry that the selection could have gone to.
    EXPECT_EQ(caret.position, 2048);
}

// Measure 1 is full and the caret is off, so the command looks for another entry; measure 2 is
// empty and is passed over for measure 3.
TEST_F(SelectionCommands, NextEntryWalksIntoTheNextMeasureWithEntries)
{
    StoreScoreLayer(kStaff, 1, {{4096, {{0}}}});
    StoreScoreLayer(kStaff, 3, {{1024, {{2}}}});
    SetSimpleUseCaret(false);
    Select(1, 0);
    ASSERT_TRUE(DispatchSimpleCommand(10064, true));
    EXPECT_EQ(GetSimpleCurrentCell().measure, 3);
    TGRAF frame;
    LoadLayerFrameForEdit(frame, 1, 3, 0);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(0)->entryNumber);
}

TEST_F(SelectionCommands, NextEntryOnTheLastEntryOfTheLastMeasureAScoreCanHaveStaysThere)
{
    // Measure numbers are 16 bits: the last measure a score can have; past
    // it there is no measure to walk into, and the first ones are not next.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // The score is filled up to 32767 measures. One more would not fit a signed 16-bit number and
    // would wrap to -32768, so a walk that adds first and compares later would not stop here.
    AddMeasures(int16_t(kLastMeasure - GetMeasureCount()));
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);
    // Measure 1 holds an entry too, so a walk that wrapped round to the start would find something
    // to select and fail the checks.
    StoreScoreLayer(kStaff, 1, {{4096, {{0}}}});
    StoreScoreLayer(kStaff, kLastMeasure, {{4096, {{2}}}});
    SetSimpleUseCaret(false);
    Select(kLastMeasure, 0);
    ASSERT_TRUE(DispatchSimpleCommand(10064, true));
    EXPECT_EQ(GetSimpleCurrentCell().measure, kLastMeasure);
    TGRAF frame;
    LoadLayerFrameForEdit(frame, 1, kLastMeasure, 0);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(0)->entryNumber);

    // With the caret the caret stays in the last measure too.
    SetSimpleUseCaret(true);
    Select(kLastMeasure, 0);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.followSelection = 1;
    caret.measure = kLastMeasure;
    ASSERT_TRUE(DispatchSimpleCommand(10064, true));
    EXPECT_EQ(caret.measure, kLastMeasure);
}

TEST_F(SelectionCommands, PreviousEntryWithoutSelectionOrCaretBringsTheLastSelectionBack)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{1}}}});
    Select(1, 1);
    const NoteSelection kept = GetNoteSelection();
    // Empties the current selection but leaves the previous one to be recalled, so the copy taken
    // above can be compared with what the command brings back.
    ClearSimpleSelection(true, false);
    ASSERT_EQ(GetNoteSelection().mask, 0u);
    SetSimpleUseCaret(false);
    ASSERT_TRUE(DispatchSimpleCommand(10065, true));
    EXPECT_EQ(GetNoteSelection().entryNumber, kept.entryNumber);
    EXPECT_EQ(GetNoteSelection().mask, kept.mask);
}

// The first press starts at the third entry and goes to the start of its own measure. The second
// starts at that first entry, so it goes back a measure, again to the first entry and not to the
// nearest one.
TEST_F(SelectionCommands, PreviousMeasureGoesToTheMeasuresFirstEntryFromMidMeasure)
{
    StoreScoreLayer(kStaff, 1, {{2048, {{5}}}, {2048, {{6}}}});
    StoreScoreLayer(kStaff, 2, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    // The frames are loaded before any command and serve for their entry numbers, which stay valid
    // because these commands move the selection and do not edit entries.
    TGRAF one, two;
    LoadLayerFrameForEdit(one, 1, 1, 0);
    LoadLayerFrameForEdit(two, 1, 2, 0);
    Select(2, 2);
    ASSERT_TRUE(DispatchSimpleCommand(10067, true));
    EXPECT_EQ(GetSimpleCurrentCell().measure, 2);
    EXPECT_EQ(GetNoteSelection().entryNumber, two.GetEntry(0)->entryNumber);
    ASSERT_TRUE(DispatchSimpleCommand(10067, true));
    EXPECT_EQ(GetSimpleCurrentCell().measure, 1);
    EXPECT_EQ(GetNoteSelection().entryNumber, one.GetEntry(0)->entryNumber);
}

}  // namespace

namespace {

using TablatureFrets = SelectedEntryCommands;

// Fret digits on the selected tablature note: two within the double-click
// time make one fret, a slower second digit is a fret of its own.
TEST_F(TablatureFrets, TwoQuickDigitsMakeFretTwelveAndSlowOnesFretTwo)
{
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadStaff(kStaff));
    spec.record.flagsA |= 0x0200;
    spec.record.lineWordHigh = 6;
    spec.record.tabBytes = 0;
    ASSERT_TRUE(spec.SaveStaff(kStaff));
    SetSimpleUseCaret(false);
    FretInstrument instrument(0);
    const KeySpec key(kStaff, 1);
    // Turns the stored pitch word into a MIDI key: the low three bits are the size of the
    // alteration, bit 3 makes it negative, and the rest is the signed step. For example, 0x0029 is
    // step 2 lowered by 1.
    const auto midiOf = [&key](int16_t measure) {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, 1, measure, 0);
        const uint16_t word = frame.GetEntry(0)->notes[0].pitchWord;
        const int16_t size = int16_t(word & 0x7);
        return key.StepToMidiKey(int16_t(int16_t(word) >> 4), (word & 0x8) ? int16_t(-size) : size);
    };
    struct Case {
        uint32_t gap;  // ms between the digits
        int32_t fret;
    };
    int16_t measure = 1;
    // The gaps lie on either side of the double-click time. Each case works in a measure of its
    // own, so the note of the first does not affect the second.
    for (const Case c : {Case{100, 12}, Case{1000, 2}}) {
        // A note on the first string.
        Choose(33105);
        PutCaret(measure, 0);
        GetSimpleEntryCaret().SetTabString(1);
        GetSimpleEntryCaret().pendingFret = 0;
        ASSERT_TRUE(EnterAtCaret(false, false));
        Select(measure, 0);
        // The clock is fixed, so the time between the digits is exactly the gap of the case,
        // however long the test itself takes.
        StvSetTickCountOverride(200000);
        ASSERT_TRUE(DispatchSimpleCommand(14071, true));  // 1
        // The first digit takes effect at once as fret 1; the program does not wait to see whether
        // a second follows.
        EXPECT_EQ(midiOf(measure), instrument.GetStringPitch(1) + instrument.FretToSemitones(1));
        StvSetTickCountOverride(200000 + c.gap);
        ASSERT_TRUE(DispatchSimpleCommand(14072, true));  // 2
        // A quick 2 joins the 1 already entered, 1 * 10 + 2 = 12, while a slow one replaces it
        // with fret 2. Pitches are compared, with the instrument turning the fret into semitones
        // above the string.
        EXPECT_EQ(midiOf(measure), instrument.GetStringPitch(1) + instrument.FretToSemitones(c.fret)) << c.gap;
        ++measure;
    }
}

}  // namespace

namespace {

using Respelling = SelectedEntryCommands;

// With three notes selected, press n leaves note k respelled when bit k of
// n is set: {0}, {0,1} toggled, {0}, {0,1,2} toggled.
TEST_F(Respelling, RepeatedPressesStepThroughTheSpellingsLikeABinaryCounter)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0, 1}, {2, 1}, {4, -1}}}});
    SelectNotes(1, 0, {0, 1, 2});
    // The press count is kept in shared state between commands, so it has to start at zero for
    // press 1 to mean n = 1.
    GetSimpleEntryProcState().respellCounter = 0;
    // The respelled notes are {0} after press 1, {1} after press 2, {0, 1} after press 3 and {2}
    // after press 4.
    for (uint16_t press = 1; press <= 4; ++press) {
        ASSERT_TRUE(SimpleEditCommand(13056, true, 0));
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, 1, 1, 0));
        const TENTRY& e = *frame.GetEntry(0);
        ASSERT_EQ(e.noteCount, 3);
        for (int16_t k = 0; k < 3; ++k)
            EXPECT_EQ(e.IsNoteEnharmonic(k, true), ((press >> k) & 1) != 0) << "press " << press << " note " << k;
    }
}

}  // namespace

namespace {

using NoteDisplay = SelectedEntryCommands;

// The accidental display toggle keeps a note's accidental shown, and a
// second press gives it back to the measure's rules.
TEST_F(NoteDisplay, TheAccidentalDisplayToggleKeepsTheAccidentalShownAndLetsItGo)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    Select(1, 0);
    const auto word = [] {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, 1, 1, 0);
        return frame.GetEntry(0)->notes[0].noteWord;
    };
    ASSERT_EQ(word() & 0x2u, 0u);
    ASSERT_TRUE(SimpleEditCommand(13009, true, 0));
    EXPECT_NE(word() & 0x2u, 0u);
    // This bit holds the accidental shown whatever the measure's rules say. It belongs to the note
    // word and is unrelated to the rest flag of the same value in the entry's flags.
    EXPECT_NE(word() & 0x01000000u, 0u);
    ASSERT_TRUE(SimpleEditCommand(13009, true, 0));
    EXPECT_EQ(word() & 0x2u, 0u);
}

// Flipping a tie reads which way the drawn tie bends: a curve bending down
// is turned up, one bending up is turned down, a tie not on the page and an
// untied note are left alone.
TEST_F(NoteDisplay, FlippingATieTurnsTheDrawnCurveOverAndMarksTheEntry)
{
    struct Case {
        bool drawn;
        uint32_t tieWord;
        int32_t startY, controlY;
        int16_t direction;  // 0: no alteration saved
    };
    // A control point below the start, -200 against 0, means that the curve bends down, so the
    // saved direction is 1, up; +200 gives -1. In the last two cases a precondition is missing,
    // first the drawn tie and then the tie bit, and nothing may be saved.
    const Case cases[] = {
        {true, 0x40000000u, 0, -200, 1},
        {true, 0x40000000u, 0, 200, -1},
        {false, 0x40000000u, 0, -200, 0},
        {true, 0u, 0, -200, 0},
    };
    for (const Case& c : cases) {
        StoreScoreLayer(kStaff, 1, {{1024, {{0, 0, c.tieWord}}}, {1024, {{0, 0, 0x20000000u}}}});
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, 1, 1, 0));
        const TENTRY& e = *frame.GetEntry(0);
        const int16_t id = GetNoteId(e.notes[0]);
        IMTREPORTLIST page;
        if (c.drawn) {
            Tie_Object tie(kStaff, e.entryNumber, id, kStaff, frame.GetEntry(1)->entryNumber, id);
            tie.points[1] = c.startY;
            tie.points[3] = c.controlY;
            tie.detailTag = kTieStartAlterTag;
            page.AddTieReport(tie);
        }
        // The tracker receives the address of a list that lives for one pass of the loop, so it
        // has to be set back to null before the pass ends.
        SetTrackerList(&page);
        Select(1, 0);
        ASSERT_TRUE(SimpleEditCommand(10092, true, 0));
        TIEALTER alter;
        // The search returns an index, and a negative result means that no alteration is stored
        // for the note.
        const bool saved = alter.FindForNote(e.entryNumber, id, kTieAlterKindStart) >= 0;
        SCOPED_TRACE(testing::Message() << "control " << c.controlY << " drawn " << c.drawn);
        EXPECT_EQ(saved, c.direction != 0);
        if (saved) {
            EXPECT_EQ(alter.GetDirectionMode(), c.direction);
        }
        // The entry's flag and the stored alteration have to agree: both are there after a flip,
        // and neither when nothing was done.
        EXPECT_EQ((EntryFlags(1, 0) & 0x1000u) != 0, c.direction != 0);
        SetTrackerList(nullptr);
        if (saved) {
            // Removes the saved alteration so that a later case cannot find it and report a flip
            // that it did not make.
            TIEALTER::DeleteForNote(e.entryNumber, id, kTieAlterKindStart);
        }
    }
}

// Resetting the tie direction drops an alteration that held nothing else.
TEST_F(NoteDisplay, ResettingTheTieDirectionDeletesAnAlterationLeftEmpty)
{
    StoreScoreLayer(kStaff, 1, {{1024, {{0, 0, 0x40000000u}}}, {1024, {{0, 0, 0x20000000u}}}});
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, 1, 1, 0));
    TENTRY& e = *frame.GetEntry(0);
    const int16_t id = GetNoteId(e.notes[0]);
    TIEALTER alter;
    alter.noteID = id;
    // The direction is the one setting made here, so resetting it leaves nothing worth keeping.
    alter.SetDirectionMode(1);
    ASSERT_TRUE(alter.Save(e.entryNumber, id, kTieAlterKindStart));
    // The alteration is stored apart from the entry, so the flag that announces it has to be set
    // and saved separately.
    e.flags |= 0x1000;
    SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
    Select(1, 0);
    ASSERT_TRUE(SimpleEditCommand(10093, true, 0));
    // A new object searches the stored data, so the result does not depend on what the first one
    // still holds in memory.
    TIEALTER gone;
    EXPECT_LT(gone.FindForNote(e.entryNumber, id, kTieAlterKindStart), 0);
    EXPECT_EQ(EntryFlags(1, 0) & 0x1000u, 0u);
}

}  // namespace
