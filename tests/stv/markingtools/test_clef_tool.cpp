// The clef tool on a laid-out score: metatool clefs placed at a click or over
// the region, the handles of mid-measure clefs, nudging, dragging limits,
// deleting and the context commands.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../measuretools/measure_tool_document.h"
#include "scripted_dialogs.h"
#include "stv/dialogs/clef_change_dialog.h"
#include "stv/markingtools/clef_dialogs.h"
#include "stv/markingtools/clef_tool.h"
#include "velmar/reports/clef_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker_find.h"
#include "stv/tools/articulation_tool.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/options/music_spacer.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/clef_change.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/layout/view_mode.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace clef_tool_test {

namespace {

using measure_tool_document::kDeviceBase;
using measure_tool_document::MeasureToolDocument;

// Clef indexes as the stored records hold them. Treble is also what the tests expect wherever
// nothing has been placed, so a check for kTreble often means that a cell was left alone.
constexpr int16_t kTreble = 0;
constexpr int16_t kAlto = 1;
constexpr int16_t kBass = 3;
// StoreList saves under this one id, so a second call replaces the first list and a test can
// prepare only one cell's list this way.
constexpr uint16_t kListId = 40;

// The tool is driven by calling its message handlers directly on the laid-out score of the base
// fixture. What it did is then read back from three places: the stored frame holders and clef
// lists, the selection list that carries the handles, and the id of the last undo step.
class ClefToolTest : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        // A document of the table, so that the edits keep an undo history.
        ASSERT_TRUE(OpenFreshDocuments({1}));
        MeasureToolDocument::SetUp();
        ResetClefAndTabOptions();
        ShowMeasures(6, true);
        ASSERT_TRUE(METACLEF(kBass).Save('B'));
        ASSERT_TRUE(METACLEF(kAlto).Save('A'));
        // Clef 12 lies outside the range 0 to 7 that IsPaletteClef accepts, so this metatool
        // exists but must place nothing.
        ASSERT_TRUE(METACLEF(12).Save('X'));
    }
    void TearDown() override
    {
        // The runner is set through a free function and would outlive the test. Null brings back
        // the real dialog, which the test with the scripted Change Clef dialog relies on.
        SetClefDialogRunner(nullptr);
        MeasureToolDocument::TearDown();
        CloseFreshDocuments({1});
    }
    ClefTool tool{33004, 0};

    // Adds the full widths of the measures before this one to the position inside it: for measure
    // 2 that is the first left edge plus one width plus the converted vdu. It holds only while the
    // earlier measures still have the fixture's width, so a test that respaces a measure must not
    // use it for later ones.
    static int32_t PageXOf(int16_t measure, int32_t vdu)
    {
        return measure_tool_document::kFirstLeft + measure_tool_document::kWidth * (measure - 1) +
               VduToMeasPos(1, measure, vdu, 1, 0, 0);
    }
    TM_MOUSECLICK_DATA ClickAt(int16_t staff, int16_t measure, int32_t vdu, uint32_t heldKey) const
    {
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = HandleVvpuToDevX(PageXOf(measure, vdu));
        // Page y grows upwards and the staves are 200 apart, so the click lands at -48 for staff 1
        // and at -248 for staff 2, a little below the origin of the staff.
        click.y = HandleVvpuToDevY(-200 * (staff - 1) - 48);
        click.heldKey = heldKey;
        return click;
    }
    static TM_KEYDOWN_DATA Key(uint32_t code)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = code;
        return key;
    }
    // Returns 0 when there is no undo information, so ids can be compared before and after an
    // action even on an untouched document. Two steps of the same kind carry the same id and
    // cannot be told apart by it.
    static int32_t LastUndoId()
    {
        DocUndoInfo info;
        return info.LoadCurrent(1) ? info.undoId : 0;
    }
    // Writes the list and the frame holder that points to it straight to the document, without
    // going through the tool. No handle appears until the tool rebuilds them, and a changed list
    // leaves the old handles standing until then.
    static void StoreList(int16_t staff, int16_t measure, std::vector<CLEFENUM> entries)
    {
        CLEFLIST list;
        for (const CLEFENUM& e : entries)
            list.Add(e);
        list.Save(kListId);
        GFHOLD holder;
        holder.clef = int16_t(kListId);
        // With this flag the holder's clef field is the id of a list. Without it the field is the
        // clef itself, as in the alto holder that the first metatool test saves.
        holder.flag = kFrameHolderHasClefList;
        ASSERT_TRUE(holder.Save(uint16_t(staff), uint16_t(measure)));
    }
    // The position runs from 0 to 4096 over one of these measures, so 1024 is a quarter of the way
    // in. The offset is a separate shift on top of that position.
    static CLEFENUM Entry(int16_t clef, int16_t vdu, int16_t offset = 0, uint16_t flags = 0)
    {
        CLEFENUM e;
        e.clef = clef;
        e.clefVdu = vdu;
        e.offset = offset;
        e.flags = flags;
        return e;
    }
    // Matches on the entry index alone, not on staff or measure, so with lists in two cells it
    // returns whichever handle comes first. The pointer goes into the selection list: fetch it
    // again after anything that rebuilds the handles.
    static SELECTIONS* Handle(uint16_t index)
    {
        for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
            if (item->itemKind == kClefHandleKind && item->keyLow == index)
                return item;
        return nullptr;
    }
    // Reads the cell that the tests prepare, staff 1 of measure 2. A missing holder or entry is
    // reported as a failure, but the test goes on with a default entry.
    static CLEFENUM Stored(uint16_t index)
    {
        CLEFENUM e;
        GFHOLD holder;
        EXPECT_TRUE(holder.Load(1, 2));
        EXPECT_TRUE(holder.GetClefListEntry(int16_t(index), &e)) << index;
        return e;
    }
};

}  // namespace

