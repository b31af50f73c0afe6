// The tip of the day: comments and blank lines skipped, stepping forward and
// back round the file, the place kept between starts, an edited file
// restarting at its first tip, a file without tips, and the shipped file.
#include "stv/shell/sc_stv_tip_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/util/dialog_bool.h"
#include "win32/path_map.h"
#include "win32/windows.h"

namespace tip_dialog_test {

namespace fs = std::filesystem;

// Works only between SetUp and TearDown, while the resource library is loaded. The buffer starts
// zeroed, so an id that can't be loaded gives an empty string, and a text over 255 bytes comes
// back cut.
std::string LibraryText(int id)
{
    char text[256] = "";
    LoadStringA(ResourceLibraryHandle, UINT(id), text, int(sizeof text));
    return text;
}

// Gives each test its own tips folder, named after the test, and a cleared reading place in the
// profile. The dialog opens its file and picks its first tip while being constructed, so a test
// must call WriteTips before it creates an SCStvTipDlg.
class TipOfTheDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        app.SetRegistryKey("Stavio Test");
        folder = fs::temp_directory_path() /
                 ("stv_tips_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of a run that broke off before TearDown would otherwise be read as this test's
        // tips.
        fs::remove_all(folder);
        fs::create_directories(folder);
        SCStvTipDlg::SetTipsFolder(folder.c_str());
        // The place is kept in the profile beyond the life of a dialog, so without this reset a
        // test could begin in the middle of its file.
        AfxGetApp()->WriteProfileString(kTipProfileSection, "TimeStamp", "");
        AfxGetApp()->WriteProfileInt(kTipProfileSection, "FilePos", 0);
    }
    void TearDown() override
    {
        SCStvTipDlg::SetTipsFolder(nullptr);
        fs::remove_all(folder);
        FreeResourceLibrary();
    }
    void WriteTips(const std::string& text)
    {
        // Binary mode keeps "\r\n" and "\n" as the test wrote them. The temporary stream closes at
        // the end of the statement, so the file is complete before a dialog opens it.
        std::ofstream(folder / "tips.txt", std::ios::binary) << text;
    }

    CWinApp app{"StavioVistelTips"};
    fs::path folder;
};

// Comments only before the first tip: going back from it reaches the
// start of the file and goes round to the last tip.
const char kTips[] = "; the tips\n; more comment\nFirst tip\n\n  indented is skipped\nSecond tip\n\nThird tip\n";

TEST_F(TipOfTheDay, CommentAndBlankLinesAreSkippedAndTheTipsGoRoundBothWays)
{
    WriteTips(kTips);
    SCStvTipDlg dialog;
    ASSERT_TRUE(dialog.IsTipsFileOpen());
    EXPECT_EQ(dialog.GetTipText(), "First tip\n");
    dialog.ShowNextTip();
    EXPECT_EQ(dialog.GetTipText(), "Second tip\n");
    dialog.ShowNextTip();
    EXPECT_EQ(dialog.GetTipText(), "Third tip\n");
    dialog.ShowNextTip();
    EXPECT_EQ(dialog.GetTipText(), "First tip\n") << "after the last tip comes the first";
    dialog.ShowPreviousTip();
    EXPECT_EQ(dialog.GetTipText(), "Third tip\n") << "before the first tip comes the last";
    dialog.ShowPreviousTip();
    EXPECT_EQ(dialog.GetTipText(), "\n") << "going back, a blank line is not skipped";
    dialog.ShowPreviousTip();
    EXPECT_EQ(dialog.GetTipText(), "Second tip\n");
}

// Five lines stand before "Real tip". The second step forward runs off the end after "Last tip"
// and has to skip those five again.
TEST_F(TipOfTheDay, AFileStartingWithCommentsAndBlankLinesStartsAtItsFirstTip)
{
    WriteTips(";\n\n; comment\n\t tabbed\n\nReal tip\nLast tip\n");
    SCStvTipDlg dialog;
    EXPECT_EQ(dialog.GetTipText(), "Real tip\n");
    dialog.ShowNextTip();
    dialog.ShowNextTip();
    EXPECT_EQ(dialog.GetTipText(), "Real tip\n");
}

// "One" begins at offset 0, with no line end before it to stop the backward search, so the start
// of the file must count as a line start. The tip text keeps its "\r\n".
TEST_F(TipOfTheDay, ATipOnTheFirstLineCanBeGoneBackTo)
{
    WriteTips("One\r\nTwo\r\nThree\r\n");
    SCStvTipDlg dialog;
    dialog.ShowNextTip();
    EXPECT_EQ(dialog.GetTipText(), "Two\r\n");
    dialog.ShowPreviousTip();
    EXPECT_EQ(dialog.GetTipText(), "One\r\n");
    dialog.ShowPreviousTip();
    EXPECT_EQ(dialog.GetTipText(), "Three\r\n");
}

