// Menu resources built by LoadMenu from registered templates, the popup
// menu answering a scripted command (only an enabled one it holds), and the
// caret's create, show, hide and destroy.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <thread>

namespace user_popup_menus_test {

namespace {

// Id 15991 is also loaded, with nothing expected there, so that next number must stay
// unregistered.
constexpr UINT kPopupTestMenu = 15990;

// Registered menu items and scripted answers live outside the fixture, so both are cleared before
// and after a test; otherwise items left under the id would add to the counts.
class PopupMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvClearMenuResource(kPopupTestMenu);
        // The arguments are menu id, popup index, command and text. Index 1 gets no item, yet the
        // bar still has 2 + 1 = 3 popups because index 2 is in use.
        StvRegisterMenuItem(kPopupTestMenu, 0, 10, "First");
        StvRegisterMenuItem(kPopupTestMenu, 2, 30, "Third");
        // Command 0 comes out as a separator and counts as an item, which puts command 31 at
        // position 2 of its popup.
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
    // Destroying the bar destroys its popups too, so the handles from GetSubMenu need no call of
    // their own and are dead afterwards.
    DestroyMenu(bar);
}

TEST_F(PopupMenus, ThePopupAnswersTheScriptedCommandWhenItHoldsItEnabled)
{
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kPopupTestMenu));
    HMENU popup = GetSubMenu(bar, 2);
    EnableMenuItem(popup, 31, MF_BYCOMMAND | MF_GRAYED);
    // Command 30 is enabled here and comes back; 31 is held but greyed, 10 belongs to the popup at
    // index 0, and 0 stands for a call with no script, so these three answer 0.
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
    // With MF_POPUP the id argument is the submenu's handle. The popup owns it from here on, so
    // DestroyMenu on the bar frees it as well.
    AppendMenuA(popup, MF_POPUP, UINT_PTR(sub), "More");
    TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, nullptr, nullptr);
    DestroyMenu(bar);  // the log outlives the menu
    StvPopupMenuRecord shown{};
    ASSERT_TRUE(StvGetPopupMenuLog(0, &shown));
    ASSERT_EQ(shown.itemCount, 5);
    // The log runs depth first: three registered items, then "More", then its child at depth 1,
    // five in all. A flag of 0 marks an item expected neither greyed nor checked.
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
    // Hides are counted. Creation leaves one outstanding, so this show takes it to 0 and the caret
    // appears; the two hides below make 2, one show leaves 1, the next reaches 0.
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
    // The thread writes the flags by reference; they are read after join, so the writes are
    // finished and the locals still exist while it runs.
    std::thread other([&] {
        otherHadNone = StvGetCaretWindow(nullptr, nullptr) == nullptr;
        // This thread has no caret yet, so both calls must fail although the first thread owns
        // one.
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
