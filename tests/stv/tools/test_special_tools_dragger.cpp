// Dragging the special tools' handles on a document of our own: marked stem
// handles moving together, the status showing values only where the
// records agree, stem offsets kept within a signed byte, the last-dot
// handle respacing by at least one unit, a beam width that never goes
// negative, and the toggle sub-tools that a drag leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "simple_entry_document.h"
#include "stv/entrytools/edited_cell_view.h"
#include "stv/entrytools/special_tool_handles.h"
#include "stv/entrytools/special_tools_dragger.h"
#include "stv/entrytools/special_tools_proc.h"
#include "stv/dialogs/symbol_select.h"
#include "velmar/entry/note_alter.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/entrydraw/entry_stems.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/services/progress_services.h"
#include "velmar/view/selection_list.h"

namespace special_tools_dragger_test {

namespace {

// Stores real entries in a document and drags their handles through the dragger, so that a test
// can compare the saved records, the handle positions and the undo steps. The usual order is to
// choose the sub-tool, save the record to be changed, add the handles as drawing would, and then
// drag by list index. The record must exist before the drag wherever the sub-tool edits an
// existing alteration.
class SpecialDrag : public SimpleEntryDocument {
protected:
    void SetUp() override
    {
        SimpleEntryDocument::SetUp();
        // Recording is off while the score is stored, so building the test's music does not become
        // an undo step; it is on again before the tests begin to drag.
        UndoRecordingState = kUndoRecordingOff;
        // Two quarters, a double-dotted quarter and a sixteenth filling
        // the measure: 1024 + 1024 + 1792 (two dots) + 256.
        StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{2}}}, {1792, {{4}}}, {256, {{3}}}});
        UndoRecordingState = kUndoRecordingOn;
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
        // Entry numbers are given out by the document, so they are read back here. The tests
        // address the notes by position in this vector: 0 and 1 are the quarters, 2 the
        // double-dotted one, 3 the sixteenth.
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            entries.push_back(uint32_t(frame.GetEntry(i)->entryNumber));
        ASSERT_EQ(entries.size(), 4u);
        keptList = GetSelectionList();
        SetSelectionList(&handles);
        ResetSpecialTools();
        // The options are global, so they are copied before the change below and written back in
        // TearDown.
        keptOptions = GetSpecialToolsOptions();
        // No re-layout between steps: the tests look at the records.
        GetSpecialToolsOptions().relayoutAfterDragStep = false;
    }
    void TearDown() override
    {
        // The special tools' own state is put back first and the base class comes last, because it
        // closes the document that the rest was set up on.
        GetSpecialToolsOptions() = keptOptions;
        ResetSpecialTools();
        SetSelectionList(keptList);
        SimpleEntryDocument::TearDown();
    }
    void Choose(int32_t tool)
    {
        SpecialToolsState& state = GetSpecialToolsState();
        state.currentTool = tool;
        state.editedStaff = kStaff;
        state.editedMeasure = 1;
        // The index comes from the trackers of the open document, so the cell is found when the
        // sub-tool is armed; a cell without a tracker would leave the hooks off.
        state.trackerIndex = trackers.FindStaffTracker(kStaff, 1, nullptr);
        GetSpecialHandleHooks().editedLayer = 0;
        ArmSpecialToolHandles(true);
    }
    static void SaveStem(uint32_t entry, int16_t top, int16_t down, int8_t high, int8_t low)
    {
        StemAdjustRecord stem;
        stem.topVertAdjust = top;
        stem.downVertAdjust = down;
        // Two signed bytes share one word. The casts to uint8_t stop the sign from spreading: -120
        // becomes 0x88, and with a high byte of 120 the word is 0x7888. Without the cast the low
        // byte would become 0xFF88 and overwrite the high one.
        stem.horizAdjust = uint16_t((uint8_t(high) << 8) | uint8_t(low));
        // The record is passed by the address of its first value, and the other adjustments are
        // expected behind it in memory. A failed assertion here leaves this helper but not the
        // test that called it.
        ASSERT_TRUE(SaveEntryDetailRecord(kStemAdjustTag, int32_t(entry), 0, &stem.topVertAdjust));
    }
    static StemAdjustRecord LoadStem(uint32_t entry)
    {
        StemAdjustRecord stem;
        // A fatal assertion is not possible in a function that returns a value, so a missing
        // record is reported and the default values are returned.
        EXPECT_TRUE(LoadEntryDetailRecord(kStemAdjustTag, int32_t(entry), 0, &stem.topVertAdjust, nullptr));
        return stem;
    }
    static int32_t CountUndoSteps()
    {
        // Walks the transaction numbers from 0 until 0 comes back. Tests compare two counts
        // instead of expecting a fixed number, as the document may already hold steps.
        int32_t count = 0;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
            ++count;
        return count;
    }
    // One drag step of the item through the dragger, as one undo step.
    bool Drag(int32_t index, int32_t deviceDx, int32_t deviceDy, int32_t dx64, int32_t dy64)
    {
        // The drag is given twice, in device units for moving the handle on screen and in 1/64
        // VVPU for the record. Vertically the two have opposite signs: -10 device units go with
        // +640.
        SpecialToolsDragger dragger(view, index);
        StartUndoEdit(kSpecialDragUndoId, 0, GetSpecialToolsState().currentTool, nullptr, 0, nullptr);
        const bool applied = dragger.DragStep(deviceDx, deviceDy, dx64, dy64);
        // The edit is closed before the result is returned, also when the step was refused;
        // otherwise the next drag would start inside an open edit.
        EndUndoEdit(0, 0);
        return applied;
    }

    std::vector<uint32_t> entries;
    SelectionList handles;
    SelectionList* keptList = nullptr;
    SpecialToolsOptions keptOptions;
};

