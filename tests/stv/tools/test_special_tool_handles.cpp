// The special tools' handles as entry drawing reports them: arming per
// sub-tool only with a tracker for the edited cell, the edited-layer rule,
// refreshing the same items on every redraw, the beam start kinds and the
// dot handles.
#include <gtest/gtest.h>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/layers.h"

namespace special_tool_handles_test {

namespace {

constexpr int16_t kStaff = 2;
constexpr int16_t kMeasure = 5;

// Swaps the global selection list, tracker list and current layer for objects of the test's own,
// so the handles a test adds can be counted from zero. Tests arm a sub-tool, call the Add
// functions that entry drawing would call, and then look at the list. The list and trackers are
// members of the fixture, so the globals have to be put back before it is destroyed.
class SpecialToolHandles : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousList = GetSelectionList();
        SetSelectionList(&list);
        previousTrackers = GetTrackerList();
        IMTRACKER cell;
        cell.staff = kStaff;
        cell.measure = kMeasure;
        // The staff lines run from y 0 down to -96; the toggle tests measure their 66 VVPU
        // distances from these two values.
        cell.topLineY = 0;
        cell.bottomLineY = -96;
        trackers.AddTracker(cell);
        SetTrackerList(&trackers);
        previousLayer = GetCurrentLayer();
        SetCurrentLayer(0);
        // Clears what an earlier test left in the tool state and hooks, both of which are global.
        // Afterwards the hooks are unarmed and the edited layer is -1, which some tests below rely
        // on.
        ResetSpecialTools();
    }
    void TearDown() override
    {
        ResetSpecialTools();
        SetCurrentLayer(previousLayer);
        // The list as found, none included (SetTrackerList would put the
        // built-in empty list in place of none).
        SetCurrentTrackerList(previousTrackers);
        SetSelectionList(previousList);
    }
    // The edited cell is the test's tracker; the sub-tool armed.
    void Arm(int32_t tool)
    {
        // The cell and tracker index have to be in place before ArmSpecialToolHandles runs,
        // because it looks for the tracker of this cell and, when there is none, forgets the cell
        // and arms nothing.
        SpecialToolsState& state = GetSpecialToolsState();
        state.currentTool = tool;
        state.editedStaff = kStaff;
        state.editedMeasure = kMeasure;
        state.trackerIndex = 0;
        // The tool's activation chooses the edited layer with the cell.
        GetSpecialHandleHooks().editedLayer = 0;
        // The Add functions check this flag as well as the hook of their own kind; with it off
        // they add no handle even when the hook is on.
        GetSpecialHandleHooks().armed = true;
        ArmSpecialToolHandles(true);
    }
    static NoteHandleInfo Note(uint32_t entry, int32_t index)
    {
        NoteHandleInfo info;
        info.entry = entry;
        // The note's index sits in the upper half of the note word, so index 1 is stored as
        // 0x10000. Two notes of one entry therefore count as different items, and a second call
        // with the same entry and index refreshes the first one's item.
        info.note.noteWord = uint32_t(index) << 16;
        info.x = 100 + index;
        info.y = 200;
        return info;
    }

    SelectionList list;
    SelectionList* previousList = nullptr;
    IMTREPORTLIST trackers;
    IMTREPORTLIST* previousTrackers = nullptr;
    int16_t previousLayer = 0;
};

