// The multiple-choice answers dialog and its presenter: the document's list
// and the lists of "answers.txt", the current answer, moving and deleting
// answers, the questions asked before a changed list is left, OK's rule of
// two answers, and cell edits in the answer table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "stv/dialogs/mult_choice_dialog.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace mult_choice_dialog_test {

namespace fs = std::filesystem;

namespace {

// Lets a test write its answers as plain literals; an empty vector gives an empty list.
STVLIST<Tutorix::CharString> List(const std::vector<const char*>& texts)
{
    STVLIST<Tutorix::CharString> list;
    for (const char* text : texts)
        list.Add(Tutorix::CharString(text));
    return list;
}

// Converts to standard strings so that a whole list can be compared at once and a failure prints
// its contents.
std::vector<std::string> Texts(const STVLIST<Tutorix::CharString>& list)
{
    std::vector<std::string> texts;
    for (const Tutorix::CharString& text : list)
        texts.emplace_back(text.GetText());
    return texts;
}

// Builds an answer set as if it had been loaded. The modified flag is cleared after the answers
// are filled in, so the set counts as unchanged whatever the filling did to the flag.
WorksheetsAnswers Set(const char* name, const std::vector<const char*>& texts, const char* correct)
{
    WorksheetsAnswers set;
    set.name = name;
    set.SetAnswers(List(texts));
    set.correct = correct;
    set.modified = false;
    return set;
}

// Expected names and messages are read from the same resources as the dialog's, so the tests do
// not depend on their wording. An identifier that cannot be loaded gives an empty string.
std::string ResourceText(int id)
{
    char text[512] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

// Collects the texts of the message boxes shown since the log was last cleared, oldest first.
std::vector<std::string> MessageTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
        StvMessageBoxRecord box{};
        if (StvGetMessageBoxLog(i, &box))
            texts.emplace_back(box.text);
    }
    return texts;
}

// Holds what the current test does while its dialog is open. The dialog driver has to be a plain
// function, so it reaches the test's capturing lambda through this static.
std::function<void(HWND)>& Step()
{
    static std::function<void(HWND)> step;
    return step;
}

// Runs inside DoModal, after the dialog has been set up. The check of the template keeps the step
// from being run on a different dialog, and without a step set nothing is done.
void RunStep(HWND dialog, int templateId, void*)
{
    if (templateId == int(kMultChoiceTemplate) && Step())
        Step()(dialog);
}

// Sends the notification straight to the dialog and returns when it has been handled. It does not
// look at whether the button is enabled, so the tests check that separately.
void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// CB_SETCURSEL changes the selection without notifying the parent. The CBN_SELCHANGE that a user's
// choice would cause is therefore sent by hand; without it the dialog would not switch lists.
void ChooseList(HWND dialog, int index)
{
    HWND combo = GetDlgItem(dialog, kMultChoiceListCombo);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMultChoiceListCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

int ComboSelection(HWND dialog)
{
    return int(SendDlgItemMessageA(dialog, kMultChoiceListCombo, CB_GETCURSEL, 0, 0));
}

// Reads the answers as the table shows them, from column 0, and not from the presenter, so it also
// catches a table that was not refreshed.
std::vector<std::string> Rows(MultChoiceDialog& dialog)
{
    std::vector<std::string> rows;
    for (int row = 0; row < dialog.Table().GetRowCount(); ++row) {
        Tutorix::CharString text;
        dialog.Table().GetCellText(UDlgCell{int16_t(row), 0}, text);
        rows.emplace_back(text.GetText());
    }
    return rows;
}

// The item index -1 applies the cleared state to all rows. Clearing first leaves the wanted row as
// the single selected one, which matters because the dialog takes its current answer from the
// selection.
void SelectRow(MultChoiceDialog& dialog, int row)
{
    LVITEMA none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageA(dialog.Table().GetControl(), LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&none));
    dialog.Table().SelectRow(row);
}

// Types into the open cell editor, which has the focus, and ends with Return.
void TypeInEditor(MultChoiceDialog& dialog, const char* typed)
{
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(dialog.Table().IsEditing());
    HWND editor = GetFocus();
    // Focus on the editor is part of what is checked: a user who presses the button for a new
    // answer types without clicking into the cell first.
    ASSERT_EQ(editor, dialog.Table().GetEditor()->GetSafeHwnd());
    // Empties the old text, so the typed characters replace it instead of being added to it. An
    // empty string typed thus means an edit ended with no text.
    SetWindowTextA(editor, "");
    // The cast to unsigned char keeps a character above 127 from being sign-extended into a wrong
    // WPARAM.
    for (const char* c = typed; *c; ++c)
        SendMessageA(editor, WM_CHAR, WPARAM((unsigned char)*c), 0);
    // VK_RETURN has the value 13, the same as the carriage return character, so it can be sent as
    // WM_CHAR.
    SendMessageA(editor, WM_CHAR, VK_RETURN, 0);
}

