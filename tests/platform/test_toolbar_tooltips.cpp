// A toolbar's tooltips: resting on a button of a bar with CBRS_TOOLTIPS
// shows the part after the newline of the button's command string, below
// the pointer once the delay has run; a string without a newline, a
// separator or a bar without the style shows none, and leaving hides it.
// A dialog bar's controls show theirs in the same way.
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

// The dialog bar's template further down spells this id out as the digits 47001, so the two have
// to change together.
constexpr UINT kPrint = 47001;
constexpr UINT kPromptOnly = 47002;
// The separator takes an index of its own: kPrint is button 0, the separator 1 and kPromptOnly 2.
constexpr UINT kButtons[] = {kPrint, ID_SEPARATOR, kPromptOnly};
// The tests send WM_TIMER with this id straight to the tip window, so it has to equal the id the
// tooltip gives its own timer.
constexpr UINT_PTR kShowTimer = 1;  // the tooltip's delay

class TipFrame : public CFrameWnd {
public:
    // Builds the frame first because the bar needs it as its parent, and lays the frame out once
    // the buttons are in. The style is a parameter so that one test can leave CBRS_TOOLTIPS out.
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
        // What stands before the newline is the prompt and what follows is the tip, so this string
        // gives "Print".
        StvRegisterStringOverride(kPrint, "Print the score\nPrint");
        StvRegisterStringOverride(kPromptOnly, "A prompt and no tip");
    }
    void TearDown() override
    {
        StvRegisterStringOverride(kPrint, nullptr);
        StvRegisterStringOverride(kPromptOnly, nullptr);
        frame_.DestroyWindow();
    }
    // Sends the move to the bar by hand; the real pointer stays where it is. WM_MOUSEMOVE carries
    // client coordinates, so the middle of the item's rectangle goes in as it is.
    void MoveTo(int button)
    {
        RECT r{};
        frame_.bar.GetItemRect(button, &r);
        const LPARAM centre = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(frame_.bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, centre);
    }
    // An empty answer covers a bar with no tooltip window as well as a hidden one. Tests that must
    // tell these apart ask GetToolTipWindow themselves.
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
    // Sending the timer message stands in for the wait, and SendMessageA returns only after the
    // tip has handled it, so the next line can look at once.
    SendMessageA(tip, WM_TIMER, kShowTimer, 0);
    EXPECT_EQ(Shown(), "Print");
    // Below the pointer, on the screen.
    RECT at{}, button{};
    GetWindowRect(tip, &at);
    frame_.bar.GetItemRect(0, &button);
    POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // GetWindowRect answers in screen coordinates and GetItemRect in the bar's own, so the centre
    // is converted before the two are compared.
    ClientToScreen(frame_.bar.GetSafeHwnd(), &centre);
    EXPECT_GT(at.top, centre.y);
    EXPECT_GT(at.right - at.left, 10);

    MoveTo(2);
    EXPECT_EQ(Shown(), "") << "another button hides the tip";
    // The delay is made to run out here too: hiding alone would not show whether the timer brings
    // the old "Print" back over a button without a tip.
    SendMessageA(tip, WM_TIMER, kShowTimer, 0);
    EXPECT_EQ(Shown(), "") << "and this one has none";
    // No tool is left, so the one for button 0 went when the pointer moved on.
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
    // Stricter than an empty Shown(): without the style the bar has not even made a tooltip
    // window.
    EXPECT_EQ(frame_.bar.GetToolTipWindow(), nullptr);
}