// The change is added to each marked record's own value and the dragged value is not copied: a
// drag of 640/64 = 10 turns 0 and 4 into 10 and 14. The status compares the records and not the
// change, so it still shows nothing afterwards.
TEST_F(SpecialDrag, TwoMarkedStemHandlesGetTheSameChangeAndTheStatusAgreesOnlyWhenTheRecordsDo)
{
    Choose(33304);
    SaveStem(entries[0], 0, 0, 0, 0);
    SaveStem(entries[1], 4, 0, 0, 0);
    AddStemHandles(entries[0], 64 * 100, 50, 64 * 90, -50, true, false);
    AddStemHandles(entries[1], 64 * 200, 50, 64 * 190, -50, true, false);
    ASSERT_EQ(handles.GetCount(), 4);
    // Handles come in pairs, 0 and 1 for the first entry, 2 and 3 for the second. Marking 0 and 2
    // selects the same end of both stems.
    handles.GetAt(0)->marked = true;  // the first ends of both
    handles.GetAt(2)->marked = true;
    double values[4];
    int32_t count = 0;
    EXPECT_EQ(GetSpecialToolStatus(values, &count), 0) << "4 against 0: the idle message";
    const POINT before = handles.GetAt(2)->point;

    ASSERT_TRUE(Drag(0, 0, -10, 0, 640));
    EXPECT_EQ(LoadStem(entries[0]).topVertAdjust, 10);
    EXPECT_EQ(LoadStem(entries[1]).topVertAdjust, 14) << "the other marked handle got the same change";
    EXPECT_EQ(LoadStem(entries[1]).downVertAdjust, 0) << "only the dragged end";
    EXPECT_EQ(handles.GetAt(2)->point.y, before.y - 10);
    EXPECT_EQ(GetSpecialToolStatus(values, &count), 0);

    // With both tops at 10 the records agree, and the status reports two values, the horizontal
    // offset first and then the vertical one.
    SaveStem(entries[1], 10, 0, 0, 0);
    EXPECT_EQ(GetSpecialToolStatus(values, &count), kSpecialStatusStem);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 10);
}

// The record is not reset between the cases, so each one starts where the last one stopped: 120 +
// 20 stops at 127, 127 - 300 at -128, and then the other end goes from -120 - 20 to -128 and from
// -128 + 300 to 127. Handle 0 changes the high byte and handle 1 the low byte, and neither may
// disturb the other.
TEST_F(SpecialDrag, StemHorizontalOffsetsStopAtTheSignedByteLimits)
{
    Choose(33304);
    SaveStem(entries[0], 0, 0, 120, -120);
    AddStemHandles(entries[0], 64 * 100, 50, 64 * 90, -50, true, false);
    struct Case {
        int32_t index;
        int32_t dx64;
        int32_t high;
        int32_t low;
    };
    const Case cases[] = {
        {0, 64 * 20, 127, -120},
        {0, -64 * 300, -128, -120},
        {1, -64 * 20, -128, -128},
        {1, 64 * 300, -128, 127},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Drag(c.index, 0, 0, c.dx64, 0));
        const StemAdjustRecord stem = LoadStem(entries[0]);
        EXPECT_EQ(stem.UpHorizontal(), c.high) << c.dx64;
        EXPECT_EQ(stem.DownHorizontal(), c.low) << c.dx64;
    }
}

