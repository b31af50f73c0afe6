// The repeat command: its dialog over the program-wide settings, and the
// Edit menu's Repeat Paste, which repeats the selection from where it
// stands and leaves what the user copied as it was.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/clip/repeat_paste_dialog.h"
#include "stv/clip/scrap_clip.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "support/region_layers.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "win32/winuser.h"

namespace repeat_paste_dialog_test {

namespace {

// The script for the next repeat dialog. The tests' lambdas capture locals by reference, so
// TearDown empties it before another test could call into a dead stack frame.
std::function<void(HWND)> Driver;

// SetUp installs this as the modal dialog driver. It compares the template id, so a dialog other
// than the repeat one is not handed a script written for the repeat controls, and an empty Driver
// does nothing.
void DriveDialog(HWND dialog, int templateId, void*)
{
    if (templateId == kRepeatPasteDialogId && Driver)
        Driver(dialog);
}

// The change notice is sent explicitly, with the item in the low word, EN_CHANGE in the high word
// and the control's handle as LPARAM, because the dialog reacts to typing through that command.
void Type(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), LPARAM(GetDlgItem(dialog, item)));
}

// The high word of the WPARAM is zero, which is BN_CLICKED, so the dialog sees a click on the
// item.
void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, WPARAM(item), 0);
}

bool Checked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// Keeps the program-wide state these tests change (the repeat settings and the undo recording
// state) and puts it back afterwards, so the tests do not depend on their order.
class RepeatPaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptRecording = UndoRecordingState;
        // Recording must be on, since tests compare transaction numbers and take back the paste
        // with UndoLastTransaction.
        UndoRecordingState = kUndoRecordingOn;
        StvClearMessageBoxLog();
        ClearCurERegion();
        ASSERT_TRUE(CreateScrapClipFiles());
        StvSetModalDialogDriver(DriveDialog, nullptr);
        kept = GetRepeatPasteParams();
        // The fields are fillAcross, fillDown, countAcross, countDown: this start counts in both
        // directions, one copy each way.
        GetRepeatPasteParams() = RepeatPasteParams{0, 0, 1, 1};
    }
    void TearDown() override
    {
        GetRepeatPasteParams() = kept;
        StvSetModalDialogDriver(nullptr, nullptr);
        Driver = nullptr;
        ClearCurERegion();
        DeleteScrapClipFiles();
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptRecording;
    }

    // One staff of `measures` 4/4 measures; measure m of the first `filled`
    // holds one whole note of pitch step m.
    void NewScore(int16_t measures, int16_t filled)
    {
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        opened.push_back(document);
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        INSTUSED slot;
        slot.inst = 1;
        ASSERT_GE(CreateOtherRecords(kInstUsedTag, kAllStavesIUList, 2, &slot), 0);
        for (int16_t m = 1; m <= measures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 600;
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = 1024;
            // Append returns the number of the new measure, so this also proves that the document
            // began without measures. Four beats of 1024 make 4096, the length of the whole note
            // stored below.
            ASSERT_EQ(spec.Append(), m);
        }
        for (int16_t m = 1; m <= filled; ++m)
            StoreScoreLayer(1, m, {{4096, {{m}}}});
        // Building the score must not remain undoable, or an undo in a test could take back the
        // setup instead of the paste.
        GetDocumentList().ClearAllUndoHistories();
    }

    // Gives 0 for a measure without entries or whose first entry has no pitch; the tests read 0 as
    // "nothing was pasted here".
    static uint16_t FirstPitch(int16_t measure)
    {
        const std::vector<PlayedEntry> entries = FirstLayerEntries(1, measure);
        return entries.empty() || entries.front().pitches.empty() ? 0 : entries.front().pitches.front();
    }

    std::vector<int32_t> opened;

private:
    RepeatPasteParams kept;
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(RepeatPaste, TheDialogShowsTheSettingsAndTypingACountChoosesCounting)
{
    RepeatPasteParams params{1, 1, 4, 2};
    std::vector<bool> seen;
    Driver = [&seen](HWND dialog) {
        // Read before anything is typed, in the order fill across, count across, fill down, count
        // down; the settings {1, 1, 4, 2} therefore give true, false, true, false.
        seen = {Checked(dialog, kRepeatFillAcrossItem), Checked(dialog, kRepeatCountAcrossItem),
                Checked(dialog, kRepeatFillDownItem), Checked(dialog, kRepeatCountDownItem)};
        // The stored count is shown even while filling across is the chosen mode.
        EXPECT_EQ(GetDlgItemInt(dialog, kRepeatCountAcrossEdit, nullptr, TRUE), 4u);
        Type(dialog, kRepeatCountAcrossEdit, "6");
        EXPECT_TRUE(Checked(dialog, kRepeatCountAcrossItem)) << "typing across chose counting across";
        EXPECT_TRUE(Checked(dialog, kRepeatFillDownItem)) << "and left down alone";
        Press(dialog, IDOK);
    };
    ASSERT_TRUE(EditRepeatPasteParams(nullptr, &params));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(params.fillAcross, 0);
    EXPECT_EQ(params.countAcross, 6);
    EXPECT_EQ(params.fillDown, 1);
    EXPECT_EQ(params.countDown, 2);
}