TEST_F(ClefToolTest, OnlyThePaletteClefsArePlaced)
{
    // The loop runs one step past the palette on both sides: -1 and 8 must be refused, 0 to 7
    // accepted.
    for (int16_t clef = -1; clef <= 8; ++clef)
        EXPECT_EQ(IsPaletteClef(clef), clef >= 0 && clef < 8) << clef;
}

TEST_F(ClefToolTest, AMetatoolClickPlacesAClefToTheEndOfTheMeasureUntilTheNextChange)
{
    GFHOLD later;
    // No list flag is set, so measure 4 simply starts with the alto clef. It bounds the reach of
    // the new bass clef: measure 3 turns to bass, measure 4 does not.
    later.clef = kAlto;
    ASSERT_TRUE(later.Save(1, 4));
    EXPECT_TRUE(tool.OnMouseDown(ClickAt(1, 2, 2048, 'B')));
    const uint16_t id = ClefListIdOf(1, 2);
    ASSERT_NE(id, 0);
    const CLEFLIST list(id);
    // Entry 0 holds the clef the measure starts with, so the first clef placed inside a measure
    // makes a list of two and is itself entry 1.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems()[1].clef, kBass);
    // The click passes through whole device pixels on its way to the tool, so the position may
    // come back slightly off 2048.
    EXPECT_NEAR(list.GetItems()[1].clefVdu, 2048, 64);
    EXPECT_EQ(list.GetItems()[1].percent, ClefChangePercent);
    EXPECT_EQ(list.GetItems()[1].offset, kMidMeasureClefOffset);
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, 4, 0), kAlto) << "the next change stops it";
    // Position 4000 lies behind the click at 2048, so a clef that had also gone into staff 2 would
    // show here.
    EXPECT_EQ(GetClefAtPosition(2, 2, 4000), kTreble) << "one staff only";
    EXPECT_EQ(LastUndoId(), kUndoClefMetatool);
    // The handle of the new clef is there after the change.
    ASSERT_NE(Handle(1), nullptr);
    EXPECT_EQ(Handle(1)->keyHigh, id);
    EXPECT_EQ(Handle(1)->staff, 1);
    EXPECT_EQ(Handle(1)->measure, 2);
}

TEST_F(ClefToolTest, MetatoolsOutsideThePaletteOrMissingChangeNothing)
{
    const int32_t before = LastUndoId();
    // X holds a clef outside the palette and Q has no metatool saved. In both cases the click
    // still counts as handled, but no frame holder and no undo step may come of it.
    for (const uint32_t key : {uint32_t('X'), uint32_t('Q')}) {
        EXPECT_TRUE(tool.OnMouseDown(ClickAt(1, 2, 2048, key))) << key;
        EXPECT_FALSE(GFHOLDExists(1, 2)) << key;
    }
    EXPECT_EQ(LastUndoId(), before);
}

// Unlike a metatool click, which lasts until the next clef change, the key is bound to the region.
// Measure 5 must read as treble again, so the tool has to put the former clef back after measure
// 4.
TEST_F(ClefToolTest, AMetatoolKeyPlacesTheClefOverTheRegionOnly)
{
    SelectMeasures(3, 4, 1, 1);
    EXPECT_TRUE(tool.OnKeyDown(Key(kVirtualKeyCodeBit | 'B')));
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, 4, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, 5, 0), kTreble);
    EXPECT_EQ(GetClefAtPosition(2, 3, 0), kTreble);
    EXPECT_EQ(LastUndoId(), kUndoClefMetatool);
}