// A cell edit as the user makes it: the editor opened on the row, the text
// typed, the edit ended.
void EditRow(MultChoiceDialog& dialog, int row, const char* typed)
{
    // The row is selected before the edit begins, as a user's click would do, so the edited answer
    // is also the current one.
    SelectRow(dialog, row);
    dialog.Table().NotifyBeginEdit(row, 0);
    TypeInEditor(dialog, typed);
}

// Points the program's settings folder at a temporary one, so that the answer lists are read and
// written there and not in the user's own folder. The document's current answers are global and
// are emptied before and after a test.
class MultChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library may already have been loaded by an earlier test, in which case that copy is
        // used.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        std::string pattern = (fs::path(testing::TempDir()) / "stv_multchoice_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own buffer, and
        // the folder can be taken from the string afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The folder path is a fixed global buffer. The whole of it is kept, so TearDown can put
        // it back byte for byte.
        std::memcpy(keptFolder, ConfigFilesFolderPath, sizeof keptFolder);
        std::strcpy(ConfigFilesFolderPath, folder.string().c_str());
        CurrentWorksheetsAnswers() = WorksheetsAnswers();
        StvSetModalDialogDriver(RunStep, nullptr);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        // A step captures locals of its test by reference, so it must not be kept once the test
        // body has ended.
        Step() = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        CurrentWorksheetsAnswers() = WorksheetsAnswers();
        std::memcpy(ConfigFilesFolderPath, keptFolder, sizeof keptFolder);
        AfxSetResourceHandle(nullptr);
        std::error_code ignored;
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // fail the test.
        fs::remove_all(folder, ignored);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // dialog reads it.
    void WriteAnswersFile(const std::string& text) const { std::ofstream(folder / "answers.txt") << text; }
    // Reads the file afresh at each call, which lets a step look at it while the dialog is still
    // open. A missing file gives an empty string.
    std::string AnswersFile() const
    {
        std::ifstream in(folder / "answers.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
    char keptFolder[kFolderPathSize] = {};
};

}  // namespace

// The index counts from 0 and the key in the file from 1.
TEST_F(MultChoice, AnswerKeysCountFromOne)
{
    EXPECT_STREQ(MultChoicePresenter::GetAnswerKey(1).GetText(), "answer2");
    EXPECT_STREQ(MultChoicePresenter::GetAnswerKey(0).GetText(), "answer1");
}

// Init is not called here, so there is no list for the index to point at. Setters must do nothing,
// getters must give empty results, and accepting must fail.
TEST_F(MultChoice, APresenterWithoutListsNeverReachesOutside)
{
    MultChoicePresenter presenter(nullptr);
    presenter.SetAnswerTexts(List({"a", "b"}));
    presenter.SetAnswerText(3, "c");
    presenter.MoveAnswer(true);
    presenter.DeleteAnswer();
    EXPECT_FALSE(presenter.CanSaveList());
    EXPECT_EQ(presenter.GetAnswerTexts().GetCount(), 0);
    EXPECT_STREQ(presenter.GetCurrentAnswerText().GetText(), "");
    EXPECT_FALSE(presenter.Accept(false));
}

TEST_F(MultChoice, TheDocumentsListComesFirstAndOnlySavedListsCanBeDeleted)
{
    MultChoicePresenter presenter(nullptr);
    STVLIST<WorksheetsAnswers> saved;
    saved.Add(Set("Chords", {"major", "minor"}, "major"));
    saved.Add(Set("Meters", {"2/4", "3/4", "6/8"}, "3/4"));
    presenter.Init(saved);
    // Two saved lists and the document's own entry in front of them make three, so saved list n is
    // found at index n + 1.
    ASSERT_EQ(presenter.GetLists().GetCount(), 3);
    EXPECT_EQ(presenter.GetLists().GetItems()[0].name.GetText(), ResourceText(kMultChoiceNewListName));
    EXPECT_EQ(presenter.GetLists().GetItems()[0].GetCount(), 0) << "the document has no answers";
    presenter.SelectList(0, true);
    EXPECT_FALSE(presenter.CanDeleteList());
    presenter.SelectList(1, true);
    EXPECT_TRUE(presenter.CanDeleteList());
    EXPECT_FALSE(presenter.CanSaveList()) << "nothing changed yet";
    // Giving an existing answer a new text marks the list as changed, which is what makes saving
    // available.
    presenter.SetAnswerText(1, "diminished");
    EXPECT_TRUE(presenter.CanSaveList());
}

