// Menu resources built by LoadMenu from registered templates and from text
// resources (popups nested in popups among them), the popup menu answering a scripted command (only an enabled one it holds), and the
// caret's create, show, hide and destroy.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace user_popup_menus_test {

namespace {

constexpr UINT kPopupTestMenu = 15990;

class PopupMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvClearMenuResource(kPopupTestMenu);
        StvRegisterMenuItem(kPopupTestMenu, 0, 10, "First");
        StvRegisterMenuItem(kPopupTestMenu, 2, 30, "Third");
        StvRegisterMenuItem(kPopupTestMenu, 2, 0, "");
        StvRegisterMenuItem(kPopupTestMenu, 2, 31, "Third again");
        StvClearPopupMenuScript();
    }
    void TearDown() override
    {
        StvClearMenuResource(kPopupTestMenu);
        StvClearPopupMenuScript();
    }
};

}  // namespace

TEST_F(PopupMenus, LoadMenuBuildsOnePopupPerSubmenuIndex)
{
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kPopupTestMenu));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 1)), 0) << "an index without items is an empty popup";
    HMENU third = GetSubMenu(bar, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(GetMenuItemCount(third), 3);
    EXPECT_EQ(GetMenuItemID(third, 2), 31u);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(15991)), nullptr) << "no such resource";
    EXPECT_EQ(LoadMenuA(nullptr, "named"), nullptr) << "menus are named by number";
    DestroyMenu(bar);
}

TEST(TextMenus, ASubmenuHoldsItsItemsUpToItsEndAndTheMenuGoesOnAfterIt)
{
    constexpr UINT kTextMenu = 15992;
    const std::string text = "MENU\nPOPUP &Tools\n100 &First\nSUBMENU &Inner\n101 One\nSUBMENU &Deeper\n"
                             "102 Two\nEND\nSEPARATOR\n103 Three\nEND\n104 &Last\nPOPUP &Window\n200 W\n";
    const std::string name = "menu/" + std::to_string(kTextMenu);
    StvRegisterResourceData(nullptr, name.c_str(), text.data(), DWORD(text.size()));
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kTextMenu));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU tools = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(tools), 3);
    EXPECT_EQ(GetMenuItemID(tools, 0), 100u);
    EXPECT_EQ(GetMenuItemID(tools, 2), 104u) << "the popup goes on after the submenu's end";
    HMENU inner = GetSubMenu(tools, 1);
    ASSERT_NE(inner, nullptr);
    char title[32] = {};
    GetMenuStringA(tools, 1, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, "&Inner");
    ASSERT_EQ(GetMenuItemCount(inner), 4);
    EXPECT_EQ(GetMenuItemID(inner, 0), 101u);
    HMENU deeper = GetSubMenu(inner, 1);
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(GetMenuItemID(deeper, 0), 102u);
    EXPECT_EQ(GetMenuItemID(inner, 3), 103u);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 1), 0), 200u);
    // Items in submenus are found by command as well.
    EXPECT_EQ(CheckMenuItem(bar, 102, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(deeper, 102, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    DestroyMenu(bar);

    // A submenu left open, an end without a submenu, or a popup started
    // inside one: the resource is refused.
    for (const char* broken : {"MENU\nPOPUP A\nSUBMENU B\n1 x\n", "MENU\nPOPUP A\n1 x\nEND\n",
                               "MENU\nPOPUP A\nSUBMENU B\nPOPUP C\n1 x\nEND\n"}) {
        SCOPED_TRACE(broken);
        StvRegisterResourceData(nullptr, name.c_str(), broken, DWORD(std::strlen(broken)));
        EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(kTextMenu)), nullptr);
    }
    StvRegisterResourceData(nullptr, name.c_str(), nullptr, 0);
}