TEST_F(ClefToolTest, HandlesFollowTheStoredEntriesAfterEachRebuild)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024), Entry(kAlto, 3072, 0, kClefEntryChangeOption)});
    EXPECT_TRUE(tool.RebuildClefHandles(false));
    ASSERT_NE(Handle(1), nullptr);
    ASSERT_NE(Handle(2), nullptr);
    EXPECT_EQ(Handle(0), nullptr) << "entry 0 has no handle";
    EXPECT_EQ(Handle(1)->point.x, HandleVvpuToDevX(PageXOf(2, 1024)));
    // Handles sit at the origin of the staff, which is 0 for staff 1, and not at the height
    // ClickAt uses. A test that wants to hit one takes the handle's own point.
    EXPECT_EQ(Handle(1)->point.y, HandleVvpuToDevY(0));
    // The aux record ties a handle to its cell and to the position in the measure, here the 3072
    // stored in entry 2, so the clef can be found without going back from pixels.
    const INSTMEASPOS* aux = ClefTool::GetClefAux(Handle(2));
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->staff, 1);
    EXPECT_EQ(aux->measure, 2);
    EXPECT_EQ(aux->position, 3072);
    // A clef gone from the list loses its handle at the next rebuild.
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024)});
    EXPECT_TRUE(tool.RebuildClefHandles(false));
    EXPECT_NE(Handle(1), nullptr);
    EXPECT_EQ(Handle(2), nullptr);
    // The second argument is false so that unmarked handles count too; none is marked here.
    EXPECT_EQ(GetSelectionCount(kClefHandleKind, false), 1);
}

TEST_F(ClefToolTest, AnOffsetIsUsedUpBeforeThePositionMoves)
{
    struct Case {
        int32_t dx;
        int16_t offset;
        bool positionMoves;
    };
    // Each case starts with an offset of -3 at position 2048. Moving by 5 spends 3 on bringing the
    // offset to 0 and leaves 2 for the position. Moving by 2 only brings the offset to -1, and
    // moving by -2 takes it away from zero to -5, so in both the position stays.
    const Case cases[] = {{5, 0, true}, {2, -1, false}, {-2, -5, false}};
    for (const Case& c : cases) {
        StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 2048, -3)});
        // Drops the marked handle of the case before, so that each case marks and moves a freshly
        // built one.
        ClearSelections();
        tool.RebuildClefHandles(false);
        ASSERT_NE(Handle(1), nullptr);
        Handle(1)->marked = true;
        tool.OffsetSelectedClefs(c.dx, 0, true, true);
        const CLEFENUM e = Stored(1);
        EXPECT_EQ(e.offset, c.offset) << c.dx;
        if (c.positionMoves) {
            ClefPositioning positioning;
            positioning.width = measure_tool_document::kWidth;
            // The remaining 2 are units of width, not vdu: the old position is converted to a
            // width, moved by 2 and converted back.
            EXPECT_EQ(e.clefVdu, PositionToVdu(positioning, VduToMeasPos(1, 2, 2048, 1, 0, 0) + 2, 1, 2)) << c.dx;
            // The check above would also pass for an unmoved clef if the conversion rounded the 2
            // units away, so the movement itself is checked as well.
            EXPECT_GT(e.clefVdu, 2048) << c.dx;
        } else {
            EXPECT_EQ(e.clefVdu, 2048) << c.dx;
        }
    }
}

TEST_F(ClefToolTest, ADragStopsAtTheMeasureEndAndAtPosition0ReplacesEntry0)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 2048)});
    tool.RebuildClefHandles(false);
    Handle(1)->marked = true;
    // 5000 reaches far past the measure, and the position is held at its end, 4096.
    tool.OffsetSelectedClefs(5000, 0, true, false);
    EXPECT_EQ(Stored(1).clefVdu, 4096);
    // The handle stays marked, so this drag starts from the 4096 reached before and is held at 0
    // on the other side.
    tool.OffsetSelectedClefs(-9000, 0, true, false);
    EXPECT_EQ(Stored(1).clefVdu, 0);
    // The dragged entry is still in the list at position 0, and its bass clef has also taken the
    // place of the treble in entry 0, because both now stand at the start of the measure.
    EXPECT_EQ(Stored(0).clef, kBass);
}

TEST_F(ClefToolTest, ArrowsNudgeMarkedClefsAndUpRaisesOnlyMovableOnes)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024), Entry(kAlto, 3072, 0, kClefEntryChangeOption)});
    tool.RebuildClefHandles(false);
    Handle(1)->marked = true;
    Handle(2)->marked = true;
    // 0x26 is the Up key. Entry 1 lacks kClefEntryChangeOption and keeps its yOffset of 0, while
    // entry 2 has the flag and rises by 1.
    EXPECT_TRUE(tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x26)));
    EXPECT_EQ(Stored(1).yOffset, 0);
    EXPECT_EQ(Stored(2).yOffset, 1);
    EXPECT_EQ(LastUndoId(), kUndoClefNudge);
    // 0x27 is the Right key. Sideways the flag makes no difference and both clefs move. They are
    // not marked again, so the marks must have outlived the first nudge.
    EXPECT_TRUE(tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x27)));
    EXPECT_GT(Stored(1).clefVdu, 1024);
    EXPECT_GT(Stored(2).clefVdu, 3072);
}