// The inner blocks destroy each dialog before the next is built. The place kept is the one after
// the tip shown: closing on "Second tip" makes the next start show "Third tip".
TEST_F(TipOfTheDay, TheNextStartGoesOnAndTouchingTheFileRestartsAtTheFirstTip)
{
    WriteTips(kTips);
    {
        SCStvTipDlg first;
        first.ShowNextTip();
        EXPECT_EQ(first.GetTipText(), "Second tip\n");
    }
    {
        SCStvTipDlg second;
        EXPECT_EQ(second.GetTipText(), "Third tip\n") << "the place is kept between starts";
    }
    const auto stamp = fs::last_write_time(folder / "tips.txt");
    // Moving the stamp by two hours makes it differ whatever the file system's time resolution,
    // with no need to sleep.
    fs::last_write_time(folder / "tips.txt", stamp + std::chrono::hours(2));
    SCStvTipDlg third;
    EXPECT_EQ(third.GetTipText(), "First tip\n");
}

TEST_F(TipOfTheDay, AFileWithoutTipsAndAMissingFileShowTheNoTipsText)
{
    WriteTips("; only a comment\n\n   \n");
    {
        SCStvTipDlg dialog;
        EXPECT_TRUE(dialog.IsTipsFileOpen());
        EXPECT_EQ(dialog.GetTipText(), LibraryText(kTipNoTipsStringId)) << "one pass, then it stops";
        dialog.ShowNextTip();
        EXPECT_EQ(dialog.GetTipText(), LibraryText(kTipNoTipsStringId));
        dialog.ShowPreviousTip();
        EXPECT_EQ(dialog.GetTipText(), LibraryText(kTipNoTipsStringId));
    }
    fs::remove(folder / "tips.txt");
    SCStvTipDlg missing;
    EXPECT_FALSE(missing.IsTipsFileOpen());
    EXPECT_EQ(missing.GetTipText(), LibraryText(kTipNoTipsStringId));
    // Guards the comparisons above: a string that failed to load would be empty and could match an
    // equally empty tip text.
    EXPECT_FALSE(LibraryText(kTipNoTipsStringId).empty());
}

TEST_F(TipOfTheDay, TheStartUpFlagIsStoredInverted)
{
    SCStvTipDlg::SetShowTipsAtStartup(false);
    // The default passed is 0, so reading 1 proves that the value was really stored.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kTipProfileSection, "StartUp", 0), 1u);
    EXPECT_FALSE(SCStvTipDlg::GetShowTipsAtStartup());
    SCStvTipDlg::SetShowTipsAtStartup(true);
    EXPECT_TRUE(SCStvTipDlg::GetShowTipsAtStartup());
}

// Copied from the controls while the dialog is open, because its windows are gone once DoModal
// returns. The false defaults make the test fail if the driver never runs.
struct ShownDialog {
    std::string shownText;
    bool nextEnabled = false;
    bool checked = false;
};
ShownDialog* g_shown = nullptr;

// Runs as the modal dialog driver and needs g_shown set beforehand. It reads the controls before
// changing the box, so checked holds the state the dialog opened with.
void ReadAndClose(HWND dialog, int, void*)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, kTipTextItem, text, int(sizeof text));
    g_shown->shownText = text;
    g_shown->nextEnabled = IsWindowEnabled(GetDlgItem(dialog, kTipNextItem)) != FALSE;
    g_shown->checked = IsDlgButtonChecked(dialog, kTipShowAtStartupItem) == BST_CHECKED;
    // The person unticks "show at start-up" and closes.
    CheckDlgButton(dialog, kTipShowAtStartupItem, BST_UNCHECKED);
    // Posted, not sent, so the dialog handles OK from its message loop after this function has
    // returned.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(TipOfTheDay, TheDialogShowsTheFirstTipOfTheShippedFile)
{
    SCStvTipDlg::SetTipsFolder(nullptr);
    std::ifstream shipped(StvPosixPathFromAnsi(SCStvTipDlg::GetTipsFilePath().c_str()));
    ASSERT_TRUE(shipped.good()) << "tips.txt ships beside the program";
    std::string line, firstTip;
    // Applies the dialog's skipping rule independently to find the expected text. getline drops
    // the line feed, which is why the comparison below adds it again.
    while (firstTip.empty() && std::getline(shipped, line))
        if (!line.empty() && line[0] != ';' && line[0] != ' ' && line[0] != '\t')
            firstTip = line;
    ASSERT_FALSE(firstTip.empty());
    // Starting from true makes the box open ticked, and the false read at the end can then only
    // come from the driver's unticking.
    SCStvTipDlg::SetShowTipsAtStartup(true);

    ShownDialog shown;
    g_shown = &shown;
    StvSetModalDialogDriver(ReadAndClose, nullptr);
    // Lets DoModal find the dialog's template in the resource library. The handle is cleared again
    // before TearDown frees that library.
    AfxSetResourceHandle(ResourceLibraryHandle);
    {
        SCStvTipDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    AfxSetResourceHandle(nullptr);
    StvSetModalDialogDriver(nullptr, nullptr);
    g_shown = nullptr;
    EXPECT_EQ(shown.shownText, firstTip + "\n");
    EXPECT_TRUE(shown.nextEnabled);
    EXPECT_TRUE(shown.checked);
    EXPECT_FALSE(SCStvTipDlg::GetShowTipsAtStartup()) << "OK stores the unticked box";
}

}  // namespace tip_dialog_test