// One fixture runs through the sub-tools without a reset in between, so a hook left on by the
// previous sub-tool would also show up here. 33307 is the special case: it uses the note hook and
// toggle mode together.
TEST_F(SpecialToolHandles, EachSubToolArmsItsOwnHookOnly)
{
    struct Case {
        int32_t tool;
        // A pointer to member lets the table name the hook that is expected on; it is read below
        // with hooks.*c.flag.
        bool SpecialHandleHooks::*flag;
        bool toggles;
    };
    const Case cases[] = {
        {33301, &SpecialHandleHooks::note, false},          {33302, &SpecialHandleHooks::note, false},
        {33303, &SpecialHandleHooks::accidental, false},    {33304, &SpecialHandleHooks::stem, false},
        {33307, &SpecialHandleHooks::note, true},           {33309, &SpecialHandleHooks::customStem, false},
        {33310, &SpecialHandleHooks::primaryBeam, false},   {33312, &SpecialHandleHooks::beamExtension, false},
        {33313, &SpecialHandleHooks::secondaryBeam, false}, {33314, &SpecialHandleHooks::tie, false},
        {33315, &SpecialHandleHooks::dot, false},           {33316, &SpecialHandleHooks::primaryBeam, false},
        {33317, &SpecialHandleHooks::beamStem, false},
    };
    for (const Case& c : cases) {
        Arm(c.tool);
        const SpecialHandleHooks& hooks = GetSpecialHandleHooks();
        EXPECT_TRUE(hooks.*c.flag) << c.tool;
        EXPECT_EQ(GetSpecialToolsState().toggleMode, c.toggles) << c.tool;
        // Adding the bools counts the hooks that are on. A sum of 1, together with the flag check
        // above, proves that the expected hook is on and the other nine are off.
        const int on = hooks.note + hooks.accidental + hooks.stem + hooks.customStem + hooks.primaryBeam +
                       hooks.secondaryBeam + hooks.beamExtension + hooks.beamStem + hooks.dot + hooks.tie;
        EXPECT_EQ(on, 1) << c.tool;
        EXPECT_EQ(hooks.editedLayer, 0) << c.tool;
    }
    // These sub-tools work through toggle handles alone: toggle mode is on while the note hook
    // stays off, unlike 33307.
    for (int32_t tool : {33300, 33306, 33308, 33311}) {
        Arm(tool);
        EXPECT_TRUE(GetSpecialToolsState().toggleMode) << tool;
        EXPECT_FALSE(GetSpecialHandleHooks().note) << tool;
    }
    ArmSpecialToolHandles(false);
    EXPECT_FALSE(GetSpecialHandleHooks().note);
    EXPECT_FALSE(GetSpecialToolsState().toggleMode);
}

// The sub-tool is armed first with a valid tracker, so the second arming has to switch a live hook
// off rather than just leave it off. The cell and the tracker index all go back to -1, so no later
// call can work with a cell that is no longer displayed.
TEST_F(SpecialToolHandles, WithoutATrackerForTheEditedCellNothingIsArmedAndTheCellIsForgotten)
{
    Arm(33304);
    ASSERT_TRUE(GetSpecialHandleHooks().stem);
    trackers.ClearTrackers();
    ArmSpecialToolHandles(true);
    EXPECT_FALSE(GetSpecialHandleHooks().stem);
    EXPECT_EQ(GetSpecialToolsState().editedStaff, -1);
    EXPECT_EQ(GetSpecialToolsState().editedMeasure, -1);
    EXPECT_EQ(GetSpecialToolsState().trackerIndex, -1);
}

// The stored index is a shortcut and not an identity. After the list is exchanged, index 0 holds
// staff 9, measure 1, so the lookup has to compare staff and measure, search the list, and write
// the new index 1 back to the state.
TEST_F(SpecialToolHandles, AStoredTrackerIndexThatMovedIsFoundAgain)
{
    Arm(33304);
    IMTREPORTLIST moved;
    IMTRACKER other;
    other.staff = 9;
    other.measure = 1;
    moved.AddTracker(other);
    IMTRACKER cell;
    cell.staff = kStaff;
    cell.measure = kMeasure;
    moved.AddTracker(cell);
    SetTrackerList(&moved);
    IMTRACKER found;
    EXPECT_TRUE(GetSpecialToolsTracker(&found));
    EXPECT_EQ(GetSpecialToolsState().trackerIndex, 1);
    EXPECT_EQ(found.staff, kStaff);
    // The moved list is local to this test and is gone before TearDown runs, so the global must
    // point to the fixture's list again by then.
    SetTrackerList(&trackers);
}

