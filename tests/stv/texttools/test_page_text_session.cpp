// Page texts made and edited on a painted page: a double click makes a new
// text and opens it for typing, a dragged frame sets its size, closing the
// session writes the records as one undo step (an empty new text leaves
// none), an edited text's moved frame moves its positions, the handles of
// the page's texts keep their marks over a rebuild and scroll view has none;
// end to end, "Andante" typed into a new page text is saved, reopened and
// painted where it was placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../../velmar/measuredraw/music_font_document.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/texttools/text_item_session.h"
#include "support/graphics_state_guard.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/page_view_window.h"
#include "support/pdf_pages.h"
#include "support/screen_surface.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/options/page_format.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/text/raw_text.h"
#include "velmar/records/text_block.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace page_text_session_test {

namespace {

// The size of the view in pixels. The ink checks scan up to its last column, kWidth - 1.
constexpr int kWidth = 900;
constexpr int kHeight = 500;

// Sets up a painted page view with one staff and four measures, and gives the tests helpers that
// drive the mouse and the text session. New texts take their font from an entry the fixture
// replaces, so the sizes written to records are known.
class PageTextSession : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A failed ASSERT in the base class returns from the base SetUp alone, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{4096, {{0}}}});
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kTextFont, 0x2001, 0, "DejaVu Sans"));
        // The default font entry is shared by the whole program and is put back in TearDown. Its
        // size of 12 matters to the "Andante" test, where two points more must be stored as 14.
        keptFont = DefaultFonts[8];
        DefaultFonts[8] = FONTSPEC{kTextFont, 12, 0};
        ASSERT_TRUE(MakeFolder("page_text_session"));
        // Tests ask for the page at a point or look up a staff tracker without painting first, so
        // the page is painted once here.
        ASSERT_TRUE(Paint());
    }
    void TearDown() override
    {
        // A test that fails half way can leave its session open. It is dropped first, while the
        // selection list and the document it worked on still exist.
        GetTextToolState().session.reset();
        SetSelectionList(previousList);
        // Tests that write no files leave nothing to remove, so the result of std::remove is
        // ignored.
        for (const char* name : {"andante.stv", "andante.png", "andante.pdf", "printed.png"})
            std::remove((folder + "/" + name).c_str());
        DefaultFonts[8] = keptFont;
        PageViewWindowTest::TearDown();
    }
    // A double click at the point, dragged through `moves` before the
    // release.
    bool DoubleClick(POINT at, std::vector<POINT> moves = {})
    {
        // The moves and the release are posted before CreatePageTextAt is called, because the call
        // follows the drag from the message queue and has to find the release there.
        for (const POINT& p : moves)
            PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        // With no moves the release falls on the pressed point, which makes it a plain double
        // click without a frame.
        const POINT last = moves.empty() ? at : moves.back();
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(last.x, last.y));
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = at.x;
        click.y = at.y;
        click.doubleClick = 1;
        const bool made = CreatePageTextAt(click);
        // Empties the queue, so that a move or release left over is not taken for part of the next
        // drag.
        MSG msg;
        while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
        }
        return made;
    }
    // Hands the characters straight to the open session, bypassing the view's key messages. A
    // session must be open, as the pointer is used unchecked.
    static void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            GetTextEditSession()->HandleKeyForSelf(uint8_t(*c), false, false);
    }
    // Walks the undo steps by number: 0 asks for the first one, and 0 as the answer ends the walk.
    // Tests compare this count before and after an action.
    static int32_t HistorySize()
    {
        int32_t count = 0;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
            ++count;
        return count;
    }
    // A point on page 1 clear of the staff, in its top margin area.
    POINT OnPage() const { return POINT{300, 40}; }

    // The same number is registered in the font cache and stored in DefaultFonts[8]; the two must
    // agree for the text to find its font.
    static constexpr int16_t kTextFont = 31012;
    FONTSPEC keptFont{};
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(PageTextSession, ANewTextTypedAndClosedIsOneUndoStepThatRemovesItAll)
{
    // The tests rely on this point lying on page 1, since they load the new assignment under page
    // 1.
    ASSERT_EQ(GetPageAtPoint(OnPage()), 1);
    const int32_t steps = HistorySize();
    ASSERT_TRUE(DoubleClick(OnPage()));
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->isNew);
    EXPECT_TRUE(session->IsEditing());
    EXPECT_EQ(session->textBlock.width, 0) << "no frame dragged: sized to the text";
    EXPECT_EQ(session->textBlock.height, 0);
    Type("Lento");
    ASSERT_TRUE(EndTextEditSession(true));
    EXPECT_EQ(GetTextEditSession(), nullptr);
    // A session keeps its transaction open over several calls, so closing it must leave nothing
    // nested.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    ASSERT_EQ(HistorySize(), steps + 1) << "creation, typing and commit joined";
    DocUndoInfo step;
    ASSERT_TRUE(step.LoadCurrent(0));
    EXPECT_EQ(step.undoId, kNewTextUndoId);

    PageTextAssign assign;
    // The key is page 1 and the number 0 is the first assignment on that page.
    ASSERT_TRUE(assign.Load(1, 0));
    TEXTBLOCK record;
    ASSERT_TRUE(record.Load(uint16_t(assign.GetTextBlockID())));
    EXPECT_NE(record.GetRawText().find("Lento"), std::string::npos) << record.GetRawText();
    // Kept before the undo, so that the raw text can still be asked for by number once its record
    // is gone.
    const uint16_t textNumber = record.textID;

    // Creating the text stored an assignment, a text block and a raw text that refer to one
    // another. Each is checked by itself, as one left behind would belong to nothing.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_FALSE(assign.Load(1, 0)) << "the assignment is gone";
    EXPECT_FALSE(TextBlockExists(uint16_t(assign.GetTextBlockID()))) << "and its text block";
    EXPECT_FALSE(TextExists(kTextBlockTextTag, textNumber)) << "and its raw text";
}