TEST_F(ClefToolTest, DeletingEntry2RenumbersTheHandleOfEntry3)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024), Entry(kAlto, 2048), Entry(kBass, 3072)});
    tool.RebuildClefHandles(false);
    SELECTIONS* third = Handle(3);
    ASSERT_NE(third, nullptr);
    // The place in the selection list is kept instead of the pointer, because the deletion changes
    // that list.
    const int32_t thirdIndex = GetSelectionIndex(third);
    Handle(2)->marked = true;
    tool.DeleteSelectedClefEntries();
    // With entry 2 gone, the clef at 3072 moves down from entry 3 to entry 2. Its handle is found
    // at the old place with its key lowered from 3 to 2; with the old key it would name an entry
    // that no longer exists.
    EXPECT_EQ(GetSelectionAt(thirdIndex)->keyLow, 2);
    EXPECT_EQ(Stored(2).clefVdu, 3072);
    EXPECT_EQ(CountClefListEntries(kListId), 3);
}

TEST_F(ClefToolTest, DeleteKeyRemovesTheMarkedClefInOneStepAndFoldsALoneEntry)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024)});
    tool.RebuildClefHandles(false);
    Handle(1)->marked = true;
    // 0x2E is the Delete key.
    EXPECT_TRUE(tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x2E)));
    // Only entry 0 is left after the deletion, and a list of one is not kept: the holder goes back
    // to storing the clef itself, here treble, and the cell has no list id any more.
    EXPECT_EQ(ClefListIdOf(1, 2), 0);
    GFHOLD holder;
    ASSERT_TRUE(holder.Load(1, 2));
    EXPECT_EQ(holder.clef, kTreble);
    EXPECT_EQ(LastUndoId(), kUndoClefDelete);
    EXPECT_EQ(GetSelectionCount(kClefHandleKind, false), 0);
}

TEST_F(ClefToolTest, ContextCommand5WithNothingMarkedSetsClef4AtTheRegionStart)
{
    SelectMeasures(3, 3, 1, 1);
    // The commands count from 1 and the clefs from 0, so command 5 sets clef 4. With no handle
    // marked, the clef goes to the start of the region.
    EXPECT_TRUE(tool.DoClefContextCommand(5));
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), 4);
    EXPECT_EQ(LastUndoId(), kUndoClefDirect);
    // A number that is no clef command is answered with false.
    EXPECT_FALSE(tool.DoClefContextCommand(12345));
}

TEST_F(ClefToolTest, TheRegionMenuOfARightClickInTheSelectionSetsClef4WithCommand5)
{
    SelectMeasures(3, 3, 1, 1);
    StvClearPopupMenuScript();
    // The answer is queued before the menu is asked for and stands in for the user's choice. The
    // queue and the log are cleared before and after, so that nothing is carried over between
    // tests.
    StvPushPopupMenuAnswer(5);
    TM_MOUSECLICK_DATA click = ClickAt(1, 3, 1024, 0);
    EXPECT_TRUE(tool.OnContextMenu(click));
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), 4);
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    StvClearPopupMenuScript();
}

TEST_F(ClefToolTest, AMarkedMidMeasureClefGetsTheDeleteMenu)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024)});
    tool.RebuildClefHandles(false);
    StvClearPopupMenuScript();
    // In the menu of a mid-measure clef, 15052 is the command that deletes it.
    StvPushPopupMenuAnswer(15052);
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = Handle(1)->point.x;
    click.y = Handle(1)->point.y;
    // The handle is not marked by hand here. The right press at its point has to come first,
    // because it picks the handle that the context menu then acts on.
    EXPECT_TRUE(tool.OnRightMouseDown(click)) << "the handle takes the right click";
    EXPECT_TRUE(tool.OnContextMenu(click));
    EXPECT_EQ(ClefListIdOf(1, 2), 0);
    StvClearPopupMenuScript();
}

TEST_F(ClefToolTest, EnterAsksTheDialogAndACancelChangesNothing)
{
    // The runner captures nothing, so it can reach this variable only because it is static.
    static ClefChangeRequest asked;
    SetClefDialogRunner([](ClefChangeRequest& request) {
        asked = request;
        return false;
    });
    SelectMeasures(2, 3, 1, 1);
    tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x0D));
    EXPECT_EQ(asked.firstMeasure, 2);
    EXPECT_EQ(asked.lastMeasure, 3);
    // A region of several measures opens with the region-only mode. One whole measure opens with
    // the mode that lasts to the next change, as the double-click test shows.
    EXPECT_EQ(asked.mode, kClefChangeRegionOnly);
    EXPECT_FALSE(GFHOLDExists(1, 2));
    // This runner sets the clef and leaves the mode as proposed, so the change stays region-only
    // and measure 4 keeps its treble.
    SetClefDialogRunner([](ClefChangeRequest& request) {
        request.clef = kBass;
        return true;
    });
    tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x0D));
    EXPECT_EQ(GetClefAtPosition(1, 2, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, 4, 0), kTreble);
    EXPECT_EQ(LastUndoId(), kUndoClefDialog);
}

