// The text attachment dialog on a painted page, answered from a script: the
// pages choices as they are stored, a measure past the last refused, the
// horizontal offset of a measure text taken back through its cell, and the
// edit that turns a measure text into a page text or moves a page text to
// the key of its new range, as one undo step.
#include "stv/texttools/text_attach_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../markingtools/scripted_dialogs.h"
#include "stv/texttools/raw_text_dialogs.h"
#include "stv/texttools/text_item_session.h"
#include "stv/texttools/text_tool.h"
#include "stv/tools/tool_messages.h"
#include "support/outside_tools.h"
#include "support/pdf_pages.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/docload/document_open.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/velmarfile.h"
#include "support/graphics_state_guard.h"
#include "support/page_view_window.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace text_attach_dialog_test {

namespace {

using scripted_dialogs::ScriptedDialogs;

constexpr int16_t kAttachTestTextFont = 31014;

// Fixture with a painted score of one staff and four measures on two pages, and one stored text
// block to attach. The edits work on what painting reports, so a test stores its attachment, calls
// Paint, marks the handle with MarkOnly, and only then opens the dialog. One-page texts are stored
// under their page number as key, ranges under key 0.
class TextAttachDialog : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the score is built.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        // The measures are appended in order, so they get the numbers 1 to 4 that the tests use.
        // Measure 9 in the refusal test relies on there being no more.
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            // Measure 3 starts a second page.
            if (m == 3)
                spec.record.newflag |= kNewflagNewPage;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{4096, {{0}}}});
        }
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kAttachTestTextFont, 0x2001, 0,
                                                   "DejaVu Sans"));
        // Entry 8 is replaced before the first Paint, so the page is drawn with the registered
        // font from the start. TearDown puts the kept font back.
        keptFont = DefaultFonts[8];
        DefaultFonts[8] = FONTSPEC{kAttachTestTextFont, 12, 0};
        ASSERT_TRUE(OpenWindow(800, 500));
        ASSERT_TRUE(Paint());
        ASSERT_GE(GetMaxPageCountOfParts(), 1);
        TEXTBLOCK made;
        // Save(0) stores an empty block as a new record. The attachments of most tests point to
        // this id, and they check that an edit keeps it.
        blockId = made.Save(0);
        ASSERT_NE(blockId, 0);
    }
    void TearDown() override
    {
        // The selections refer to items on the page, so they are dropped before the base TearDown
        // takes the page's window away.
        ClearSelections(false);
        DefaultFonts[8] = keptFont;
        PageViewWindowTest::TearDown();
    }
    static void Pick(HWND dialog, int choice)
    {
        // Setting the entry from code sends no notification, so CBN_SELCHANGE is sent after it;
        // the dialog learns of the new choice from that message.
        SetComboSel(dialog, kTextAttachPagesCombo, choice);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTextAttachPagesCombo, CBN_SELCHANGE),
                     LPARAM(GetDlgItem(dialog, kTextAttachPagesCombo)));
    }
    static void Click(HWND dialog, int radio) { ScriptedDialogs::Press(dialog, radio); }
    // A page text of the block over pages first..last, stored under `key`.
    int16_t StorePageText(uint16_t key, int16_t first, int16_t last) const
    {
        PageTextAssign assign;
        assign.block = int16_t(blockId);
        // A last page of 0 means an open end: 1 to 0 covers page 1 and whatever follows, while 1
        // to 1 is page 1 alone.
        assign.SetPageRange(first, last);
        // The widening test reads this position back to show that a change of pages does not move
        // the text.
        assign.SetPosition(72, -144, false);
        // Returns the incidence the assignment was stored under, which Load needs together with
        // the key. The tests take a negative value as a failed save.
        return assign.Save(key, 0x4000);
    }
    // The stored reports of a page text's assignment.
    static int ReportsOf(uint16_t key, int16_t inci)
    {
        // Counts the reports that match both key and incidence, whatever page they are for. Tests
        // compare the count before and after an edit, to tell a report that was removed from one
        // that was never made.
        int count = 0;
        for (const Page_Att_Text_Object& r : GetPageReportList())
            count += r.listPage == int16_t(key) && r.incidence == inci ? 1 : 0;
        return count;
    }
    // The one handle of a kind, marked.
    static SELECTIONS* MarkOnly(int16_t kind)
    {
        // The list is rebuilt first, so it holds handles for what the last Paint reported. The
        // first handle of the kind is taken, and null comes back when there is none.
        RebuildTextSelections(false);
        SELECTIONS* found = nullptr;
        for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
            if (item->itemKind == kind && !found)
                found = item;
        // The mark is set after the walk. The pointer leads into the selection list, which an edit
        // changes, so callers copy the item before they pass it to EditTextAttachment.
        if (found)
            found->marked = true;
        return found;
    }

    uint16_t blockId = 0;
    FONTSPEC keptFont{};
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(TextAttachDialog, ThePagesChoicesAreStoredAsTheirRangesAndSides)
{
    // Pairs what is typed with what must be stored. This page with first page 1 and an empty last
    // page gives 1 to 1; All pages with both fields empty gives 1 to 0, the open end; Left pages
    // from 1 to 0 keeps that range and stores the side apart from it.
    const struct {
        int choice;
        const char* first;
        const char* last;
        int16_t storedFirst;
        int16_t storedLast;
        int32_t side;
    } cases[] = {
        {kTextAttachThisPage, "1", "", 1, 1, kPageTextAllPages},
        {kTextAttachAllPages, "", "", 1, 0, kPageTextAllPages},
        {kTextAttachPageRange, "1", "3", 1, 3, kPageTextAllPages},
        {kTextAttachLeftPages, "1", "0", 1, 0, kPageTextLeftPages},
        {kTextAttachRightPages, "1", "4", 1, 4, kPageTextRightPages},
    };
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    for (const auto& c : cases) {
        PageTextAssign page;
        page.block = int16_t(blockId);
        // Each round starts again from page 1 alone, so the dialog must open on This page whatever
        // the round before had stored.
        page.SetPageRange(1, 1);
        MeasTextAssign measure;
        bool pageText = true;
        int16_t staff = 0, number = 0;
        uint8_t flag = 0;
        int shownChoice = 0;
        // The handler runs within the RunTextAttachDialog call below in the same round, so its
        // references to the loop's locals are still good.
        dialogs.Then([&](HWND dialog) {
            shownChoice = GetComboSel(dialog, kTextAttachPagesCombo);
            Pick(dialog, c.choice);
            SetDlgItemTextA(dialog, kTextAttachFirstPage, c.first);
            SetDlgItemTextA(dialog, kTextAttachLastPage, c.last);
            ScriptedDialogs::Press(dialog, IDOK);
        });
        ASSERT_TRUE(RunTextAttachDialog(&measure, &page, &pageText, &staff, &number, 1, &flag)) << c.choice;
        EXPECT_EQ(shownChoice, kTextAttachThisPage);
        EXPECT_TRUE(pageText);
        int16_t first = 0, last = 0;
        page.GetPageRange(&first, &last);
        EXPECT_EQ(first, c.storedFirst) << c.choice;
        EXPECT_EQ(last, c.storedLast) << c.choice;
        EXPECT_EQ(page.GetPagesShown(), c.side) << c.choice;
        // Checks the way back from stored values to the combo entry: 1 to 0 on all pages gives All
        // pages, 1 to 3 gives the page range, and a left or right side gives its own entry
        // whatever the range.
        EXPECT_EQ(TextAttachChoiceFor(first, last, page.GetPagesShown()), c.choice == kTextAttachRightPages ||
                                                                                  c.choice == kTextAttachLeftPages ||
                                                                                  c.choice == kTextAttachAllPages ||
                                                                                  c.choice == kTextAttachThisPage
                                                                              ? c.choice
                                                                              : kTextAttachPageRange);
    }
}

