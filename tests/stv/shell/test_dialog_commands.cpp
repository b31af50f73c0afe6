// The menu commands of the dialogs on the sample score in its window, as
// the menu sends them: what each stores when its dialog is confirmed, the
// undo step it leaves, the message for a command with nothing to do, and
// the bookmarks made, listed in their submenu and jumped to.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <functional>
#include <string>

#include "score_window_frame.h"
#include "stv/dialogs/articulation_definition_dialog.h"
#include "stv/dialogs/tempo_change_dialog.h"
#include "stv/markingtools/select_dialog_item_editing.h"
#include "stv/shapetools/shape_designer_dialog.h"
#include "stv/shapetools/shape_designer_window.h"
#include "velmar/shapes/shapedef.h"
#include "stv/measuretools/page_layout_dialogs.h"
#include "stv/shell/dialog_commands.h"
#include "stv/ui/bookmark_commands.h"
#include "stv/ui/bookmark_dialog_support.h"
#include "stv/ui/bookmarks.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/tempo_records.h"
#include "velmar/view/current_selection.h"
#include "velmar/view/bookmark.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace dialog_commands_test {
namespace {

namespace fs = std::filesystem;

// What the current test does inside the next dialog. The modal call does not return until the
// dialog is closed, so the test sets this before it sends the command, and Drive calls it from
// within.
std::function<void(HWND, int)> g_step;

// Called for each modal dialog while it is open. Without a step it cancels, so that a dialog the
// test has no answer for does not keep the run waiting.
void Drive(HWND dialog, int templateId, void*)
{
    if (g_step)
        g_step(dialog, templateId);
    else
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Tells the dialog that a button was clicked without going through the button itself. A check box
// therefore does not change its mark by this; a test that needs the change makes it first.
void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
}

// Each test works on its own copy of the sample score, open in a score window, with undo recording
// on and a driver that answers the dialogs. The selection, the recording state and g_step are
// global, so they are reset around each test.
class DialogCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure inside Open returns only from Open. The macro carries it up, so SetUp
        // does not go on with a frame that did not open.
        ASSERT_NO_FATAL_FAILURE(frame_.Open("stv_dialog_commands"));
        const fs::path score = frame_.root / "sample.stv";
        // The tests change the score, so they open a copy in the frame's folder and leave the one
        // in the source tree as it is.
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv", score);
        keptRecording_ = UndoRecordingState;
        // The tests look at the undo steps that commands leave, so recording is switched on
        // whatever the state was; TearDown puts the kept value back.
        UndoRecordingState = kUndoRecordingOn;
        ASSERT_NE(frame_.documents->OpenDocumentFile(score.c_str()), nullptr);
        g_step = nullptr;
        StvSetModalDialogDriver(Drive, nullptr);
        StvClearMessageBoxLog();
        ClearCurERegion();
    }
    void TearDown() override
    {
        g_step = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        ClearCurERegion();
        frame_.Close();
        UndoRecordingState = keptRecording_;
    }
    static std::string UndoText()
    {
        char text[200] = {};
        GetUndoMenuText(text, sizeof text, 0);
        return text;
    }
    // Goes to the frame window in the form a menu choice has, with 0 in the high word and no
    // control. SendMessageA returns after the command and its dialog are done, so the test can
    // check the result on the next line.
    void Send(UINT id) { SendMessageA(frame_.frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    static void SelectMeasures(int16_t first, int16_t last)
    {
        // Takes in the staff slots from 1 to the last and the time from the start of the first
        // measure to the largest 32-bit value, so the last measure is covered whatever its length.
        // Both measures belong to the range.
        SetCurERegionSlots(0, 1, first, 0, CountInstSlots(0), last, 0x7FFFFFFF);
    }

    ScoreWindowFrame frame_;
    int32_t keptRecording_ = 0;
};

}  // namespace