TEST_F(MultChoice, TheDocumentsAnswersFoundAmongTheSavedListsMakeThatListCurrent)
{
    Set("Meters", {"2/4", "3/4", "6/8"}, "6/8").MakeCurrent();
    STVLIST<WorksheetsAnswers> saved;
    saved.Add(Set("Chords", {"major", "minor"}, "major"));
    // The saved copy has no right answer while the document's is 6/8. The lists match all the
    // same, so the right answer does not take part in the comparison, and the current answer,
    // index 2, comes from the document.
    saved.Add(Set("Meters", {"2/4", "3/4", "6/8"}, ""));
    MultChoicePresenter presenter(nullptr);
    presenter.Init(saved);
    EXPECT_EQ(presenter.GetListIndex(), 2);
    EXPECT_EQ(presenter.GetAnswerIndex(), 2);
    // The document's entry stays empty when its answers are found in a saved list, so they are not
    // offered twice.
    EXPECT_EQ(presenter.GetLists().GetItems()[0].GetCount(), 0);

    // Answers of no saved list fill the document's own entry.
    Set("Mine", {"yes", "no", "maybe"}, "no").MakeCurrent();
    // A second Init on the same presenter must start over: the index 2 from the first one may not
    // survive.
    presenter.Init(saved);
    EXPECT_EQ(presenter.GetListIndex(), 0);
    EXPECT_EQ(presenter.GetAnswerIndex(), 1);
    EXPECT_EQ(Texts(presenter.GetAnswerTexts()), (std::vector<std::string>{"yes", "no", "maybe"}));
    EXPECT_STREQ(presenter.GetCurrentAnswerText().GetText(), "no");
}

TEST_F(MultChoice, MovingAndDeletingAnswersKeepTheCurrentOneInTheList)
{
    Set("Mine", {"a", "b", "c"}, "a").MakeCurrent();
    MultChoicePresenter presenter(nullptr);
    presenter.Init(STVLIST<WorksheetsAnswers>());
    // True moves the current answer up and false moves it down. Here the current answer is the
    // right one, a, at index 0.
    presenter.MoveAnswer(true);
    EXPECT_EQ(Texts(presenter.GetAnswerTexts()), (std::vector<std::string>{"a", "b", "c"})) << "the first stays first";
    // An empty text makes index 2 current without changing the answer there; the list still reads
    // a, b, c afterwards.
    presenter.SetAnswerText(2, "");
    presenter.MoveAnswer(false);
    EXPECT_EQ(Texts(presenter.GetAnswerTexts()), (std::vector<std::string>{"a", "b", "c"})) << "the last stays last";
    presenter.MoveAnswer(true);
    EXPECT_EQ(Texts(presenter.GetAnswerTexts()), (std::vector<std::string>{"a", "c", "b"}));
    // The current index follows the moved answer: c went from 2 to 1 and is still the current one.
    EXPECT_EQ(presenter.GetAnswerIndex(), 1);
    presenter.SetAnswerText(2, "");
    // b at index 2 is removed from a, c, b. Two answers remain, so index 2 would lie past the end
    // and has to become 1.
    presenter.DeleteAnswer();
    EXPECT_EQ(Texts(presenter.GetAnswerTexts()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(presenter.GetAnswerIndex(), 1) << "deleting the last answer makes the one before it current";
}

TEST_F(MultChoice, OkNeedsTwoAnswersAndMakesTheListTheDocumentsAnswers)
{
    MultChoicePresenter presenter(nullptr);
    presenter.Init(STVLIST<WorksheetsAnswers>());
    presenter.SetAnswerTexts(List({"only"}));
    EXPECT_FALSE(presenter.Accept(true));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{ResourceText(kMultChoiceTooFewAnswersMessage)}));
    // A refused list must leave the document untouched; the check for two answers comes before
    // anything is stored.
    EXPECT_EQ(CurrentWorksheetsAnswers().GetCount(), 0);

    presenter.SetAnswerTexts(List({"C major", "A minor"}));
    // Selects the second answer without renaming it. The current answer at the time of accepting
    // becomes the right one.
    presenter.SetAnswerText(1, "");
    EXPECT_TRUE(presenter.Accept(true));
    EXPECT_EQ(Texts(CurrentWorksheetsAnswers().GetAnswers()), (std::vector<std::string>{"C major", "A minor"}));
    EXPECT_STREQ(CurrentWorksheetsAnswers().correct.GetText(), "A minor");
}

