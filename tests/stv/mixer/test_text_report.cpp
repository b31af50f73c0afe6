// The text report: a title in the caption and a text in a read-only
// scrolling view, OK or Cancel; a title too long for the caption is left out
// and the overflow is told once in the run.
#include "stv/mixer/text_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mfc/afxwin.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace text_report_test {

namespace {

// Values copied out of the dialog while it is up, for the test to check after Run has returned. A
// second run with the same object overwrites them, except that text keeps its old value when no
// view is found.
struct Seen {
    std::string caption;
    std::string text;
    bool buttons = false;
    bool view = false;
};

// What the next dialog should do. It is global because Drive is a plain function registered with a
// null context.
std::function<void(HWND)> g_step;

void Drive(HWND dialog, int, void*)
{
    // A dialog no step was set for is cancelled, so its modal loop ends without a user.
    if (g_step)
        g_step(dialog);
    else
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
}

class TextReportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvClearMessageBoxLog();
        // The overflow mark lasts for the whole run, so it is cleared before and after each test.
        // Otherwise an alert told in one test would silence the one another test counts.
        ClearStringOverflowReported();
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        g_step = nullptr;
        ClearStringOverflowReported();
        StvClearMessageBoxLog();
        AfxSetResourceHandle(keptResources);
    }
    // Runs a report, noting what the dialog showed, and ends it with the
    // button.
    static bool RunReport(const std::string& title, const std::string& text, int button, Seen* seen)
    {
        // Capturing by reference works because the step is called inside Run, while the arguments
        // are still in scope.
        g_step = [&](HWND dialog) {
            char buffer[512] = {};
            GetWindowTextA(dialog, buffer, sizeof buffer);
            seen->caption = buffer;
            HWND view = GetDlgItem(dialog, kTextReportViewItem);
            seen->view = view != nullptr;
            if (view) {
                GetWindowTextA(view, buffer, sizeof buffer);
                seen->text = buffer;
            }
            seen->buttons = GetDlgItem(dialog, IDOK) && GetDlgItem(dialog, IDCANCEL);
            // This command is what ends the modal loop; the tests expect Run to answer true for
            // IDOK and false for IDCANCEL.
            SendMessageA(dialog, WM_COMMAND, WPARAM(button), 0);
        };
        TextReport report(title.c_str(), text.c_str());
        return report.Run();
    }
    HINSTANCE keptResources = nullptr;
};

}  // namespace

TEST_F(TextReportDialog, ShowsTheTitleAndTextAndAnswersWhichButtonEndedIt)
{
    Seen seen;
    EXPECT_TRUE(RunReport("Fonts of the export", "Cambrel 24\rPlain 12", IDOK, &seen));
    EXPECT_EQ(seen.caption, "Fonts of the export");
    EXPECT_TRUE(seen.view);
    // The view's text carries style tags around the words, so the parts are searched for and not
    // compared whole.
    EXPECT_NE(seen.text.find("Cambrel 24"), std::string::npos) << seen.text;
    EXPECT_NE(seen.text.find("Plain 12"), std::string::npos) << seen.text;
    EXPECT_NE(seen.text.find("^size(9)"), std::string::npos) << "one 9-point style " << seen.text;
    EXPECT_TRUE(seen.buttons);
    EXPECT_FALSE(RunReport("Fonts of the export", "Cambrel 24", IDCANCEL, &seen));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(TextReportDialog, AnEmptyTextShowsAnEmptyViewWithOkAndCancel)
{
    Seen seen;
    EXPECT_TRUE(RunReport("Report", "", IDOK, &seen));
    EXPECT_TRUE(seen.view);
    EXPECT_TRUE(seen.buttons);
    // Only the style's tags and the closing return are in it.
    const std::string words = seen.text.substr(seen.text.rfind(')') + 1);
    // The words start after the last closing bracket. With no bracket at all, rfind gives npos,
    // adding 1 wraps to 0, and the whole text is checked.
    EXPECT_EQ(words.find_first_not_of("\r\n"), std::string::npos) << seen.text;
}

TEST_F(TextReportDialog, ATitleOfEightyCharactersLeavesTheCaptionEmptyAndIsToldOncePerRun)
{
    // The two sides of the limit: 79 characters is the longest title that still shows, 80 the
    // shortest that is left out.
    const std::string fits(79, 't');
    const std::string tooLong(80, 't');
    Seen seen;
    EXPECT_TRUE(RunReport(fits, "text", IDOK, &seen));
    EXPECT_EQ(seen.caption, fits);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_TRUE(RunReport(tooLong, "text", IDOK, &seen));
    EXPECT_EQ(seen.caption, "");
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    char expected[512] = {};
    LoadResString(7268, expected, sizeof expected);
    // The alert names the program in front of its own words.
    const std::string words = std::string(expected).substr(std::string(expected).find(' '));
    // The expected words come from the same string resource, cut at its first space, so rewording
    // the resource does not break the test.
    EXPECT_NE(std::string(box.text).find(words), std::string::npos) << box.text;
    // The same long title again: the caption is still left empty, but the log stays at one alert.
    EXPECT_TRUE(RunReport(tooLong, "text", IDOK, &seen));
    EXPECT_EQ(seen.caption, "");
    EXPECT_EQ(StvMessageBoxLogCount(), 1) << "only once in a run";
}

}  // namespace text_report_test
