// The tip of the day: comments and blank lines skipped, stepping forward and
// back round the file, the place kept between starts, an edited file
// restarting at its first tip, a file without tips, and the shipped file.
#include "stv/dialogs/sc_stv_tip_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/path_map.h"
#include "win32/windows.h"

namespace tip_dialog_test {

namespace fs = std::filesystem;

// An identifier that is not in the library gives an empty string, so a comparison against this
// text proves something only if the text is known not to be empty.
std::string LibraryText(int id)
{
    char text[256] = "";
    LoadStringA(ResourceLibraryHandle, UINT(id), text, int(sizeof text));
    return text;
}

// Gives each test its own tips folder and a cleared place in the profile, so a new dialog starts
// at the first tip of the file the test writes.
class TipOfTheDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        // Has to come before the profile writes below, because it decides where the profile is
        // kept.
        app.SetRegistryKey("Stavio Test");
        // The folder carries the test's name, so tests do not share a tips.txt. Removing it first
        // clears what an aborted run may have left behind.
        folder = fs::temp_directory_path() /
                 ("stv_tips_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        SCStvTipDlg::SetTipsFolder(folder.c_str());
        // An earlier test may have stored its place in the file. "StartUp" is not reset, so the
        // tests that depend on it set it themselves.
        AfxGetApp()->WriteProfileString(kTipProfileSection, "TimeStamp", "");
        AfxGetApp()->WriteProfileInt(kTipProfileSection, "FilePos", 0);
    }
    void TearDown() override
    {
        SCStvTipDlg::SetTipsFolder(nullptr);
        fs::remove_all(folder);
        FreeResourceLibrary();
    }
    // Binary mode keeps the line ends as written, which the CRLF test relies on. The temporary
    // stream closes at the end of the statement, so the text is on disk before a dialog opens the
    // file.
    void WriteTips(const std::string& text)
    {
        std::ofstream(folder / "tips.txt", std::ios::binary) << text;
    }

    // Constructing the application object is what makes AfxGetApp() usable in SetUp and in the
    // tests. As a member it exists before SetUp runs.
    CWinApp app{"StavioVistelTips"};
    fs::path folder;
};

// Comments only before the first tip: going back from it reaches the
// start of the file and goes round to the last tip.
const char kTips[] = "; the tips\n; more comment\nFirst tip\n\n  indented is skipped\nSecond tip\n\nThird tip\n";

TEST_F(TipOfTheDay, CommentAndBlankLinesAreSkippedAndTheTipsGoRoundBothWays)
{
    WriteTips(kTips);
    // The constructor already picks a tip, so the first text is there without a call to
    // ShowNextTip.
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
    // Third tip is preceded by an empty line, whose whole text is its line end. One more step back
    // reaches Second tip.
    dialog.ShowPreviousTip();
    EXPECT_EQ(dialog.GetTipText(), "\n") << "going back, a blank line is not skipped";
    dialog.ShowPreviousTip();
    EXPECT_EQ(dialog.GetTipText(), "Second tip\n");
}

TEST_F(TipOfTheDay, AFileStartingWithCommentsAndBlankLinesStartsAtItsFirstTip)
{
    WriteTips(";\n\n; comment\n\t tabbed\n\nReal tip\nLast tip\n");
    SCStvTipDlg dialog;
    EXPECT_EQ(dialog.GetTipText(), "Real tip\n");
    // The first call reaches Last tip. The second goes round the end and has to skip the five
    // leading lines again.
    dialog.ShowNextTip();
    dialog.ShowNextTip();
    EXPECT_EQ(dialog.GetTipText(), "Real tip\n");
}

// With no comment lines ahead of it, the first tip sits at offset 0, so stepping back from Two has
// to stop at the very start of the file and not go round. The tip text keeps its CRLF.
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