// The handles are drawn as unaltered and no stem record is saved. The drag has to report false,
// must not create a record, and must leave the handle where it was, since a moved handle would
// show a change that the document does not have.
TEST_F(SpecialDrag, AStemHandleWithoutItsRecordChangesNothingAndStaysWhereItIs)
{
    Choose(33304);
    AddStemHandles(entries[0], 64 * 100, 50, 64 * 90, -50, false, false);
    const POINT before = handles.GetAt(0)->point;
    EXPECT_FALSE(Drag(0, 5, 5, 320, -320));
    EXPECT_FALSE(EntryDetailRecordExists(kStemAdjustTag, int32_t(entries[0]), 0));
    EXPECT_EQ(handles.GetAt(0)->point.x, before.x);
    EXPECT_EQ(handles.GetAt(0)->point.y, before.y);
}

// The steps add up on one record, and the expected spacing is the document's default plus the
// running change: +1 after one unit, unchanged after none, back to 0 after minus one unit, then +2
// for four units over two dots.
TEST_F(SpecialDrag, TheLastDotHandleMovedLessThanTheDotCountStillRespacesByOne)
{
    Choose(33315);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(int32_t(entries[2]), &record));
    const ENOTE note = record.notes[0];
    AddDotHandles(entries[2], note, 2, 300, 320, 40);
    ASSERT_EQ(handles.GetCount(), 2);
    // The note's id is the five bits from bit 16 of the note word; dot offsets are stored under
    // entry and id, so the search below needs it.
    const int16_t noteId = int16_t((note.noteWord >> 16) & 0x1F);
    const POINT before = handles.GetAt(1)->point;
    struct Case {
        int32_t dx64;
        int32_t spacing;
    };
    // One unit against two dots: the handle moves two and the spacing one;
    // nothing at all stays nothing; four units over two dots are two.
    const Case cases[] = {{64, 1}, {0, 1}, {-64, 0}, {256, 2}};
    int32_t expected = DocEntryDrawOptions.dotSpace;
    for (const Case& c : cases) {
        // The result is not checked here, because the case without movement is in the table as
        // well and the stored spacing tells enough.
        Drag(1, 1, 0, c.dx64, 0);
        expected = DocEntryDrawOptions.dotSpace + c.spacing;
        DOTOFFSET dot;
        ASSERT_GE(dot.FindForNote(int32_t(entries[2]), noteId), 0) << c.dx64;
        EXPECT_EQ(dot.interspacing, expected) << c.dx64;
    }
    EXPECT_EQ(handles.GetAt(1)->point.y, before.y) << "the last-dot handle never moves vertically";
    ASSERT_TRUE(LoadEntry(int32_t(entries[2]), &record));
    EXPECT_TRUE(record.flags & 0x1000) << "the entry knows it has dot offsets";
}