// The two kinds of handle read the edited layer differently. For notes -1 means no restriction,
// while stems compare it with the layer being drawn, and no layer from 0 to 3 equals -1.
TEST_F(SpecialToolHandles, WithTheEditedLayerAllNoteHandlesComeFromEveryLayerButStemsStillNeedAMatch)
{
    Arm(33301);
    // Arming 33301 turns on the note hook alone; the stem hook is added by hand so that both kinds
    // can be tested in the same pass.
    GetSpecialHandleHooks().stem = true;
    GetSpecialHandleHooks().editedLayer = -1;
    for (int16_t layer = 0; layer < 4; ++layer) {
        SetCurrentLayer(layer);
        // Entry numbers 10 to 13 keep the four handles apart; a repeated number would refresh an
        // existing item and hide a missing one.
        AddNoteHandle(Note(10 + layer, 0));
        AddStemHandles(10 + layer, 64 * 100, 200, 64 * 100, 250, false, false);
    }
    EXPECT_EQ(GetSelectionCount(kSpecialNotePlain), 4);
    EXPECT_EQ(GetSelectionCount(kSpecialStemPlain), 0) << "layer -1 matches no drawn layer";

    // With a real edited layer both kinds must match. Drawing on layer 1 adds nothing, so the note
    // count stays at 4, and the stem drawn on layer 2 then adds its two ends.
    GetSpecialHandleHooks().editedLayer = 2;
    SetCurrentLayer(1);
    AddNoteHandle(Note(30, 0));
    AddStemHandles(30, 6400, 200, 6400, 250, false, false);
    SetCurrentLayer(2);
    AddStemHandles(31, 6400, 200, 6400, 250, false, false);
    EXPECT_EQ(GetSelectionCount(kSpecialNotePlain), 4);
    EXPECT_EQ(GetSelectionCount(kSpecialStemPlain), 2);
}

// A redraw calls the same hooks again, so items have to be found by their identity and refreshed.
// If they were appended instead, the list would grow with each repaint, and a handle marked by the
// user would get an unmarked twin.
TEST_F(SpecialToolHandles, DrawingTheSameMusicTwiceKeepsTheNumberOfItems)
{
    BeamHandleInfo beam;
    beam.run = 100;
    beam.rise = 20;
    beam.x0 = 100;
    beam.y0 = 300;
    beam.firstX = 100;
    beam.lastX = 200;
    beam.stemUp = true;
    // Three entries of two notes each, drawn by the sub-tool's hooks.
    auto draw = [&] {
        for (uint32_t entry = 40; entry < 43; ++entry) {
            AddNoteHandle(Note(entry, 0));
            AddNoteHandle(Note(entry, 1));
            AddAccidentalHandle(entry, 1, 90, 200, 3, 0, false, 0, 0);
            AddStemHandles(entry, 6400, 200, 6400, 260, entry == 41, false);
            // The last argument tells the two stem calls apart: 33304 and 33317 each end up with 6
            // items, two ends for three entries, and not with 12.
            AddStemHandles(entry, 6400, 200, 6400, 260, false, true);
            ENOTE note{0, 0};
            // The dot count runs 0, 1, 2 over entries 40 to 42, which is why 33315 expects 0 + 1 +
            // 2 = 3 items.
            AddDotHandles(entry, note, int32_t(entry - 40), 120, 130, 200);
            beam.entry = entry;
            AddBeamHandles(beam);
            AddSecondaryBeamHandles(beam, 256, 0);
            // The second level of the same beam must get handles of its own: 3 entries with 2
            // levels and 2 ends make the 12 items of 33313.
            AddSecondaryBeamHandles(beam, 128, 1);
            AddBeamExtensionHandles(beam);
        }
    };
    struct Case {
        int32_t tool;
        int32_t items;
    };
    const Case cases[] = {
        {33301, 6}, {33303, 3}, {33304, 6}, {33310, 6}, {33312, 6}, {33313, 12}, {33315, 3}, {33317, 6},
    };
    for (const Case& c : cases) {
        // The same entry numbers serve for each sub-tool, so the list is emptied to make the count
        // belong to the current one.
        ClearSelections();
        Arm(c.tool);
        draw();
        EXPECT_EQ(GetSelectionCount(), c.items) << c.tool;
        draw();
        EXPECT_EQ(GetSelectionCount(), c.items) << c.tool << " drawn again";
    }
    ClearSelections();
    Arm(33304);
    draw();
    // Entry 41 alone is drawn with the altered flag, and both of its stem ends carry the altered
    // kind.
    EXPECT_EQ(GetSelectionCount(kSpecialStemAltered), 2) << "the entry with a stem record";
}