TEST_F(PageTextSession, ANewTextLeftEmptyLeavesNoRecords)
{
    const int32_t steps = HistorySize();
    ASSERT_TRUE(DoubleClick(OnPage()));
    ASSERT_NE(GetTextEditSession(), nullptr);
    // The same call that keeps a typed text in the other tests. Here the text is empty, and that
    // makes the close remove the records.
    ASSERT_TRUE(EndTextEditSession(true));
    EXPECT_EQ(CountOtherIncidents(kPageTextAssignTag, 1), 0);
    EXPECT_EQ(CountOtherIncidents(kTextBlockTag, 1), 0);
    EXPECT_FALSE(TextBlockExists(1));
    EXPECT_EQ(HistorySize(), steps) << "made and taken back in one step, which holds no change";
    EXPECT_EQ(FindPageTextSelection(1, 1, 0), nullptr) << "no handle either";
}

TEST_F(PageTextSession, ADraggedFrameSetsTheSizeWhicheverWayItIsDragged)
{
    const POINT at = OnPage();
    // The release is 19 pixels right of the press and 40 below it. The two sizes are judged
    // separately: 19 is too narrow and gives width 0, while 40 counts as the height.
    ASSERT_TRUE(DoubleClick(at, {POINT{at.x + 10, at.y + 20}, POINT{at.x + 19, at.y + 40}}));
    ASSERT_NE(GetTextEditSession(), nullptr);
    EXPECT_EQ(GetTextEditSession()->textBlock.width, 0) << "19 pixels wide is no frame";
    const int16_t height = GetTextEditSession()->textBlock.height;
    EXPECT_EQ(height, GlobalGState.DevToVvpuY(40));
    // One character is enough to keep the record, since an empty text would be taken back on
    // closing.
    Type("x");
    ASSERT_TRUE(EndTextEditSession(false));

    // Pressed 120 pixels right of and 60 below the first text's corner and dragged back to it, so
    // the frame must come out 120 by 60 with its top left at that corner.
    ASSERT_TRUE(DoubleClick(POINT{at.x + 120, at.y + 60}, {POINT{at.x, at.y}}));
    EDIT_TEXT_BLOCK_SESSION* reverse = GetTextEditSession();
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->textBlock.width, GlobalGState.DevToVvpuX(120)) << "bottom-right to top-left";
    EXPECT_EQ(reverse->textBlock.height, GlobalGState.DevToVvpuY(60));
    Type("y");
    ASSERT_TRUE(EndTextEditSession(false));
    PageTextAssign first, second;
    ASSERT_TRUE(first.Load(1, 0));
    // The second text on the same page, stored as number 1.
    ASSERT_TRUE(second.Load(1, 1));
    EXPECT_EQ(first.xdisp, second.xdisp) << "both frames start at the same corner";
    EXPECT_EQ(first.ydisp, second.ydisp);
}