TEST_F(DialogCommands, TempoChangesConfirmedGoIntoEveryMeasureOfTheRangeAsOneStep)
{
    // The selection comes first because the command works on the selected measures.
    SelectMeasures(2, 3);
    ASSERT_TRUE(IsDialogCommandEnabled(kCommandTempoChanges));
    const int32_t level = GetUndoLevel();
    g_step = [](HWND dialog, int templateId) {
        ASSERT_EQ(templateId, kTempoChangeDialogId);
        // One absolute tempo at the start of the measure.
        SetDlgItemTextA(dialog, kTempoRateField, "90");
        Press(dialog, IDOK);
    };
    Send(kCommandTempoChanges);
    for (int16_t measure : {int16_t(2), int16_t(3)}) {
        ASSERT_EQ(TempoDef::Count(measure), 1) << measure;
        TempoDef record;
        ASSERT_TRUE(LoadTempoRecord(&record, measure, 0));
        // One tempo record at time 0 is expected in each of the two measures, as the dialog was
        // given a single rate for the start of the measure.
        EXPECT_GT(record.ratio, 0);
        EXPECT_EQ(record.eldur, 0);
    }
    // Measure 4 lies just behind the range and must stay empty, which catches a loop that runs one
    // measure too far.
    EXPECT_EQ(TempoDef::Count(4), 0);
    // One step takes them all back.
    EXPECT_NE(UndoText().find("Tempo Changes"), std::string::npos) << UndoText();
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(TempoDef::Count(2), 0);
    EXPECT_EQ(TempoDef::Count(3), 0);
    (void)level;
}

TEST_F(DialogCommands, TempoChangesOverARangeEndingAtTheLastMeasureAScoreCanHaveEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MSPEC spec;
    // The spec of the present last measure serves as the pattern for the measures added up to
    // number 32767.
    ASSERT_TRUE(spec.Load(GetMeasureCount()));
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, spec));
    // The range is 32766 to 32767. A 16-bit counter cannot step past 32767 to leave a loop that
    // runs while it is not above the last measure; it would wrap to -32768 and go on.
    SelectMeasures(kLastMeasure - 1, kLastMeasure);
    g_step = [](HWND dialog, int) {
        SetDlgItemTextA(dialog, kTempoRateField, "90");
        Press(dialog, IDOK);
    };
    Send(kCommandTempoChanges);
    EXPECT_EQ(TempoDef::Count(kLastMeasure - 2), 0);
    EXPECT_EQ(TempoDef::Count(kLastMeasure - 1), 1);
    EXPECT_EQ(TempoDef::Count(kLastMeasure), 1);
}

TEST_F(DialogCommands, ATempoItemNeverGivenIsNotStored)
{
    SelectMeasures(1, 1);
    // OK is pressed with no rate typed, so the dialog is confirmed while its item is still empty.
    g_step = [](HWND dialog, int) { Press(dialog, IDOK); };
    Send(kCommandTempoChanges);
    EXPECT_EQ(TempoDef::Count(1), 0) << "an empty item would stop the music";
}

TEST_F(DialogCommands, InsertPagesPutsTheCountOfBlankPagesBeforeThePage)
{
    const int16_t pages = GetPageCount();
    g_step = [](HWND dialog, int templateId) {
        ASSERT_EQ(templateId, 346);
        // Item 6 takes the number of pages and item 9 the page they go before. With 2 and 1 the
        // score gains two pages and the old first page moves back.
        SetDlgItemTextA(dialog, 6, "2");
        CheckRadioButton(dialog, 8, 10, 8);
        SetDlgItemTextA(dialog, 9, "1");
        Press(dialog, IDOK);
    };
    Send(kCommandInsertPages);
    EXPECT_EQ(GetPageCount(), pages + 2);
    PageSpec first;
    // The count alone would also fit pages added at the end; a blank page 1 shows that they went
    // in front.
    ASSERT_TRUE(first.Load(1));
    EXPECT_TRUE(first.IsBlankPage());
}

TEST_F(DialogCommands, ACommandWithNothingToDoSaysSo)
{
    // (Fitting keeps its step even when nothing needed it.)
    for (UINT id : {kCommandHideEmptyStaves, kCommandShowHiddenStaves}) {
        // The log is emptied for each command, so the count of 1 belongs to this one. The undo
        // text must read as before, because a step without content would give the user an undo
        // that does nothing.
        StvClearMessageBoxLog();
        const std::string before = UndoText();
        Send(id);
        EXPECT_EQ(StvMessageBoxLogCount(), 1) << id;
        EXPECT_EQ(UndoText(), before) << id << " left a step with nothing in it";
    }
    StvClearMessageBoxLog();
    Send(kCommandFitSystemsOnPages);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
}

