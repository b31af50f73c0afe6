// Menus: building, addressing items by command (through submenus) and by
// position, check and enable state, text, deletion, window menus and bad
// handles.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <string>

namespace user_menus_test {

namespace {

// The fixture builds a small menu tree before each test, and the tests read and change it through
// the menu calls. Most calls take either a command id, which is searched for through the submenus
// of the given menu, or a position, which counts only that menu's own items. A submenu belongs to
// the menu it is attached to, so destroying the bar destroys the whole tree, and a test that
// detaches a branch must destroy it itself. The tests also pin the error answers, which differ
// from call to call: -1, 0, FALSE or null.
enum : UINT {
    kOpen = 100,
    kSave = 101,
    kRecent1 = 201,
    kRecent2 = 202,
    kAbout = 300,
};

// File (Open, Save, ---, Recent (One, Two)), Help (About)
class UserMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar_ = CreateMenu();
        file_ = CreatePopupMenu();
        recent_ = CreatePopupMenu();
        help_ = CreatePopupMenu();
        ASSERT_TRUE(AppendMenuW(file_, MF_STRING, kOpen, u"&Open"));
        ASSERT_TRUE(AppendMenuW(file_, MF_STRING, kSave, u"&Save"));
        ASSERT_TRUE(AppendMenuW(file_, MF_SEPARATOR, 0, nullptr));
        // Added in the narrow form on purpose: the byte E9 must be stored as the character U+00E9,
        // which the text test reads back in both forms.
        ASSERT_TRUE(AppendMenuA(recent_, MF_STRING, kRecent1, "Caf\xE9.stv"));
        ASSERT_TRUE(AppendMenuW(recent_, MF_STRING, kRecent2, u"Two"));
        // From here recent_ belongs to file_, and it is destroyed along with it.
        ASSERT_TRUE(AppendMenuW(file_, MF_POPUP, reinterpret_cast<UINT_PTR>(recent_), u"Recent"));
        ASSERT_TRUE(AppendMenuW(help_, MF_STRING, kAbout, u"About"));
        ASSERT_TRUE(AppendMenuW(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file_), u"&File"));
        ASSERT_TRUE(AppendMenuW(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(help_), u"&Help"));
    }

    void TearDown() override
    {
        // A test may already have lost the bar to a window that was destroyed with its menu, so
        // the handle is checked first.
        if (IsMenu(bar_))
            DestroyMenu(bar_);
    }

    HMENU bar_ = nullptr, file_ = nullptr, recent_ = nullptr, help_ = nullptr;
};