TEST_F(PageTextSession, EditingAnExistingTextIsOneStepAndAMovedFrameMovesBothPositions)
{
    ASSERT_TRUE(DoubleClick(OnPage()));
    Type("Adagio");
    ASSERT_TRUE(EndTextEditSession(true));
    PageTextAssign assign;
    ASSERT_TRUE(assign.Load(1, 0));
    // Gives the text a right-page position of its own, 50 units to the right of the other. Because
    // the two differ, a move that wrote one value to both would be noticed.
    assign.SetUsesRightPagePosition(true);
    assign.SetPosition(int16_t(assign.xdisp + 50), int16_t(assign.ydisp), true);
    ASSERT_GE(assign.Save(1, 0), 0);
    const int16_t leftX = assign.xdisp, leftY = assign.ydisp;
    int16_t rightX = 0, rightY = 0;
    assign.GetPosition(&rightX, &rightY, true);

    // Handles exist after a rebuild, and the session is opened from a marked handle, so both steps
    // come before BeginTextEditSession.
    RebuildTextSelections(false);
    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr) << "the text has a handle on its page";
    handle->marked = true;
    const int32_t steps = HistorySize();
    ASSERT_TRUE(BeginTextEditSession(handle, true, false));
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->IsEditing());
    // The frame moved 24 pixels right and 12 down by its inside.
    const RECT frame = session->GetOutlineRect(true);
    // The middle of the frame, away from its edges, to go with the inside hit passed to DragFrame.
    const POINT grab{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    // Posted first, because DragFrame takes the move and the release from the queue.
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 24, grab.y + 12));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 24, grab.y + 12));
    EXPECT_NE(session->DragFrame(grab, kFrameHitInside, false), 0);
    MSG msg;
    while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(session->GetFrameChanged());
    // Puts the caret behind the last character, so that " molto" is added to "Adagio" and replaces
    // nothing.
    session->SetSelection(session->GetCount(), session->GetCount(), true, 0);
    Type(" molto");
    ASSERT_TRUE(EndTextEditSession(true));
    // The frame's move and the typing are one step together, not one each.
    ASSERT_EQ(HistorySize(), steps + 1);
    DocUndoInfo step;
    ASSERT_TRUE(step.LoadCurrent(0));
    EXPECT_EQ(step.undoId, kEditTextUndoId);

    PageTextAssign moved;
    ASSERT_TRUE(moved.Load(1, 0));
    const int32_t dx = moved.xdisp - leftX;
    const int32_t dy = moved.ydisp - leftY;
    // The new edges are whole device pixels: within one pixel of the move.
    EXPECT_NEAR(dx, GlobalGState.DevToVvpuX(24), GlobalGState.DevToVvpuX(1) + 1);
    // Device y grows downward and the stored position upward, so a move down lowers ydisp. At 3
    // units to the pixel, 12 pixels give about -36, and 24 pixels to the right give about 72.
    EXPECT_NEAR(dy, -GlobalGState.DevToVvpuY(12), GlobalGState.DevToVvpuY(1) + 1) << "down the page";
    int16_t newRightX = 0, newRightY = 0;
    moved.GetPosition(&newRightX, &newRightY, true);
    // Compared with the distance really stored, not the ideal one, so the two positions must shift
    // by exactly the same amount.
    EXPECT_EQ(newRightX - rightX, dx) << "the right-page position moved with it";
    EXPECT_EQ(newRightY - rightY, dy);
    TEXTBLOCK record;
    ASSERT_TRUE(record.Load(uint16_t(moved.GetTextBlockID())));
    EXPECT_NE(record.GetRawText().find("Adagio molto"), std::string::npos);
}

