// The worksheets page of the document options, driven in its sheet: the
// play counts it shows and stores, the answer kinds and the multiple-choice
// answers dialog they open, the controls that follow worksheet mode, the
// conflict check on OK, and a two-way worksheet saved and opened again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "option_page_sheet.h"
#include "stv/dialogs/mult_choice_dialog.h"
#include "stv/dialogs/small_command_dialogs.h"
#include "stv/dialogs/worksheet_conflicts_dialog.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/worksheets_options_page.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/options/document_options.h"
#include "velmar/util/velmarfile.h"

namespace worksheets_options_page_test {

namespace fs = std::filesystem;

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::NestedShown;
using option_page_sheet::NestedSteps;
using option_page_sheet::PressOk;
using option_page_sheet::Text;
using option_page_sheet::Type;

namespace {

// CB_SETCURSEL moves the selection without telling the parent, so the CBN_SELCHANGE a user's
// choice would cause is sent by hand. Without it the page's handler would not run and the
// dependent controls would stay as they were. The index counts from 0, while ComboItem counts from
// 1: entry 2 chosen here reads back as item 3.
void ChooseComboEntry(HWND window, int combo, int zeroBased)
{
    SendMessageA(GetDlgItem(window, combo), CB_SETCURSEL, WPARAM(zeroBased), 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(window, combo)));
}

// CB_GETCURSEL answers -1 when nothing is selected, so 0 from this function means an empty
// selection and 1 the first entry.
int ComboItem(HWND window, int combo)
{
    return int(SendDlgItemMessageA(window, combo, CB_GETCURSEL, 0, 0)) + 1;
}

bool Enabled(HWND window, int item)
{
    return IsWindowEnabled(GetDlgItem(window, item)) != FALSE;
}

// Puts a worksheet into the document before a page is run on it. The text and the flag are set
// first because SaveDocumentOptions then writes the options out as they stand.
void StoreWorksheet(const WorksheetData& data, bool worksheet)
{
    WriteWorksheetText(MakeWorksheetXML(data).GetText());
    SetWorksheetDocument(worksheet);
    SaveDocumentOptions();
}

// Reads the settings back from the document's stored text instead of from the page, so a test sees
// what OK really wrote.
WorksheetData StoredWorksheet()
{
    return ParseWorksheetXML(GetWorksheetDataText().GetText());
}

// Gives each test a document that is not a worksheet and has no answers. The current answers, the
// worksheet flag and the menu setting live outside the fixture and would otherwise carry over from
// one test to the next.
class WorksheetsPage : public option_page_sheet::OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        // The base SetUp runs first, and the worksheet state is then cleared on top of what it
        // prepared.
        CurrentWorksheetsAnswers() = WorksheetsAnswers();
        SetWorksheetDocument(false);
        // The worksheets menu counts as offered, so turning worksheet mode on
        // opens no prompt unless a test asks for one.
        m_keptMenuOffered = GetSettingBool(kSettingWorksheetsMenu, false);
        SetSettingBool(kSettingWorksheetsMenu, true);
    }
    void TearDown() override
    {
        // The undoing mirrors SetUp: the worksheet state goes back first and the base class is
        // torn down last.
        SetSettingBool(kSettingWorksheetsMenu, m_keptMenuOffered);
        CurrentWorksheetsAnswers() = WorksheetsAnswers();
        SetWorksheetDocument(false);
        OptionPageSheet::TearDown();
    }

private:
    bool m_keptMenuOffered = false;
};

}  // namespace

TEST(WorksheetPlayCounts, UnlistedCountsShowAsUnlimited)
{
    // Item 1 means unlimited, stored as -1. Counts 1 to 5 sit one item further down, so 5 is item
    // 6, and 10 is item 7. Neither 6 nor 0 has an item, and both fall back to item 1.
    const std::pair<int32_t, int> cases[] = {{-1, 1}, {1, 2}, {5, 6}, {10, 7}, {6, 1}, {0, 1}};
    for (const auto& [count, item] : cases) {
        EXPECT_EQ(WorksheetPlayCountItem(count), item) << count;
    }
    // The way back from item to count: item 4 gives 3, since the first item is taken by unlimited.
    EXPECT_EQ(WorksheetPlayCountOfItem(1), -1);
    EXPECT_EQ(WorksheetPlayCountOfItem(4), 3);
    EXPECT_EQ(WorksheetPlayCountOfItem(7), 10);
}