// The kind of the first handle tells a later drag which alteration record to edit, the one for
// stems up or the one for stems down. Without an alteration the stem direction makes no difference
// to the kind, and the end handle keeps one kind in all four cases.
TEST_F(SpecialToolHandles, AnAlteredPrimaryBeamStartsWithItsAlterationTag)
{
    Arm(33310);
    struct Case {
        bool altered;
        bool stemUp;
        int16_t startKind;
    };
    const Case cases[] = {
        {false, true, kSpecialBeamStart},
        {false, false, kSpecialBeamStart},
        {true, true, kSpecialBeamUpAltered},
        {true, false, kSpecialBeamDownAltered},
    };
    uint32_t entry = 50;
    for (const Case& c : cases) {
        BeamHandleInfo beam;
        // A new entry number for each case makes the beam append a new pair; with the same number
        // it would refresh the earlier pair and the index taken from the list's end would mean
        // nothing.
        beam.entry = entry++;
        beam.run = 100;
        beam.rise = 50;
        beam.x0 = 0;
        beam.y0 = 400;
        beam.firstX = 0;
        beam.lastX = 100;
        beam.thickness = 10;
        beam.stemUp = c.stemUp;
        beam.altered = c.altered;
        AddBeamHandles(beam);
        const int32_t start = list.GetCount() - 2;
        SELECTIONS* first = list.GetAt(start);
        SELECTIONS* last = list.GetAt(start + 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(first->itemKind, c.startKind);
        EXPECT_EQ(last->itemKind, kSpecialBeamEnd);
        EXPECT_EQ(first->pagePoint.y, 390) << "the thickness comes off the line";
        // The line starts at 400 and rises 50 over a run of 100. At x 100 that gives 400 + 50, and
        // less the thickness of 10 it is 440.
        EXPECT_EQ(last->pagePoint.y, 440) << "the end lies on the rising line";
        // The level in the extra key tells the primary beam's handles from those of secondary
        // beams on the same entry.
        EXPECT_EQ(last->extraKeyWords[0], kPrimaryBeamLevel);
    }
}

// The handles are appended in drawing order, so index 0 is the single dot of entry 60 and indexes
// 1 and 2 are the pair of entry 61. The expected count goes from 1 to 3 and then stays there.
TEST_F(SpecialToolHandles, TwoDotsGiveTwoHandlesAndOneDotOne)
{
    Arm(33315);
    // Note index 3 goes into the upper half of the note word, and the dot's auxiliary data must
    // give the same index back.
    ENOTE note{0, 3u << 16};
    AddDotHandles(60, note, 1, 100, 100, 200);
    EXPECT_EQ(GetSelectionCount(kSpecialDot), 1);
    AddDotHandles(61, note, 2, 100, 130, 200);
    EXPECT_EQ(GetSelectionCount(kSpecialDot), 3);
    AddDotHandles(62, note, 0, 100, 130, 200);
    EXPECT_EQ(GetSelectionCount(kSpecialDot), 3) << "an undotted note gets none";
    SELECTIONS* firstDot = list.GetAt(1);
    SELECTIONS* lastDot = list.GetAt(2);
    ASSERT_NE(firstDot, nullptr);
    ASSERT_NE(lastDot, nullptr);
    // The cast gives null when the item has no auxiliary data or data of another class, so the
    // checks below must pass before anything is read through these pointers.
    const auto* firstAux = dynamic_cast<const DotSelectStuff*>(firstDot->GetAuxData());
    const auto* lastAux = dynamic_cast<const DotSelectStuff*>(lastDot->GetAuxData());
    ASSERT_NE(firstAux, nullptr);
    ASSERT_NE(lastAux, nullptr);
    // Both handles belong to the same note, so this flag is what tells a drag whether the first
    // dot or the last one is being moved.
    EXPECT_EQ(firstAux->first, 1);
    EXPECT_EQ(lastAux->first, 0);
    EXPECT_EQ(firstAux->GetNoteIndex(), 3);
    EXPECT_LT(firstDot->point.x, lastDot->point.x);
    EXPECT_LT(firstDot->point.y, lastDot->point.y) << "the first dot's handle sits above, the last's below";
}

// The note hook is on and the layer is unrestricted, so the armed flag is the one condition still
// missing. The same call before and after setting it shows that nothing else held the handle back.
TEST_F(SpecialToolHandles, HooksDoNothingUntilArmed)
{
    GetSpecialHandleHooks().note = true;
    GetSpecialHandleHooks().editedLayer = -1;
    AddNoteHandle(Note(70, 0));
    EXPECT_EQ(GetSelectionCount(), 0);
    GetSpecialHandleHooks().armed = true;
    AddNoteHandle(Note(70, 0));
    EXPECT_EQ(GetSelectionCount(), 1);
}

// A filter of -1 is still open: the first note handle passes and its context becomes the one that
// later handles must equal. Here 4, 7 is adopted, the note with 5 in the first word is dropped,
// and the third note with 4, 7 passes, which makes two.
TEST_F(SpecialToolHandles, TheNoteFilterAdoptsTheFirstContextAndPassesOnlyThatOne)
{
    Arm(33301);
    GetSpecialHandleHooks().noteFilter = -1;
    NoteHandleInfo first = Note(80, 0);
    first.context[0] = 4;
    first.context[1] = 7;
    AddNoteHandle(first);
    NoteHandleInfo other = Note(81, 0);
    other.context[0] = 5;
    AddNoteHandle(other);
    NoteHandleInfo same = Note(82, 0);
    same.context[0] = 4;
    same.context[1] = 7;
    AddNoteHandle(same);
    EXPECT_EQ(GetSelectionCount(), 2);
}

// Unlike the entry handles, measure handles are not looked up first, so two equal calls give two
// items. They also come through while layer 3 is current, as the edited layer is still -1 from the
// reset.
TEST_F(SpecialToolHandles, MeasureHandlesAreHiddenLockedAndAlwaysAppended)
{
    GetSpecialHandleHooks().armed = true;
    SetSpecialHandleFlag(&SpecialHandleHooks::measure, true);
    SetCurrentLayer(3);
    AddMeasureHandles(2, 7, 1, 10, 90);
    AddMeasureHandles(2, 7, 1, 10, 90);
    EXPECT_EQ(GetSelectionCount(kSpecialMeasure), 2);
    SELECTIONS* item = list.GetAt(0);
    ASSERT_NE(item, nullptr);
    // The key packs the measure into the high half and the staff into the low half, so measure 7
    // on staff 2 is 0x70002.
    EXPECT_EQ(item->GetKey(), (7u << 16) | 2u);
    EXPECT_EQ(item->handleKind, kHandleHidden);
    EXPECT_TRUE(item->locked);
    EXPECT_EQ(GetSpecialHandleHooks().editedLayer, -1) << "the measure flag leaves the edited layer";
}

// A refused copy returns false and must leave the target as it was, hence the check that the dot's
// value of 1 survives. The second half shows that data of the same class does get copied.
TEST_F(SpecialToolHandles, AuxDataCopiesOnlyFromItsOwnClass)
{
    DotSelectStuff dot;
    dot.first = 1;
    NoteSelectStuff note;
    note.duration = 1024;
    EXPECT_FALSE(dot.AssignFrom(note));
    EXPECT_EQ(dot.first, 1);
    NoteSelectStuff copy;
    EXPECT_TRUE(copy.AssignFrom(note));
    EXPECT_EQ(copy.duration, 1024);
}

}  // namespace

}  // namespace special_tool_handles_test