TEST_F(PopupMenus, ThePopupAnswersTheScriptedCommandWhenItHoldsItEnabled)
{
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kPopupTestMenu));
    HMENU popup = GetSubMenu(bar, 2);
    EnableMenuItem(popup, 31, MF_BYCOMMAND | MF_GRAYED);
    const struct {
        UINT scripted;
        UINT answer;
    } cases[] = {{30, 30}, {31, 0}, {10, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scripted);
        if (c.scripted != 0)
            StvPushPopupMenuAnswer(c.scripted);
        EXPECT_EQ(UINT(TrackPopupMenu(popup, TPM_RETURNCMD, 5, 6, 0, nullptr, nullptr)), c.answer);
    }
    ASSERT_EQ(StvPopupMenuLogCount(), 4);
    StvPopupMenuRecord shown;
    ASSERT_TRUE(StvGetPopupMenuLog(0, &shown));
    EXPECT_EQ(shown.menu, popup);
    EXPECT_EQ(shown.x, 5);
    EXPECT_EQ(shown.answer, 30u);
    EXPECT_FALSE(TrackPopupMenu(nullptr, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
    DestroyMenu(bar);
}

TEST_F(PopupMenus, TheLogKeepsTheItemsWithTheirStatesAsTheyWereShown)
{
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kPopupTestMenu));
    HMENU popup = GetSubMenu(bar, 2);
    EnableMenuItem(popup, 31, MF_BYCOMMAND | MF_GRAYED);
    CheckMenuItem(popup, 30, MF_BYCOMMAND | MF_CHECKED);
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 40, "Inner");
    AppendMenuA(popup, MF_POPUP, UINT_PTR(sub), "More");
    TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, nullptr, nullptr);
    DestroyMenu(bar);  // the log outlives the menu
    StvPopupMenuRecord shown{};
    ASSERT_TRUE(StvGetPopupMenuLog(0, &shown));
    ASSERT_EQ(shown.itemCount, 5);
    const struct {
        UINT command;
        UINT flag;
        int depth;
        const char* text;
    } expected[] = {{30, MF_CHECKED, 0, "Third"}, {0, MF_SEPARATOR, 0, ""}, {31, MF_GRAYED, 0, "Third again"},
                    {0, MF_POPUP, 0, "More"},      {40, 0, 1, "Inner"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        StvPopupMenuLogItem item{};
        ASSERT_TRUE(StvGetPopupMenuLogItem(0, i, &item));
        EXPECT_EQ(item.command, expected[i].command);
        if (expected[i].flag)
            EXPECT_NE(item.state & expected[i].flag, 0u);
        else
            EXPECT_EQ(item.state & (MF_GRAYED | MF_CHECKED), 0u);
        EXPECT_EQ(item.depth, expected[i].depth);
        EXPECT_STREQ(item.text, expected[i].text);
    }
    StvPopupMenuLogItem none{};
    EXPECT_FALSE(StvGetPopupMenuLogItem(0, 5, &none));
    EXPECT_FALSE(StvGetPopupMenuLogItem(1, 0, &none));
}

TEST(Caret, ANewCaretIsHiddenAndHidingNests)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(ShowCaret(window)) << "no caret yet";
    ASSERT_TRUE(CreateCaret(window, nullptr, 1, 12));
    EXPECT_FALSE(StvIsCaretShown());
    EXPECT_TRUE(ShowCaret(window));
    EXPECT_TRUE(StvIsCaretShown());
    EXPECT_TRUE(HideCaret(window));
    EXPECT_TRUE(HideCaret(window));
    EXPECT_TRUE(ShowCaret(window));
    EXPECT_FALSE(StvIsCaretShown()) << "hidden twice, shown once";
    EXPECT_TRUE(ShowCaret(window));
    EXPECT_TRUE(StvIsCaretShown());
    EXPECT_TRUE(SetCaretPos(7, 8));
    POINT at{0, 0};
    EXPECT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 7);
    EXPECT_EQ(at.y, 8);
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(StvIsCaretShown());
    EXPECT_FALSE(DestroyCaret());
    DestroyWindow(window);
}

TEST(Caret, EachThreadHasItsOwnCaretThatOnlyItMovesAndDestroys)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(CreateCaret(window, nullptr, 0, 14));
    ASSERT_TRUE(SetCaretPos(3, 4));
    int width = 0;
    int height = 0;
    EXPECT_EQ(StvGetCaretWindow(&width, &height), window);
    EXPECT_EQ(width, 1) << "width 0 is the default width";
    EXPECT_EQ(height, 14);
    bool otherHadNone = false;
    bool otherCouldNotDestroy = false;
    bool otherMovedItsOwn = false;
    std::thread other([&] {
        otherHadNone = StvGetCaretWindow(nullptr, nullptr) == nullptr;
        otherCouldNotDestroy = !DestroyCaret() && !SetCaretPos(9, 9);
        otherMovedItsOwn = CreateCaret(window, nullptr, 2, 5) && SetCaretPos(20, 30) && DestroyCaret();
    });
    other.join();
    EXPECT_TRUE(otherHadNone);
    EXPECT_TRUE(otherCouldNotDestroy);
    EXPECT_TRUE(otherMovedItsOwn);
    POINT at{0, 0};
    ASSERT_TRUE(GetCaretPos(&at)) << "this thread's caret outlives the other's";
    EXPECT_EQ(at.x, 3);
    EXPECT_EQ(at.y, 4);
    EXPECT_TRUE(DestroyCaret());
    DestroyWindow(window);
}

}  // namespace user_popup_menus_test