// A dialog bar's controls tell their tips the same way: the part after the
// newline of the string of the control's id.
class DialogBarTooltips : public ::testing::Test {
protected:
    static constexpr UINT kTemplate = 47010;
    // No string is registered for this id at all, unlike kPromptOnly, whose string exists but has
    // no newline.
    static constexpr int kTipless = 47003;
    void SetUp() override
    {
        StvRegisterStringOverride(kPrint, "Print the score\nPrint");
        // 47001 and 47003 in the text are kPrint and kTipless; the tests find the two buttons by
        // these ids.
        StvRegisterDialogTemplate(nullptr, kTemplate,
                                  "DIALOG 0 0 200 24 \"\"\n"
                                  "47001 BUTTON 0x50010000 2 2 20 20 \"1\"\n"
                                  "47003 BUTTON 0x50010000 24 2 20 20 \"2\"\n");
    }
    void TearDown() override
    {
        StvRegisterStringOverride(kPrint, nullptr);
        StvRegisterDialogTemplate(nullptr, kTemplate, nullptr);
        frame_.DestroyWindow();
    }
    // The style is passed on so that a test can leave CBRS_TOOLTIPS out. A bar whose dialog was
    // not made counts as a failure here, since Control() looks the buttons up in that dialog.
    bool Make(DWORD barStyle)
    {
        if (!stvtest::MakeTestFrame(frame_, "DialogBarTooltipsFrame", 500, 300) ||
            !bar_.Create(&frame_, kTemplate, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | barStyle, 201))
            return false;
        frame_.RecalcLayout();
        return bar_.GetDialogWindow() != nullptr;
    }
    HWND Control(int id) const { return GetDlgItem(bar_.GetDialogWindow(), id); }
    // The mouse message as the message loop hands it to the bar on the way
    // to the control.
    void Relay(int id, UINT message)
    {
        RECT r{};
        GetClientRect(Control(id), &r);
        POINT at{r.right / 2, r.bottom / 2};
        // The message is filled in before ClientToScreen, which changes the point in place: lParam
        // needs client coordinates and msg.pt screen ones.
        MSG msg{Control(id), message, 0, MAKELPARAM(at.x, at.y), 0, {}};
        ClientToScreen(Control(id), &at);
        msg.pt = at;
        // PreTranslateMessage has to answer FALSE, because TRUE would mean the message is used up
        // and the button would miss its mouse input.
        EXPECT_FALSE(bar_.PreTranslateMessage(&msg)) << "the control still takes its message";
    }
    std::string Shown() const
    {
        HWND tip = bar_.GetToolTipWindow();
        if (!tip || !IsWindowVisible(tip))
            return "";
        char text[128] = {};
        GetWindowTextA(tip, text, sizeof text);
        return text;
    }
    CFrameWnd frame_;
    CDialogBar bar_;
};

TEST_F(DialogBarTooltips, RestingOnAControlShowsItsTipAndLeavingHidesIt)
{
    ASSERT_TRUE(Make(CBRS_TOOLTIPS));
    EXPECT_EQ(bar_.GetControlTip(Control(int(kPrint))), "Print");
    EXPECT_EQ(bar_.GetControlTip(Control(kTipless)), "") << "no string, no tip";
    Relay(int(kPrint), WM_MOUSEMOVE);
    HWND tip = bar_.GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    // The bar holds two buttons, but only kPrint has a tip, so the count is 1 and not 2.
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "one tool: the control with a tip";
    EXPECT_EQ(Shown(), "") << "not before the delay";
    SendMessageA(tip, WM_TIMER, kShowTimer, 0);
    EXPECT_EQ(Shown(), "Print");
    RECT at{}, control{};
    GetWindowRect(tip, &at);
    GetWindowRect(Control(int(kPrint)), &control);
    EXPECT_GT(at.top, (control.top + control.bottom) / 2) << "below the pointer";

    Relay(kTipless, WM_MOUSEMOVE);
    EXPECT_EQ(Shown(), "") << "another control hides the tip";
    SendMessageA(tip, WM_TIMER, kShowTimer, 0);
    EXPECT_EQ(Shown(), "") << "and this one has none";

    Relay(int(kPrint), WM_MOUSEMOVE);
    SendMessageA(tip, WM_TIMER, kShowTimer, 0);
    EXPECT_EQ(Shown(), "Print");
    // The leave message is addressed to the control, not to the bar, so the bar learns of it only
    // through PreTranslateMessage.
    Relay(int(kPrint), WM_MOUSELEAVE);
    EXPECT_EQ(Shown(), "");
}

TEST_F(DialogBarTooltips, ABarWithoutTheStyleHasNoTip)
{
    ASSERT_TRUE(Make(0));
    Relay(int(kPrint), WM_MOUSEMOVE);
    EXPECT_EQ(bar_.GetToolTipWindow(), nullptr);
}

}  // namespace toolbar_tooltips_test
