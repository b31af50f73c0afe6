// Moving, nudging and deleting the marked texts of the text tool: the
// smallest move is one page unit, a text with its own right-page position
// moves once per page side, a drag the framework cancels keeps where it got
// to, a text shown on several pages goes with all its handles and the
// later texts move up, and a measure keeps its measure-text flag.
#include "text_tool_fixture.h"
#include "stv/texttools/text_item_moves.h"
#include "stv/tools/drag_delta.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/item_ref.h"

namespace text_item_moves_test {

using namespace text_tool_fixture;

namespace {

// The helpers below read the moved or deleted texts back from the store, so a test sees what was
// saved and not what a handle or a local copy still says. The tests mark handles themselves, start
// the move or the deletion through a key, a tool message or a direct call, then compare the stored
// assignment and the undo state with what they read before.
class TextItemMoves : public TextToolMessages {
protected:
    static std::string UndoText()
    {
        char text[128] = {};
        GetUndoMenuText(text, sizeof text, 0);
        return text;
    }
    // A second handle of the page text at inci 0 for another page.
    static SELECTIONS* AddHandleOnPage(int16_t page)
    {
        // The copy keeps the original's keys, so both handles stand for the same stored
        // assignment. Two handles on one record are what the once-per-side and the delete tests
        // need.
        const SELECTIONS* first = FindPageTextSelection(1, -1, 0);
        if (!first)
            return nullptr;
        // Copied by value before NewSelection, so nothing here depends on the old pointer once the
        // list of handles has grown.
        const SELECTIONS copy = *first;
        const int32_t index = NewSelection();
        SELECTIONS* added = index >= 0 ? GetSelectionAt(index) : nullptr;
        if (!added)
            return nullptr;
        *added = copy;
        // Both words get the same number, so the handle covers this one page.
        added->extraKeyWords[0] = page;
        added->extraKeyWords[1] = page;
        return added;
    }
    // Load's result is dropped, so a missing assignment comes back as a freshly built one. A test
    // that must know whether the text exists calls Load itself.
    static PageTextAssign Stored(int16_t inci = 0)
    {
        PageTextAssign assign;
        assign.Load(1, inci);
        return assign;
    }
};

}  // namespace

TEST_F(TextItemMoves, AMoveUnderHalfAPageUnitStillMovesOneUnit)
{
    // Distances go in as 64ths of a pixel and come out as 64ths of a page unit. At 100 % one
    // pixel, 64, gives 192; at ten times the scale that would be about 19, less than half a unit,
    // and it is raised to a whole unit, 64.
    GlobalGState.SetScale(1000.0f, true, true);
    struct Case {
        int32_t dx, dy;
        int32_t pageX, pageY;
    };
    // A pixel is a third of a unit at 100 %, a thirtieth at 1000 %.
    const Case cases[] = {{64, 0, 64, 0}, {-64, 0, -64, 0}, {0, 64, 0, -64}, {0, -64, 0, 64}, {0, 0, 0, 0}};
    // The vertical sign turns round because the screen counts downwards and the page upwards. The
    // smallest step applies to an axis that moved at all: a zero stays zero, so a purely sideways
    // move does not creep up or down.
    for (const Case& c : cases) {
        const DragDelta d = GetDragDelta(c.dx, c.dy);
        EXPECT_EQ(d.pageX, c.pageX) << c.dx << "," << c.dy;
        EXPECT_EQ(d.pageY, c.pageY) << c.dx << "," << c.dy;
    }
    GlobalGState.SetScale(100.0f, true, true);
    EXPECT_EQ(GetDragDelta(64, 0).pageX, 3 * 64) << "at 100 % a pixel is three units";
}

TEST_F(TextItemMoves, TheArrowsNudgeTheMarkedTextOnePixelAsOneStep)
{
    MakePageText();
    const PageTextAssign before = Stored();
    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr);
    // The keys act on marked handles; without this the nudge would find nothing to move.
    handle->marked = true;
    const uint32_t level = GetUndoLevel();
    EXPECT_TRUE(Key(kLeft));
    EXPECT_EQ(Stored().xdisp, before.xdisp - 3) << "one pixel at 100 % is three page units";
    EXPECT_EQ(Stored().ydisp, before.ydisp);
    // 0x26 is the virtual key code of the up arrow.
    EXPECT_TRUE(Key(kVirtualKeyCodeBit | 0x26));
    EXPECT_EQ(Stored().ydisp, before.ydisp + 3) << "up on the screen is up on the page";
    // Two presses leave two undo steps; nudges in a row are not joined into one.
    EXPECT_EQ(GetUndoLevel(), level + 2);
    EXPECT_NE(UndoText().find("Nudge Texts"), std::string::npos) << UndoText();
    // Each call takes back one step, so two are needed: first the nudge upwards, then the one to
    // the left. The undo level is then back at the value read at the start, which the check after
    // the unmarked key relies on.
    ASSERT_TRUE(UndoToLevel(0));
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(Stored().xdisp, before.xdisp);

