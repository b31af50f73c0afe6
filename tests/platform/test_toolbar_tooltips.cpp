// A toolbar's tooltips: resting on a button of a bar with CBRS_TOOLTIPS
// shows the part after the newline of the button's command string, below
// the pointer once the delay has run; a string without a newline, a
// separator or a bar without the style shows none, and leaving hides it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "mfc/afxdoc.h"
#include "mfc/afxext.h"
#include "support/test_frame.h"
#include "win32/commctrl.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace toolbar_tooltips_test {
namespace {

constexpr UINT kPrint = 47001;
constexpr UINT kPromptOnly = 47002;
constexpr UINT kButtons[] = {kPrint, ID_SEPARATOR, kPromptOnly};
constexpr UINT_PTR kShowTimer = 1;  // the tooltip's delay

class TipFrame : public CFrameWnd {
public:
    BOOL Make(DWORD barStyle)
    {
        if (!stvtest::MakeTestFrame(*this, "ToolbarTooltipsFrame", 500, 300) ||
            !bar.Create(this, WS_CHILD | WS_VISIBLE | barStyle))
            return FALSE;
        bar.SetButtons(kButtons, int(std::size(kButtons)));
        RecalcLayout();
        return TRUE;
    }
    CToolBar bar;
};

class ToolbarTooltips : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvRegisterStringOverride(kPrint, "Print the score\nPrint");
        StvRegisterStringOverride(kPromptOnly, "A prompt and no tip");
    }
    void TearDown() override
    {
        StvRegisterStringOverride(kPrint, nullptr);
        StvRegisterStringOverride(kPromptOnly, nullptr);
        frame_.DestroyWindow();
    }
    void MoveTo(int button)
    {
        RECT r{};
        frame_.bar.GetItemRect(button, &r);
        const LPARAM centre = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(frame_.bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, centre);
    }
    std::string Shown() const
    {
        HWND tip = frame_.bar.GetToolTipWindow();
        if (!tip || !IsWindowVisible(tip))
            return "";
        char text[128] = {};
        GetWindowTextA(tip, text, sizeof text);
        return text;
    }
    TipFrame frame_;
};

}  // namespace

TEST_F(ToolbarTooltips, TheTipIsTheCommandStringsSecondLine)
{
    ASSERT_TRUE(frame_.Make(CBRS_TOP | CBRS_TOOLTIPS));
    EXPECT_EQ(frame_.bar.GetButtonTip(0), "Print");
    EXPECT_EQ(frame_.bar.GetButtonTip(1), "") << "a separator";
    EXPECT_EQ(frame_.bar.GetButtonTip(2), "") << "a prompt without a newline has no tip";
    EXPECT_EQ(frame_.bar.GetButtonTip(7), "") << "no such button";
}

TEST_F(ToolbarTooltips, RestingOnAButtonShowsItsTipAndLeavingHidesIt)
{
    ASSERT_TRUE(frame_.Make(CBRS_TOP | CBRS_TOOLTIPS));
    MoveTo(0);
    HWND tip = frame_.bar.GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(Shown(), "") << "not before the delay";
    SendMessageA(tip, WM_TIMER, kShowTimer, 0);
    EXPECT_EQ(Shown(), "Print");
    // Below the pointer, on the screen.
    RECT at{}, button{};
    GetWindowRect(tip, &at);
    frame_.bar.GetItemRect(0, &button);
    POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(frame_.bar.GetSafeHwnd(), &centre);
    EXPECT_GT(at.top, centre.y);
    EXPECT_GT(at.right - at.left, 10);

    MoveTo(2);
    EXPECT_EQ(Shown(), "") << "another button hides the tip";
    SendMessageA(tip, WM_TIMER, kShowTimer, 0);
    EXPECT_EQ(Shown(), "") << "and this one has none";
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);

    MoveTo(0);
    SendMessageA(tip, WM_TIMER, kShowTimer, 0);
    EXPECT_EQ(Shown(), "Print");
    SendMessageA(frame_.bar.GetSafeHwnd(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Shown(), "");
}

TEST_F(ToolbarTooltips, ABarWithoutTheStyleHasNoTip)
{
    ASSERT_TRUE(frame_.Make(CBRS_TOP));
    MoveTo(0);
    EXPECT_EQ(frame_.bar.GetToolTipWindow(), nullptr);
}

}  // namespace toolbar_tooltips_test