// The first drag takes 640 from a width of 100 and must stop at 0. The second begins with -1,
// which cannot be used as a number: it has to be replaced by the beam thickness before 64 is
// added.
TEST_F(SpecialDrag, ABeamWidthNeverGoesNegativeAndADefaultWidthStartsFromTheThickness)
{
    Choose(33316);
    BeamMods mods[1];
    mods[0].beamWidth = 100;
    mods[0].mode = int16_t(DocStemBeamOptions.beamSlopeStyle);
    ASSERT_TRUE(SaveEntryDetailRecords(kBeamAlterDownTag, int32_t(entries[0]), 0, 2, mods));
    BeamHandleInfo beam;
    beam.entry = entries[0];
    beam.firstX = 100;
    beam.lastX = 200;
    beam.run = 100;
    beam.altered = true;
    AddBeamHandles(beam);
    ASSERT_EQ(handles.GetCount(), 2);
    // The kind shows that the handle refers to the record for stems down, the one this test saved;
    // a handle of the other kind would lead the drag to a record that does not exist.
    EXPECT_EQ(handles.GetAt(0)->itemKind, kSpecialBeamDownAltered);
    ASSERT_TRUE(Drag(0, 0, -10, 0, 640));
    BeamMods now;
    ASSERT_TRUE(LoadBeamAlteration(kBeamAlterDownTag, int32_t(entries[0]), 0, &now));
    EXPECT_EQ(now.beamWidth, 0);
    // A default width (negative) becomes the thickness first.
    now.beamWidth = -1;
    ASSERT_TRUE(SaveEntryDetailRecords(kBeamAlterDownTag, int32_t(entries[0]), 0, 2, &now));
    ASSERT_TRUE(Drag(0, 0, 1, 0, -64));
    ASSERT_TRUE(LoadBeamAlteration(kBeamAlterDownTag, int32_t(entries[0]), 0, &now));
    // The thickness comes from the document's options, so the test checks a lower bound: any
    // thickness from 0 upward plus the 64 of the drag satisfies it.
    EXPECT_GE(now.beamWidth, 64);
    EXPECT_FALSE(Drag(0, 0, 0, 64, 0)) << "a drag without vertical movement leaves the width";
}

// Toggles are meant to be clicked. A drag of one has to return false, leave its position alone,
// and not fall back on the stem adjustment, which is set to 3 beforehand so that a change would be
// noticed.
TEST_F(SpecialDrag, TheToggleSubToolsChangeNothingWhenDragged)
{
    for (int32_t tool : {33305, 33306, 33307, 33308, 33311}) {
        handles.Clear(false);
        SaveStem(entries[0], 3, 3, 0, 0);
        Choose(tool);
        // A stem handle marked beside the toggle handle that is dragged.
        AddStemHandles(entries[0], 64 * 100, 50, 64 * 90, -50, true, false);
        ToggleEntry entry;
        entry.entry = entries[1];
        // Shorter than 512, so that the break sub-tool 33311 offers a toggle for this entry as
        // well.
        entry.duration = 256;
        AddToggleHandles(&entry, 1);
        SELECTIONS* toggle = handles.GetAt(handles.GetCount() - 1);
        if (!toggle)
            continue;
        const POINT before = toggle->point;
        handles.GetAt(0)->marked = true;
        EXPECT_FALSE(IsMultiItemSpecialTool(tool)) << tool;
        EXPECT_FALSE(Drag(handles.GetCount() - 1, 5, 5, 320, 320)) << tool;
        EXPECT_EQ(handles.GetAt(handles.GetCount() - 1)->point.x, before.x) << tool;
        EXPECT_EQ(LoadStem(entries[0]).topVertAdjust, 3) << tool;
    }
    // Stem and beam-stem handles are dragged together when several are marked, while 33318 lies
    // outside that group.
    EXPECT_TRUE(IsMultiItemSpecialTool(33304));
    EXPECT_TRUE(IsMultiItemSpecialTool(33317));
    EXPECT_FALSE(IsMultiItemSpecialTool(33318));
}

TEST_F(SpecialDrag, TheStatusLineGetsTheSubToolsMessageWithItsFormattedValues)
{
    // The callback is a lambda without captures, so it can reach the vector only because that is
    // static. Being static it also keeps its contents when the test is repeated, hence the clear.
    static std::vector<std::string> shown;
    shown.clear();
    const ProgressServices* keptServices = &GetProgressServices();
    // Copies the whole set of services and replaces one function, so that everything else the drag
    // calls keeps working as before.
    ProgressServices recording = *keptServices;
    recording.setStatusText = [](const char* text) { shown.push_back(text ? text : "(idle)"); };
    SetProgressServices(&recording);
    HWND keptMain = MainWindowHandle;
    MainWindowHandle = frame;
    Choose(33304);
    SaveStem(entries[0], 0, 0, 0, 0);
    AddStemHandles(entries[0], 64 * 100, 50, 64 * 90, -50, true, false);
    handles.GetAt(0)->marked = true;
    ASSERT_TRUE(Drag(0, 0, -12, 0, 12 * 64));
    MainWindowHandle = keptMain;
    // The replaced services are a local object, so the global pointer must return to the kept ones
    // before this test ends.
    SetProgressServices(keptServices);
    ASSERT_FALSE(shown.empty());
    // 12 VVPU in the current unit (inches): 12 / 288.
    EXPECT_EQ(shown.back(), "Stem end offset: 0, 0.04167");
}

