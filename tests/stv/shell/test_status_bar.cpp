// The status bar the shell keeps: texts by string id or format, the idle
// message, the progress range and the state saved around nested work.
#include "stv/shell/status_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace status_bar_test {

namespace {

// The status text, the progress range and MainWindowHandle are shared by the whole process, so
// SetUp puts the bar back to its idle message and to no range; a test can count on that start
// whatever ran before it.
class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMain = MainWindowHandle;
        // Set before the two resets, because a text is ignored while the handle is null.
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
    // Copied into a string, so the comparison at the end is by content and does not depend on what
    // the returned pointer shows by then.
    const std::string idle = GetStatusBarText();
    SetStatusText(0, "Measure %d of %d", 3, 12);
    EXPECT_STREQ(GetStatusBarText(), "Measure 3 of 12");
    // The percent sign comes in as an argument; as the format itself, "100%" would end in an
    // unfinished conversion.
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
    // A position past the end is pulled back to the range, so 40 becomes 10 and does not stay at
    // 4.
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
    // The old position 7 does not fit in this range of 1, so Restore has to bring back the range
    // along with the position.
    SetStatusProgressRange(1);
    SetStatusText(0, "Undo step");
    saved.Restore();
    EXPECT_EQ(GetStatusProgressRange(), 20);
    EXPECT_EQ(GetStatusProgressPos(), 7);
    EXPECT_STREQ(GetStatusBarText(), "Saving");
}

TEST_F(StatusBarTest, PercentageOfTheRangeRoundsHalvesAwayFromZero)
{
    struct Case {
        int32_t range;
        int32_t position;
        int16_t percent;
    };
    // 3 of 8 is 37.5 and 1 of 200 is 0.5, the halves that go up to 38 and 1; cutting off the
    // fraction would give 37 and 0.
    const Case cases[] = {{0, 7, 7}, {200, 1, 1}, {3, 1, 33}, {3, 2, 67}, {8, 3, 38}, {10, 10, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range * 1000 + c.position);
        SetStatusProgressRange(c.range);
        if (c.range == 0) {
            // Without a range the position stays 0 in the bar; the rule
            // answers the position itself.
            EXPECT_EQ(GetStatusProgressPercent(), GetStatusProgressPos());
            continue;
        }
        SetStatusProgressPos(c.position);
        EXPECT_EQ(GetStatusProgressPercent(), c.percent);
    }
}

TEST_F(StatusBarTest, StatusTextIsCutToTheCallersBuffer)
{
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    SetStatusText(0, "abcde");
    // The size counts the terminator: five bytes hold four characters, so "abcde" loses its last
    // letter and "abcd" just fits.
    GetStatusText(buffer, 5);
    EXPECT_STREQ(buffer, "abcd");
    SetStatusText(0, "abcd");
    GetStatusText(buffer, 5);
    EXPECT_STREQ(buffer, "abcd");
    buffer[0] = 'q';
    // A size of 0 leaves no room even for the terminator, so the buffer must stay untouched.
    GetStatusText(buffer, 0);
    EXPECT_EQ(buffer[0], 'q');
    MainWindowHandle = nullptr;
    GetStatusText(buffer, 5);
    EXPECT_STREQ(buffer, "");
}

TEST_F(StatusBarTest, PromptsAreEmptyWhileProgressShowsAndTheStatusTextComesBack)
{
    SetStatusText(0, "Entering notes");
    EXPECT_EQ(GetStatusPrompt(kIdleMessageId), "Entering notes");
    SetStatusProgressRange(50);
    EXPECT_EQ(GetStatusPrompt(kIdleMessageId), "");
    EXPECT_EQ(GetStatusPrompt(10006), "");
    SetStatusProgressRange(0);
    EXPECT_EQ(GetStatusPrompt(kIdleMessageId), "Entering notes");
    SetStatusText(0, nullptr);
    EXPECT_FALSE(GetStatusPrompt(kIdleMessageId).empty());
}

TEST_F(StatusBarTest, ATextWithAPercentSignSurvivesSaveAndRestore)
{
    // The kept text contains "%d"; used as a format on the way back, it would ask for an argument
    // that nobody passes.
    SetStatusText(0, "%s", "50% done %d");
    StatusProgressState saved;
    saved.Save();
    SetStatusText(0, "other");
    saved.Restore();
    EXPECT_STREQ(GetStatusBarText(), "50% done %d");
}

TEST_F(StatusBarTest, WaitCursorIsTheSystemWaitCursor)
{
    EXPECT_EQ(WaitCursor, LoadCursorA(nullptr, IDC_WAIT));
}

}  // namespace

}  // namespace status_bar_test