namespace {

using scripted_dialogs::ScriptedDialogs;

// Builds the item reference that stands for a drawn clef. With midMeasure false it means the clef
// a measure starts with; otherwise entryIndex names the entry of the cell's clef list.
ITEMREF ClefItem(int16_t staff, int16_t measure, bool midMeasure, int16_t entryIndex)
{
    Clef_Object report;
    report.staff = staff;
    report.measure = measure;
    report.midMeasure = midMeasure ? 1 : 0;
    report.entryIndex = entryIndex;
    ITEMREF item(report);
    IMTRACKER cell;
    // Only the index of the cell's tracker is needed; the tracker record itself is filled in and
    // dropped.
    item.SetIndex(FindStaffTracker(staff, measure, &cell));
    return item;
}

}  // namespace

TEST_F(ClefToolTest, TheEndOfEveryItemRedrawRebuildsTheHandles)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024)});
    // RebuildClefHandles is not called in this test, so the handles can come only from this
    // handler.
    EXPECT_TRUE(tool.OnEndItemRedraw());
    ASSERT_NE(Handle(1), nullptr);
    EXPECT_EQ(Handle(2), nullptr);
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024), Entry(kAlto, 2048)});
    EXPECT_TRUE(tool.OnEndItemRedraw());
    ASSERT_NE(Handle(2), nullptr) << "a clef drawn since has its handle";
    EXPECT_EQ(Handle(2)->point.x, HandleVvpuToDevX(PageXOf(2, 2048)));
    EXPECT_EQ(GetSelectionCount(kClefHandleKind, false), 2);
}

// A 16-bit counter can never be greater than 0x7FFF, so a loop that runs while the measure is at
// most the last one would not end here. The test passes only if the redraw stops after measures
// 32766 and 32767.
TEST_F(ClefToolTest, RedrawingTheCellsUpToTheLastMeasureAScoreCanHaveEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure, CommonTimeMeasureRecord(300)));
    SetWindowViewMode(frame, kScrollViewMode);
    // The strip starts at measure 1, before the range: the cells are redrawn
    // one by one.
    std::vector<uint32_t> hints;
    // The replaced service is a lambda without captures, so it reaches the local hints through
    // this static pointer.
    static std::vector<uint32_t>* seen = nullptr;
    seen = &hints;
    const ViewServices* kept = &GetViewServices();
    // A copy of the current services with one entry exchanged, so that everything else keeps
    // working. It is static because its address is handed over.
    static ViewServices services;
    services = *kept;
    services.updateDocumentViews = [](uint32_t hint) { seen->push_back(hint); };
    SetViewServices(&services);
    tool.RedrawMeasureRange(1, kLastMeasure - 1, kLastMeasure);
    // The services are put back before the first ASSERT, since a failing ASSERT leaves the test at
    // once and would keep the recording service installed.
    SetViewServices(kept);
    seen = nullptr;
    ASSERT_EQ(hints.size(), 1u) << "the cells only, not the page";
    EXPECT_EQ(hints.front(), 16u) << "the local update";
}

TEST_F(ClefToolTest, EnterOpensTheChangeClefDialogWhoseBassInMode0ChangesTheRegionOnly)
{
    // Without a runner the tool opens the real dialog, which ScriptedDialogs then operates.
    SetClefDialogRunner(nullptr);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string first, last;
    dialogs.Then([&](HWND dialog) {
        first = ScriptedDialogs::Text(dialog, kClefChangeRegionFirst);
        last = ScriptedDialogs::Text(dialog, kClefChangeRegionLast);
        // The clef cells have consecutive ids in clef order, so bass is the first cell plus 3.
        ScriptedDialogs::ClickCell(dialog, kClefChangeFirstCell + kBass);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    SelectMeasures(3, 4, 1, 1);
    EXPECT_TRUE(tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x0D)));
    EXPECT_EQ(dialogs.shown, std::vector<int>{kClefChangeDialogId});
    EXPECT_EQ(first, "3");
    EXPECT_EQ(last, "4");
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, 4, 0), kBass);
    EXPECT_EQ(GetClefAtPosition(1, 5, 0), kTreble) << "treble is put back after the region";
    EXPECT_EQ(GetClefAtPosition(2, 3, 0), kTreble) << "one staff";
    EXPECT_EQ(LastUndoId(), kUndoClefDialog);
}

