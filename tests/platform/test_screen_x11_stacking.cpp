// Stacking and the keyboard on a real X screen without a window manager (an
// Xvfb of the test's own): the screen stacks its windows as the window table
// does, an owned window above its owner, names the owner as the window's
// WM_TRANSIENT_FOR with the dialog window type, and gives the X keyboard
// focus to the active window as activation moves; a dialog inside a window
// (a bar's controls) paints again when a control shows something new.
// Built alone, outside the batched test files: Xlib's macros would reach the
// files batched after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/x_screen_of_test.h"
#include "win32/winuser.h"

// Last: Xlib's macros would change the names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screen_x11_stacking_test {
namespace {

constexpr int kWaitMs = 30000;

class X11Stacking : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!stvtest::OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
        ASSERT_TRUE(screen_.Start("800x600x24", kWaitMs)) << "Xvfb or the screen did not start";
        viewer_ = XOpenDisplay(screen_.Display().c_str());
        ASSERT_NE(viewer_, nullptr);
    }
    void TearDown() override
    {
        for (HWND window : made_)
            if (IsWindow(window))
                DestroyWindow(window);
        if (viewer_)
            XCloseDisplay(viewer_);
        screen_.Stop();
    }

    HWND Make(const char16_t* title, DWORD style, int x, int y, int width, int height, HWND owner)
    {
        HWND window = CreateWindowExW(0, u"STATIC", title, style, x, y, width, height, owner, nullptr, nullptr,
                                      nullptr);
        made_.push_back(window);
        return window;
    }

    // The X windows of `of` as the server stacks them, top first.
    std::vector<unsigned long> Stacked(std::initializer_list<HWND> of)
    {
        std::vector<unsigned long> ids;
        for (HWND window : of)
            ids.push_back(StvScreenWindowId(window));
        std::vector<unsigned long> all;
        EXPECT_TRUE(StvXStackedClients(screen_.Display().c_str(), &all));
        std::vector<unsigned long> out;
        for (unsigned long id : all)
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                out.push_back(id);
        return out;
    }

    unsigned long Focus() { return StvXFocusWindow(screen_.Display().c_str()); }
    unsigned long Id(HWND window) { return StvScreenWindowId(window); }

    stvtest::XScreenOfTest screen_;
    Display* viewer_ = nullptr;
    std::vector<HWND> made_;
};

TEST_F(X11Stacking, AnOwnedWindowIsStackedAboveItsOwnerNamesItAndTakesTheKeys)
{
    // A splash shown before its owner: the owner shown and activated later
    // stays below it, and the splash is named to it once the owner has its
    // X window.
    HWND main = Make(u"Main", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr);
    HWND splash = Make(u"Splash", WS_POPUP | WS_CAPTION, 200, 150, 400, 300, main);
    ShowWindow(splash, SW_SHOWNOACTIVATE);
    StvUpdateScreen();
    ASSERT_NE(Id(splash), 0u);
    ShowWindow(main, SW_SHOW);
    StvUpdateScreen();
    ASSERT_NE(Id(main), 0u);
    EXPECT_EQ(Stacked({main, splash}), (std::vector<unsigned long>{Id(splash), Id(main)}));
    EXPECT_EQ(Focus(), Id(main));
    Window transientFor = 0;
    ASSERT_TRUE(XGetTransientForHint(viewer_, Window(Id(splash)), &transientFor));
    EXPECT_EQ(transientFor, Window(Id(main)));
    DestroyWindow(splash);

    // A dialog opens over its owner with the keys.
    HWND dialog = Make(u"Dialog", WS_POPUP | WS_CAPTION, 300, 250, 200, 100, main);
    ShowWindow(dialog, SW_SHOW);
    StvUpdateScreen();
    ASSERT_NE(Id(dialog), 0u);
    EXPECT_EQ(Stacked({main, dialog}), (std::vector<unsigned long>{Id(dialog), Id(main)}));
    EXPECT_EQ(Focus(), Id(dialog));
    ASSERT_TRUE(XGetTransientForHint(viewer_, Window(Id(dialog)), &transientFor));
    EXPECT_EQ(transientFor, Window(Id(main)));
    Atom type = 0, kind = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(viewer_, Window(Id(dialog)), XInternAtom(viewer_, "_NET_WM_WINDOW_TYPE", False), 0,
                                 1, False, XA_ATOM, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    kind = *reinterpret_cast<Atom*>(data);
    XFree(data);
    EXPECT_EQ(kind, XInternAtom(viewer_, "_NET_WM_WINDOW_TYPE_DIALOG", False));

    // Another window comes over both and takes the keys; the owner activated
    // again comes back up with its dialog still above it.
    HWND other = Make(u"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr);
    StvUpdateScreen();
    EXPECT_EQ(Stacked({main, dialog, other}), (std::vector<unsigned long>{Id(other), Id(dialog), Id(main)}));
    EXPECT_EQ(Focus(), Id(other));
    SetActiveWindow(main);
    StvUpdateScreen();
    EXPECT_EQ(Stacked({main, dialog, other}), (std::vector<unsigned long>{Id(dialog), Id(main), Id(other)}));
    EXPECT_EQ(Focus(), Id(main));

    // The dialog gone, its owner keeps the keys.
    SetActiveWindow(dialog);
    StvUpdateScreen();
    EXPECT_EQ(Focus(), Id(dialog));
    DestroyWindow(dialog);
    StvUpdateScreen();
    EXPECT_EQ(Focus(), Id(main));
}

int g_innerDialogPaints = 0;

INT_PTR CALLBACK CountingDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    if (message == WM_PAINT)
        ++g_innerDialogPaints;
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(X11Stacking, ADialogInsideAWindowPaintsAgainWhenItsBoxShowsAnotherText)
{
    // A bar's controls are a dialog inside the window; they keep no pixels
    // of their own, so a box given a new text is seen once the dialog paints.
    constexpr int kTemplateId = 7401;
    StvRegisterDialogTemplate(nullptr, kTemplateId, "DIALOG 0 0 200 30 \"\"\n5 EDIT 0x50810080 4 4 80 22 \"1\"\n");
    HWND main = Make(u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr);
    HWND inner = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplateId), main, &CountingDialogProc, 0);
    ASSERT_NE(inner, nullptr);
    made_.push_back(inner);
    SetWindowLongPtrA(inner, GWL_STYLE, (GetWindowLongPtrA(inner, GWL_STYLE) & ~LONG_PTR(WS_POPUP | WS_CAPTION)) |
                                            WS_CHILD | WS_VISIBLE);
    SetParent(inner, main);
    StvUpdateScreen();
    StvUpdateScreen();
    const int before = g_innerDialogPaints;
    StvUpdateScreen();
    EXPECT_EQ(g_innerDialogPaints, before) << "nothing changed, nothing paints";
    SetWindowTextA(GetDlgItem(inner, 5), "2");
    StvUpdateScreen();
    EXPECT_GT(g_innerDialogPaints, before) << "the box's new text is drawn";
    StvRegisterDialogTemplate(nullptr, kTemplateId, nullptr);
}

}  // namespace
}  // namespace screen_x11_stacking_test