TEST_F(PageTextSession, ASessionWhoseTextDoesNotLoadClosesWithoutTouchingAnyText)
{
    ASSERT_TRUE(DoubleClick(OnPage()));
    Type("Vivace");
    ASSERT_TRUE(EndTextEditSession(true));
    PageTextAssign broken;
    broken.block = 999;  // no such text block
    broken.SetPageRange(1, 1);
    // Saving with -1 adds a new assignment and returns its number. That is 1, as "Vivace" already
    // holds 0.
    ASSERT_EQ(broken.Save(1, -1), 1);
    RebuildTextSelections(false);
    SELECTIONS* handle = FindPageTextSelection(1, 1, 1);
    ASSERT_NE(handle, nullptr);
    // Takes the marks off the other handles, so that the broken text's handle is the one marked.
    UnmarkAllSelections();
    handle->marked = true;
    // True here means that a session was made, not that there is text to edit. A caller has to ask
    // IsEditing for that.
    EXPECT_TRUE(BeginTextEditSession(handle, true, false));
    ASSERT_NE(GetTextEditSession(), nullptr) << "the session exists";
    EXPECT_FALSE(GetTextEditSession()->IsEditing()) << "but edits nothing";
    // A session without loaded text must not be treated as an emptied new text on closing, or the
    // assignment would be deleted.
    ASSERT_TRUE(EndTextEditSession(true));
    PageTextAssign first, second;
    ASSERT_TRUE(first.Load(1, 0)) << "the other text is untouched";
    TEXTBLOCK record;
    EXPECT_TRUE(record.Load(uint16_t(first.GetTextBlockID())));
    EXPECT_TRUE(second.Load(1, 1)) << "and so is the broken one";
}

TEST_F(PageTextSession, HandlesKeepTheirMarksOverARebuildAndScrollViewHasNone)
{
    // Two texts on page 1, 200 pixels apart, which become numbers 0 and 1.
    for (const POINT at : {OnPage(), POINT{OnPage().x + 200, OnPage().y}}) {
        ASSERT_TRUE(DoubleClick(at));
        Type("T");
        ASSERT_TRUE(EndTextEditSession(false));
    }
    RebuildTextSelections(false);
    ASSERT_EQ(GetSelectionCount(kPageTextHandleKind), 2);
    SELECTIONS* second = FindPageTextSelection(1, 1, 1);
    ASSERT_NE(second, nullptr);
    UnmarkAllSelections();
    second->marked = true;
    // A second property beside the mark, to show that the rebuild carries over the handle's state
    // and not just whether it is selected.
    second->handleKind = kHandleHidden;
    RebuildTextSelections(false);
    // Looked up again by its key, since the rebuild may have replaced the entry the earlier
    // pointer refers to.
    SELECTIONS* again = FindPageTextSelection(1, 1, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->marked) << "the mark came back";
    EXPECT_EQ(again->handleKind, kHandleHidden) << "with its handle kind";
    EXPECT_FALSE(FindPageTextSelection(1, 1, 0)->marked);

    SetWindowViewMode(musicFrame, kScrollViewMode);
    RebuildTextSelections(false);
    EXPECT_EQ(GetSelectionCount(kPageTextHandleKind), 0) << "page texts have no handles in scroll view";
    // Page view is put back before the fixture is torn down.
    SetWindowViewMode(musicFrame, kPageViewMode);
}