namespace special_tool_handles_test {

namespace {

// Adds nothing to the fixture; it gives the toggle and tie tests a suite name of their own while
// they share its lists, tracker and Arm helper.
class SpecialToggleHandles : public SpecialToolHandles {};

// The limit is a duration of 512, which itself is excluded: 256 and 511 get a toggle, 512 and 1024
// get none.
TEST_F(SpecialToggleHandles, SecondaryBreakTogglesOnlyOnEntriesShorterThanAnEighth)
{
    Arm(33311);
    ToggleEntry entries[4];
    const int32_t durations[] = {256, 511, 512, 1024};
    for (int i = 0; i < 4; ++i) {
        entries[i].entry = uint32_t(100 + i);
        entries[i].duration = durations[i];
        entries[i].x = 100 * i;
    }
    // The flag bit and the record are both set, which is the state of an entry whose break is
    // actually stored; its toggle is the marked one.
    entries[1].flags = 0x400;
    entries[1].hasBeamBreak = true;
    AddToggleHandles(entries, 4);
    EXPECT_EQ(GetSelectionCount(kSpecialToggleAbove), 2);
    EXPECT_EQ(GetSelectionCount(kSpecialToggleBelow), 0) << "the break has an above toggle only";
    EXPECT_EQ(GetSelectionCount(kSpecialToggleAbove, true), 1) << "the entry with its break record shows it";
    AddToggleHandles(entries, 4);
    EXPECT_EQ(GetSelectionCount(), 2) << "a redraw reuses the toggles";
}

// Three entries go in and just the first may yield its pair: the second is too long at 4096 and
// the third is not in use. For 33306 the bit 0x100 says that a setting exists and 0x1 which side
// it is, so 0x1 by itself marks neither toggle. The other two sub-tools have a separate bit for
// each side.
TEST_F(SpecialToggleHandles, StemTogglesShowTheEntrysSettingAndSkipLongEntries)
{
    struct Case {
        int32_t tool;
        uint32_t flags;
        bool above, below;
    };
    const Case cases[] = {
        {33306, 0x101, true, false}, {33306, 0x100, false, true}, {33306, 0x1, false, false},
        {33308, 0x10, true, false},  {33308, 0x8, false, true},   {33307, 0x4, true, false},
        {33307, 0x2, false, true},
    };
    for (const Case& c : cases) {
        ClearSelections();
        Arm(c.tool);
        ToggleEntry entries[3];
        entries[0].entry = 1;
        entries[0].duration = 1024;
        entries[0].flags = c.flags;
        entries[1].entry = 2;
        entries[1].duration = 4096;
        entries[2].entry = 3;
        entries[2].inUse = false;
        AddToggleHandles(entries, 3);
        ASSERT_EQ(GetSelectionCount(), 2) << c.tool;
        EXPECT_EQ(list.GetAt(0)->marked, c.above) << c.tool << " flags " << c.flags;
        EXPECT_EQ(list.GetAt(1)->marked, c.below) << c.tool << " flags " << c.flags;
        EXPECT_EQ(list.GetAt(0)->pagePoint.y, 66) << "66 VVPU above the top line";
        EXPECT_EQ(list.GetAt(1)->pagePoint.y, -96 - 66) << "66 VVPU below the bottom line";
    }
}

// The same entry is offered three times, so the sub-tool and the layer are what decide. 33304 does
// not switch toggle mode on, layer 1 is not the edited layer 0, and in the last call both
// conditions hold.
TEST_F(SpecialToggleHandles, NoTogglesOffTheEditedLayerOrWithoutToggleMode)
{
    ToggleEntry entry;
    entry.entry = 5;
    entry.duration = 256;
    Arm(33304);
    AddToggleHandles(&entry, 1);
    EXPECT_EQ(GetSelectionCount(), 0) << "the stem sub-tool uses no toggles";
    Arm(33300);
    SetCurrentLayer(1);
    AddToggleHandles(&entry, 1);
    EXPECT_EQ(GetSelectionCount(), 0);
    SetCurrentLayer(0);
    AddToggleHandles(&entry, 1);
    EXPECT_EQ(GetSelectionCount(), 1) << "entry position: above only";
}

// A tie's handles are identified by the entry, the note, the side and the handle index together.
// Redrawing the start side therefore refreshes five items, while the end side of the same tie adds
// five more.
TEST_F(SpecialToggleHandles, ATieGetsFiveHandlesTheLastTwoHiddenAndLockedAndARedrawReusesThem)
{
    Arm(33314);
    TieHandleInfo tie;
    tie.entryNumber = 40;
    tie.noteId = 3;
    tie.endPiece = 0;
    tie.layer = 0;
    tie.points[0] = {100, 10};
    tie.points[1] = {120, 20};
    tie.points[2] = {140, 20};
    tie.points[3] = {160, 10};
    tie.over = 1;
    tie.contour[0] = 512;
    tie.contour[3] = 1536;
    ASSERT_TRUE(IsTieHandleLayer(0));
    EXPECT_FALSE(IsTieHandleLayer(1));
    AddTieHandles(tie);
    ASSERT_EQ(GetSelectionCount(), kTieHandleCount);
    // The visible handles lie on points 0, 1 and 3. The hidden ones lie on points 1 and 2, so
    // handle 3 shares its place with handle 1 and only the index tells them apart.
    const int32_t xs[kTieHandleCount] = {100, 120, 160, 120, 140};
    for (int32_t i = 0; i < kTieHandleCount; ++i) {
        const SELECTIONS* item = list.GetAt(i);
        EXPECT_EQ(item->itemKind, kSpecialTieStartSide) << i;
        // Index and flags share one word: handle 4 has 0x04 in the high byte and the bend flag in
        // the low byte. Code that reads one of them has to shift or mask the other away.
        EXPECT_EQ(item->extraKeyWords[0] >> 8, i) << "the handle index in the high byte";
        EXPECT_EQ(item->extraKeyWords[0] & 0xFF, kTieHandleBendsUp) << i;
        EXPECT_EQ(item->staffWord, 3) << i;
        EXPECT_EQ(item->pagePoint.x, xs[i]) << i;
        EXPECT_EQ(item->locked, i >= 3) << i;
        EXPECT_EQ(item->handleKind, i >= 3 ? kHandleHidden : 0) << i;
    }
    const auto* aux = dynamic_cast<const TIE_SEL_AUX_INFO*>(list.GetAt(0)->GetAuxData());
    ASSERT_NE(aux, nullptr) << "the first handle owns the tie's data";
    EXPECT_EQ(aux->controlPoints[0][0], 512);
    // The contour is a flat array while the control points have rows; element 3 of the contour
    // arrives as the first value of row 1.
    EXPECT_EQ(aux->controlPoints[1][0], 1536);
    AddTieHandles(tie);
    EXPECT_EQ(GetSelectionCount(), kTieHandleCount) << "a redraw refreshes the same five";
    tie.endPiece = 1;
    AddTieHandles(tie);
    // The side is part of the identity, so the total becomes 10 and the end side's first handle is
    // at index 5, right behind the start side's.
    EXPECT_EQ(GetSelectionCount(), 2 * kTieHandleCount) << "the tie's end side has five of its own";
    EXPECT_EQ(list.GetAt(kTieHandleCount)->itemKind, kSpecialTieEndSide);
}

// This sub-tool gets its handles through a function pointer in the tool state, called with one
// entry and its x position. Arming installs the pointer and disarming sets it back to null, so a
// caller has to test it before each use.
TEST_F(SpecialToggleHandles, TheFlipStubSubToolGetsAnAboveAndABelowHandleThroughThePerEntryCallback)
{
    Arm(33305);
    ASSERT_NE(GetSpecialToolsState().perEntry, nullptr);
    ToggleEntry entry;
    entry.entry = 7;
    entry.hasStub = true;
    entry.stubDown = true;
    // The x position comes in 1/64 VVPU: 64 * 50 + 40 is 3240, and divided by 64 it is 50.625,
    // which rounds to 51.
    GetSpecialToolsState().perEntry(entry, 64 * 50 + 40);
    ASSERT_EQ(GetSelectionCount(), 2);
    EXPECT_EQ(list.GetAt(0)->itemKind, kSpecialToggleAbove);
    EXPECT_EQ(list.GetAt(1)->itemKind, kSpecialToggleBelow);
    EXPECT_EQ(list.GetAt(0)->pagePoint.x, 51) << "rounded from 1/64 VVPU, no half-handle shift";
    EXPECT_FALSE(list.GetAt(0)->marked);
    EXPECT_TRUE(list.GetAt(1)->marked) << "the stub is flipped down";
    // The x position has changed from 51 to 50 while the entry is the same, so the pair must be
    // found by entry and kind and not by where it was drawn.
    GetSpecialToolsState().perEntry(entry, 64 * 50);
    EXPECT_EQ(GetSelectionCount(), 2);
    ArmSpecialToolHandles(false);
    EXPECT_EQ(GetSpecialToolsState().perEntry, nullptr);
}

}  // namespace

}  // namespace special_tool_handles_test