TEST_F(ClefToolTest, ADoubleClickInACellAsksTheDialogAndAMidMeasureChoiceMakesAListEntry)
{
    static ClefChangeRequest asked;
    // The runner reads this when it is called, so one runner serves both halves of the test: bass
    // first, then alto.
    static int16_t chosen = kBass;
    SetClefDialogRunner([](ClefChangeRequest& request) {
        asked = request;
        request.clef = chosen;
        return true;
    });
    SelectMeasures(2, 2, 1, 1);
    TM_MOUSECLICK_DATA click = ClickAt(1, 2, 1024, 0);
    click.doubleClick = 1;
    EXPECT_TRUE(tool.OnMouseDown(click));
    EXPECT_EQ(asked.firstMeasure, 2);
    EXPECT_EQ(asked.lastMeasure, 2);
    EXPECT_EQ(asked.mode, kClefChangeToNextChange) << "one whole measure";
    EXPECT_FALSE(asked.midMeasure);
    EXPECT_EQ(GetClefAtPosition(1, 2, 0), kBass);

    // A region starting inside measure 4: the clef goes in from there to
    // the end of the measure, at the default clef-change size.
    chosen = kAlto;
    // The region runs from position 2048 of measure 4 to the end of that measure on staff 1. Its
    // start inside the measure is what turns the request into a mid-measure one.
    SetCurERegion(0, 1, 4, 2048, 1, 4, kEndOfMeasureRegion);
    EXPECT_TRUE(tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x0D)));
    EXPECT_TRUE(asked.midMeasure);
    const uint16_t id = ClefListIdOf(1, 4);
    ASSERT_NE(id, 0);
    const CLEFLIST list(id);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems()[1].clefVdu, 2048);
    EXPECT_EQ(list.GetItems()[1].clef, kAlto);
    EXPECT_EQ(list.GetItems()[1].percent, ClefChangePercent);
    EXPECT_EQ(GetClefAtPosition(1, 4, 0), kBass) << "the clef carried from measure 2";
}

TEST_F(ClefToolTest, AHandlePressedAndDraggedMovesItsClefInOneStep)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024)});
    tool.RebuildClefHandles(false);
    ASSERT_NE(Handle(1), nullptr);
    const POINT grab = Handle(1)->point;
    // OnMouseDown handles the whole drag before it returns, so the moves and the release must
    // already be waiting in the queue when the press is made.
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 40, grab.y));
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 90, grab.y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 90, grab.y));
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = grab.x;
    click.y = grab.y;
    EXPECT_TRUE(tool.OnMouseDown(click));
    MSG pending;
    // Takes out whatever the drag left in the queue, so that no stray mouse message reaches a
    // later test.
    while (PeekMessageA(&pending, view, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(LastUndoId(), kUndoClefDrag);
    const CLEFENUM moved = Stored(1);
    EXPECT_GT(moved.clefVdu, 1024) << "the clef went right";
    EXPECT_EQ(moved.clef, kBass);
    ASSERT_NE(Handle(1), nullptr) << "the handles are rebuilt after the drag";
    EXPECT_EQ(Handle(1)->point.x, HandleVvpuToDevX(PageXOf(2, moved.clefVdu)));
}

TEST_F(ClefToolTest, EditingAMeasuresOwnClefAsksTheDialogAndItsMenuSetsTheClefDirectly)
{
    static int asked = 0;
    // A static keeps its value when the test is run again in the same process, so the count is set
    // back here.
    asked = 0;
    SetClefDialogRunner([](ClefChangeRequest& request) {
        ++asked;
        EXPECT_EQ(request.mode, kClefChangeToNextChange);
        EXPECT_EQ(request.firstMeasure, 3);
        request.clef = kBass;
        return true;
    });
    ITEMREF item = ClefItem(1, 3, false, 0);
    EXPECT_TRUE(tool.OnEditItem(&item));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), kBass);
    // An item edit needs no region. The bass set in measure 3 lasts until the next change, and as
    // there is none it reaches measure 6, the last one shown.
    EXPECT_EQ(GetClefAtPosition(1, 6, 0), kBass) << "until the next change";
    EXPECT_EQ(GetClefAtPosition(1, 2, 0), kTreble);
    EXPECT_EQ(LastUndoId(), kUndoClefDialog);

    // From the item's context menu no dialog opens; command 2 is the alto clef.
    StvClearPopupMenuScript();
    StvPushPopupMenuAnswer(2);
    TM_ITEM_CONTEXTMENU_DISPLAY_DATA display;
    display.item = ClefItem(1, 4, false, 0);
    display.window = view;
    EXPECT_TRUE(tool.OnItemContextMenuDisplay(display));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(display.chosenCommand, 2);
    // The second argument limits the search to marked items, unlike in Handle, so this is the
    // selection that displaying the menu made for the item.
    const SELECTIONS* measureClef = NextSelection(nullptr, true, true);
    ASSERT_NE(measureClef, nullptr);
    EXPECT_EQ(measureClef->itemKind, kClefHandleKind);
    // A mid-measure handle carries the id of its clef list in keyHigh. A measure's own clef has no
    // list, and the 0 tells the two apart.
    EXPECT_EQ(measureClef->keyHigh, 0) << "a measure-clef item";
    EXPECT_EQ(measureClef->handleKind, 1);
    TM_ITEM_CONTEXTMENU_COMMAND_DATA command;
    command.item = display.item;
    command.command = display.chosenCommand;
    EXPECT_TRUE(tool.OnItemContextMenuCommand(command));
    EXPECT_EQ(GetClefAtPosition(1, 4, 0), kAlto);
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), kBass);
    EXPECT_EQ(LastUndoId(), kUndoClefDirect);
    StvClearPopupMenuScript();
}