TEST_F(PageTextSession, AMovedFrameSnapsEachCornerToTheGridOnItsOwn)
{
    // The frame is 101 by 47 pixels. Neither is a multiple of the 24 pixel grid step, so no single
    // shift could bring both corners onto the grid.
    ASSERT_TRUE(DoubleClick(OnPage(), {POINT{OnPage().x + 101, OnPage().y + 47}}));
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    ASSERT_NE(session, nullptr);
    Type("Grave");
    // A grid of 72 VVPU (24 pixels) that the corners fall between.
    const bool keptSnapping = GridAndGuides::IsGridSnapping();
    GridAndGuides::SetGridSnapping(true, 72);
    const RECT before = session->GetOutlineRect(false);
    const POINT grab{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
    // 31 and 17 pixels are no multiples of 24 either, so an unsnapped move would be easy to tell
    // from a snapped one.
    const POINT to{grab.x + 31, grab.y + 17};
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    // The drag step is called directly with a filled-in record, where other tests use DragFrame,
    // so that the resulting rectangle can be read from info.feedback.
    FRAMEDRAGINFO info;
    info.block = session;
    info.feedback = session->GetOutlineRect(true);
    info.start = grab;
    info.hit = kFrameHitInside;
    info.current = to;
    session->UpdateFrameDrag(info, true);
    MSG msg;
    while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
    }
    // Read from the session, not from info.feedback, as the starting rectangle the dragged one is
    // compared with.
    const RECT margin = session->GetOutlineRect(true);
    const int32_t m = session->GetHandleMargin();
    POINT topLeftMove{0, 0}, bottomRightMove{0, 0};
    // SnapPoint now serves as the measure: a corner already on the grid is either not snapped at
    // all or moved by at most one pixel.
    const bool topLeftOff = GridAndGuides::SnapPoint(0, POINT{info.feedback.left + m, info.feedback.top + 2}, 15,
                                                     &topLeftMove, nullptr);
    const bool bottomRightOff = GridAndGuides::SnapPoint(
        0, POINT{info.feedback.right - m, info.feedback.bottom - 2}, 15, &bottomRightMove, nullptr);
    // The grid setting is shared, so it is put back before the checks, but after both SnapPoint
    // calls, which need the grid switched on.
    GridAndGuides::SetGridSnapping(keptSnapping, 0);
    EXPECT_FALSE(topLeftOff && (std::abs(topLeftMove.x) > 1 || std::abs(topLeftMove.y) > 1))
        << "the top-left corner is on the grid";
    EXPECT_FALSE(bottomRightOff && (std::abs(bottomRightMove.x) > 1 || std::abs(bottomRightMove.y) > 1))
        << "the bottom-right corner is on the grid";
    const int32_t widthBefore = margin.right - margin.left;
    const int32_t widthAfter = info.feedback.right - info.feedback.left;
    EXPECT_NE(info.feedback.left - margin.left, 31) << "not moved by the plain distance";
    // The corners snap separately, so the width may change, but by no more than one grid step of
    // 24 pixels.
    EXPECT_LE(std::abs(widthAfter - widthBefore), 24) << "each corner moved at most one grid step from the drag";
    ASSERT_TRUE(EndTextEditSession(false));
}

TEST_F(PageTextSession, AnAssignmentOverPagesTwoToFiveHasAHandleOnEachVisiblePageOfItsSide)
{
    // The assignments below reach beyond the first page, so pages 2 to 6 need records of their
    // own.
    for (int16_t page = 2; page <= 6; ++page) {
        PageSpec spec;
        spec.SetFromPageFormat(page, 1, CurrentPageFormat());
        ASSERT_TRUE(spec.Save(page));
    }
    const uint16_t number = GetFreeTextNumber(kTextBlockTextTag);
    ASSERT_TRUE(SaveText(kTextBlockTextTag, number, "Header"));
    // Both assignments refer to this one text block, so they can be told apart only by their own
    // keys, not by their text.
    const uint16_t block = TEXTBLOCK(number, kTextBlockTextTag).Save(0);
    PageTextAssign range;
    range.block = int16_t(block);
    range.SetPageRange(2, 5);
    range.SetPagesShown(kPageTextRightPages);
    // An assignment for a range of pages is stored under page key 0, and one for a single page
    // under that page. Numbers count within a key, so each of the two is number 0.
    ASSERT_EQ(range.Save(0, -1), 0);
    PageTextAssign single;
    single.block = int16_t(block);
    single.SetPageRange(4, 4);
    ASSERT_EQ(single.Save(4, -1), 0);

    // Six pages on screen, before any was drawn.
    IMTREPORTLIST none;
    // With an empty tracker list no page counts as drawn, and the rebuild has to go by the scroll
    // state: six pages starting at page 1.
    SetCurrentTrackerList(&none);
    GetMusicViewScrollState().currentPage = 1;
    GetMusicViewScrollState().visiblePageCount = 6;
    RebuildTextSelections(false);
    std::vector<int16_t> pagesOfRange;
    // Key 0 picks out the range assignment's handles, and the first extra key word holds the page
    // each handle stands on. Of pages 2 to 5, the right pages are 3 and 5.
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
        if (item->itemKind == kPageTextHandleKind && item->keyHigh == 0)
            pagesOfRange.push_back(item->extraKeyWords[0]);
    EXPECT_EQ(pagesOfRange, (std::vector<int16_t>{3, 5})) << "the right pages of the range";
    EXPECT_NE(FindPageTextSelection(4, 4, 0), nullptr) << "the single-page text on its page";
    // Two handles for the range and one for the single page.
    EXPECT_EQ(GetSelectionCount(kPageTextHandleKind), 3);

    // The arguments are the assignment's page key, the page the handle is on and the assignment's
    // number: 0, 3 and 0 for the range's handle on page 3.
    FindPageTextSelection(0, 3, 0)->marked = true;
    STVLIST<uint32_t> objects;
    MarkSiblingPageTextHandles(false, &objects);
    EXPECT_TRUE(FindPageTextSelection(0, 5, 0)->marked) << "the same assignment's other handle";
    EXPECT_FALSE(FindPageTextSelection(4, 4, 0)->marked);
    // Two handles are marked now, but they stand for one assignment, which is listed once.
    EXPECT_EQ(objects.GetCount(), 1);
    // The empty list is a local variable, so the fixture's list has to be current again before it
    // goes out of scope.
    SetCurrentTrackerList(&trackers);
}