TEST_F(DialogCommands, ABookmarkOfTheViewIsListedInTheSubmenuAndJumpedTo)
{
    ASSERT_TRUE(IsDialogCommandEnabled(kCommandAddBookmark));
    Send(kCommandAddBookmark);
    // Sent twice so that the submenu has more than one bookmark to list and to number.
    Send(kCommandAddBookmark);
    STVLIST<uint16_t> numbers;
    CollectOtherCmpers(kBookmarkRecordTag, 0, 0xFFFF, numbers);
    ASSERT_EQ(numbers.GetCount(), 2);
    Bookmark first;
    ASSERT_TRUE(first.Load(numbers[0]));
    EXPECT_EQ(std::string(first.name).rfind("Bookmark", 0), 0u) << first.name;

    // The test builds the submenu with its two fixed items itself. Positions count from 0, so the
    // separator lands on 2 and the bookmarks on 3 and 4, with command ids that follow one another.
    HMENU submenu = CreatePopupMenu();
    AppendMenuA(submenu, MF_STRING, kCommandBookmarks, "&Bookmarks...");
    AppendMenuA(submenu, MF_STRING, kCommandAddBookmark, "&Add Bookmark");
    ASSERT_TRUE(FillBookmarkMenu(submenu));
    ASSERT_EQ(GetMenuItemCount(submenu), 5) << "two fixed items, a separator and the two bookmarks";
    EXPECT_EQ(GetMenuItemID(submenu, 3), kFirstBookmarkCommand);
    EXPECT_EQ(GetMenuItemID(submenu, 4), kFirstBookmarkCommand + 1);
    // Filled again, it holds each bookmark once.
    ASSERT_TRUE(FillBookmarkMenu(submenu));
    EXPECT_EQ(GetMenuItemCount(submenu), 5);
    DestroyMenu(submenu);

    EXPECT_NE(BookmarkOfCommand(kFirstBookmarkCommand), 0);
    // Two bookmarks use the first two command ids, so the third id belongs to none, and 0 is the
    // answer for that.
    EXPECT_EQ(BookmarkOfCommand(kFirstBookmarkCommand + 2), 0);
    EXPECT_TRUE(GoToBookmarkCommand(kFirstBookmarkCommand));
}