TEST_F(ClefToolTest, EditingAMidMeasureClefItemMarksItsHandle)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024), Entry(kAlto, 3072)});
    ITEMREF item = ClefItem(1, 2, true, 2);
    // No handles were built beforehand, so the edit has to build them itself before it can mark
    // the one of entry 2.
    EXPECT_TRUE(tool.OnEditItem(&item));
    ASSERT_NE(Handle(2), nullptr);
    EXPECT_TRUE(Handle(2)->marked);
    EXPECT_FALSE(Handle(1)->marked);
    ITEMREF other;
    EXPECT_TRUE(tool.EditClefItem(other, false)) << "an item without a clef report is ignored";
}

TEST_F(ClefToolTest, TheMarkedMidMeasureClefIsEditedByClefOrThroughItsDialog)
{
    StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024)});
    tool.RebuildClefHandles(false);
    Handle(1)->marked = true;
    // A clef index is applied at once without a dialog, and the position stays. The -1 used
    // further down asks the Mid-Measure Clef dialog instead.
    tool.EditSelectedMidMeasureClef(kAlto);
    EXPECT_EQ(Stored(1).clef, kAlto);
    EXPECT_EQ(Stored(1).clefVdu, 1024);
    EXPECT_EQ(LastUndoId(), kUndoClefDirect);

    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) {
        SetComboSel(dialog, kMidClefUnit, kClefPositionVdu);
        // Windows sends no CBN_SELCHANGE for a selection made by a program, so the notification is
        // sent by hand. The unit comes before the text, because 3072 is meant in the unit chosen
        // here.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMidClefUnit, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kMidClefUnit)));
        SetDlgItemTextA(dialog, kMidClefPosition, "3072");
        ScriptedDialogs::ClickCell(dialog, kMidClefFirstCell + kBass);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_NE(Handle(1), nullptr);
    // The edit before this one changed the handles, so the handle is fetched and marked afresh
    // before each further edit.
    Handle(1)->marked = true;
    tool.EditSelectedMidMeasureClef(-1);
    EXPECT_EQ(Stored(1).clef, kBass);
    EXPECT_EQ(Stored(1).clefVdu, 3072);

    // Handed on as a clef change over the whole measure: the mid-measure
    // list goes and the measure takes the clef.
    static bool changeAsked = false;
    SetClefDialogRunner([](ClefChangeRequest& request) {
        changeAsked = true;
        // Clearing midMeasure turns the request into a change of the whole measure, which is why
        // the alto clef is expected at position 0.
        request.midMeasure = false;
        request.clef = kAlto;
        return true;
    });
    dialogs.Then([](HWND dialog) { ScriptedDialogs::Press(dialog, kMidClefAsChange); });
    ASSERT_NE(Handle(1), nullptr);
    Handle(1)->marked = true;
    tool.EditSelectedMidMeasureClef(-1);
    EXPECT_TRUE(changeAsked);
    EXPECT_EQ(GetClefAtPosition(1, 2, 0), kAlto);
    // Only the two mid-measure dialogs are listed: the change request that followed the second one
    // was answered by the runner and opened no window.
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kMidMeasureClefDialogId, kMidMeasureClefDialogId}));
}

// A mid-measure clef picked with nothing selected, reached from its
// context menu's "Change Clef..." or by a double click on its handle: the
// Mid-Measure Clef dialog opens for that clef, and the clef chosen there
// replaces it where it stands while the measure's start clef stays. A
// cancelled dialog leaves the clef as it was.
TEST_F(ClefToolTest, APickedMidMeasureClefIsChangedThroughItsDialogFromItsMenuOrADoubleClick)
{
    struct Way {
        const char* name;
        bool fromMenu;
        bool confirmed;
    };
    for (const Way way : {Way{"context menu", true, true}, Way{"double click", false, true},
                          Way{"context menu, cancelled", true, false}}) {
        SCOPED_TRACE(way.name);
        // Each pass starts from the same list, since the pass before may have turned entry 1 into
        // alto.
        StoreList(1, 2, {Entry(kTreble, 0), Entry(kBass, 1024)});
        ClearCurERegion();
        ClearSelections(false);
        tool.RebuildClefHandles(false);
        ASSERT_NE(Handle(1), nullptr);
        const POINT at = Handle(1)->point;
        // Kept for the cancelled pass, which must leave the last undo step as it was.
        const int32_t undoBefore = LastUndoId();
        ScriptedDialogs dialogs;
        ASSERT_TRUE(dialogs.Loaded());
        dialogs.Then([confirmed = way.confirmed](HWND dialog) {
            // Alto is picked in the cancelled pass too, so the cancel has a real choice to throw
            // away.
            ScriptedDialogs::ClickCell(dialog, kMidClefFirstCell + kAlto);
            ScriptedDialogs::Press(dialog, confirmed ? IDOK : IDCANCEL);
        });
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = at.x;
        click.y = at.y;
        StvClearPopupMenuScript();
        if (way.fromMenu) {
            // In the menu of a mid-measure clef, 15053 is the command that opens its dialog.
            StvPushPopupMenuAnswer(15053);
            EXPECT_TRUE(tool.OnRightMouseDown(click));
            EXPECT_TRUE(tool.OnContextMenu(click));
        } else {
            click.doubleClick = 1;
            EXPECT_TRUE(tool.OnMouseDown(click));
        }
        StvClearPopupMenuScript();
        EXPECT_EQ(dialogs.shown, (std::vector<int>{kMidMeasureClefDialogId}));
        EXPECT_EQ(Stored(0).clef, kTreble) << "the measure's start clef";
        EXPECT_EQ(Stored(1).clef, way.confirmed ? kAlto : kBass);
        EXPECT_EQ(Stored(1).clefVdu, 1024) << "where it stood";
        EXPECT_EQ(GetClefAtPosition(1, 2, 0), kTreble);
        EXPECT_EQ(GetClefAtPosition(1, 2, 2048), way.confirmed ? kAlto : kBass);
        EXPECT_EQ(LastUndoId(), way.confirmed ? int32_t(kUndoClefDirect) : undoBefore);
        EXPECT_TRUE(IsCurERegionEmpty()) << "no region was made for it";
    }
}

