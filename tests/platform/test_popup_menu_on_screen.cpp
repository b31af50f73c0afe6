// Popup menus on a real X screen (an Xvfb of the test's own): the keys a
// person presses walk into a submenu and choose there, the owner hears of
// each submenu before it shows, the popup is as wide as its widest item and
// a submenu stands beside its item; Escape dismisses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/x_screen_of_test.h"
#include "win32/popup_menu_layout.h"
#include "win32/winuser.h"

namespace popup_menu_on_screen_test {
namespace {

constexpr int kWaitMs = 30000;

struct Seen {
    std::vector<HMENU> initialised;
    std::vector<RECT> popups;  // the popup windows shown when a submenu opened
};
Seen g_seen;

BOOL CALLBACK CollectPopup(HWND window, LPARAM)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "StvScreenPopupMenu" && IsWindowVisible(window)) {
        RECT r{};
        GetWindowRect(window, &r);
        g_seen.popups.push_back(r);
    }
    return TRUE;
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITMENUPOPUP) {
        g_seen.initialised.push_back(reinterpret_cast<HMENU>(wParam));
        g_seen.popups.clear();
        EnumWindows(CollectPopup, 0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class PopupMenuOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!stvtest::OnPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is needed (scripts/deps installs it)";
        ASSERT_TRUE(screen_.Start("800x600x24", kWaitMs)) << "Xvfb or the program's screen on it did not start";
        WNDCLASSW cls{};
        cls.lpfnWndProc = OwnerProc;
        cls.lpszClassName = u"PopupMenuOnScreenOwner";
        RegisterClassW(&cls);
        owner_ = CreateWindowExW(0, u"PopupMenuOnScreenOwner", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        StvUpdateScreen();
        const std::string text = "MENU\nPOPUP &Edit\n1 &Undo\\tCtrl+Z\nSEPARATOR\n"
                                 "2 Apply Articulation to &Selection...\\tCtrl+Shift+A\n"
                                 "  POPUP &Palettes\n  10 &Main Tools\n  11 &Simple Entry\n3 &Last\n";
        bar_ = StvLoadMenuText(text.data(), text.size());
        ASSERT_NE(bar_, nullptr);
        popup_ = GetSubMenu(bar_, 0);
        g_seen = Seen{};
    }
    void TearDown() override
    {
        if (bar_)
            DestroyMenu(bar_);
        if (owner_ && IsWindow(owner_))
            DestroyWindow(owner_);
        screen_.Stop();
    }
    // Keys waiting for the popup, as the screen posts them to the focus.
    void Press(std::initializer_list<UINT> keys) const
    {
        for (const UINT key : keys) {
            PostMessageW(owner_, WM_KEYDOWN, key, 1);
            PostMessageW(owner_, WM_KEYUP, key, LPARAM(3) << 30);
        }
    }
    UINT Track() const { return UINT(TrackPopupMenu(popup_, TPM_RETURNCMD, 40, 50, 0, owner_, nullptr)); }

    stvtest::XScreenOfTest screen_;
    HWND owner_ = nullptr;
    HMENU bar_ = nullptr;
    HMENU popup_ = nullptr;
};

}  // namespace

TEST_F(PopupMenuOnScreen, KeysWalkIntoASubmenuBesideItsItemAndChooseThere)
{
    Press({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ(Track(), 11u);
    HMENU palettes = GetSubMenu(popup_, 3);
    ASSERT_EQ(g_seen.initialised, std::vector<HMENU>{palettes}) << "the owner hears of the submenu once, first";
    // When the submenu was about to show, the popup stood at the asked
    // point, as wide as its widest item as the screen measures it.
    ASSERT_EQ(g_seen.popups.size(), 1u);
    const RECT shown = g_seen.popups.front();
    EXPECT_EQ(shown.left, 40);
    EXPECT_EQ(shown.top, 50);
    HDC dc = GetDC(owner_);
    const StvPopupMenuLayout layout = StvLayoutPopupMenu(popup_, dc);
    RECT label{0, 0, 0, 0};
    DrawTextW(dc, u"Apply Articulation to Selection...", -1, &label, DT_CALCRECT | DT_SINGLELINE);
    ReleaseDC(owner_, dc);
    EXPECT_EQ(shown.right - shown.left, layout.width);
    EXPECT_GT(shown.right - shown.left, label.right + layout.labelLeft);
}

TEST_F(PopupMenuOnScreen, MnemonicsOpenTheSubmenuAndEscapeDismisses)
{
    Press({'P', 'M'});
    EXPECT_EQ(Track(), 10u);
    Press({'P', VK_ESCAPE, VK_ESCAPE});
    EXPECT_EQ(Track(), 0u) << "Escape closes the submenu, then the popup";
    Press({VK_UP, VK_RETURN});
    EXPECT_EQ(Track(), 3u) << "Up from nothing is the last item";
}

TEST_F(PopupMenuOnScreen, AReleaseOverAnItemChoosesItWhereverThePressWas)
{
    // The button went down on the owner (a bar title); the pointer's
    // messages stay with the owner while it is held.
    HDC dc = GetDC(owner_);
    const StvPopupMenuLayout layout = StvLayoutPopupMenu(popup_, dc);
    ReleaseDC(owner_, dc);
    const RECT last = layout.items.back();
    POINT at{40 + (last.left + last.right) / 2, 50 + (last.top + last.bottom) / 2};
    ScreenToClient(owner_, &at);
    PostMessageW(owner_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(owner_, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Press({VK_ESCAPE});  // ends the popup should the release be lost
    EXPECT_EQ(Track(), 3u);
    MSG left{};
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Released off the popup, nothing is chosen; Escape then closes it.
    PostMessageW(owner_, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Press({VK_ESCAPE});
    EXPECT_EQ(Track(), 0u);
}

}  // namespace popup_menu_on_screen_test