TEST_F(WorksheetsPage, StoredPlayCountsShowTheirItemAndAChosenOneIsStored)
{
    WorksheetData data;
    // Six plays is a count the list does not offer, so the page has to fall back to its first
    // item.
    data.numPlaybacks = 6;
    StoreWorksheet(data, true);
    int shownForSix = 0;
    {
        // The inner scope destroys this page before the next worksheet is stored, so the second
        // page starts afresh from the new data.
        SCWorksheetsOptionsPage page;
        RunPage(page, [&](HWND sheet, HWND window) {
            shownForSix = ComboItem(window, kWorksheetPlayCountCombo);
            PressOk(sheet);
        });
    }
    EXPECT_EQ(shownForSix, 1);

    data.numPlaybacks = 10;
    StoreWorksheet(data, true);
    int shownForTen = 0;
    // Taken after StoreWorksheet, so that the difference checked below counts only what the page's
    // OK adds to the history.
    const size_t before = History().size();
    SCWorksheetsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        shownForTen = ComboItem(window, kWorksheetPlayCountCombo);
        // Entry 3 counted from 0 is item 4, which stands for three plays; that is the 3 expected
        // in the stored worksheet.
        ChooseComboEntry(window, kWorksheetPlayCountCombo, 3);
        PressOk(sheet);
    });
    EXPECT_EQ(shownForTen, 7);
    EXPECT_EQ(StoredWorksheet().numPlaybacks, 3);
    EXPECT_EQ(History().size(), before + 1) << "one undoable step";
}

TEST_F(WorksheetsPage, TurningWorksheetModeOffDisablesTheOtherControlsAndOkStoresTheFlag)
{
    std::vector<bool> enabledOn;
    std::vector<bool> enabledOff;
    const int controls[] = {kWorksheetQuestionField, kWorksheetCommentField, kWorksheetAnswerKindCombo,
                            kWorksheetPlayCountCombo, kWorksheetTempoCheck};
    SCWorksheetsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        // SetUp left worksheet mode off, so this first round records the controls before the click
        // and the second round after it. Both are read inside the callback, while the sheet's
        // windows exist.
        for (int item : controls)
            enabledOff.push_back(Enabled(window, item));
        Click(window, kWorksheetModeCheck);
        for (int item : controls)
            enabledOn.push_back(Enabled(window, item));
        Type(window, kWorksheetQuestionField, "Which chord?");
        PressOk(sheet);
    });
    EXPECT_EQ(enabledOff, std::vector<bool>(5, false));
    EXPECT_EQ(enabledOn, std::vector<bool>(5, true));
    EXPECT_TRUE(IsWorksheetDocument());
    EXPECT_TRUE(DocumentHasWorksheetData());
    EXPECT_STREQ(StoredWorksheet().question.GetText(), "Which chord?");
    // The flag is a document option: it comes back from the records.
    LoadDocumentOptions();
    EXPECT_TRUE(IsWorksheetDocument());
    // Going back to level 0 takes away the step that OK made. The flag and the worksheet text were
    // written in that step, so both have to disappear together.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_FALSE(IsWorksheetDocument()) << "undone with the step";
    EXPECT_FALSE(DocumentHasWorksheetData());
}