// Spacing that gives every respaced measure 500 VVPU, so that a respaced
// measure shows by its width; the program's settings come back afterwards.
class ClefToolRespacing : public ClefToolTest {
protected:
    // The settings belong to the whole program and not to the document, so they are saved before
    // they are changed and TearDown writes them back. Equal minimum and maximum widths force a
    // respaced measure to 500.
    void SetUp() override
    {
        ClefToolTest::SetUp();
        keptSpacer = GlobalMusicSpacer;
        keptFlags = GetArticulationEditFlags();
        keptOption = GetProgramOption(kOptionAutoMusicSpacing);
        GlobalMusicSpacer.spacingMethod = 2;
        GlobalMusicSpacer.minMeasureWidth = kRespaced;
        GlobalMusicSpacer.maxMeasureWidth = kRespaced;
    }
    void TearDown() override
    {
        GlobalMusicSpacer = keptSpacer;
        SetArticulationEditFlags(keptFlags);
        SetProgramOption(kOptionAutoMusicSpacing, keptOption);
        ClefToolTest::TearDown();
    }
    static constexpr int16_t kRespaced = 500;
    MusicSpacer keptSpacer;
    uint32_t keptFlags = 0;
    uint8_t keptOption = 0;
};

TEST_F(ClefToolRespacing, TheClefBitRespacesWhereAClefWasPlacedOrDeleted)
{
    SetProgramOption(kOptionAutoMusicSpacing, 1);
    SetArticulationEditFlags(keptFlags & ~kEditFlagRespaceClefs);
    // Places a clef in measure 2 without respacing it. That clef is deleted further down, once the
    // bit is set, so the width can then be seen to change from the fixture's value to 500.
    EXPECT_TRUE(tool.OnMouseDown(ClickAt(1, 2, 2048, 'B')));
    EXPECT_EQ(Width(2), measure_tool_document::kWidth) << "without the clef bit nothing is respaced";

    SetArticulationEditFlags(keptFlags | kEditFlagRespaceClefs);
    EXPECT_TRUE(tool.OnMouseDown(ClickAt(1, 4, 2048, 'A')));
    EXPECT_EQ(Width(4), kRespaced) << "the clicked measure";
    EXPECT_EQ(Width(5), measure_tool_document::kWidth);

    // Deleting the clef of measure 2 respaces that measure.
    ASSERT_NE(Handle(1), nullptr);
    // Measures 2 and 4 both have an entry 1 by now, so Handle(1) could be either. The loop marks
    // by measure and entry, and unmarks all the others, so that only the clef of measure 2 is
    // deleted.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        item->marked = item->measure == 2 && item->keyLow == 1;
    EXPECT_TRUE(tool.OnKeyDown(Key(kVirtualKeyCodeBit | 0x2E)));
    EXPECT_EQ(ClefListIdOf(1, 2), 0);
    EXPECT_EQ(Width(2), kRespaced);
    EXPECT_EQ(LastUndoId(), kUndoClefDelete);
}

TEST_F(ClefToolRespacing, AChangedClefRespacesTheMeasureBeforeItEvenWithoutAutomaticSpacing)
{
    SetProgramOption(kOptionAutoMusicSpacing, 0);
    SelectMeasures(3, 3, 1, 1);
    // Command 4 sets clef 3, the bass. A clef that changes at the start of a measure is written
    // before the barline, so the space it needs is in measure 2, and measure 3 keeps its width.
    EXPECT_TRUE(tool.DoClefContextCommand(4));
    EXPECT_EQ(GetClefAtPosition(1, 3, 0), kBass);
    EXPECT_EQ(Width(2), kRespaced) << "the measure before the change";
    EXPECT_EQ(Width(3), measure_tool_document::kWidth);
    EXPECT_EQ(GetProgramOption(kOptionAutoMusicSpacing), 0) << "the option is put back";
}

}  // namespace clef_tool_test