TEST_F(RepeatPaste, CountsBelowTwoAreStoredAsOneAndCancelKeepsTheSettings)
{
    const struct {
        const char* typed;
        // 40000 does not fit an int16_t and is held at 0x7FFF (32767); plain truncation would have
        // given -25536.
        int16_t stored;
    } table[] = {{"0", 1}, {"1", 1}, {"", 1}, {"-3", 1}, {"2", 2}, {"40000", 0x7FFF}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.typed);
        // Both counts start at 5, so a stored 1 can only come from the dialog and not from a value
        // left untouched.
        RepeatPasteParams params{0, 0, 5, 5};
        Driver = [&row](HWND dialog) {
            Type(dialog, kRepeatCountAcrossEdit, row.typed);
            Type(dialog, kRepeatCountDownEdit, row.typed);
            Press(dialog, IDOK);
        };
        ASSERT_TRUE(EditRepeatPasteParams(nullptr, &params));
        EXPECT_EQ(params.countAcross, row.stored);
        EXPECT_EQ(params.countDown, row.stored);
    }
    RepeatPasteParams params{0, 1, 3, 1};
    // The edits come before Cancel so that there is something to discard: the 9 typed here must
    // not replace the 3.
    Driver = [](HWND dialog) {
        Type(dialog, kRepeatCountAcrossEdit, "9");
        Press(dialog, kRepeatFillAcrossItem);
        Press(dialog, IDCANCEL);
    };
    EXPECT_FALSE(EditRepeatPasteParams(nullptr, &params));
    EXPECT_EQ(params.countAcross, 3);
    EXPECT_EQ(params.fillDown, 1);
}

TEST_F(RepeatPaste, TheEditMenusCommandRepeatsTheSelectionAndLeavesTheScrapClipAlone)
{
    NewScore(8, 2);
    CMainFrame frame;
    CCmdUI ui;
    ui.m_nID = kRepeatPasteCommand;
    ui.m_nCheck = -1;
    // The route returns true for a disabled command as well: the result says that the command was
    // handled, and m_bEnabled says whether it can be used.
    EXPECT_TRUE(RouteFrameCommandTable(frame, kRepeatPasteCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_FALSE(ui.m_bEnabled) << "nothing selected";

    // The arguments are staff, measure and position of the start, then of the end: staff 1 from
    // the start of measure 1 to the end of measure 2.
    EREGION selection = ScoreRegion(1, 1, 0, 1, 2, kEndOfMeasure);
    selection.MakeCurERegion();
    EXPECT_TRUE(RouteFrameCommandTable(frame, kRepeatPasteCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.m_bEnabled);
    int runs = 0;
    Driver = [&runs](HWND dialog) {
        ++runs;
        Type(dialog, kRepeatCountAcrossEdit, "3");
        Press(dialog, IDOK);
    };
    // Taken after the score is built and before the command, so the difference counts the
    // command's own transactions.
    const uint32_t before = GetLastUndoTransactionNumber();
    EXPECT_TRUE(RouteFrameCommandTable(frame, kRepeatPasteCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(GetRepeatPasteParams().countAcross, 3) << "the settings are kept for the next time";
    // The first copy lands on the selection itself. Two measures repeated three times fill 1-2,
    // 3-4 and 5-6, and measure 7 stays empty.
    for (const int16_t m : {1, 3, 5}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(FirstPitch(m), ScorePitchWord(ScoreNote{1}));
        EXPECT_EQ(FirstPitch(int16_t(m + 1)), ScorePitchWord(ScoreNote{2}));
    }
    EXPECT_EQ(FirstPitch(7), 0) << "three copies only";
    EXPECT_EQ(GetLastUndoTransactionNumber(), before + 1) << "one undo step";
    EXPECT_TRUE(IsScrapClipEmpty()) << "what the user copied is not replaced";

    ASSERT_TRUE(UndoLastTransaction());
    // Undo empties the added measures, while the selected music that the first copy covered is
    // still there.
    EXPECT_EQ(FirstPitch(3), 0);
    EXPECT_EQ(FirstPitch(1), ScorePitchWord(ScoreNote{1}));
}

TEST_F(RepeatPaste, AfterADragCopyTheDropPlaceTakesTheDraggedMusicRepeatedly)
{
    NewScore(10, 2);
    // The drag-copy filled the second scrap clip; the drop place is selected.
    CopyRegionToScrapClip(ScoreRegion(1, 1, 0, 1, 2, kEndOfMeasure), false, 0, 1);
    // One selected measure is enough as the drop place: it gives the starting point and does not
    // limit how far the copies reach.
    ScoreRegion(1, 5, 0, 1, 5, kEndOfMeasure).MakeCurERegion();
    Driver = [](HWND dialog) {
        Type(dialog, kRepeatCountAcrossEdit, "2");
        Press(dialog, IDOK);
    };
    // Here 1 makes the second scrap clip the source, where the cancel test passes 0 with only a
    // selection. Two copies of two measures fill 5-6 and 7-8, leaving 9 empty.
    EXPECT_EQ(RunRepeatPasteDialog(nullptr, 1), 0);
    for (const int16_t m : {5, 7}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(FirstPitch(m), ScorePitchWord(ScoreNote{1}));
        EXPECT_EQ(FirstPitch(int16_t(m + 1)), ScorePitchWord(ScoreNote{2}));
    }
    EXPECT_EQ(FirstPitch(9), 0);
}

TEST_F(RepeatPaste, ACancelledDialogPastesNothing)
{
    NewScore(6, 2);
    ScoreRegion(1, 1, 0, 1, 2, kEndOfMeasure).MakeCurERegion();
    Driver = [](HWND dialog) { Press(dialog, IDCANCEL); };
    const uint32_t before = GetLastUndoTransactionNumber();
    // A cancelled run returns 0 just as a completed one does, so the score and the transaction
    // number have to show that nothing happened.
    EXPECT_EQ(RunRepeatPasteDialog(nullptr, 0), 0);
    EXPECT_EQ(FirstPitch(3), 0);
    EXPECT_EQ(GetLastUndoTransactionNumber(), before);
}

}  // namespace repeat_paste_dialog_test