    UnmarkAllSelections();
    EXPECT_TRUE(Key(kLeft)) << "nothing marked: answered";
    EXPECT_EQ(GetUndoLevel(), level) << "and nothing moved";

    // At 1000 % a pixel is a thirtieth of a unit: the nudge still moves one.
    GlobalGState.viewScale = 1000.0f;
    // The marks were cleared above, so the handle is marked again for this last nudge.
    FindPageTextSelection(1, 1, 0)->marked = true;
    EXPECT_TRUE(Key(kLeft));
    // The scale is shared by the whole program, so it goes back to 100 % before a check can end
    // the test.
    GlobalGState.viewScale = 100.0f;
    // One pixel would be 0.3 of a unit here and is raised to 1, where the same key moved the text
    // by 3 before.
    EXPECT_EQ(Stored().xdisp, before.xdisp - 1);
}

TEST_F(TextItemMoves, ATextWithItsOwnRightPagePositionMovesOncePerSideElseOnce)
{
    MakePageText();
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own right-page position" : "one position");
        PageTextAssign assign = Stored();
        assign.SetUsesRightPagePosition(own);
        assign.xdisp = 10;
        assign.rightpgXdisp = 20;
        // Saved before the handles are rebuilt, so that they are made from the changed assignment.
        ASSERT_GE(assign.Save(1, 0), 0);
        RebuildTextSelections(false);
        SELECTIONS* right = FindPageTextSelection(1, -1, 0);
        ASSERT_NE(right, nullptr);
        right->marked = true;
        // Page 2 is a left page, so together with the handle on page 1 both page sides are marked.
        SELECTIONS* left = AddHandleOnPage(2);
        ASSERT_NE(left, nullptr);
        left->marked = true;
        // 30 pixels in 64ths are 90 page units at 100 %.
        MoveSelectedPageTexts(30 * 64, 0, false);
        const PageTextAssign moved = Stored();
        // With two positions the page 2 handle moves xdisp from 10 to 100 and the page 1 handle
        // moves rightpgXdisp from 20 to 110. With one position both handles stand for xdisp, which
        // must move once: 100 and not 190, while rightpgXdisp keeps its 20.
        EXPECT_EQ(moved.xdisp, 10 + 90);
        EXPECT_EQ(moved.rightpgXdisp, own ? 20 + 90 : 20);
        UnmarkAllSelections();
    }
}

TEST_F(TextItemMoves, ADragTheFrameworkCancelsKeepsThePositionsItReachedAsOneStep)
{
    MakePageText();
    const PageTextAssign before = Stored();
    FindPageTextSelection(1, 1, 0)->marked = true;
    const uint32_t level = GetUndoLevel();
    {
        // The inner block ends the helper's life before the checks, so they see the state after
        // its destructor has run as well.
        TextBlockDragHelper helper(view);
        ASSERT_TRUE(helper.BeginDrag(POINT{0, 0}));
        EXPECT_TRUE(helper.DragBy(10, 0));
        EXPECT_TRUE(helper.DragBy(0, 5));
        // The last argument, false, is the cancelled end of the drag. The two steps before it add
        // up to 10 pixels right and 5 down, so 30 units are added to xdisp and 15 taken from
        // ydisp.
        EXPECT_TRUE(helper.EndDrag(POINT{0, 0}, POINT{10, 5}, false));
    }
    EXPECT_EQ(Stored().xdisp, before.xdisp + 30);
    EXPECT_EQ(Stored().ydisp, before.ydisp - 15);
    // The whole drag, both steps included, is one entry.
    EXPECT_EQ(GetUndoLevel(), level + 1);
    EXPECT_NE(UndoText().find("Move Texts"), std::string::npos) << UndoText();
}