TEST_F(TipOfTheDay, TheNextStartGoesOnAndTouchingTheFileRestartsAtTheFirstTip)
{
    WriteTips(kTips);
    {
        // The block ends this dialog before the next one reads the stored place.
        SCStvTipDlg first;
        first.ShowNextTip();
        EXPECT_EQ(first.GetTipText(), "Second tip\n");
    }
    {
        SCStvTipDlg second;
        EXPECT_EQ(second.GetTipText(), "Third tip\n") << "the place is kept between starts";
    }
    const auto stamp = fs::last_write_time(folder / "tips.txt");
    fs::last_write_time(folder / "tips.txt", stamp + std::chrono::hours(2));
    SCStvTipDlg third;
    EXPECT_EQ(third.GetTipText(), "First tip\n");
}

// A file can be open and still hold no tip. The search then has to end after one pass in either
// direction, or it would go round forever.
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
    // The dialog above is already gone here, so the file is no longer in use when it is removed.
    fs::remove(folder / "tips.txt");
    SCStvTipDlg missing;
    EXPECT_FALSE(missing.IsTipsFileOpen());
    EXPECT_EQ(missing.GetTipText(), LibraryText(kTipNoTipsStringId));
    // Guards the comparisons above: if the string were missing from the library, empty would match
    // empty.
    EXPECT_FALSE(LibraryText(kTipNoTipsStringId).empty());
}

// A stored 1 means that tips are not shown. The default of 0 passed to GetProfileInt makes a value
// that was never written fail the check.
TEST_F(TipOfTheDay, TheStartUpFlagIsStoredInverted)
{
    SCStvTipDlg::SetShowTipsAtStartup(false);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kTipProfileSection, "StartUp", 0), 1u);
    EXPECT_FALSE(SCStvTipDlg::GetShowTipsAtStartup());
    SCStvTipDlg::SetShowTipsAtStartup(true);
    EXPECT_TRUE(SCStvTipDlg::GetShowTipsAtStartup());
}

// Filled in by ReadAndClose while the dialog is open, because its items can no longer be read once
// DoModal has returned.
struct ShownDialog {
    std::string shownText;
    bool nextEnabled = false;
    bool checked = false;
};
// Points at a local of the running test. It has to be set before DoModal, since ReadAndClose uses
// it without a null check.
ShownDialog* g_shown = nullptr;

void ReadAndClose(HWND dialog, int, void*)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, kTipTextItem, text, int(sizeof text));
    g_shown->shownText = text;
    g_shown->nextEnabled = IsWindowEnabled(GetDlgItem(dialog, kTipNextItem)) != FALSE;
    g_shown->checked = IsDlgButtonChecked(dialog, kTipShowAtStartupItem) == BST_CHECKED;
    // The person unticks "show at start-up" and closes.
    CheckDlgButton(dialog, kTipShowAtStartupItem, BST_UNCHECKED);
    // Posted and not sent, so the driver returns before the dialog handles OK and closes. The
    // dialog reads the box only then, which is how the unticked state gets stored.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(TipOfTheDay, TheDialogShowsTheFirstTipOfTheShippedFile)
{
    SCStvTipDlg::SetTipsFolder(nullptr);
    // The dialog code gives a Windows style path, which std::ifstream cannot open here until it is
    // converted.
    std::ifstream shipped(StvPosixPathFromAnsi(SCStvTipDlg::GetTipsFilePath().c_str()));
    ASSERT_TRUE(shipped.good()) << "tips.txt ships beside the program";
    std::string line, firstTip;
    // Repeats the dialog's own rule for what is not a tip: empty lines and lines that begin with a
    // semicolon, a space or a tab. std::getline drops the newline, so the comparison below adds it
    // again.
    while (firstTip.empty() && std::getline(shipped, line))
        if (!line.empty() && line[0] != ';' && line[0] != ' ' && line[0] != '\t')
            firstTip = line;
    ASSERT_FALSE(firstTip.empty());
    // Starting from true makes the false at the end a real change made by the dialog.
    SCStvTipDlg::SetShowTipsAtStartup(true);

    ShownDialog shown;
    g_shown = &shown;
    StvSetModalDialogDriver(ReadAndClose, nullptr);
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

// The dialog's own surface after it painted: the heading area's pixels.
struct HeadingPicture {
    // The heading item's rectangle in the dialog's client coordinates.
    RECT area{};
    // Rows of exactly width pixels, top row first, without padding.
    std::vector<uint32_t> pixels;
    int width = 0;
    // Coordinates count from the heading's top left corner and are not checked against the
    // picture. With area.left 5, area.top 10 and width 300, At(2, 1) reads index 11 * 300 + 7 =
    // 3307.
    uint32_t At(int x, int y) const { return pixels[size_t(area.top + y) * size_t(width) + size_t(area.left + x)]; }
    // Dark means that the three channels average below 0x80: 0x7F7F7F sums to 381, under the limit
    // of 384, while 0x808080 just reaches it.
    static bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80; }
};
HeadingPicture* g_heading = nullptr;