// A click on an unmarked toggle turns its setting on, and for 33306 that also decides the side:
// from 0x1 the lower toggle clears 0x1 and sets 0x100. A click on a marked toggle takes the
// setting off, as 33307 shows with 0x2 becoming 0.
TEST_F(SpecialDrag, AClickOnAToggleSwitchesTheSettingItShowsInOneUndoStep)
{
    struct Case {
        int32_t tool;
        bool above;
        uint32_t before;
        uint32_t after;
    };
    const Case cases[] = {
        {33306, true, 0x0, 0x101},   {33306, false, 0x1, 0x100}, {33308, true, 0x0, 0x10},
        {33308, false, 0x0, 0x8},    {33307, true, 0x0, 0x4},    {33307, false, 0x2, 0x0},
    };
    for (const Case& c : cases) {
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(int32_t(entries[0]), &record));
        // The mask 0x11F covers the bits of all three sub-tools. The same entry is used for each
        // case, so what the previous click left has to be cleared first.
        record.flags = (record.flags & ~0x11Fu) | c.before;
        ASSERT_TRUE(SaveEntry(&record));
        handles.Clear(false);
        Choose(c.tool);
        ToggleEntry entry;
        entry.entry = entries[0];
        entry.duration = 1024;
        // The toggle must be drawn from the same flags that were saved, since its marked state
        // decides whether the click sets or clears.
        entry.flags = c.before;
        AddToggleHandles(&entry, 1);
        ASSERT_EQ(handles.GetCount(), 2) << c.tool;
        const SELECTIONS& toggle = *handles.GetAt(c.above ? 0 : 1);
        EXPECT_TRUE(ApplySpecialToggle(toggle)) << c.tool;
        ASSERT_TRUE(LoadEntry(int32_t(entries[0]), &record));
        EXPECT_EQ(record.flags & 0x11Fu, c.after) << c.tool << (c.above ? " above" : " below");
    }
}

// A break consists of a record and a flag bit on the entry, and both have to be set and removed
// together. The click on the marked toggle is repeated at the end with the same copy: by then
// there is no break left, so it must report that nothing changed.
TEST_F(SpecialDrag, TheBreakToggleBreaksEverySecondaryBeamBeforeTheEntryAndTheMarkedOneTakesTheBreakOff)
{
    const int32_t sixteenth = int32_t(entries[3]);
    const auto toggle = [&](uint32_t flags, bool hasBreak) {
        handles.Clear(false);
        Choose(33311);
        ToggleEntry entry;
        entry.entry = entries[3];
        entry.duration = 256;
        entry.flags = flags;
        entry.hasBeamBreak = hasBreak;
        AddToggleHandles(&entry, 1);
        // Returns a copy, because the next call clears the list that owns the item. If there is
        // not exactly one toggle, the empty item fails the kind check that follows.
        return handles.GetCount() == 1 ? *handles.GetAt(0) : SELECTIONS();
    };
    SELECTIONS off = toggle(0, false);
    ASSERT_EQ(off.itemKind, kSpecialToggleAbove);
    EXPECT_FALSE(off.marked);
    EXPECT_TRUE(ApplySpecialToggle(off));
    // Starts as zeros, so a level that the record does not fill would fail the loop below.
    uint8_t breaks[10] = {};
    ASSERT_TRUE(LoadEntryDetailRecord(1061, sixteenth, 0, breaks, nullptr));
    for (uint8_t level : breaks)
        EXPECT_NE(level, 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(sixteenth, &record));
    EXPECT_NE(record.flags & 0x400u, 0u);
    // Drawn again the toggle shows the break; a click on it takes it off.
    SELECTIONS on = toggle(record.flags, true);
    EXPECT_TRUE(on.marked);
    EXPECT_TRUE(ApplySpecialToggle(on));
    EXPECT_FALSE(EntryDetailRecordExists(1061, sixteenth, 0));
    ASSERT_TRUE(LoadEntry(sixteenth, &record));
    EXPECT_EQ(record.flags & 0x400u, 0u);
    // Nothing to take off twice.
    EXPECT_FALSE(ApplySpecialToggle(on));
}