TEST_F(TextItemMoves, DeletingATextShownOnThreePagesRemovesItsHandlesAndMovesTheLaterTextUp)
{
    MakePageText();
    // A second page text 250 pixels to the right; it is stored after the first one, at inci 1.
    DoubleClick(POINT{OnPage().x + 250, OnPage().y});
    Type("Grave");
    ASSERT_TRUE(EndTextEditSession(true));
    UnmarkAllSelections();
    // Deleting renumbers the assignments, so the texts are told apart by their block numbers,
    // which stay the same.
    const int16_t largoBlock = Stored(0).GetTextBlockID();
    const int16_t graveBlock = Stored(1).GetTextBlockID();
    FindPageTextSelection(1, 1, 0)->marked = true;
    // The first text now has handles on pages 1, 3 and 5 and the second text has one, which makes
    // the four counted below. The added handles count as marked too, but only because they copy
    // the handle marked just before.
    ASSERT_NE(AddHandleOnPage(3), nullptr);
    ASSERT_NE(AddHandleOnPage(5), nullptr);
    ASSERT_EQ(GetSelectionCount(kPageTextHandleKind, false), 4);

    EXPECT_TRUE(Key(kDelete));
    PageTextAssign left;
    ASSERT_TRUE(left.Load(1, 0));
    EXPECT_EQ(left.GetTextBlockID(), graveBlock) << "the later text moved up";
    // Nothing is left at inci 1: the later text was moved and not copied.
    EXPECT_FALSE(PageTextAssign().Load(1, 1));
    EXPECT_TRUE(TextBlockExists(uint16_t(largoBlock))) << "the text block itself stays";
    EXPECT_EQ(GetSelectionCount(kPageTextHandleKind, false), 1);
    // The remaining handle is found under inci 0, so the handles were renumbered along with the
    // stored texts.
    const SELECTIONS* remaining = FindPageTextSelection(1, -1, 0);
    ASSERT_NE(remaining, nullptr);
    EXPECT_NE(UndoText().find("Delete Texts"), std::string::npos) << UndoText();
}

TEST_F(TextItemMoves, DeletingTheOnlyMeasureTextKeepsTheMeasureFlagAndTheContextCommandDeletesToo)
{
    const POINT staff = OnStaff();
    ASSERT_GE(staff.x, 0);
    // With this preference on, a double click on a staff attaches the new text to the measure; the
    // check on pageText below depends on it.
    TextAttachmentPreference() = true;
    // The second round can use inci 0 again because the first one deleted its text.
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "context command" : "Delete key");
        DoubleClick(staff);
        ASSERT_NE(GetTextEditSession(), nullptr);
        ASSERT_FALSE(GetTextEditSession()->pageText);
        // Read while the session is open; it is ended before the number is needed.
        const int16_t measure = GetTextEditSession()->measure;
        Type("m");
        ASSERT_TRUE(EndTextEditSession(true));
        MeasTextAssign assign;
        ASSERT_TRUE(LoadMeasTextAssign(&assign, 1, uint16_t(measure), 0, nullptr));
        SELECTIONS* handle = FindMeasureTextSelection(1, measure, 0);
        ASSERT_NE(handle, nullptr);
        handle->marked = true;
        if (fromMenu) {
            DoTextContextCommand(kContextDeleteText, handle);
        } else {
            EXPECT_TRUE(Key(kDelete));
        }
        EXPECT_FALSE(LoadMeasTextAssign(&assign, 1, uint16_t(measure), 0, nullptr));
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        // Bit 0x100 stays set after the last text is gone, so a set bit does not prove that the
        // measure has a text.
        EXPECT_NE(spec.record.meflag & 0x100, 0) << "the measure still says it has texts";
        EXPECT_EQ(FindMeasureTextSelection(1, measure, 0), nullptr);
    }
}