void PaintAndClose(HWND dialog, int, void*)
{
    HeadingPicture& picture = *g_heading;
    GetWindowRect(GetDlgItem(dialog, kTipHeadingItem), &picture.area);
    // A RECT is passed as its two corner points, which turns screen coordinates into client
    // coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&picture.area), 2);
    // UpdateWindow paints at once, but only if something is invalid, so both calls are needed
    // before the pixels are read.
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    HDC dc = GetDC(dialog);
    int height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &picture.width, &height, &stride);
    // The stride is in bytes and may exceed the row's pixels, so rows are copied one at a time. A
    // null surface leaves the picture empty, which the test asserts against.
    for (int y = 0; pixels && y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
        picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
    }
    ReleaseDC(dialog, dc);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(TipOfTheDay, TheHeadingStandsRightOfTheBulbBitmapInABandOfItsHeight)
{
    // Loaded just to learn the bitmap's size, and deleted before the dialog loads its own.
    HBITMAP bulb = LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(kTipHeadingBitmapId));
    ASSERT_NE(bulb, nullptr) << "bitmap 64500 ships in the resource library";
    BITMAP size{};
    GetObjectA(bulb, sizeof size, &size);
    DeleteObject(bulb);
    WriteTips("A tip.\n");
    HeadingPicture picture;
    g_heading = &picture;
    StvSetModalDialogDriver(PaintAndClose, nullptr);
    AfxSetResourceHandle(ResourceLibraryHandle);
    {
        SCStvTipDlg dialog;
        dialog.DoModal();
    }
    AfxSetResourceHandle(nullptr);
    StvSetModalDialogDriver(nullptr, nullptr);
    g_heading = nullptr;
    ASSERT_FALSE(picture.pixels.empty());
    const int bitmapWidth = int(size.bmWidth);
    const int bitmapHeight = int(size.bmHeight);
    // The bulb's glass in the corner, its white background beside it.
    const uint32_t glass = picture.At(24, 20);
    // Strong red with weak blue tells the yellowish glass from white, where both channels are
    // high.
    EXPECT_GT((glass >> 16) & 0xFF, 0xC0u);
    EXPECT_LT(glass & 0xFF, 0x80u) << std::hex << glass;
    EXPECT_EQ(picture.At(bitmapWidth - 1, 0) & 0xFFFFFF, 0xFFFFFFu);
    // The heading's ink lies right of the bitmap, centred in its band.
    int top = bitmapHeight, bottom = -1, left = -1;
    // top and bottom start outside the band, so the first dark pixel replaces both. If none is
    // found, bottom stays -1 and the assertion below fails.
    for (int y = 0; y < bitmapHeight; ++y)
        for (int x = 38; x < int(picture.area.right - picture.area.left); ++x)  // past the glass
            if (HeadingPicture::Dark(picture.At(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                if (left < 0 || x < left)
                    left = x;
            }
    ASSERT_GE(bottom, 0) << "the heading was drawn";
    EXPECT_GE(left, bitmapWidth);
    // Ink from row 18 to 30 in a band 50 high has its middle at 24 against 25, well inside the
    // tolerance of 5 pixels.
    EXPECT_NEAR((top + bottom) / 2.0, bitmapHeight / 2.0, 5.0);
}

}  // namespace tip_dialog_test