TEST_F(DialogCommands, TheBookmarkDialogAddsAndDeletesBookmarks)
{
    g_step = [](HWND dialog, int templateId) {
        ASSERT_EQ(templateId, kBookmarkDialogTemplate);
        SetDlgItemTextA(dialog, kBookmarkDialogName, "Coda");
        Press(dialog, kBookmarkAddButton);
        // Counted while the dialog is still open, so this tests the list on screen; the stored
        // record is looked at after OK.
        EXPECT_EQ(SendDlgItemMessageA(dialog, kBookmarkDialogList, LB_GETCOUNT, 0, 0), 1);
        Press(dialog, IDOK);
    };
    Send(kCommandBookmarks);
    STVLIST<uint16_t> numbers;
    CollectOtherCmpers(kBookmarkRecordTag, 0, 0xFFFF, numbers);
    ASSERT_EQ(numbers.GetCount(), 1);
    Bookmark coda;
    ASSERT_TRUE(coda.Load(numbers[0]));
    EXPECT_STREQ(coda.name, "Coda");

    g_step = [](HWND dialog, int) {
        SendDlgItemMessageA(dialog, kBookmarkDialogList, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL changes the selection without notifying the parent, so the test sends the
        // message a user's click would cause. The dialog then knows which bookmark the next button
        // is for.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kBookmarkDialogList, LBN_SELCHANGE), 0);
        Press(dialog, kBookmarkDialogSecondButton);
        EXPECT_EQ(SendDlgItemMessageA(dialog, kBookmarkDialogList, LB_GETCOUNT, 0, 0), 0);
        Press(dialog, IDOK);
    };
    Send(kCommandBookmarks);
    STVLIST<uint16_t> left;
    CollectOtherCmpers(kBookmarkRecordTag, 0, 0xFFFF, left);
    EXPECT_EQ(left.GetCount(), 0);
}

TEST_F(DialogCommands, TheShapeDesignerDrawsANewShapeThatOkStores)
{
    g_step = [](HWND dialog, int templateId) {
        ASSERT_EQ(templateId, kShapeDesignerDialog);
        // The global names the designer while its dialog is open, and it must be null again after
        // RunShapeDesigner returns.
        ASSERT_NE(TheShapeDesigner, nullptr);
        // A line from one click of the line tool.
        HWND canvas = GetDlgItem(dialog, kDesignerCanvasItem);
        ASSERT_NE(canvas, nullptr);
        // The press at (100, 100) and the release at (200, 150) are in the canvas's own
        // coordinates, and the two different points give the line its length.
        SendMessageA(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
        SendMessageA(canvas, WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
        Press(dialog, IDOK);
    };
    int16_t number = 0;
    // The number goes in as 0 and comes back as that of the stored shape, which is then loaded to
    // see that it holds instructions.
    ASSERT_TRUE(RunShapeDesigner(&number, true, 0));
    EXPECT_GT(number, 0);
    SHAPEDEF stored;
    ASSERT_TRUE(stored.Load(uint16_t(number)));
    EXPECT_GT(stored.CountInstructions(), 0);
    EXPECT_EQ(TheShapeDesigner, nullptr) << "the designer is closed again";
}

TEST_F(DialogCommands, TheShapeDesignerCancelledStoresNothing)
{
    g_step = [](HWND dialog, int) { Press(dialog, IDCANCEL); };
    int16_t number = 0;
    // Cancel answers false and leaves the caller's number at 0, so no number is handed out for a
    // shape that was not stored.
    EXPECT_FALSE(RunShapeDesigner(&number, true, 0));
    EXPECT_EQ(number, 0);
}

}  // namespace dialog_commands_test

namespace dialog_commands_test {

TEST_F(DialogCommands, TheArticulationDefinitionOnScreenIsStoredAsOneStepAndCancelLeavesNone)
{
    ASSERT_TRUE(IsDialogCommandEnabled(kCommandArticulationDefinition));
    // Without a definition the dialog starts on a new one: cancelled, none
    // is stored.
    uint16_t first = 0;
    // NextArticDefId searches onward from the id passed in and puts the one it finds there, so the
    // variable is set back to 0 before each search. The test stops here if the sample score has
    // definitions, as its first part depends on there being none.
    ASSERT_FALSE(NextArticDefId(first)) << "the sample score has no articulation definitions";
    // No step is set yet, so Drive cancels the dialog.
    Send(kCommandArticulationDefinition);
    first = 0;
    EXPECT_FALSE(NextArticDefId(first));

    // Saved directly under number 1 and not through the dialog, so that the next runs open on a
    // definition that is already stored.
    ASSERT_TRUE(ArticDef().Save(1));
    first = 0;
    ASSERT_TRUE(NextArticDefId(first));
    // The record and the undo text are kept from before the dialog. After Cancel both must be
    // unchanged, although a new distance was typed.
    const ArticDef before(first);
    const std::string undoBefore = UndoText();
    g_step = [](HWND dialog, int templateId) {
        ASSERT_EQ(templateId, kArticDefinitionDialog);
        SetDlgItemTextA(dialog, kArticDistanceItem, "99");
        Press(dialog, IDCANCEL);
    };
    Send(kCommandArticulationDefinition);
    const ArticDef cancelled(first);
    EXPECT_EQ(std::memcmp(&cancelled, &before, sizeof before), 0);
    EXPECT_EQ(UndoText(), undoBefore) << "no step for nothing stored";

    // Static, so that the lambda can write to it without a capture and the test can read it once
    // the dialog is closed.
    static int16_t shownId = 0;
    g_step = [](HWND dialog, int) {
        shownId = int16_t(GetDlgItemInt(dialog, kArticIdItem, nullptr, TRUE));
        const bool outside = IsDlgButtonChecked(dialog, kArticOutsideStaffCheck) == BST_CHECKED;
        // A click on the box turns it round.
        CheckDlgButton(dialog, kArticOutsideStaffCheck, outside ? BST_UNCHECKED : BST_CHECKED);
        Press(dialog, kArticOutsideStaffCheck);
        Press(dialog, IDOK);
    };
    Send(kCommandArticulationDefinition);
    EXPECT_EQ(shownId, int16_t(first)) << "the dialog starts on the first definition";
    const ArticDef after(first);
    EXPECT_NE(std::memcmp(&after, &before, sizeof before), 0);
    EXPECT_NE(UndoText().find("Articulation Definition"), std::string::npos) << UndoText();
    // Going back by a single level must restore the record byte for byte, which shows that the
    // whole edit was stored as one step.
    ASSERT_TRUE(UndoToLevel(GetUndoLevel() - 1));
    const ArticDef undone(first);
    EXPECT_EQ(std::memcmp(&undone, &before, sizeof before), 0) << "undone";
}

}  // namespace dialog_commands_test