TEST_F(PageTextSession, AReportFindsItsHandleAndAChangeToTheEditedTextIsOneStepOfTheSession)
{
    ASSERT_TRUE(DoubleClick(OnPage()));
    Type("Presto");
    ASSERT_TRUE(EndTextEditSession(true));
    RebuildTextSelections(false);
    UnmarkAllSelections();

    Page_Att_Text_Object report(1, 1, 1);
    report.incidence = 0;
    ITEMREF item(report);
    SELECTIONS* found = nullptr;
    // Besides returning the handle, the call marks it and opens the text for editing, as the
    // checks below show.
    EXPECT_TRUE(FindSelectionForItem(item, true, &found, true));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->marked);
    ASSERT_NE(GetTextEditSession(), nullptr) << "opened for editing";

    Page_Att_Text_Object gone(1, 1, 1);
    gone.incidence = 5;
    SELECTIONS* untouched = nullptr;
    // Number 5 does not exist, yet the result is true. A caller learns that nothing was found from
    // the pointer, which stays null.
    EXPECT_TRUE(FindSelectionForItem(ITEMREF(gone), false, &untouched, true)) << "always true";
    EXPECT_EQ(untouched, nullptr);

    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    // The session counts its own undo images; the number is kept to measure what the change adds.
    const int32_t images = session->GetImageCount();
    BeginTextAttributeChange(5612, true);
    EXPECT_FALSE(session->IsEditing()) << "paused while the change is made";
    // The selection and the alignment are changed between the begin and end calls, while editing
    // is paused. Together the pair adds two images and then resumes editing.
    session->SelectAll();
    session->SetAlignment(2);
    EndTextAttributeChange(false, true);
    EXPECT_TRUE(session->IsEditing());
    EXPECT_EQ(session->GetImageCount(), images + 2) << "a step of the session's own";
    EXPECT_EQ(session->GetAlignment(), 2);
    ASSERT_TRUE(EndTextEditSession(true));
    TEXTBLOCK record;
    PageTextAssign assign;
    ASSERT_TRUE(assign.Load(1, 0));
    ASSERT_TRUE(record.Load(uint16_t(assign.GetTextBlockID())));
    // The alignment is part of the block's flag word, so it is masked out before it is compared.
    EXPECT_EQ(record.flag & kTextBlockAlignMask, 2) << "kept in the record";
}