TEST_F(WorksheetsPage, TurningWorksheetModeOnOffersTheWorksheetsMenuUntilItIsAccepted)
{
    // Overrides the setting that SetUp turned on, so that the prompt can appear. TearDown still
    // restores the value kept before the test.
    SetSettingBool(kSettingWorksheetsMenu, false);
    // Each step answers one prompt, in the order they were queued: the first is cancelled, the
    // second accepted. Five clicks from the off state turn the mode on three times, but the third
    // time the setting is already stored and no prompt is due.
    NestedSteps().push_back([](HWND prompt) { SendMessageA(prompt, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    NestedSteps().push_back([](HWND prompt) { SendMessageA(prompt, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    SCWorksheetsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kWorksheetModeCheck);  // on: offered, cancelled
        Click(window, kWorksheetModeCheck);  // off: nothing offered
        Click(window, kWorksheetModeCheck);  // on: offered again, accepted
        Click(window, kWorksheetModeCheck);
        Click(window, kWorksheetModeCheck);  // on: offered already
        PressOk(sheet);
    });
    // Exactly two entries: a prompt on switching off, or on the last switching on, would add a
    // third.
    EXPECT_EQ(NestedShown(), (std::vector<int>{int(kWorksheetsMenuTemplate), int(kWorksheetsMenuTemplate)}));
    EXPECT_TRUE(GetSettingBool(kSettingWorksheetsMenu, false));
}

TEST_F(WorksheetsPage, MultipleChoiceWithoutAnswersOpensTheAnswersDialogAndCancelGoesBack)
{
    StoreWorksheet(WorksheetData(), true);
    int kindAfterCancel = 0;
    bool buttonEnabled = true;
    SCWorksheetsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        // Entry 2 is multiple choice, the third item. The document has no answers, so choosing it
        // opens the answers dialog, and no step is queued here to enter one.
        ChooseComboEntry(window, kWorksheetAnswerKindCombo, 2);
        kindAfterCancel = ComboItem(window, kWorksheetAnswerKindCombo);
        buttonEnabled = Enabled(window, kWorksheetAnswersButton);
        PressOk(sheet);
    });
    EXPECT_EQ(NestedShown(), (std::vector<int>{int(kMultChoiceTemplate)}));
    // The combo returns to item 1, the notation kind stored above, and OK then stores that kind.
    // The answers button is disabled again because it belongs to multiple choice.
    EXPECT_EQ(kindAfterCancel, 1) << "back to the stored kind";
    EXPECT_FALSE(buttonEnabled);
    EXPECT_EQ(StoredWorksheet().type, WorksheetData::NotationType);
}

TEST_F(WorksheetsPage, AStoredMultipleChoiceWithoutAnswersAsksOnceAndThenExpectsNotes)
{
    WorksheetData data;
    data.type = WorksheetData::MultChoice;
    StoreWorksheet(data, true);
    // Makes sure the answer list is empty after storing, as the stored kind alone must trigger the
    // question.
    CurrentWorksheetsAnswers() = WorksheetsAnswers();
    int kindShown = 0;
    SCWorksheetsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        // Nothing is chosen in the callback: the dialog has already been shown when the page
        // became active. Here the stored kind is multiple choice itself, so the page falls back to
        // item 1, and OK must not ask again.
        kindShown = ComboItem(window, kWorksheetAnswerKindCombo);
        PressOk(sheet);
    });
    EXPECT_EQ(NestedShown(), (std::vector<int>{int(kMultChoiceTemplate)})) << "asked once, on activation";
    EXPECT_EQ(kindShown, 1);
}

TEST_F(WorksheetsPage, MultipleChoiceAnswersEnteredInTheDialogFillTheAnswerList)
{
    StoreWorksheet(WorksheetData(), true);
    // Runs inside the nested dialog while the page's selection change is still being handled. By
    // the time ChooseComboEntry returns, the dialog is closed and the page's answer list is
    // filled.
    NestedSteps().push_back([](HWND dialog) {
        // Two answers typed through the new-answer button; the second right.
        for (const char* text : {"major", "minor"}) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMultChoiceNewAnswerButton, BN_CLICKED), 0);
            // The new row's editor has the focus.
            HWND editor = GetFocus();
            // An ASSERT macro returns from the function around it, here the lambda, so a missing
            // editor ends this step and not the whole test.
            ASSERT_NE(editor, nullptr);
            // The characters go straight to the editor one at a time, and the return key then
            // finishes the row, so that the button can add the next one.
            for (const char* c = text; *c; ++c)
                SendMessageA(editor, WM_CHAR, WPARAM((unsigned char)*c), 0);
            SendMessageA(editor, WM_CHAR, VK_RETURN, 0);
        }
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    std::vector<std::string> offered;
    int selected = 0;
    SCWorksheetsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        ChooseComboEntry(window, kWorksheetAnswerKindCombo, 2);
        const int count = int(SendDlgItemMessageA(window, kWorksheetAnswerCombo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is given no buffer size, so each answer has to fit in 64 bytes with its
            // terminator; "major" and "minor" need six each.
            char text[64] = {};
            SendDlgItemMessageA(window, kWorksheetAnswerCombo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            offered.emplace_back(text);
        }
        selected = ComboItem(window, kWorksheetAnswerCombo);
        // Read first, then changed: the dialog left item 2, "minor", as the right answer, and
        // entry 0 makes it "major". The last expectation therefore proves that the page's own
        // choice wins over the dialog's.
        ChooseComboEntry(window, kWorksheetAnswerCombo, 0);
        PressOk(sheet);
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"major", "minor"}));
    EXPECT_EQ(selected, 2) << "the right answer chosen in the dialog";
    const WorksheetData stored = StoredWorksheet();
    EXPECT_EQ(stored.type, WorksheetData::MultChoice);
    EXPECT_STREQ(CurrentWorksheetsAnswers().correct.GetText(), "major") << "chosen on the page";
}

