// The palette state of simple entry, its options, and the caret-state record
// that undo and redo restore.
#include <gtest/gtest.h>

#include <cstring>

#include "simple_entry_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/enote.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"

namespace {

using SimpleEntryPalette = SimpleEntryDocument;

TEST_F(SimpleEntryPalette, StartsWithTheEighthNoteOn)
{
    // The state is one shared object behind this accessor, so a reference taken once sees the
    // later choices too. The flags hold a single bit for any note duration. Which duration it is
    // comes from the other two fields, which is why 33105 reads as off although the bit is set.
    const SimpleEntryState& state = GetSimpleEntryState();
    EXPECT_EQ(state.flags, 1u);
    EXPECT_EQ(state.duration, 512);
    EXPECT_EQ(state.lastDurationCommand, 33106);
    EXPECT_TRUE(state.IsSubToolOn(33106));
    EXPECT_FALSE(state.IsSubToolOn(33105));
}

TEST_F(SimpleEntryPalette, ChoosingTheOnlyActiveAccidentalAgainLeavesItOn)
{
    Choose(33112);  // the sharp alone
    ASSERT_EQ(GetSimpleEntryState().flags, uint32_t(kSimpleSharp));
    // The clock is set by hand because repeated choices are timed, as the double-click test below
    // shows. The result must not hang on how fast the test runs.
    StvSetTickCountOverride(200000);
    GetSimpleEntryState().SelectSubTool(33112, false, false, true, true);
    // A plain toggle would give 0 here and leave no sub-tool on.
    EXPECT_EQ(GetSimpleEntryState().flags, uint32_t(kSimpleSharp));
    // Another accidental replaces it within the group.
    GetSimpleEntryState().SelectSubTool(33113, false, false, true, true);
    EXPECT_EQ(GetSimpleEntryState().flags, uint32_t(kSimpleFlat));
}

TEST_F(SimpleEntryPalette, ADoubleClickOnADurationWithinTheDoubleClickTimeLeavesItTheOnlySubTool)
{
    SimpleEntryState& state = GetSimpleEntryState();
    state.SelectSubTool(33111, false, false, true, true);  // dot on with the eighth
    state.SelectSubTool(33117, false, false, true, true);  // and the tie
    ASSERT_EQ(state.flags, uint32_t(kSimpleNoteDuration | kSimpleDot | kSimpleTie));
    // The first press at 101000 swaps the eighth for the quarter within the durations. The second
    // comes 499 ms later and counts as a double click, so the dot and the tie go and only the
    // quarter stays.
    StvSetTickCountOverride(101000);
    state.SelectSubTool(33105, false, false, true, true);
    StvSetTickCountOverride(101000 + 499);
    state.SelectSubTool(33105, false, false, true, true);
    EXPECT_EQ(state.flags, uint32_t(kSimpleNoteDuration));
    EXPECT_EQ(state.duration, 1024);
    // Two presses a double-click time apart are two toggles: the dot stays.
    state.SelectSubTool(33111, false, false, true, true);
    // This is 1501 ms after the last press of the quarter, so the press is a plain toggle. The dot
    // is on as well, so the quarter is not the last active sub-tool and can go off, taking the
    // duration to 0.
    StvSetTickCountOverride(103000);
    state.SelectSubTool(33105, false, false, true, true);
    EXPECT_EQ(state.flags, uint32_t(kSimpleDot));
    EXPECT_EQ(state.duration, 0);
    // Exactly 500 ms is already too late for a double click, while 499 above was not. The quarter
    // therefore comes back beside the dot instead of clearing it.
    StvSetTickCountOverride(103000 + 500);
    state.SelectSubTool(33105, false, false, true, true);
    EXPECT_EQ(state.flags, uint32_t(kSimpleDot | kSimpleNoteDuration));
    EXPECT_EQ(state.duration, 1024);
}

TEST_F(SimpleEntryPalette, ARestDurationTurnsOffTheNoteDurationAccidentalsAndTie)
{
    SimpleEntryState& state = GetSimpleEntryState();
    state.SelectSubTool(33112, false, false, false, true);
    state.SelectSubTool(33117, false, false, false, true);
    state.SelectSubTool(33111, false, false, false, true);
    state.SelectSubTool(33119, false, false, false, true);
    // The rest comes last, on top of the eighth, sharp, tie, dot and grace bits. Only what makes
    // sense for a note is dropped, so the dot and the grace bit must survive.
    state.SelectSubTool(33123, false, false, false, true);
    EXPECT_EQ(state.flags, uint32_t(kSimpleRestDuration | kSimpleDot | kSimpleGrace));
    // Notes and rests share the duration field. Only the flag bit tells a quarter rest from a
    // quarter note.
    EXPECT_EQ(state.duration, 1024);
    EXPECT_TRUE(state.IsSubToolOn(33123));
    EXPECT_FALSE(state.IsSubToolOn(33106));
}

TEST_F(SimpleEntryPalette, AnAccidentalOrTheTieTurnsOffARestDuration)
{
    struct Case {
        int32_t subTool;
        uint32_t flags;
    };
    for (const Case c : {Case{33112, kSimpleSharp}, Case{33113, kSimpleFlat}, Case{33114, kSimpleNatural},
                         Case{33115, kSimpleHalfStepUp}, Case{33116, kSimpleHalfStepDown}, Case{33117, kSimpleTie}}) {
        // Each case starts again from a rest duration alone, so the flags afterwards must be
        // exactly the one new bit. No note duration steps in for the rest, hence the duration of
        // 0.
        Choose(33124);
        GetSimpleEntryState().SelectSubTool(c.subTool, false, false, false, true);
        EXPECT_EQ(GetSimpleEntryState().flags, c.flags) << c.subTool;
        EXPECT_EQ(GetSimpleEntryState().duration, 0) << c.subTool;
    }
}

TEST_F(SimpleEntryPalette, InEraserModeOnlyTheEraserIsOnAndNoDurationTests)
{
    SimpleEntryState& state = GetSimpleEntryState();
    state.SelectSubTool(33100, false, false, false, true);
    // Eraser mode is a flag of its own, and while it is on the duration tests answer false. Code
    // that asks for a duration need not ask about the eraser first.
    EXPECT_TRUE(state.TestFlags(kSimpleEraser));
    EXPECT_FALSE(state.TestFlags(kSimpleAnyDuration));
    EXPECT_FALSE(state.TestFlags(kSimpleNoteDuration));
    // The range covers the sub-tools on both sides of the durations, including repitch at 33101,
    // so a new sub-tool in it must also read as off while erasing.
    for (int32_t id = 33101; id <= 33128; ++id)
        EXPECT_FALSE(state.IsSubToolOn(id)) << id;
    EXPECT_TRUE(state.IsSubToolOn(33100));
    // Any other sub-tool leaves eraser mode.
    state.SelectSubTool(33105, false, false, false, true);
    EXPECT_FALSE(state.TestFlags(kSimpleEraser));
    EXPECT_TRUE(state.IsSubToolOn(33105));
}

TEST_F(SimpleEntryPalette, RepitchClearsEveryBitAndTheDurationAndAnyOtherSubToolLeavesIt)
{
    SimpleEntryState& state = GetSimpleEntryState();
    state.SelectSubTool(33112, false, false, false, true);
    state.SelectSubTool(33101, false, false, false, true);
    // Unlike the eraser, repitch is kept in the mode and not in the flags. Flags of 0 alone
    // therefore do not tell whether repitch is on.
    EXPECT_EQ(state.flags, 0u);
    EXPECT_EQ(state.duration, 0);
    EXPECT_EQ(state.mode, kSimpleModeRepitch);
    EXPECT_TRUE(state.IsSubToolOn(33101));
    EXPECT_FALSE(state.IsSubToolOn(33112));
    state.SelectSubTool(33104, false, false, false, true);
    EXPECT_EQ(state.mode, kSimpleModeNormal);
    EXPECT_FALSE(state.IsSubToolOn(33101));
}

TEST_F(SimpleEntryPalette, TheDotGivesThreeHalvesOfTheDuration)
{
    Choose(33108);  // a 32nd, 128
    GetSimpleEntryState().SelectSubTool(33111, false, false, false, true);
    // The dot is applied on request and never stored in the duration: 128 * 3 / 2 = 192 with true,
    // and the plain 128 with false although the dot bit is set.
    EXPECT_EQ(GetSimpleEntryState().GetEntryDuration(true), 192);
    EXPECT_EQ(GetSimpleEntryState().GetEntryDuration(false), 128);
}

TEST_F(SimpleEntryPalette, WithTheCaretOnKeepSelectionReadsOnWhateverIsStored)
{
    SetSimpleKeepSelection(false);
    SetSimpleKeepSelectionTab(false);
    // The caret goes on after both options were stored as off. It only covers them when they are
    // read and does not overwrite them, so they read as off again once the caret is left.
    SetSimpleUseCaret(true);
    EXPECT_TRUE(GetSimpleKeepSelection(false));
    EXPECT_TRUE(GetSimpleKeepSelectionTab(false));
    // With true the getter gives the stored value and ignores the caret. A caller that wants to
    // keep the user's own setting has to ask this way.
    EXPECT_FALSE(GetSimpleKeepSelection(true));
    SetSimpleUseCaret(false);
    EXPECT_FALSE(GetSimpleKeepSelection(false));
    EXPECT_FALSE(GetSimpleKeepSelectionTab(false));
}

TEST_F(SimpleEntryPalette, TheProgramOptionSlotsHoldTheOptionsAndMidiInputSavesZero)
{
    SetSimpleProgramOption(370, 0);
    EXPECT_FALSE(GetSimpleFillToCaret());
    SetSimpleProgramOption(374, 0);
    EXPECT_FALSE(GetSimpleAddMeasures());
    EXPECT_EQ(GetSimpleProgramOption(374), 0);
    // Turning MIDI input on does not show in its slot, which reads 0 either way, so a running
    // input is not carried over as a saved option.
    SetSimpleMidiInput(true);
    EXPECT_EQ(GetSimpleProgramOption(369), 0);
    EXPECT_EQ(GetSimpleProgramOption(325), 3);
    EXPECT_EQ(GetSimpleProgramOption(327), 2);
    // The slot writes straight into the tuplet defaults: 5 replaces the 3 read above, and the
    // flags of the definition keep their default.
    SetSimpleProgramOption(325, 5);
    EXPECT_EQ(GetSimpleTupletDefaults().tupNum, 5);
    EXPECT_EQ(GetSimpleTupletDefaults().tuplFlag, TupletDef().tuplFlag);
}

TEST_F(SimpleEntryPalette, TheCommandMapsChooseTheirSubToolsAndSteps)
{
    EXPECT_EQ(SimpleCommandToSubTool(10007), 33105);
    EXPECT_EQ(SimpleCommandToSubTool(10072), 33123);
    EXPECT_EQ(SimpleCommandToSubTool(13004), 33113);
    // A command without a sub-tool gives 0, so 0 must not be passed on as a sub-tool number.
    EXPECT_EQ(SimpleCommandToSubTool(10001), 0);
    EXPECT_EQ(SimpleCommandToStepCount(13061), 1);
    // Steps are signed, with negative counts going down. The command right after this one already
    // gives 0.
    EXPECT_EQ(SimpleCommandToStepCount(13076), -8);
    EXPECT_EQ(SimpleCommandToStepCount(13077), 0);
}

using CaretStateRecord = SimpleEntryDocument;

TEST_F(CaretStateRecord, TheFortyEightBytesRoundTripLittleEndian)
{
    // The fields get mostly different values, and the wide ones different bytes, so that a swapped
    // field or byte order shows up in the checks below.
    SimpleCaretStateRecord r;
    r.entry = 0x01020304;
    r.mask = 0x80000001u;
    r.staff = 2;
    r.measure = 7;
    r.rememberedEntry = 9;
    r.caretPosition = 1536;
    r.currentEntryEnd = 2048;
    r.caretStaff = 2;
    r.caretMeasure = 8;
    r.caretValid = 1;
    r.layer = 3;
    r.verticalStep = -5;
    uint8_t bytes[kSimpleCaretStateSize];
    r.ToBytes(bytes);
    // The low byte comes first: 0x01020304 starts with 04 and ends with 01 at offset 3, and the
    // top byte of the mask, 0x80, lands at offset 7.
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[7], 0x80);
    EXPECT_EQ(bytes[8], 2);
    // The caret position 1536 is 0x0600, stored as 00 06.
    EXPECT_EQ(bytes[24], 0x00);
    EXPECT_EQ(bytes[25], 0x06);
    // As a 16-bit word -5 is 0xFFFB, so the sign must survive the trip through unsigned bytes.
    EXPECT_EQ(bytes[40], 0xFB);
    EXPECT_EQ(bytes[41], 0xFF);
    const SimpleCaretStateRecord back = SimpleCaretStateRecord::FromBytes(bytes);
    uint8_t again[kSimpleCaretStateSize];
    back.ToBytes(again);
    // Comparing the bytes instead of single fields also catches a field that is written but not
    // read back.
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
    EXPECT_EQ(back.verticalStep, -5);
    // Stored and loaded as four incidences of other record 247.
    ASSERT_TRUE(r.Save(1));
    EXPECT_EQ(CountOtherIncidents(kSimpleCaretStateTag, 1), 4);
    SimpleCaretStateRecord loaded;
    ASSERT_TRUE(loaded.Load(1));
    loaded.ToBytes(again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
    // The record was saved under 1 only. Number 0 is the one that SaveCaretStateBeforeEdit fills,
    // and it must stay empty here.
    EXPECT_FALSE(loaded.Load(0));
}

TEST_F(CaretStateRecord, ANewRecordHoldsNoCellAndStepFour)
{
    const SimpleCaretStateRecord r;
    // The cast lets a stored -1 compare equal to 0xFFFF. This staff value marks a record without a
    // cell, which Restore skips.
    EXPECT_EQ(uint16_t(r.staff), 0xFFFF);
    EXPECT_EQ(uint16_t(r.caretMeasure), 0xFFFF);
    EXPECT_EQ(r.verticalStep, 4);
    EXPECT_EQ(r.caretValid, 0);
}

TEST_F(CaretStateRecord, ARecordWhoseStaffWordIsFFFFIsIgnoredOnRestore)
{
    GetNoteSelection().entryNumber = 5;
    GetNoteSelection().mask = 1;
    GetSimpleCurrentCell() = {1, 2};
    SimpleCaretStateRecord r;
    r.entry = 9;
    r.mask = 4;
    r.staff = -1;
    // The record is skipped as a whole: its entry 9 and mask 4 are not taken over even though they
    // are filled in.
    r.Restore();
    EXPECT_EQ(GetNoteSelection().entryNumber, 5);
    EXPECT_EQ(GetSimpleCurrentCell().measure, 2);
    // A real staff is what makes the same record count. The current cell (measure 3) and the
    // caret's cell (measure 2) differ on purpose, since Restore must keep the two apart.
    r.staff = 1;
    r.measure = 3;
    r.caretValid = 1;
    r.caretStaff = 1;
    r.caretMeasure = 2;
    r.caretPosition = 1024;
    r.verticalStep = 6;
    r.Restore();
    EXPECT_EQ(GetNoteSelection().entryNumber, 9);
    EXPECT_EQ(GetSimpleCurrentCell().measure, 3);
    EXPECT_EQ(GetSimpleEntryCaret().measure, 2);
    EXPECT_EQ(GetSimpleEntryCaret().position, 1024);
    EXPECT_EQ(GetSimpleEntryCaret().verticalStep, 6);
}

TEST_F(CaretStateRecord, TheImageBeforeAnEditJoinsTheLevelTheUserWouldUndoBackTo)
{
    // One level made by an edit of another kind.
    StartUndoEdit(5000, 0, 33002, nullptr, 0, nullptr);
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    EndUndoEdit(0, 0);
    DocUndoInfo before;
    ASSERT_TRUE(before.LoadCurrent(0));
    // A level must really exist, or the comparison of the numbers below could pass as 0 against 0.
    ASSERT_NE(before.number, 0u);
    SaveCaretStateBeforeEdit();
    DocUndoInfo after;
    ASSERT_TRUE(after.LoadCurrent(0));
    // The number and the undo id are unchanged, so the image was added to the existing level. A
    // level of its own would give the user an extra undo step that changes nothing visible.
    EXPECT_EQ(after.number, before.number);
    EXPECT_EQ(after.undoId, 5000);
    SimpleCaretStateRecord saved;
    EXPECT_TRUE(saved.Load(0));
    // Undoing that one level takes the image away with the edit.
    ASSERT_TRUE(UndoToLevel(before.number));
    EXPECT_FALSE(saved.Load(0));
}

TEST_F(CaretStateRecord, SavingItInADocumentWithoutLevelsDoesNotMakeItDirty)
{
    SetCurrentDocumentDirty(kDocumentUnchanged);
    DocUndoInfo none;
    // This is the precondition of the test: there is no level the image could join. It is saved
    // all the same, without creating a level and without marking the document as changed.
    ASSERT_FALSE(none.LoadCurrent(1));
    SaveCaretStateBeforeEdit();
    SimpleCaretStateRecord saved;
    EXPECT_TRUE(saved.Load(0));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    DocUndoInfo still;
    EXPECT_FALSE(still.LoadCurrent(1));
}

using PercussionLabel = SimpleEntryDocument;

// The selected note of the current cell tells its key, its note type and
// the entry's duration; the count is that of the entry's selected notes.
TEST_F(PercussionLabel, TheSelectedNoteGivesItsKeyTypeAndDuration)
{
    ASSERT_TRUE(LoadPercussionLibraryFile());
    const uint16_t snare = FindPercussionNoteTypeByName("Snare");
    ASSERT_NE(snare, 0);
    StoreScoreLayer(kStaff, 1, {{512, {{0}, {4}}}});
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    TENTRY& e = *frame.GetEntry(0);
    // The variables start with values the call must replace, so the checks below prove that it
    // sets its outputs even when no note is selected.
    int16_t key = 0, type = 5;
    int32_t duration = 0;
    // Nothing selected: the starting values and no note.
    EXPECT_EQ(GetCurrentPercussionNote(key, type, duration), 0);
    EXPECT_EQ(key, -1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(duration, 1024);

    MakeEntryCurrent(e, 1, kStaff, 1, false, false);
    // GetCurrentPercussionNote takes no frame, so the frame with the new selection is written back
    // before it is asked.
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(GetCurrentPercussionNote(key, type, duration), 1);
    EXPECT_EQ(key, GetEmptyKeySpec().StepToMidiKey(4, 0));
    EXPECT_EQ(type, 0);
    // The note has no stored type yet, and the duration stays at the starting 1024 although the
    // entry lasts 512. The entry's own duration arrives only once the type is saved below.
    EXPECT_EQ(duration, 1024);

    PercNoteCode code;
    code.noteType = snare;
    // The code belongs to one note, found by entry number and note id, so the other note of the
    // entry stays without a type.
    ASSERT_GE(SavePercNoteCodeForNote(code, e.entryNumber, uint16_t(GetNoteId(e.notes[1]))), 0);
    EXPECT_EQ(GetCurrentPercussionNote(key, type, duration), 1);
    EXPECT_EQ(type, int16_t(snare));
    EXPECT_EQ(duration, 512);

    // Both notes: the lower one speaks, and the label is not for one note.
    MakeEntryCurrent(e, 0, kStaff, 1, true, false);
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(GetCurrentPercussionNote(key, type, duration), 2);
    EXPECT_EQ(key, GetEmptyKeySpec().StepToMidiKey(0, 0));
    EXPECT_FALSE(DrawPercussionNoteLabel());
    // The library lists are shared by the whole program and were filled by this test, so they are
    // emptied again for the tests that follow.
    ClearPercussionLibraryLists();
}

TEST_F(PercussionLabel, TheLabelNamesTheTypeAndNothingStandsForTypeZero)
{
    ASSERT_TRUE(LoadPercussionLibraryFile());
    const uint16_t snare = FindPercussionNoteTypeByName("Snare");
    EXPECT_EQ(PercussionNoteTypeLabel(int16_t(snare), -1, 0), u"Snare");
    EXPECT_TRUE(PercussionNoteTypeLabel(0, -1, 0).empty());
    EXPECT_FALSE(DrawPercussionNoteTypeText(nullptr, int16_t(snare), 0, 0, kStaff, 0));
    ClearPercussionLibraryLists();
}

// One selected note with a type and a drawn entry: the label is drawn.
TEST_F(PercussionLabel, TheOneSelectedTypedNoteOfADrawnEntryGetsItsLabel)
{
    ASSERT_TRUE(LoadPercussionLibraryFile());
    const uint16_t snare = FindPercussionNoteTypeByName("Snare");
    StoreScoreLayer(kStaff, 1, {{512, {{0}}}});
    TGRAF frame;
    ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
    TENTRY& e = *frame.GetEntry(0);
    PercNoteCode code;
    code.noteType = snare;
    ASSERT_GE(SavePercNoteCodeForNote(code, e.entryNumber, uint16_t(GetNoteId(e.notes[0]))), 0);
    MakeEntryCurrent(e, 0, kStaff, 1, false, false);
    GetNoteSelection().entryNumber = e.entryNumber;
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    // With the caret in use the label would also depend on where the caret is parked, so it is
    // switched off to leave the drawn entry as the only condition.
    SetSimpleUseCaret(false);
    // Not drawn yet: no label.
    EXPECT_FALSE(DrawPercussionNoteLabel());
    const IMTRACKER cell = MakeTracker(1);
    ENTREPORT report;
    report.staff = kStaff;
    report.measure = 1;
    report.entryNumber = e.entryNumber;
    // The rectangle is in 1/64 of the tracker's units, and y grows upward, so the top is the
    // larger value.
    report.SetBoundsFromFixedRect(ERECT{(cell.left + 10) * 64, (cell.topLineY + 20) * 64, (cell.left + 30) * 64,
                                        (cell.topLineY - 20) * 64});
    // The selection and the type stay as they were for the failed call above. The report of the
    // drawn entry is what gives the label its place.
    trackers.AddEntryReport(cell.system, kStaff, 1, report);
    EXPECT_TRUE(DrawPercussionNoteLabel());
    ClearPercussionLibraryLists();
}

// With the caret in use the label waits for a selection the caret is
// parked on; while the caret stands free nothing is drawn.
TEST_F(PercussionLabel, AFreeCaretDrawsNoLabel)
{
    ASSERT_TRUE(LoadPercussionLibraryFile());
    SetSimpleUseCaret(true);
    GetSimpleEntryCaret().followSelection = 0;
    EXPECT_FALSE(DrawPercussionNoteLabel());
    ClearPercussionLibraryLists();
}

// The label stands above the entry and never inside the staff: the staff's
// top line counts as the tracker keeps it, brought to the page by the
// system and staff scales, so a staff drawn at half size lifts the label
// only half as far.
TEST(PercussionLabelHeight, TheHigherOfTheEntryTopAndTheScaledStaffTop)
{
    struct Case {
        int32_t entryTop;  // VVPU, or INT_MIN for an empty rectangle
        float systemScale;
        float staffScale;
        int32_t expected;
    };
    // The staff top is -300 times both scales: -150 at a staff scale of 50, and -75 when the
    // system is at 50 too. The larger value is the higher one, so -75 wins over an entry top of
    // -200. If a staff scale of 0 were used as it stands, the staff top would be 0 and would win
    // over -100.
    const Case cases[] = {
        {-200, 100.0f, 100.0f, -200},  // the entry reaches above the staff
        {-400, 100.0f, 100.0f, -300},  // the entry inside the staff
        {-200, 100.0f, 50.0f, -150},   // a half-size staff's top line
        {-200, 50.0f, 50.0f, -75},     // in a half-size system too
        {-100, 100.0f, 0.0f, -100},    // no scale read as 100 %
        {INT32_MIN, 100.0f, 100.0f, -300},
    };
    for (const Case& c : cases) {
        IMTRACKER tracker;
        tracker.topLineY = -300;
        tracker.systemScale = c.systemScale;
        tracker.staffScale = c.staffScale;
        ERECT rect;
        // The extra 20 is less than half a unit and must vanish: -200 * 64 + 20 = -12780, which is
        // about -199.7 units and has to give -200. Cutting toward zero would give -199. For
        // INT32_MIN the rectangle stays empty and only the staff top counts.
        if (c.entryTop != INT32_MIN)
            rect = ERECT{0, c.entryTop * 64 + 20, 640, c.entryTop * 64 - 1000};
        EXPECT_EQ(PercussionLabelY(rect, tracker), c.expected) << c.entryTop << " " << c.staffScale;
    }
}

}  // namespace