TEST_F(MultChoice, TheDialogOpensOnTheDocumentsAnswersAndTheSavedListsOfTheFile)
{
    WriteAnswersFile("[Chords]\r\nanswer1=major\r\nanswer2=minor\r\n\r\n[Meters]\r\nanswer1=2/4\r\nanswer2=3/4\r\n");
    Set("Mine", {"yes", "no"}, "no").MakeCurrent();
    std::vector<std::string> rows;
    int comboCount = 0;
    int shownList = -1;
    bool deleteEnabled = true;
    MultChoiceDialog dialog;
    // The first checks are copied into locals, because the table and the controls exist only while
    // the dialog is open; the comparison follows after DoModal returns.
    Step() = [&](HWND window) {
        rows = Rows(dialog);
        comboCount = int(SendDlgItemMessageA(window, kMultChoiceListCombo, CB_GETCOUNT, 0, 0));
        shownList = ComboSelection(window);
        deleteEnabled = IsWindowEnabled(GetDlgItem(window, kMultChoiceDeleteListButton)) != FALSE;
        ChooseList(window, 1);
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"major", "minor"})) << "the table follows the list";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kMultChoiceDeleteListButton)));
        Click(window, IDCANCEL);
    };
    EXPECT_NE(dialog.DoModal(), IDOK);
    EXPECT_EQ(rows, (std::vector<std::string>{"yes", "no"}));
    // The document's entry and the two lists of the file.
    EXPECT_EQ(comboCount, 3);
    EXPECT_EQ(shownList, 0);
    EXPECT_FALSE(deleteEnabled);
    EXPECT_STREQ(CurrentWorksheetsAnswers().name.GetText(), "Mine") << "Cancel leaves the document's answers";
}

// The failed OK and the later successful one happen in the same dialog, so this also shows that a
// refusal leaves it in working order.
TEST_F(MultChoice, OkWithOneAnswerStaysOpenAndWithTwoCloses)
{
    Set("Mine", {"only"}, "only").MakeCurrent();
    int okResult = 0;
    MultChoiceDialog dialog;
    Step() = [&](HWND window) {
        Click(window, IDOK);
        EXPECT_TRUE(IsWindow(window)) << "still open";
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{ResourceText(kMultChoiceTooFewAnswersMessage)}));
        // A second answer, added as a user adds one.
        Click(window, kMultChoiceNewAnswerButton);
        // The button adds a row and opens the editor on it, so the text can be typed directly.
        TypeInEditor(dialog, "other");
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"only", "other"}));
        Click(window, IDOK);
    };
    okResult = int(dialog.DoModal());
    EXPECT_EQ(okResult, IDOK);
    EXPECT_EQ(Texts(CurrentWorksheetsAnswers().GetAnswers()), (std::vector<std::string>{"only", "other"}));
    // The right answer was only before. The new row took over the selection, and OK stores the
    // selected answer.
    EXPECT_STREQ(CurrentWorksheetsAnswers().correct.GetText(), "other") << "the selected row is the right answer";
}

TEST_F(MultChoice, AnEmptyEditKeepsTheCellsTextAndAnEmptyNewRowGoes)
{
    Set("Mine", {"a", "b"}, "a").MakeCurrent();
    MultChoiceDialog dialog;
    Step() = [&](HWND window) {
        // Ending an edit with no text is treated as giving up the edit, so b stays.
        EditRow(dialog, 1, "");
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"a", "b"}));
        EditRow(dialog, 0, "alpha");
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"alpha", "b"}));
        Click(window, kMultChoiceNewAnswerButton);
        // The new row already counts while its editor is open. It is ended with no text and has
        // nothing to fall back on, so the row is removed again.
        EXPECT_EQ(dialog.Table().GetRowCount(), 3);
        TypeInEditor(dialog, "");
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"alpha", "b"}));
        Click(window, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Texts(CurrentWorksheetsAnswers().GetAnswers()), (std::vector<std::string>{"alpha", "b"}));
}

