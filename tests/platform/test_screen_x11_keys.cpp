// Keys on a real X screen: on an X server of the test's own (Xvfb) a key
// event sent to the window (as `xdotool type --window` sends them) carries
// its modifiers in its own state and no event for the modifier keys. The
// characters the window gets follow that state: capitals under Shift or Caps
// Lock, the shifted digits and punctuation, and plain ones without.
// Built alone, outside the batched test files: Xlib's macros (None, Bool,
// KeyPress …) would reach the files batched after it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "screen/screen.h"
#include "support/x_screen_of_test.h"
#include "win32/winuser.h"

// Last: Xlib's macros would change the names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace screen_x11_keys_test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWaitMs = 30000;

std::u16string g_typed;
std::u16string g_typedInDialog;
HWND g_dialog = nullptr;
bool g_shiftSeen = false;

LRESULT CALLBACK TypedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR) {
        (window == g_dialog ? g_typedInDialog : g_typed).push_back(char16_t(wParam));
        return 0;
    }
    if (message == WM_KEYDOWN && GetKeyState(VK_SHIFT) < 0)
        g_shiftSeen = true;
    return DefWindowProcW(window, message, wParam, lParam);
}

class X11Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!stvtest::OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
        ASSERT_TRUE(screen_.Start("640x480x24", kWaitMs)) << "Xvfb or the screen did not start";
        sender_ = XOpenDisplay(screen_.Display().c_str());
        ASSERT_NE(sender_, nullptr);

        WNDCLASSW cls{};
        cls.lpfnWndProc = TypedProc;
        cls.lpszClassName = u"ScreenX11KeysTyped";
        RegisterClassW(&cls);
        window_ = CreateWindowExW(0, u"ScreenX11KeysTyped", u"Typed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                  200, 120, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        SetFocus(window_);
        StvUpdateScreen();
        id_ = StvScreenWindowId(window_);
        ASSERT_NE(id_, 0u);
        g_typed.clear();
        g_typedInDialog.clear();
        g_dialog = nullptr;
        g_shiftSeen = false;
    }
    void TearDown() override
    {
        if (g_dialog && IsWindow(g_dialog))
            DestroyWindow(g_dialog);
        g_dialog = nullptr;
        if (window_ && IsWindow(window_))
            DestroyWindow(window_);
        if (sender_)
            XCloseDisplay(sender_);
        screen_.Stop();
    }

    // Sends a press and a release of the key that types `keysym` (at its
    // first level) to the window, with `state` in both events, as a program
    // that sends events to a window does.
    void Send(KeySym keysym, unsigned state)
    {
        XKeyEvent e{};
        e.display = sender_;
        e.window = Window(id_);
        e.root = DefaultRootWindow(sender_);
        e.subwindow = 0;
        e.time = CurrentTime;
        e.same_screen = True;
        e.keycode = XKeysymToKeycode(sender_, keysym);
        ASSERT_NE(e.keycode, 0u) << keysym;
        e.state = state;
        for (const int type : {KeyPress, KeyRelease}) {
            e.type = type;
            XEvent event{};
            event.xkey = e;
            XSendEvent(sender_, e.window, True, KeyPressMask | KeyReleaseMask, &event);
        }
        XSync(sender_, False);
    }

    // Takes the events sent so far into messages and runs them through the
    // loop a program runs, until the window has `length` characters typed.
    void Pump(size_t length)
    {
        StvScreen* screen = StvGetScreen();
        const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
        for (;;) {
            XSync(sender_, False);
            const int handled = screen->ProcessEvents();
            MSG msg{};
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if ((g_typed.size() + g_typedInDialog.size() >= length && handled == 0) || Clock::now() >= deadline)
                break;
        }
    }

    stvtest::XScreenOfTest screen_;
    Display* sender_ = nullptr;
    HWND window_ = nullptr;
    unsigned long id_ = 0;
};