// Goes through the three outcomes in turn: the lower toggle creates the record with 0x01FF, the
// upper one then changes the direction to 0, and a click on the marked upper one deletes the
// record. The pair is redrawn before each click with the state now stored, since the marked flag
// decides between setting and removing.
TEST_F(SpecialDrag, TheStubTogglesSendTheBeamStubsForwardOrBackAndTheMarkedOneLeavesThemToTheLayout)
{
    const int32_t entry = int32_t(entries[1]);
    const auto pair = [&](bool hasStub, bool down) {
        handles.Clear(false);
        Choose(33305);
        ToggleEntry e;
        e.entry = entries[1];
        e.duration = 1024;
        e.hasStub = hasStub;
        e.stubDown = down;
        AddFlipStubHandles(e, 64 * 100);
        EXPECT_EQ(handles.GetCount(), 2);
    };
    const auto direction = [&]() {
        int16_t words[5] = {};
        EXPECT_TRUE(LoadEntryDetailRecord(1024, entry, 0, words, nullptr));
        return uint16_t(words[2]);
    };
    pair(false, false);
    EXPECT_FALSE(handles.GetAt(0)->marked);
    EXPECT_FALSE(handles.GetAt(1)->marked);
    const int32_t stepsBefore = CountUndoSteps();
    EXPECT_TRUE(ApplySpecialToggle(*handles.GetAt(1)));
    EXPECT_EQ(CountUndoSteps(), stepsBefore + 1);
    EXPECT_EQ(direction(), 0x01FF);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(entry, &record));
    EXPECT_NE(record.flags & 0x80u, 0u);
    pair(true, true);
    EXPECT_FALSE(handles.GetAt(0)->marked);
    ASSERT_TRUE(handles.GetAt(1)->marked);
    EXPECT_TRUE(ApplySpecialToggle(*handles.GetAt(0)));
    EXPECT_EQ(direction(), 0);
    pair(true, false);
    ASSERT_TRUE(handles.GetAt(0)->marked);
    EXPECT_TRUE(ApplySpecialToggle(*handles.GetAt(0)));
    EXPECT_FALSE(EntryDetailRecordExists(1024, entry, 0));
}

// A cancelled choice must leave no trace, neither a record nor an undo step. An accepted one adds
// exactly one step, stores the character for the note and sets the entry's flag 0x400000.
TEST_F(SpecialDrag, TheHeadShapeSubToolStoresTheChosenCharacterAndACancelChangesNothing)
{
    // The chooser is a lambda without captures, so the answer and the character it returns are
    // kept in static variables that the test changes between calls.
    static uint32_t chosen = 0;
    static bool answer = false;
    SetSymbolSelectChooser([](HWND, uint32_t* character, int16_t, int16_t, uint16_t) {
        if (answer)
            *character = chosen;
        return answer;
    });
    handles.Clear(false);
    Choose(33302);
    NoteHandleInfo info;
    info.entry = entries[0];
    info.note = ENOTE{0, 0};
    info.x = 100;
    info.y = 50;
    AddNoteHandle(info);
    ASSERT_EQ(handles.GetCount(), 1);
    const SELECTIONS head = *handles.GetAt(0);
    const int32_t steps = CountUndoSteps();
    answer = false;
    EXPECT_FALSE(ApplySpecialNoteheadShape(view, head));
    EXPECT_EQ(CountUndoSteps(), steps);
    EXPECT_EQ(NOTEALTER(int32_t(entries[0]), 0).fontChar, 0);
    answer = true;
    chosen = 0xE0A9;
    EXPECT_TRUE(ApplySpecialNoteheadShape(view, head));
    EXPECT_EQ(CountUndoSteps(), steps + 1);
    EXPECT_EQ(NOTEALTER(int32_t(entries[0]), 0).fontChar, 0xE0A9);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(int32_t(entries[0]), &record));
    EXPECT_NE(record.flags & 0x400000u, 0u);
    // The same character again is no change.
    EXPECT_FALSE(ApplySpecialNoteheadShape(view, head));
    // The chooser is a global setting, so it is removed before later tests could be answered by
    // it.
    SetSymbolSelectChooser(nullptr);
}

}  // namespace

}  // namespace special_tools_dragger_test