TEST_F(TextAttachDialog, AMeasurePastTheLastIsRefusedAndThePageIsLeftAlone)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool stayedOpen = false;
    dialogs.Then([&](HWND dialog) {
        Click(dialog, kTextAttachMeasureRadio);
        // The score has four measures, so 9 lies past the end. OK must then leave the dialog open
        // and the caller's values as they were.
        SetDlgItemInt(dialog, kTextAttachMeasure, 9, FALSE);
        ScriptedDialogs::Press(dialog, IDOK);
        stayedOpen = IsWindow(dialog) && IsWindowEnabled(GetDlgItem(dialog, kTextAttachMeasure));
        // The refused OK has not ended the dialog, so Cancel is needed for the call to return.
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    PageTextAssign page;
    page.block = int16_t(blockId);
    page.SetPageRange(1, 1);
    MeasTextAssign measure;
    bool pageText = true;
    int16_t staff = 0, number = 0;
    uint8_t flag = 0;
    EXPECT_FALSE(RunTextAttachDialog(&measure, &page, &pageText, &staff, &number, 1, &flag));
    EXPECT_TRUE(stayedOpen) << "four measures: measure 9 keeps the dialog open";
    // The measure radio was clicked in the dialog, but the caller's flag still says page text: a
    // choice that was never accepted is not written back.
    EXPECT_TRUE(pageText);
}

TEST_F(TextAttachDialog, AMeasureTextKeepsItsHorizontalOffsetThroughItsCell)
{
    IMTRACKER cell;
    // The offset is converted through the painted cell of staff 1, measure 2, so the test first
    // makes sure that this cell exists.
    ASSERT_GE(TrackerOf(1, 2, &cell), 0);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    int shownOffset = 0;
    dialogs.Then([&](HWND dialog) {
        // Read as a measurement and not as a plain integer, because the field shows a distance in
        // the user's units.
        shownOffset = GetDlgItemMeasurementShort(dialog, kTextAttachHorzOffset, 0);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    MeasTextAssign measure;
    measure.block = blockId;
    // 2048 is half of the measure. The dialog turns it into a distance on the page for the field
    // and turns that back on OK.
    measure.SetPosition(2048, 30);
    PageTextAssign page;
    bool pageText = false;
    int16_t staff = 1, number = 2;
    uint8_t flag = 0;
    ASSERT_TRUE(RunTextAttachDialog(&measure, &page, &pageText, &staff, &number, 1, &flag));
    EXPECT_GT(shownOffset, 0) << "half a measure in from its left edge";
    EXPECT_FALSE(pageText);
    EXPECT_EQ(measure.block, blockId);
    // The trip through the field rounds the offset, so results from 1984 to 2112 pass. An offset
    // lost on the way would come back as 0 and fail. The vertical offset has to come back exactly.
    EXPECT_NEAR(measure.xdisp, 2048, 64) << "the offset shown goes back into the measure, not to its start";
    EXPECT_EQ(measure.ydisp, 30);
}

TEST_F(TextAttachDialog, AMeasureTextTurnedPageTextKeepsItsTextBlockInOneUndoStep)
{
    MeasTextAssign made;
    made.block = blockId;
    made.SetPosition(0, 20);
    ASSERT_GE(made.Save(1, 1, kAppendIncident), 0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // The assignment alone is not the whole state: the measure's record also carries a flag that
    // it has texts. It is set by hand here, before Paint, because the text was stored without the
    // dialog.
    spec.record.meflag |= kMeflagMeasureTexts;
    spec.Save();
    ASSERT_TRUE(Paint());
    SELECTIONS* handle = MarkOnly(kMeasureTextHandleKind);
    ASSERT_NE(handle, nullptr);
    // A copy, because the edit deletes the measure text and its handle, and the pointer must not
    // be used after that.
    const SELECTIONS chosen = *handle;

    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        Click(dialog, kTextAttachPagesRadio);
        Pick(dialog, kTextAttachThisPage);
        SetDlgItemInt(dialog, kTextAttachFirstPage, 1, FALSE);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // Taken just before the edit, after the stores of the setup, so that one new step can be told
    // from none or several.
    const uint32_t before = GetLastUndoTransactionNumber();
    IMTRACKER cell;
    const int32_t index = TrackerOf(1, 1, &cell);
    ASSERT_GE(index, 0);
    // One report before the edit gives the zero after it a meaning: the report was removed and not
    // merely missing from the start.
    ASSERT_EQ(trackers.GetMeasTextReports(index).size(), 1u) << "the cell reports its text";
    ASSERT_TRUE(EditTextAttachment(chosen));
    EXPECT_FALSE(MeasTextAssign().Load(1, 1, 0)) << "the measure text is gone";
    EXPECT_EQ(trackers.GetMeasTextReports(index).size(), 0u) << "and so is its report";
    PageTextAssign page;
    ASSERT_TRUE(page.Load(1, 0)) << "a one-page text is stored under its page";
    EXPECT_EQ(page.block, int16_t(blockId));
    // A count of 0 shows that the edit closed each undo transaction it had opened.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0);
    const uint32_t step = GetLastUndoTransactionNumber();
    ASSERT_NE(step, before);
    EXPECT_EQ(DocUndoInfo(step).undoId, kTextAttachUndoId);
    // The first step after the old last one is also the newest, so deleting the measure text and
    // storing the page text are undone together.
    EXPECT_EQ(GetNextUndoTransactionNumber(before, 1), step) << "one step";
    SELECTIONS* marked = NextSelection(nullptr, true, true);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->itemKind, kPageTextHandleKind) << "the handle follows the text";
}

TEST_F(TextAttachDialog, ShiftEnterInTheTextToolOpensTheDialogOnTheMarkedTextAndStoresItsChange)
{
    const int16_t inci = StorePageText(1, 1, 1);
    ASSERT_GE(inci, 0);
    ASSERT_TRUE(Paint());
    // The tool is given no item; it works on the marked one, so the mark has to be set before the
    // key is sent.
    ASSERT_NE(MarkOnly(kPageTextHandleKind), nullptr);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    int shownChoice = 0;
    dialogs.Then([&](HWND dialog) {
        shownChoice = GetComboSel(dialog, kTextAttachPagesCombo);
        Pick(dialog, kTextAttachAllPages);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    TM_KEYDOWN_DATA key;
    // 13 is the Enter key. With shift set, the tool opens the attachment dialog instead of an edit
    // session, which the check for a null session confirms.
    key.keyCode = 13;
    key.shift = 1;
    EXPECT_TRUE(TextToolKeyDown(key));
    EXPECT_EQ(shownChoice, kTextAttachThisPage) << "the dialog opened on the marked text";
    EXPECT_EQ(GetTextEditSession(), nullptr) << "Shift+Enter does not edit the text";
    // The text moved from key 1 to key 0, so its old place must be empty. Leaving it there would
    // attach the text twice.
    EXPECT_FALSE(PageTextAssign().Load(1, inci));
    PageTextAssign moved;
    ASSERT_TRUE(moved.Load(0, 0)) << "the text is stored for every page";
    int16_t first = 0, last = 0;
    moved.GetPageRange(&first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);
}

TEST_F(TextAttachDialog, AOnePageTextWidenedToARangeMovesToKeyZeroWithANewInci)
{
    const int16_t inci = StorePageText(1, 1, 1);
    ASSERT_GE(inci, 0);
    ASSERT_TRUE(Paint());
    SELECTIONS* handle = MarkOnly(kPageTextHandleKind);
    ASSERT_NE(handle, nullptr);
    // keyHigh holds the assignment's key, here page 1. The check at the end compares it with 0,
    // the key after the move.
    ASSERT_EQ(handle->keyHigh, 1);
    const SELECTIONS chosen = *handle;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        // A range of more than one page cannot stay under a page's own key, so going from 1 to 1
        // to 1 to 3 moves the record as well as changing it.
        Pick(dialog, kTextAttachPageRange);
        SetDlgItemInt(dialog, kTextAttachFirstPage, 1, FALSE);
        SetDlgItemInt(dialog, kTextAttachLastPage, 3, FALSE);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_EQ(ReportsOf(1, inci), 1);
    ASSERT_TRUE(EditTextAttachment(chosen));
    EXPECT_FALSE(PageTextAssign().Load(1, inci)) << "nothing is left under the page's key";
    EXPECT_EQ(ReportsOf(1, inci), 0) << "nor among the page's reports";
    PageTextAssign moved;
    // Nothing was stored under key 0 before, so the moved text gets incidence 0 there, regardless
    // of the one it had under page 1.
    ASSERT_TRUE(moved.Load(0, 0));
    int16_t first = 0, last = 0;
    moved.GetPageRange(&first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(moved.block, int16_t(blockId));
    int16_t x = 0, y = 0;
    moved.GetPosition(&x, &y, false);
    // Still the values from StorePageText: the move carries the position along with the block.
    EXPECT_EQ(x, 72);
    EXPECT_EQ(y, -144);
    SELECTIONS* marked = NextSelection(nullptr, true, true);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->keyHigh, 0) << "the handle is the moved assignment's";
}

TEST_F(TextAttachDialog, APageTextMovedToAnotherKeyIsReportedOnItsShownPageAtOnceAndItsOldPictureGoes)
{
    ASSERT_GE(StorePageText(1, 1, 1), 0);
    ASSERT_TRUE(Paint());
    SELECTIONS* handle = MarkOnly(kPageTextHandleKind);
    ASSERT_NE(handle, nullptr);
    const SELECTIONS chosen = *handle;
    // The id of the drawn picture is kept from before the edit, so it can be compared with the new
    // report's and looked for on the screen.
    const uint32_t oldObject = chosen.drawnObject;
    ASSERT_NE(oldObject, 0u);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        Pick(dialog, kTextAttachAllPages);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(EditTextAttachment(chosen));
    ASSERT_TRUE(PageTextAssign().Load(0, 0));
    // Nothing is drawn in between: the report is the edit's own.
    const Page_Att_Text_Object* report = nullptr;
    // Looks for the report under the new key and incidence. A report still carrying key 1 does not
    // match, so one that was left unchanged would leave the pointer null.
    for (const Page_Att_Text_Object& r : GetPageReportList())
        if (r.listPage == 0 && r.incidence == 0)
            report = &r;
    ASSERT_NE(report, nullptr) << "page 1 reports the text under its new key";
    EXPECT_EQ(report->page, 1);
    EXPECT_NE(report->displayObjectId, 0u);
    EXPECT_NE(report->displayObjectId, oldObject) << "under a display object of its own";
    STVLIST<uint32_t> shown;
    // Collects the display objects on the screen. A new report alone would not be enough: if the
    // old object stayed among them, the text would be seen twice.
    CollectScreenObjects(0, 0, &shown);
    bool oldStillShown = false;
    for (int32_t i = 0; i < shown.GetCount(); ++i)
        oldStillShown = oldStillShown || shown.GetItems()[i] == oldObject;
    EXPECT_FALSE(oldStillShown) << "the old picture left the screen";
    EXPECT_NE(FindPageTextSelection(0, 1, 0), nullptr) << "the new report has its handle";
}

TEST_F(TextAttachDialog, APageTextMovedToAMeasureMarksTheMeasureAndItsHandleFollows)
{
    const int16_t inci = StorePageText(1, 1, 1);
    ASSERT_TRUE(Paint());
    SELECTIONS* handle = MarkOnly(kPageTextHandleKind);
    ASSERT_NE(handle, nullptr);
    const SELECTIONS chosen = *handle;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        // The radio comes first, as for a user: it turns the attachment into a measure text, and
        // the measure number and offset are filled in after it.
        Click(dialog, kTextAttachMeasureRadio);
        SetDlgItemInt(dialog, kTextAttachMeasure, 2, FALSE);
        SetDlgItemMeasurementShort(dialog, kTextAttachHorzOffset, 0, 0);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(EditTextAttachment(chosen));
    EXPECT_FALSE(PageTextAssign().Load(1, inci));
    EXPECT_EQ(ReportsOf(1, inci), 0);
    IMTRACKER cell;
    const int32_t index = TrackerOf(1, 2, &cell);
    ASSERT_GE(index, 0);
    // No Paint is called after the edit, so the edit itself must have given the cell its report.
    EXPECT_EQ(trackers.GetMeasTextReports(index).size(), 1u) << "the new cell reports the text";
    MeasTextAssign moved;
    // No staff was entered in the dialog, and the text is stored on staff 1, the one staff of the
    // score.
    ASSERT_TRUE(moved.Load(1, 2, 0));
    EXPECT_EQ(moved.block, blockId);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // The edit has to set this flag along with the assignment. The setup never set it for measure
    // 2, so it can come only from the edit.
    EXPECT_NE(spec.record.meflag & kMeflagMeasureTexts, 0) << "the measure has texts";
    SELECTIONS* marked = NextSelection(nullptr, true, true);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->itemKind, kMeasureTextHandleKind);
    // For a measure text's handle the first extra key word is the measure number, so the mark sits
    // on measure 2.
    EXPECT_EQ(marked->extraKeyWords[0], 2);
}

TEST_F(TextAttachDialog, ARangeNarrowedAwayFromAShownPageDropsThatPagesHandleAndReport)
{
    // Stored under key 0 from page 1 with an open end, so page 1 shows it at the start.
    const int16_t inci = StorePageText(0, 1, 0);
    ASSERT_TRUE(Paint());
    SELECTIONS* handle = MarkOnly(kPageTextHandleKind);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(ReportsOf(0, inci), 1) << "page 1 shows it";
    const SELECTIONS chosen = *handle;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        Pick(dialog, kTextAttachPageRange);
        SetDlgItemInt(dialog, kTextAttachFirstPage, 2, FALSE);
        // 2 to 0 means from page 2 on. Page 1, the one with the marked handle, falls out of the
        // range.
        SetDlgItemInt(dialog, kTextAttachLastPage, 0, FALSE);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(EditTextAttachment(chosen));
    PageTextAssign narrowed;
    // Old and new range both belong under key 0, so the record is changed in place and keeps its
    // incidence, unlike a text that moves to another key.
    ASSERT_TRUE(narrowed.Load(0, inci)) << "a range keeps key 0";
    int16_t first = 0, last = 0;
    narrowed.GetPageRange(&first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(ReportsOf(0, inci), 0) << "page 1 no longer shows it";
    EXPECT_EQ(FindPageTextSelection(0, -1, inci), nullptr) << "nor has its handle";
}

TEST_F(TextAttachDialog, CancelWritesNothing)
{
    const int16_t inci = StorePageText(1, 1, 1);
    ASSERT_TRUE(Paint());
    SELECTIONS* handle = MarkOnly(kPageTextHandleKind);
    ASSERT_NE(handle, nullptr);
    const SELECTIONS chosen = *handle;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        // The choice is changed before Cancel, so the test shows that a real change is dropped and
        // not just that an untouched dialog stores nothing.
        Pick(dialog, kTextAttachAllPages);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    const uint32_t before = GetLastUndoTransactionNumber();
    EXPECT_FALSE(EditTextAttachment(chosen));
    EXPECT_TRUE(PageTextAssign().Load(1, inci));
    // The number of the last step is the same as before the edit, so Cancel adds nothing for the
    // user to undo.
    EXPECT_EQ(GetLastUndoTransactionNumber(), before) << "the empty step is not kept";
}

// A person's path: a new text block written in its dialog (two lines, one
// word bold, the whole 14 points), placed on page 1 and attached to all
// pages, the score saved and opened again and printed: the text is on every
// printed page.
TEST_F(TextAttachDialog, ATextWrittenInItsDialogAndAttachedToAllPagesIsPrintedOnEveryPage)
{
    // With a single page, a text left on page 1 would look the same in print as one attached to
    // all pages.
    ASSERT_GE(GetMaxPageCountOfParts(), 2) << "the score has two pages";
    ASSERT_TRUE(MakeFolder("text_attach_e2e"));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        HWND editorWindow = GetDlgItem(dialog, kRawTextEditorItem);
        for (char c : std::string("Allegro con brio\rsempre forte"))
            SendMessageA(editorWindow, WM_CHAR, WPARAM(uint8_t(c)), 0);
        auto* editor = static_cast<EDIT_TEXT_SCROLLER*>(GetWindowUserWord(editorWindow));
        // The text is styled through the editor's own block while the dialog is open. "Allegro con
        // " is 12 characters long, so "brio" runs from 12 up to, but not including, 16.
        EDIT_TEXT_BLOCK* block = editor->GetBlock();
        // "brio" bold, then everything 14 points.
        block->SetSelection(12, 16, true, 0);
        TEXTSTYLE bold;
        bold.efx = kFontEffectBold;
        // The mask says which parts of the style to apply. Just the effect is named, so the unset
        // size in `bold` does not reach the text.
        TEXT_STYLE_MASK effects;
        effects.Set(TEXT_STYLE_MASK::kFirstEffect);
        editor->ApplyStyle(bold, effects, 0);
        // Selects the whole text, because a style goes to the selection and that still covers just
        // the bold word.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10515, 0), 0);
        TEXTSTYLE size;
        size.size = 14;
        // With the size alone in the mask, "brio" stays bold while its size changes with the rest.
        TEXT_STYLE_MASK sizeOnly;
        sizeOnly.Set(TEXT_STYLE_MASK::kSize);
        editor->ApplyStyle(size, sizeOnly, 0);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = 0;
    ASSERT_TRUE(RunTextBlockDialog(nullptr, &id, 7, false, true));
    ASSERT_NE(id, 0);
    const std::string written = TEXTBLOCK(id).GetRawText();
    EXPECT_NE(written.find("^size(14)"), std::string::npos) << written;

    PageTextAssign placed;
    placed.block = int16_t(id);
    placed.SetPageRange(1, 1);
    placed.SetPosition(144, -288, false);
    // Placed under page 1's key first, so that the edit below has to move it to key 0 as it does
    // for a user.
    ASSERT_GE(placed.Save(1, 0x4000), 0);
    ASSERT_TRUE(Paint());
    SELECTIONS* handle = MarkOnly(kPageTextHandleKind);
    ASSERT_NE(handle, nullptr);
    const SELECTIONS chosen = *handle;
    dialogs.Then([&](HWND dialog) {
        Pick(dialog, kTextAttachAllPages);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    ASSERT_TRUE(EditTextAttachment(chosen));

    const std::string path = folder + "/allegro.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "attached text score"), 0);
    // The selections point to items of the document that is cleared next, so they go first.
    ClearSelections(false);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    PageTextAssign reopened;
    // Key 0 with the range 1 to 0 must survive the file, or the reopened text would be back on a
    // single page.
    ASSERT_TRUE(reopened.Load(0, 0)) << "the text is attached to all pages";
    int16_t first = 0, last = 0;
    reopened.GetPageRange(&first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 0);

    const std::string pdf = folder + "/allegro.pdf";
    ASSERT_TRUE(PrintPagesToPdf(pdf, 1, 2));
    // Checked before the words, so that a short print fails on its page count and not on a missing
    // text.
    ASSERT_EQ(PdfPageCount(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        // The same number for first and last page limits the output to one page, so a text printed
        // twice on page 1 cannot stand in for page 2. The final dash sends the words to standard
        // output, and the quotes keep a path with blanks in one piece.
        const std::string words = CommandOutput("pdftotext -f " + std::to_string(page) + " -l " +
                                                std::to_string(page) + " -layout '" + pdf + "' -");
        EXPECT_NE(words.find("Allegro con brio"), std::string::npos) << page << ": " << words;
        EXPECT_NE(words.find("sempre forte"), std::string::npos) << page << ": " << words;
    }
    // Reached only when no ASSERT has ended the test, so the document and the print of a run
    // stopped earlier stay in the folder to be looked at.
    for (const char* name : {"allegro.stv", "allegro.pdf"})
        std::remove((folder + "/" + name).c_str());
}

}  // namespace text_attach_dialog_test