TEST_F(MultChoice, LeavingAChangedListAsksAndCancelKeepsIt)
{
    WriteAnswersFile("[Chords]\r\nanswer1=major\r\nanswer2=minor\r\n");
    Set("Mine", {"a", "b"}, "a").MakeCurrent();
    MultChoiceDialog dialog;
    Step() = [&](HWND window) {
        EditRow(dialog, 0, "changed");
        // The answer has to be queued before the list is switched, because the question is asked
        // and answered inside that call.
        StvPushMessageBoxAnswer(IDCANCEL);
        ChooseList(window, 1);
        // The combo box had already moved to entry 1 when the question came up, so cancelling has
        // to set it back.
        EXPECT_EQ(ComboSelection(window), 0) << "the document's list stays selected";
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"changed", "b"}));
        // No: the change is left behind in the document's entry.
        StvPushMessageBoxAnswer(IDNO);
        ChooseList(window, 1);
        EXPECT_EQ(ComboSelection(window), 1);
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"major", "minor"}));
        Click(window, IDCANCEL);
    };
    dialog.DoModal();
    const std::vector<std::string> asked = MessageTexts();
    // One question for each attempt to leave. Closing with Cancel afterwards asks nothing more.
    ASSERT_EQ(asked.size(), 2u);
    char expected[512] = {};
    // The resource text is a format string that takes the name of the list being left.
    std::snprintf(expected, sizeof expected, ResourceText(kMultChoiceLeaveListQuestion).c_str(),
                  ResourceText(kMultChoiceNewListName).c_str());
    EXPECT_EQ(asked[0], expected);
}

// Follows Yes along its two ways. A list from the file is saved under its own name and the switch
// goes ahead; the document's entry cannot be saved like that, so a message is shown and the switch
// does not happen.
TEST_F(MultChoice, YesSavesAChangedSavedListAndAsksForANameForTheDocumentsList)
{
    WriteAnswersFile("[Chords]\r\nanswer1=major\r\nanswer2=minor\r\n\r\n[Meters]\r\nanswer1=2/4\r\n");
    MultChoiceDialog dialog;
    Step() = [&](HWND window) {
        ChooseList(window, 1);
        EditRow(dialog, 0, "augmented");
        StvPushMessageBoxAnswer(IDYES);
        ChooseList(window, 2);
        EXPECT_EQ(ComboSelection(window), 2);
        // The file is read while the dialog is still open, so the saving belongs to the switch and
        // not to the closing.
        EXPECT_NE(AnswersFile().find("answer1=augmented"), std::string::npos) << AnswersFile();

        // The document's list has no name of its own to be saved under: the
        // list switched to is left alone.
        ChooseList(window, 0);
        Click(window, kMultChoiceNewAnswerButton);
        TypeInEditor(dialog, "mine");
        // Drops the question of the first switch. The last box is then the one about the name,
        // which follows the question answered with Yes.
        StvClearMessageBoxLog();
        StvPushMessageBoxAnswer(IDYES);
        ChooseList(window, 2);
        EXPECT_EQ(ComboSelection(window), 0);
        EXPECT_EQ(MessageTexts().back(), ResourceText(kMultChoiceNeedsNameMessage));
        Click(window, IDCANCEL);
    };
    dialog.DoModal();
    // Had the unnamed answers been written to the list being switched to, its first answer would
    // now be mine.
    EXPECT_NE(AnswersFile().find("answer1=2/4"), std::string::npos) << "Meters kept: " << AnswersFile();
}

TEST_F(MultChoice, SavedListsAreWrittenRenamedAndDeletedInTheAnswersFile)
{
    WriteAnswersFile("[Chords]\r\nanswer1=major\r\nanswer2=minor\r\n");
    MultChoiceDialog dialog;
    Step() = [&](HWND window) {
        ChooseList(window, 1);
        EditRow(dialog, 1, "diminished");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kMultChoiceSaveListButton)));
        Click(window, kMultChoiceSaveListButton);
        // Saving clears the changed state, so the button goes gray until the next edit.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kMultChoiceSaveListButton)));
        EXPECT_NE(AnswersFile().find("answer2=diminished"), std::string::npos) << AnswersFile();

        // The name for the new list is the text typed into the combo box.
        SetDlgItemTextA(window, kMultChoiceListCombo, "Triads");
        Click(window, kMultChoiceSaveListAsButton);
        EXPECT_NE(AnswersFile().find("[Triads]"), std::string::npos) << AnswersFile();
        // The list was added beside Chords and did not replace it: the document's entry, Chords
        // and Triads make three, and the new one at index 2 is current.
        EXPECT_EQ(SendDlgItemMessageA(window, kMultChoiceListCombo, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(dialog.Presenter().GetListIndex(), 2);

        Click(window, kMultChoiceDeleteListButton);
        EXPECT_EQ(AnswersFile().find("[Triads]"), std::string::npos) << AnswersFile();
        // With its list gone the dialog falls back to the document's entry, which is always there.
        EXPECT_EQ(dialog.Presenter().GetListIndex(), 0);
        Click(window, IDCANCEL);
    };
    dialog.DoModal();
    // Deleting took away the section of the current list and left the other one in the file.
    EXPECT_NE(AnswersFile().find("[Chords]"), std::string::npos);
}

}  // namespace mult_choice_dialog_test
