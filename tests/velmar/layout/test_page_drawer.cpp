/*
 * Lays out pages of a small score and then reads the stored page and system records to see what
 * was written. Most tests go through DrawPage, one page at a time, where the answer tells whether
 * music follows; some call LayoutSystem directly to look at a single system. What a page was drawn
 * with is collected in a report list that the caller may supply. Program options, undo recording
 * and the current tracker list are shared by the whole process, so the fixture sets them before
 * each test and resets them afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "laid_out_measures.h"
#include "layout_document.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/split_measure_rec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/text/page_text_assign.h"

namespace page_drawer_test {

namespace {

// A score of ten measures of width 100 where every system is taller than a
// page (one system per page) and frozen runs hold two measures per system:
// five pages of music.
class PageDrawing : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ResetProgramOptions();
        // The recording state has to be read before it is switched on, as TearDown puts this value
        // back.
        recording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        SetCurrentTrackerList(nullptr);
        ClearAllUndoHistories();
    }
    void TearDown() override
    {
        // The histories are emptied while the document still exists, and the base class is torn
        // down last, the reverse of the order in SetUp.
        ClearAllUndoHistories();
        UndoRecordingState = recording;
        ResetProgramOptions();
        SetCurrentTrackerList(nullptr);
        LayoutDocument::TearDown();
    }
    void FivePages()
    {
        AppendMeasuresOfWidths(std::vector<int16_t>(10, 100));
        // Ranges 0 to 0 give the systems a height but no measures yet; those are assigned by the
        // layout. Eight are stored, more than the five that the music needs.
        for (int16_t s = 1; s <= 8; ++s)
            StoreSystemRange(s, 0, 0, -30000);
        // The end of a run is exclusive: 1 to 3 holds measures 1 and 2, and the last run, 9 to 11,
        // holds 9 and 10.
        for (int16_t m = 1; m < 10; m += 2)
            StoreFrozenRun(m, int16_t(m + 2));
    }
    // A missing page gives -99, which matches no expected number, so a failed load appears as a
    // plain mismatch.
    static int16_t FirstSystemOf(int16_t page)
    {
        PageSpec spec;
        return spec.Load(page) ? spec.stavestr : int16_t(-99);
    }
    static int16_t FirstMeasureOf(int16_t system)
    {
        StaffSystemSpec spec;
        return spec.Load(system) ? spec.mestart : int16_t(-99);
    }
    // Without a list the reports go to a local one and are lost; only the answer and the stored
    // records remain. Pass a list to see which systems were drawn.
    static bool LayOut(int16_t page, int16_t mode = kLayoutModeKeep, IMTREPORTLIST* list = nullptr)
    {
        IMTREPORTLIST own;
        PageDrawer drawer(list ? *list : own);
        return drawer.DrawPage(page, 0, nullptr, false, mode, nullptr, false);
    }
    // With no transaction on record the answer is 0, and no undo information is looked up.
    static int32_t LastUndoId()
    {
        const uint32_t number = GetLastUndoTransactionNumber();
        return number == 0 ? 0 : DocUndoInfo(number).undoId;
    }

    int32_t recording = 0;
};

}  // namespace

TEST(DrawFlags, StartAtTheExportMaskAndSetAnswersThePrevious)
{
    EXPECT_EQ(GetDrawFlags(), 0xA617);
    EXPECT_EQ(SetDrawFlags(0x0200), 0xA617);
    // This puts the starting value back as well as checking the answer. The flags outlive the
    // test, and the first expectation depends on finding them unchanged.
    EXPECT_EQ(SetDrawFlags(0xA617), 0x0200);
}

TEST_F(PageDrawing, EveryPageGetsSystemsAndEverySystemMeasures)
{
    FivePages();
    std::vector<bool> answers;
    for (int16_t page = 1; page <= 5; ++page)
        answers.push_back(LayOut(page));
    // True means that more music follows, so only page 5, which takes measures 9 and 10, answers
    // false.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, false}));
    for (int16_t page = 1; page <= 5; ++page) {
        EXPECT_EQ(FirstSystemOf(page), page);
        // With two measures to a page, page p begins at measure 2p - 1; page 3 begins at 5.
        EXPECT_EQ(FirstMeasureOf(page), 2 * page - 1);
    }
    EXPECT_FALSE(LayOut(6)) << "a page beyond the music";
    EXPECT_FALSE(PageSpecExists(6));
}

TEST_F(PageDrawing, PageAfterTheStoredLayoutLaysOutThePagesBetweenFirst)
{
    FivePages();
    for (int16_t page = 1; page <= 3; ++page)
        LayOut(page);
    ASSERT_FALSE(PageSpecExists(4));
    // Even with automatic updating off, page 4 has to be laid out, because page 5 can't know its
    // first system and measure without it.
    SetProgramOption(kOptionAutoUpdateLayout, 0);
    IMTREPORTLIST list;
    EXPECT_FALSE(LayOut(5, kLayoutModeDraw, &list));
    EXPECT_EQ(FirstSystemOf(4), 4);
    EXPECT_EQ(FirstMeasureOf(4), 7);
    ASSERT_EQ(list.systems.size(), 1u) << "only the page drawn keeps its systems";
    EXPECT_EQ(list.systems[0].system, 5);
    EXPECT_EQ(list.systems[0].firstMeasure, 9);
    EXPECT_EQ(list.systems[0].lastMeasure, 10);
}

TEST_F(PageDrawing, BlankPageAnswersTrueWhileMusicFollows)
{
    FivePages();
    LayOut(1);
    PageSpec blank;
    blank.SetFromPageFormat(2, 0, CurrentPageFormat());
    // The marker takes the place of the first system's number, so a blank page is told by this
    // field alone.
    blank.stavestr = int16_t(kBlankPageBit);
    ASSERT_TRUE(blank.Save(2));
    IMTREPORTLIST list;
    // A loop that goes on until the answer is false must not stop at a blank page, so the answer
    // is true although nothing was drawn.
    EXPECT_TRUE(LayOut(2, kLayoutModeDraw, &list));
    EXPECT_TRUE(list.systems.empty());
    EXPECT_TRUE(IsPageBlank(2)) << "the marker is kept";
}

TEST_F(PageDrawing, UndoIdFollowsAutomaticLayoutAndRedoIsNeverCut)
{
    // The relayout id needs both the option and draw mode; if either is missing, the transaction
    // is recorded as a plain layout.
    const struct {
        uint8_t autoUpdate;
        int16_t mode;
        int32_t undoId;
    } cases[] = {{1, kLayoutModeDraw, kUndoRelayoutPage}, {0, kLayoutModeDraw, kUndoLayoutPage},
                 {1, kLayoutModeKeep, kUndoLayoutPage}};
    for (const auto& c : cases) {
        ClearAllUndoHistories();
        GetDocumentList().ClearDocument(kDocument);
        FivePages();
        SetProgramOption(kOptionAutoUpdateLayout, c.autoUpdate);
        LayOut(1, c.mode);
        EXPECT_EQ(LastUndoId(), c.undoId) << int(c.autoUpdate) << " " << c.mode;
    }

    // An undone edit that could be redone: drawing records nothing.
    ClearAllUndoHistories();
    GetDocumentList().ClearDocument(kDocument);
    FivePages();
    StartUndoEdit(1234, 0, 0, nullptr, 0, nullptr);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    spec.record.measpace = 90;
    spec.Save();
    EndUndoEdit(1, 0);
    // Undoing the edit is what creates something to redo. A transaction recorded by the drawing
    // after this point would replace it.
    ASSERT_TRUE(UndoLastTransaction());
    const uint32_t before = GetLastUndoTransactionNumber();
    LayOut(1, kLayoutModeDraw);
    EXPECT_EQ(GetLastUndoTransactionNumber(), before);
    EXPECT_TRUE(RedoNextTransaction()) << "the redo chain is intact";
    // Whatever drawing does to hold back its own transaction, recording has to be on again when it
    // returns.
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOn);
    ClearAllUndoHistories();
}

TEST_F(PageDrawing, SystemFitsWhenItEndsExactlyOnTheMarginBottom)
{
    AppendMeasuresOfWidths(std::vector<int16_t>(4, 100));
    // Y grows upwards: a system 100 high from the top at 1000 ends at 900. A margin bottom of 900
    // still fits and 901 is one too high, except that the first system on a page is accepted
    // regardless, or a tall one could never be placed.
    const struct {
        int32_t marginBottom;
        bool firstOnPage;
        bool fits;
    } cases[] = {{900, false, true}, {901, false, false}, {901, true, true}, {800, false, true}};
    for (const auto& c : cases) {
        StoreSystemRange(2, 0, 0, -100);
        IMTREPORTLIST list;
        PageDrawer drawer(list);
        StaffSystemInfo element;
        element.owner = &list;
        int16_t measure = 1;
        int32_t nextY = 0;
        ERECT systemRect;
        const ERECT margin(0, 1000, 1000, c.marginBottom);
        EXPECT_EQ(drawer.LayoutSystem(element, 2, &measure, 1000, &nextY, margin, &systemRect, 0, kLayoutModeKeep,
                                      c.firstOnPage),
                  c.fits)
            << c.marginBottom;
        // The next position is moved on even when the system doesn't fit, so the caller must heed
        // the answer before using it.
        EXPECT_EQ(nextY, 900);
    }
}

TEST_F(PageDrawing, ALaidOutSystemShowsAgainAHiddenStaffThatGainedMusicWhileEditsAreRecorded)
{
    AppendMeasuresOfWidths(std::vector<int16_t>(2, 100));
    StoreSlot(kScoreIUList, 1, 0);
    // The score's list has both staves, the second 300 lower, while the system's own list, rebuilt
    // in each pass, starts with the first staff only.
    StoreSlot(kScoreIUList, 2, -300);
    // Staff 2 was hidden in system 1 when it was empty; now it has a note.
    TGRAF frame;
    TENTRY note;
    note.notatedDuration = 1024;
    note.flags = kEntryValid | kEntryIsNote;
    note.SetNoteCount(1);
    note.notes[0] = {0, kNoteInUse};
    frame.AppendEntryCopy(note);
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 2, 1, 0, nullptr, 0, false, false, 0);
    // With recording off the system keeps one staff and ends at 900. With it on, staff 2 is added
    // to the stored list and the system ends at 600.
    for (const bool recorded : {false, true}) {
        StoreSystemRange(1, 1, 3, -100);
        DeleteInstList(1, false);
        StoreSlot(1, 1, 0);
        UndoRecordingState = recorded ? kUndoRecordingOn : kUndoRecordingOff;
        IMTREPORTLIST list;
        PageDrawer drawer(list);
        StaffSystemInfo element;
        element.owner = &list;
        int16_t measure = 1;
        int32_t nextY = 0;
        ERECT systemRect;
        EXPECT_TRUE(drawer.LayoutSystem(element, 1, &measure, 1000, &nextY, ERECT(0, 1000, 1000, -5000),
                                        &systemRect, 0, kLayoutModeKeep, true));
        EXPECT_EQ(IULIST(1).CountSlots(), recorded ? 2 : 1) << recorded;
        EXPECT_EQ(element.CountStaffInfos(), recorded ? 2 : 1) << recorded;
        // The system's height takes in the staff shown again.
        EXPECT_EQ(nextY, recorded ? 1000 - 300 - 100 : 1000 - 100) << recorded;
    }
}

TEST_F(PageDrawing, SystemFrameTopIsTakenAsItIsWithoutAReduction)
{
    const struct {
        int16_t ssysPercent;
        int32_t frameTop;
    } cases[] = {{100, 1000 + 20}, {50, 1000 + 40}, {0, 1000 + 20}};
    // The system's top lies 20 above the margin's and is divided by the reduction: at 50 percent,
    // 20 becomes 40 and the frame starts at 1040. A percentage of 0 is treated as no reduction and
    // not used as a divisor.
    for (const auto& c : cases) {
        StaffSystemSpec spec;
        spec.top = -20;
        spec.ssysPercent = c.ssysPercent;
        EXPECT_EQ(SystemFrameTop(ERECT(0, 1000, 500, 800), spec), c.frameTop) << c.ssysPercent;
    }
}

TEST_F(PageDrawing, AutomaticLayoutReflowsFromThePageDrawn)
{
    const struct {
        uint8_t autoUpdate;
        int16_t endOfSystem1;
    } cases[] = {{1, 4}, {0, 3}};
    for (const auto& c : cases) {
        ClearAllUndoHistories();
        GetDocumentList().ClearDocument(kDocument);
        FivePages();
        for (int16_t page = 1; page <= 5; ++page)
            LayOut(page);
        // The run is changed only after all pages are laid out, so the stored system still ends at
        // 3 while the frozen measures now ask for 4.
        UnfreezeMeasureRange(1, 3);
        StoreFrozenRun(1, 4);
        StoreFrozenRun(4, 5);
        SetProgramOption(kOptionAutoUpdateLayout, c.autoUpdate);
        IMTREPORTLIST list;
        LayOut(1, kLayoutModeDraw, &list);
        StaffSystemSpec system1;
        ASSERT_TRUE(system1.Load(1));
        // The stored end is exclusive and the report's last measure is inclusive, hence the
        // difference of one: an end of 4 is reported as measure 3.
        EXPECT_EQ(system1.mend, c.endOfSystem1) << int(c.autoUpdate);
        ASSERT_EQ(list.systems.size(), 1u);
        EXPECT_EQ(list.systems[0].lastMeasure, c.endOfSystem1 - 1);
    }
}

}  // namespace page_drawer_test