TEST_F(X11Keys, CharactersFollowTheModifierStateOfTheEventItself)
{
    struct Case {
        KeySym keysym;
        unsigned state;
        char16_t typed;
    };
    const Case cases[] = {
        {XK_a, 0, u'a'},           {XK_a, ShiftMask, u'A'},         {XK_c, LockMask, u'C'},
        {XK_c, LockMask | ShiftMask, u'c'}, {XK_2, 0, u'2'},        {XK_2, ShiftMask, u'@'},
        {XK_minus, ShiftMask, u'_'}, {XK_semicolon, ShiftMask, u':'}, {XK_slash, 0, u'/'},
        {XK_period, ShiftMask, u'>'}, {XK_z, 0, u'z'},
    };
    std::u16string expected;
    for (const Case& c : cases) {
        Send(c.keysym, c.state);
        expected.push_back(c.typed);
    }
    Pump(expected.size());
    EXPECT_EQ(g_typed, expected);
}

TEST_F(X11Keys, TheKeyMessageSeesShiftDownOnlyWhileItsEventHadIt)
{
    Send(XK_b, ShiftMask);
    Pump(1);
    EXPECT_TRUE(g_shiftSeen);
    EXPECT_EQ(g_typed, u"B");
    // The next key without Shift in its state types plainly and sees Shift up.
    g_shiftSeen = false;
    Send(XK_b, 0);
    Pump(2);
    EXPECT_FALSE(g_shiftSeen);
    EXPECT_EQ(g_typed, u"Bb");
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

// A modal dialog opens and the person types at once: a window manager moves
// the keyboard to the dialog a moment later, so the first keys still reach
// the window under it, which the dialog has disabled. They are the
// dialog's, every one in its order (a path typed into an Open box lost its
// leading slash and became a name in the current folder).
TEST_F(X11Keys, KeysTypedAtTheWindowUnderAModalDialogGoToTheDialog)
{
    g_dialog = CreateWindowExW(0, u"ScreenX11KeysTyped", u"Open", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 160,
                               80, window_, nullptr, nullptr, nullptr);
    ASSERT_NE(g_dialog, nullptr);
    EnableWindow(window_, FALSE);
    SetActiveWindow(g_dialog);
    SetFocus(g_dialog);
    StvUpdateScreen();
    ASSERT_EQ(GetActiveWindow(), g_dialog);

    for (const KeySym keysym : {XK_slash, XK_t, XK_slash})
        Send(keysym, 0);
    Pump(3);
    EXPECT_EQ(g_typedInDialog, u"/t/");
    EXPECT_EQ(g_typed, u"");
}

// A dialog that leaves the window under it working (Apply, OK, Close) is
// made active and its field given the keyboard; the keys the server still
// sends to the window under it until the manager moves its focus are the
// dialog's too.
TEST_F(X11Keys, KeysTypedAtTheWindowUnderAnActiveModelessDialogGoToTheDialog)
{
    g_dialog = CreateWindowExW(0, u"ScreenX11KeysTyped", u"Margins", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 160,
                               80, window_, nullptr, nullptr, nullptr);
    ASSERT_NE(g_dialog, nullptr);
    SetActiveWindow(g_dialog);
    SetFocus(g_dialog);
    StvUpdateScreen();
    ASSERT_EQ(GetActiveWindow(), g_dialog);

    for (const KeySym keysym : {XK_1, XK_period, XK_5})
        Send(keysym, 0);
    Pump(3);
    EXPECT_EQ(g_typedInDialog, u"1.5");
    EXPECT_EQ(g_typed, u"");

    // Back at the window, its keys are its own again.
    SetActiveWindow(window_);
    SetFocus(window_);
    StvUpdateScreen();
    Send(XK_a, 0);
    Pump(4);
    EXPECT_EQ(g_typed, u"a");
}

}  // namespace
}  // namespace screen_x11_keys_test
