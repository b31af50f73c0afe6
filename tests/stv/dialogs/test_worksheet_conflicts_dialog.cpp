// The worksheet conflict dialogs: the fix dialog's lines, one per conflict in
// the order of the kinds after the intro that asks for the answer key, its
// button hidden when the options page shows it; the avoid dialog's format
// filled with the kind's name; and the document's worksheet check showing
// the fix dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/dialogs/worksheet_conflicts_dialog.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"

namespace worksheet_conflicts_dialog_test {

namespace {

std::string ResourceText(int id)
{
    char text[512] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

// Splits at '\n'. An empty line in the middle is kept, but a final newline adds no line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The expected line is built from the string resources, so a changed wording in the resources does
// not break the tests. Only the layout is fixed here: prefix, one space, name.
std::string Line(int nameId)
{
    return ResourceText(kWorksheetConflictLinePrefix) + " " + ResourceText(nameId);
}

struct Shown {
    int templateId = 0;
    std::string text;
    bool buttonShown = false;
};

// The driver is a plain function, so its findings go into this shared list, in the order in which
// the dialogs ran. The fixture empties it around each test.
std::vector<Shown>& ShownDialogs()
{
    static std::vector<Shown> shown;
    return shown;
}

// Reads the dialog first and then presses OK, since the controls can't be relied on once the
// dialog has ended. IsWindowVisible is true only if the button and its parents are visible, and a
// missing button counts as not shown.
void ReadAndClose(HWND dialog, int templateId, void*)
{
    char text[2048] = {};
    GetDlgItemTextA(dialog, kWorksheetConflictsText, text, int(sizeof text));
    HWND button = GetDlgItem(dialog, kWorksheetConflictsContinueButton);
    ShownDialogs().push_back({templateId, text, button && IsWindowVisible(button)});
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

class WorksheetConflictDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        ShownDialogs().clear();
        StvSetModalDialogDriver(ReadAndClose, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        AfxSetResourceHandle(nullptr);
        ShownDialogs().clear();
    }
};

}  // namespace

TEST_F(WorksheetConflictDialogs, AllThreeConflictsWithTheIntroGiveFourLinesInTheOrderOfTheKinds)
{
    WorksheetConflicts all;
    all.layerOne = all.voiceTwo = all.tuplet = true;
    // With false as the second argument the intro comes first, so three conflicts give four lines.
    // With true, further down, the intro is left out and a single conflict gives a single line.
    const std::vector<std::string> lines = Lines(WorksheetFixConflictsText(all, false).GetText());
    EXPECT_EQ(lines, (std::vector<std::string>{ResourceText(kWorksheetConflictsIntro),
                                                Line(kWorksheetConflictLayerOneName),
                                                Line(kWorksheetConflictVoiceTwoName),
                                                Line(kWorksheetConflictTupletName)}));
    WorksheetConflicts tupletOnly;
    tupletOnly.tuplet = true;
    EXPECT_EQ(Lines(WorksheetFixConflictsText(tupletOnly, true).GetText()),
              (std::vector<std::string>{Line(kWorksheetConflictTupletName)}));
    // 0 and 4 lie just outside the three kinds and give the id 0, meaning no name.
    EXPECT_EQ(WorksheetConflictNameId(0), 0);
    EXPECT_EQ(WorksheetConflictNameId(4), 0);
}

TEST_F(WorksheetConflictDialogs, FromTheOptionsPageTheTextStartsWithTheConflictsAndTheButtonIsHidden)
{
    WorksheetConflicts found;
    found.voiceTwo = true;
    // Two runs with opposite flags show that both the intro and the button depend on them and not
    // on the conflicts, which are the same in both runs.
    RunWorksheetsFixConflictsDialog(found, true, true);
    RunWorksheetsFixConflictsDialog(found, false, false);
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_EQ(ShownDialogs()[0].templateId, int(kWorksheetsFixConflictsTemplate));
    EXPECT_EQ(Lines(ShownDialogs()[0].text), (std::vector<std::string>{Line(kWorksheetConflictVoiceTwoName)}));
    EXPECT_FALSE(ShownDialogs()[0].buttonShown);
    EXPECT_EQ(Lines(ShownDialogs()[1].text).front(), ResourceText(kWorksheetConflictsIntro));
    EXPECT_TRUE(ShownDialogs()[1].buttonShown);
}

TEST_F(WorksheetConflictDialogs, TheAvoidDialogNamesItsKindTwiceAndNothingForAnUnknownKind)
{
    {
        // Kind 2 is voice two. The entries are told apart by the order of the runs: index 0 is
        // this dialog, index 1 the one for kind 7.
        WorksheetsAvoidConflictsDlg dialog(2);
        dialog.DoModal();
    }
    {
        WorksheetsAvoidConflictsDlg dialog(7);
        dialog.DoModal();
    }
    ASSERT_EQ(ShownDialogs().size(), 2u);
    const std::string name = ResourceText(kWorksheetConflictVoiceTwoName);
    const std::string& text = ShownDialogs()[0].text;
    // The second search starts behind the first hit, so one occurrence can't be counted twice. No
    // "%s" may remain, which would mean that a place in the format was left unfilled.
    const size_t first = text.find(name);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(name, first + name.size()), std::string::npos) << text;
    EXPECT_EQ(text.find("%s"), std::string::npos) << text;
    // An unknown kind still opens the dialog, as the count of two shows, but its text is empty.
    EXPECT_EQ(ShownDialogs()[1].text, "");
}

TEST_F(WorksheetConflictDialogs, TheDocumentsCheckShowsTheFixDialogWhenTheKeyIsMissing)
{
    ASSERT_TRUE(OpenFreshDocuments({1}));
    // The document check reaches the dialog through an installed hook. The hook, the worksheet
    // mark and the stored worksheet text must all be in place before CheckWorksheetConflicts is
    // called.
    InstallWorksheetConflictsDialog();
    SetWorksheetDocument(true);
    WriteWorksheetText(MakeWorksheetXML(WorksheetData()).GetText());
    EXPECT_FALSE(CheckWorksheetConflicts());
    // The hook is global, so it is taken out before the ASSERT below, which would leave the test
    // at once on failure.
    SetWorksheetConflictsDialog(nullptr);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, int(kWorksheetsFixConflictsTemplate));
    EXPECT_EQ(Lines(ShownDialogs()[0].text), (std::vector<std::string>{ResourceText(kWorksheetConflictsIntro)}))
        << "no key in layer 4 and nothing else to fix";
    EXPECT_TRUE(ShownDialogs()[0].buttonShown);
    SetWorksheetDocument(false);
    CloseFreshDocuments({1});
}

}  // namespace worksheet_conflicts_dialog_test