TEST_F(UserMenus, StructureReadsBackByPosition)
{
    EXPECT_EQ(GetMenuItemCount(bar_), 2);
    EXPECT_EQ(GetMenuItemCount(file_), 4);
    EXPECT_EQ(GetSubMenu(bar_, 0), file_);
    EXPECT_EQ(GetSubMenu(file_, 3), recent_);
    // "Open" is a plain command, so it has no submenu to give.
    EXPECT_EQ(GetSubMenu(file_, 0), nullptr);
    EXPECT_EQ(GetMenuItemID(file_, 1), kSave);
    EXPECT_EQ(GetMenuItemID(file_, 3), static_cast<UINT>(-1));  // a popup item
    EXPECT_EQ(GetMenuItemID(file_, 9), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(file_, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    // A popup item: its flags in the low byte, the submenu's item count above.
    const UINT popup = GetMenuState(file_, 3, MF_BYPOSITION);
    EXPECT_EQ(popup & 0xFF, static_cast<UINT>(MF_POPUP));
    // With MF_POPUP as 0x10 and two items in the submenu the whole state reads 0x210: the low byte
    // gives 0x10 and the shift by eight gives 2.
    EXPECT_EQ(popup >> 8, 2u);
}

TEST_F(UserMenus, CommandsAreFoundInsideSubmenus)
{
    WCHAR wide[32] = {};
    // The search starts at the bar and finds the item two levels down. The answer counts
    // characters without the terminator, 8 for this name.
    EXPECT_EQ(GetMenuStringW(bar_, kRecent1, wide, 32, MF_BYCOMMAND), 8);
    EXPECT_EQ(std::u16string(wide), u"Caf\u00E9.stv");
    char narrow[32] = {};
    EXPECT_EQ(GetMenuStringA(bar_, kRecent1, narrow, 32, MF_BYCOMMAND), 8);
    EXPECT_STREQ(narrow, "Caf\xE9.stv");
    // The size includes the terminator, so a buffer of 4 takes three characters and the answer is
    // 3.
    EXPECT_EQ(GetMenuStringA(bar_, kRecent1, narrow, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(narrow, "Caf");
    // Without a buffer the call answers the full length, which lets a caller size one.
    EXPECT_EQ(GetMenuStringW(bar_, kRecent1, nullptr, 0, MF_BYCOMMAND), 8);
    EXPECT_EQ(GetMenuStringW(bar_, 1, wide, 32, MF_BYPOSITION), 5);
    EXPECT_EQ(std::u16string(wide), u"&Help");
    EXPECT_EQ(GetMenuStringW(bar_, 999, wide, 32, MF_BYCOMMAND), 0);
}

TEST_F(UserMenus, CheckMenuItemAnswersThePreviousState)
{
    // Each answer is the state before the call, so the same call made twice answers unchecked and
    // then checked.
    EXPECT_EQ(CheckMenuItem(bar_, kRecent2, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(bar_, kRecent2, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(recent_, kRecent2, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    // Position 1 of recent_ is the item checked above through the bar, so both ways of addressing
    // must reach the same state.
    EXPECT_EQ(CheckMenuItem(recent_, 1, MF_BYPOSITION | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(bar_, kRecent2, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(CheckMenuItem(bar_, 4242, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    // The bar has two items of its own, and a position is not looked up in the submenus.
    EXPECT_EQ(CheckMenuItem(bar_, 7, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(-1));
}

TEST_F(UserMenus, EnableMenuItemSetsGrayedAndDisabled)
{
    // One call in a chain: previous must equal the state of the step before it, so the order of
    // the table matters. The first step relies on a freshly appended item being enabled.
    struct Step {
        UINT flags;
        BOOL previous;
        UINT state;
    };
    const Step steps[] = {
        {MF_GRAYED, MF_ENABLED, MF_GRAYED},
        {MF_DISABLED, MF_GRAYED, MF_DISABLED},
        {MF_GRAYED | MF_DISABLED, MF_DISABLED, MF_GRAYED | MF_DISABLED},
        {MF_ENABLED, MF_GRAYED | MF_DISABLED, MF_ENABLED},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.flags);
        EXPECT_EQ(EnableMenuItem(bar_, kSave, MF_BYCOMMAND | s.flags), s.previous);
        EXPECT_EQ(GetMenuState(bar_, kSave, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), s.state);
    }
    // A missing item answers -1, because 0 already means that the item was enabled before.
    EXPECT_EQ(EnableMenuItem(bar_, 4242, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(GetMenuState(bar_, 4242, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(UserMenus, InsertModifyDeleteAndRemove)
{
    // The new item goes in front of the one found, and into the menu that holds it. "Close"
    // therefore lands in file_ between "Open" and "Save", although the bar was passed.
    ASSERT_TRUE(InsertMenuW(bar_, kSave, MF_BYCOMMAND | MF_STRING, 150, u"Close"));
    EXPECT_EQ(GetMenuItemID(file_, 1), 150u);
    EXPECT_EQ(GetMenuItemID(file_, 2), kSave);
    ASSERT_TRUE(InsertMenuW(file_, 0, MF_BYPOSITION | MF_STRING, 90, u"New"));
    EXPECT_EQ(GetMenuItemID(file_, 0), 90u);
    // Position -1 appends at the end.
    ASSERT_TRUE(InsertMenuW(file_, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 199, u"Exit"));
    EXPECT_EQ(GetMenuItemID(file_, GetMenuItemCount(file_) - 1), 199u);
    EXPECT_FALSE(InsertMenuW(bar_, 4242, MF_BYCOMMAND | MF_STRING, 1, u"x"));

    // The change replaces the id as well as the text and state, so 110 is found afterwards and
    // kOpen no longer is.
    ASSERT_TRUE(ModifyMenuA(bar_, kOpen, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 110, "Open\xE9"));
    WCHAR text[16] = {};
    GetMenuStringW(bar_, 110, text, 16, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"Open\u00E9");
    EXPECT_EQ(GetMenuState(bar_, 110, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(bar_, kOpen, MF_BYCOMMAND), static_cast<UINT>(-1));

    ASSERT_TRUE(RemoveMenu(bar_, 1, MF_BYPOSITION));  // Help: kept alive
    EXPECT_TRUE(IsMenu(help_));
    EXPECT_EQ(GetMenuItemCount(bar_), 1);
    // Once removed from the bar this menu is out of reach of TearDown, so it is destroyed here.
    DestroyMenu(help_);
    // The File menu now holds New, Open, Close, Save, the separator, Recent and Exit. That is
    // seven items, so fileCount - 2 is index 5, the Recent submenu.
    const int fileCount = GetMenuItemCount(file_);
    ASSERT_TRUE(DeleteMenu(file_, static_cast<UINT>(fileCount - 2), MF_BYPOSITION));  // Recent: destroyed
    EXPECT_FALSE(IsMenu(recent_));
    EXPECT_EQ(GetMenuItemCount(file_), fileCount - 1);
    EXPECT_TRUE(DeleteMenu(bar_, kSave, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(bar_, kSave, MF_BYCOMMAND));
}

TEST_F(UserMenus, MenuItemInfoInsertsAndReads)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA;
    info.wID = 400;
    info.fState = MFS_CHECKED | MFS_DEFAULT;
    info.dwItemData = 0xABCDEF;
    std::u16string label = u"Preferences\u2026";
    info.dwTypeData = label.data();
    ASSERT_TRUE(InsertMenuItemW(help_, 0, TRUE, &info));

    MENUITEMINFOW read{};
    read.cbSize = sizeof(read);
    read.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA;
    // No text buffer is set yet, so for the string the call fills in just the length: eleven
    // letters and the ellipsis make 12.
    ASSERT_TRUE(GetMenuItemInfoW(bar_, 400, FALSE, &read));  // length first
    EXPECT_EQ(read.cch, 12u);
    EXPECT_EQ(read.wID, 400u);
    EXPECT_EQ(read.fState, static_cast<UINT>(MFS_CHECKED | MFS_DEFAULT));
    EXPECT_EQ(read.dwItemData, 0xABCDEFu);
    WCHAR buffer[32] = {};
    read.dwTypeData = buffer;
    // The field is both input and output. The first call left the text length 12 in it, which has
    // no room for the terminator, so it must be set to the buffer's size again.
    read.cch = 32;
    ASSERT_TRUE(GetMenuItemInfoW(help_, 0, TRUE, &read));
    EXPECT_EQ(std::u16string(buffer), label);

    MENUITEMINFOA change{};
    change.cbSize = sizeof(change);
    // Only the state is named, so the empty id, text and data of this structure are not applied to
    // the item.
    change.fMask = MIIM_STATE;
    change.fState = MFS_GRAYED;
    ASSERT_TRUE(SetMenuItemInfoA(bar_, 400, FALSE, &change));
    EXPECT_EQ(GetMenuState(bar_, 400, MF_BYCOMMAND) & MFS_GRAYED, static_cast<UINT>(MFS_GRAYED));

    info.cbSize = 3;  // a wrong size is refused
    EXPECT_FALSE(InsertMenuItemW(help_, 0, TRUE, &info));
    EXPECT_FALSE(GetMenuItemInfoW(help_, 0, TRUE, nullptr));
}

TEST_F(UserMenus, RadioItemsCheckOneOfARange)
{
    // The range is given by command, so it is looked up inside the submenu that holds it.
    ASSERT_TRUE(CheckMenuRadioItem(bar_, kRecent1, kRecent2, kRecent2, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(recent_, 1, MF_BYPOSITION) & (MF_CHECKED | MFT_RADIOCHECK),
              static_cast<UINT>(MF_CHECKED | MFT_RADIOCHECK));
    // Now by position within recent_: checking the first item must take the check off the second,
    // set just before.
    ASSERT_TRUE(CheckMenuRadioItem(recent_, 0, 1, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuState(recent_, 0, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(recent_, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
}

TEST_F(UserMenus, BadHandlesAnswerErrorsNotCrashes)
{
    HMENU gone = CreatePopupMenu();
    DestroyMenu(gone);
    HWND window = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The kinds of wrong handle: null, one already destroyed, a made-up value, a live window's
    // handle and all bits set. The window's handle shows that the two kinds of object are told
    // apart.
    const HMENU bad[] = {nullptr, gone, reinterpret_cast<HMENU>(0x4ABCDEF0), reinterpret_cast<HMENU>(window),
                         reinterpret_cast<HMENU>(-1)};
    for (HMENU m : bad) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(m));
        EXPECT_FALSE(IsMenu(m));
        EXPECT_EQ(GetMenuItemCount(m), -1);
        EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), static_cast<UINT>(-1));
        EXPECT_EQ(CheckMenuItem(m, 1, MF_CHECKED), static_cast<DWORD>(-1));
        EXPECT_EQ(EnableMenuItem(m, 1, MF_GRAYED), -1);
        EXPECT_EQ(GetMenuItemID(m, 0), static_cast<UINT>(-1));
        EXPECT_EQ(GetSubMenu(m, 0), nullptr);
        EXPECT_FALSE(AppendMenuW(m, MF_STRING, 1, u"x"));
        EXPECT_FALSE(DeleteMenu(m, 0, MF_BYPOSITION));
        EXPECT_FALSE(DestroyMenu(m));
        EXPECT_EQ(GetMenuStringW(m, 0, nullptr, 0, MF_BYPOSITION), 0);
    }
    // A dead submenu is refused when it is attached, so the bar does not come to hold a stale
    // handle.
    EXPECT_FALSE(AppendMenuW(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(gone), u"x"));
    DestroyWindow(window);
}

TEST_F(UserMenus, WindowMenusBelongToTheirWindow)
{
    HWND frame = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 1, 1, frame, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetMenu(frame), nullptr);
    ASSERT_TRUE(SetMenu(frame, bar_));
    EXPECT_EQ(GetMenu(frame), bar_);
    EXPECT_TRUE(DrawMenuBar(frame));
    // A child window has no menu bar; the place for its menu handle holds its control id instead.
    EXPECT_FALSE(SetMenu(child, bar_));
    // The refused handle must not replace the bar set before, which the destruction below relies
    // on.
    EXPECT_FALSE(SetMenu(frame, reinterpret_cast<HMENU>(0x4ABCDEF0)));
    DestroyWindow(frame);  // takes its menu along
    EXPECT_FALSE(IsMenu(bar_));
    EXPECT_FALSE(IsMenu(file_));
    EXPECT_FALSE(IsMenu(recent_));
}

}  // namespace

}  // namespace user_menus_test