TEST_F(TextItemMoves, AMeasureTextNudgedMovesInsideItsMeasureAndUpFromItsStaff)
{
    const POINT staff = OnStaff();
    ASSERT_GE(staff.x, 0);
    TextAttachmentPreference() = true;
    DoubleClick(staff);
    ASSERT_NE(GetTextEditSession(), nullptr);
    const int16_t measure = GetTextEditSession()->measure;
    Type("m");
    ASSERT_TRUE(EndTextEditSession(true));
    MeasTextAssign before;
    ASSERT_TRUE(LoadMeasTextAssign(&before, 1, uint16_t(measure), 0, nullptr));
    SELECTIONS* handle = FindMeasureTextSelection(1, measure, 0);
    ASSERT_NE(handle, nullptr);
    handle->marked = true;
    EXPECT_TRUE(Key(kVirtualKeyCodeBit | 0x27));
    MeasTextAssign moved;
    ASSERT_TRUE(LoadMeasTextAssign(&moved, 1, uint16_t(measure), 0, nullptr));
    // Only the direction is checked sideways; the distance inside a measure is not taken to be the
    // three page units of a page text.
    EXPECT_GT(moved.xdisp, before.xdisp) << "right moves later in the measure";
    EXPECT_EQ(moved.ydisp, before.ydisp);
    FindMeasureTextSelection(1, measure, 0)->marked = true;
    EXPECT_TRUE(Key(kVirtualKeyCodeBit | 0x26));
    ASSERT_TRUE(LoadMeasTextAssign(&moved, 1, uint16_t(measure), 0, nullptr));
    EXPECT_EQ(moved.ydisp, before.ydisp + 3) << "one pixel up is three units up";
}

TEST_F(TextItemMoves, TheFrameworksItemMessagesDragNudgeAndDeleteTheMarkedText)
{
    MakePageText();
    const PageTextAssign before = Stored();
    FindPageTextSelection(1, 1, 0)->marked = true;
    TM_ITEM_DRAG_BEGIN_DATA begin;
    // The begin message hands back the drag helper in dragStrategy. The caller must pass the same
    // pointer on with each step, 42, and with the end, 43, which frees it and clears the field.
    EXPECT_TRUE(TextToolProc(41, reinterpret_cast<LPARAM>(&begin)));
    ASSERT_NE(begin.dragStrategy, nullptr);
    TM_ITEM_DRAG_DATA step;
    step.dragStrategy = begin.dragStrategy;
    // Steps are in screen pixels: 10 to the right become 30 units, and 4 upwards become 12 units
    // up the page.
    step.deltaX = 10;
    step.deltaY = -4;
    EXPECT_TRUE(TextToolProc(42, reinterpret_cast<LPARAM>(&step)));
    TM_ITEM_DRAG_END_DATA end;
    end.dragStrategy = begin.dragStrategy;
    end.moved = 1;
    EXPECT_TRUE(TextToolProc(43, reinterpret_cast<LPARAM>(&end)));
    EXPECT_EQ(end.dragStrategy, nullptr) << "the helper is gone";
    EXPECT_EQ(Stored().xdisp, before.xdisp + 30);
    EXPECT_EQ(Stored().ydisp, before.ydisp + 12);
    EXPECT_NE(UndoText().find("Move Texts"), std::string::npos) << UndoText();

    FindPageTextSelection(1, 1, 0)->marked = true;
    TM_ITEM_NUDGE_DATA nudge;
    // 0x27 is the right arrow: three more units on top of the 30 from the drag.
    nudge.key = int32_t(kVirtualKeyCodeBit | 0x27);
    EXPECT_TRUE(TextToolProc(44, reinterpret_cast<LPARAM>(&nudge)));
    EXPECT_EQ(Stored().xdisp, before.xdisp + 33);

    FindPageTextSelection(1, 1, 0)->marked = true;
    // The item is passed as it was built, naming no text; the marked handle decides what is
    // deleted.
    ITEMREF item;
    EXPECT_TRUE(TextToolProc(45, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(PageTextAssign().Load(1, 0)) << "deleted";
}

}  // namespace text_item_moves_test