TEST_F(WorksheetsPage, OkOnAnUnchangedNotationWorksheetChecksForConflicts)
{
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    {
        // A key note in the second voice of layer 4.
        TGRAF frame;
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | kEntryIsNote | 0x10000000;
        entry.SetNoteCount(1);
        entry.notes[0] = {ScorePitchWord({0, 0}), kNoteInUse};
        frame.AppendEntryCopy(entry);
        frame.CalcElapsedAndDurations(0);
        // The elapsed times and durations are computed before the frame is saved. The layer
        // argument counts from 0, so 3 is layer 4.
        SaveTGF(&frame, 1, 1, 3, nullptr, 0, false, false, 0);
    }
    StoreWorksheet(WorksheetData(), true);
    SCWorksheetsOptionsPage page;
    // Starts as true so that the test fails if the callback never runs.
    bool changed = true;
    RunPage(page, [&](HWND sheet, HWND) {
        // Asked before OK is pressed: the page reports no change, yet OK must still open the
        // conflicts dialog, because the conflict lies in the score and not in the settings.
        changed = page.IsChanged();
        PressOk(sheet);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(NestedShown(), (std::vector<int>{int(kWorksheetsFixConflictsTemplate)}));
}

TEST_F(WorksheetsPage, TheSheetListsTheWorksheetsPage)
{
    bool listed = false;
    // The page is looked up by the string ID of its name, so its position in the list may change
    // without breaking this test.
    for (const auto& page : MakeDocumentOptionPages())
        listed = listed || page->GetListNameStringID() == kWorksheetsPageName;
    EXPECT_TRUE(listed);
}

TEST_F(WorksheetsPage, ATwoWayWorksheetSavedAndOpenedAgainShowsTheSameSettings)
{
    SCWorksheetsOptionsPage page;
    RunPage(page, [&](HWND sheet, HWND window) {
        Click(window, kWorksheetModeCheck);
        Type(window, kWorksheetQuestionField, "Is this a major chord?");
        Type(window, kWorksheetCommentField, "Listen twice");
        // The kind comes before the answer, because the answer list depends on the kind. Entries
        // 1, 1 and 2 counted from 0 are the items 2, 2 and 3 expected after reopening.
        ChooseComboEntry(window, kWorksheetAnswerKindCombo, 1);
        ChooseComboEntry(window, kWorksheetAnswerCombo, 1);
        ChooseComboEntry(window, kWorksheetPlayCountCombo, 2);
        PressOk(sheet);
    });
    // mkdtemp writes the unique name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    char folder[] = "/tmp/stv-worksheet-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const fs::path score = fs::path(folder) / "quiz.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(score.string().c_str(), "quiz"), 0);
    // Another document's options in between, so that nothing is left over.
    SetWorksheetDocument(false);
    // Remembered so that the test can return to the document it started in once the opened one is
    // closed.
    const int16_t kept = CurrentDocumentNumber;
    const int32_t opened = NewDocument();
    ASSERT_GT(opened, 0);
    VELMARFILE file;
    file.SetPathFrom(score.string().c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);

    EXPECT_TRUE(IsWorksheetDocument());
    std::string question;
    std::string comment;
    int kindShown = 0;
    int answerShown = 0;
    int playsShown = 0;
    bool modeShown = false;
    {
        // The second page lives in its own scope and is gone before its document is closed. What
        // it showed is copied into the locals above, which can still be compared afterwards.
        SCWorksheetsOptionsPage reopened;
        RunPage(reopened, [&](HWND sheet, HWND window) {
            modeShown = Checked(window, kWorksheetModeCheck);
            question = Text(window, kWorksheetQuestionField);
            comment = Text(window, kWorksheetCommentField);
            kindShown = ComboItem(window, kWorksheetAnswerKindCombo);
            answerShown = ComboItem(window, kWorksheetAnswerCombo);
            playsShown = ComboItem(window, kWorksheetPlayCountCombo);
            // Cancel, because this page is only read and should store nothing.
            option_page_sheet::PressCancel(sheet);
        });
    }
    CloseDocument(int16_t(opened));
    SetCurrentDocument(kept);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    EXPECT_TRUE(modeShown);
    EXPECT_EQ(question, "Is this a major chord?");
    EXPECT_EQ(comment, "Listen twice");
    EXPECT_EQ(kindShown, 2);
    EXPECT_EQ(answerShown, 2) << "the second choice";
    EXPECT_EQ(playsShown, 3);
}

}  // namespace worksheets_options_page_test
