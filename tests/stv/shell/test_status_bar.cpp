// The status bar the shell keeps: texts by string id or format, the idle
// message, the progress range and the state saved around nested work.
#include "stv/shell/status_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace status_bar_test {

namespace {

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMain = MainWindowHandle;
        MainWindowHandle = reinterpret_cast<HWND>(1);
        SetStatusText(0, nullptr);
        SetStatusProgressRange(0);
    }
    void TearDown() override
    {
        SetStatusText(0, nullptr);
        SetStatusProgressRange(0);
        MainWindowHandle = savedMain;
    }
    HWND savedMain = nullptr;
};

TEST_F(StatusBarTest, FormatsTextsAndFallsBackToIdle)
{
    const std::string idle = GetStatusBarText();
    SetStatusText(0, "Measure %d of %d", 3, 12);
    EXPECT_STREQ(GetStatusBarText(), "Measure 3 of 12");
    SetStatusText(0, "%s", "100%");
    EXPECT_STREQ(GetStatusBarText(), "100%");
    SetStatusText(0, nullptr);
    EXPECT_EQ(GetStatusBarText(), idle);
}

TEST_F(StatusBarTest, LongTextsAreCutTo255Characters)
{
    const std::string longText(400, 'x');
    SetStatusText(0, "%s", longText.c_str());
    EXPECT_EQ(std::string(GetStatusBarText()).size(), 255u);
}

TEST_F(StatusBarTest, NothingChangesWithoutAMainFrame)
{
    MainWindowHandle = nullptr;
    const std::string before = GetStatusBarText();
    SetStatusText(0, "ignored");
    EXPECT_EQ(GetStatusBarText(), before);
}

TEST_F(StatusBarTest, ProgressPositionStaysInsideTheRange)
{
    SetStatusProgressRange(10);
    SetStatusProgressPos(4);
    EXPECT_EQ(GetStatusProgressPos(), 4);
    SetStatusProgressPos(40);
    EXPECT_EQ(GetStatusProgressPos(), 10);
    SetStatusProgressRange(0);
    SetStatusProgressPos(3);
    EXPECT_EQ(GetStatusProgressRange(), 0);
    EXPECT_EQ(GetStatusProgressPos(), 0);
}

TEST_F(StatusBarTest, SavedStateComesBackAfterNestedWork)
{
    SetStatusProgressRange(20);
    SetStatusProgressPos(7);
    SetStatusText(0, "Saving");
    StatusProgressState saved;
    saved.Save();
    SetStatusProgressRange(1);
    SetStatusText(0, "Undo step");
    saved.Restore();
    EXPECT_EQ(GetStatusProgressRange(), 20);
    EXPECT_EQ(GetStatusProgressPos(), 7);
    EXPECT_STREQ(GetStatusBarText(), "Saving");
}

TEST_F(StatusBarTest, WaitCursorIsTheSystemWaitCursor)
{
    EXPECT_EQ(WaitCursor, LoadCursorA(nullptr, IDC_WAIT));
}

}  // namespace

}  // namespace status_bar_test