TEST_F(PageTextSession, AndanteTypedIntoANewPageTextIsSavedReopenedAndPaintedInItsFrame)
{
    // Taken before there is any text. NewInk compares later pictures with this one, so the staff's
    // own ink is not counted.
    const std::vector<uint32_t> bare = Picture();
    const POINT at = OnPage();
    ASSERT_TRUE(DoubleClick(at, {POINT{at.x + 100, at.y + 30}, POINT{at.x + 200, at.y + 50}}));
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->textBlock.width, GlobalGState.DevToVvpuX(200));
    Type("Andante");
    // "nte" two points larger.
    session->SetSelection(4, 7, true, 0);
    TEXTSTYLE larger;
    // The size is relative: 2 is added to the default font's 12, which gives the 14 looked for in
    // the saved text. The mask limits the change to the size.
    larger.size = 2;
    TEXT_STYLE_MASK size;
    size.Set(TEXT_STYLE_MASK::kSize);
    session->ApplyStyle(larger, size, 1);
    // Where the frame lies on the paper: from the page's top left, VVPU.
    ERECT pageRect, marginRect;
    ASSERT_TRUE(GetPageRects(1, &pageRect, &marginRect));
    // The frame is read while the session is open, as it is the session that supplies it. These
    // coordinates grow upward, so the distances down the paper are the page's top minus the
    // frame's edge.
    const ERECT frame = session->GetFrameRect();
    const int32_t paperLeft = frame.left - pageRect.left;
    const int32_t paperTop = pageRect.top - frame.top;
    const int32_t paperRight = frame.right - pageRect.left;
    const int32_t paperBottom = pageRect.top - frame.bottom;
    ASSERT_TRUE(EndTextEditSession(true));

    const std::string path = folder + "/andante.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "page text score"), 0);
    // The document is dropped from memory before the file is opened, so that what is checked below
    // can only have come from the file.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    PageTextAssign reopened;
    ASSERT_TRUE(reopened.Load(1, 0)) << "the page text came back from the file";
    TEXTBLOCK record;
    ASSERT_TRUE(record.Load(uint16_t(reopened.GetTextBlockID())));
    const std::string text = record.GetRawText();
    // The size change splits the stored text between "Anda" and "nte", so the whole word cannot be
    // searched for here. In the printed page's words it can.
    EXPECT_NE(text.find("Anda"), std::string::npos) << text;
    EXPECT_NE(text.find("nte"), std::string::npos) << text;
    EXPECT_NE(text.find("^size(14)"), std::string::npos) << "the enlarged letters keep their size: " << text;

    // The reopened document has not been drawn yet, so it is painted before the picture is taken.
    ASSERT_TRUE(Paint());
    HDC dc = GetDC(view);
    EXPECT_TRUE(StvGdiWritePng(dc, (folder + "/andante.png").c_str()));
    ReleaseDC(view, dc);
    const std::vector<uint32_t> painted = Picture();
    EXPECT_GT(NewInk(bare, painted, at.x, at.y, at.x + 200, at.y + 50), 40) << "the text is ink inside its frame";
    // The band starts 80 pixels below the text's corner, 30 below the frame's bottom edge at 50,
    // and runs over the full width.
    EXPECT_EQ(NewInk(bare, painted, 0, at.y + 80, kWidth - 1, at.y + 120), 0) << "and nowhere below it";

    // Printed: the PDF holds the word, and its picture shows it in the frame.
    const std::string pdf = folder + "/andante.pdf";
    ASSERT_TRUE(PrintPagesToPdf(pdf, 1, 1));
    const std::string words = CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(words.find("Andante"), std::string::npos) << words;
    // pdftoppm writes the picture to a file and prints nothing, so "ok" is echoed when it
    // succeeds; empty output means failure. With -singlefile the name gets no page number, which
    // makes it printed.png.
    ASSERT_FALSE(
        CommandOutput("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + folder + "/printed' && echo ok").empty());
    const PageImage printed = ReadPngPage(folder + "/printed.png");
    ASSERT_GT(printed.width, 0);
    // 288 VVPU to the inch: a third of a unit per pixel at 96 dpi.
    const int x0 = paperLeft / 3 - 2, y0 = paperTop / 3 - 2, x1 = paperRight / 3 + 2, y1 = paperBottom / 3 + 2;
    // Dividing by 3 turns 288 units to the inch into 96 pixels, so 600 units are 200 pixels. Two
    // pixels of slack on each side allow for rounding.
    int inFrame = 0, aboveFrame = 0;
    // The scan starts 40 rows above the frame and stays within the picture. Dark pixels from y0
    // down count as in the frame and those higher up as above it, so a text printed too high shows
    // up.
    for (int y = std::max(0, y0 - 40); y <= std::min(printed.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(printed.width - 1, x1); ++x)
            if (printed.Dark(x, y))
                ++(y >= y0 ? inFrame : aboveFrame);
    EXPECT_GT(inFrame, 40) << "the printed text lies in its frame";
    EXPECT_EQ(aboveFrame, 0) << "and not above it";
}

TEST_F(PageTextSession, TheFirstMeasureTextMarksItsMeasureAndAnEmptyOneIsTakenBackOnClose)
{
    IMTRACKER cell;
    // Finds staff 1 in measure 2 as it was painted; the index goes to CreateMeasureTextAt and the
    // copy in cell gives the measure's place on screen.
    const int32_t index = trackers.FindStaffTracker(1, 2, &cell);
    ASSERT_GE(index, 0);
    MSPEC before;
    ASSERT_TRUE(before.Load(2));
    // The flag must be clear at first, or the check after creation would prove nothing.
    ASSERT_EQ(before.record.meflag & 0x100, 0);
    RECT area{0, 0, 0, 0};
    ASSERT_TRUE(GetTrackerDeviceRect(cell, &area));
    const POINT above{(area.left + area.right) / 2, area.top - 30};

    // A release without moves, so no frame is dragged. It is posted before the call, which would
    // otherwise find no end to the click.
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(above.x, above.y));
    ASSERT_TRUE(CreateMeasureTextAt(index, above));
    MSG msg;
    while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
    }
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->pageText);
    EXPECT_EQ(session->staff, 1);
    EXPECT_EQ(session->measure, 2);
    // Loaded afresh, as the copy in before does not follow the record. The flag is set as soon as
    // the text is made, before anything is typed.
    MSPEC marked;
    ASSERT_TRUE(marked.Load(2));
    EXPECT_NE(marked.record.meflag & 0x100, 0) << "the measure has measure texts";
    Type("dolce");
    ASSERT_TRUE(EndTextEditSession(true));
    MeasTextAssign first;
    ASSERT_TRUE(LoadMeasTextAssign(&first, 1, 2, 0, nullptr));
    TEXTBLOCK record;
    ASSERT_TRUE(record.Load(first.GetTextBlockID()));
    EXPECT_NE(record.GetRawText().find("dolce"), std::string::npos);

    // The second text goes into the same measure, 20 pixels further right, and becomes number 1.
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(above.x + 20, above.y));
    ASSERT_TRUE(CreateMeasureTextAt(index, POINT{above.x + 20, above.y}));
    while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
    }
    ASSERT_NE(GetTextEditSession(), nullptr);
    EXPECT_NE(FindMeasureTextSelection(1, 2, 1), nullptr) << "the second text has its handle";
    // Nothing was typed, so closing takes the second text back. The flag must survive that,
    // because the first text still needs it.
    ASSERT_TRUE(EndTextEditSession(true));
    MSPEC still;
    ASSERT_TRUE(still.Load(2));
    EXPECT_NE(still.record.meflag & 0x100, 0) << "still marked";
    MeasTextAssign second;
    EXPECT_FALSE(LoadMeasTextAssign(&second, 1, 2, 1, nullptr)) << "the empty second text is gone";
    EXPECT_TRUE(LoadMeasTextAssign(&second, 1, 2, 0, nullptr)) << "the first stays";

    RebuildTextSelections(false);
    EXPECT_NE(FindMeasureTextSelection(1, 2, 0), nullptr);
    // Clears this one bit and keeps the other fifteen. The first text's records stay stored, so
    // the missing handle is due to the flag alone: code that adds a measure text has to set it
    // too.
    MSPEC cleared = still;
    cleared.record.meflag &= uint16_t(~0x100);
    ASSERT_TRUE(cleared.Save());
    RebuildTextSelections(false);
    EXPECT_EQ(FindMeasureTextSelection(1, 2, 0), nullptr) << "a measure without the flag has no text handles";
}

}  // namespace page_text_session_test
