#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stv/ui/sc_menu.h"

namespace sc_menu_test {

UINT ItemType(HMENU menu, int index)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(menu, UINT(index), TRUE, &info);
    return info.fType;
}

std::vector<int> BreakPositions(HMENU menu)
{
    std::vector<int> breaks;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (ItemType(menu, i) & MFT_MENUBREAK)
            breaks.push_back(i);
    return breaks;
}

TEST(SCMenuColumns, AFourColumnAutomaticMenuBreaksIntoColumnsFromTheSeventeenthItem)
{
    SCMenu menu(false, 4, true);
    ASSERT_TRUE(menu.CreatePopup());
    for (UINT id = 1; id <= 16; ++id)
        menu.AppendItem(id, ("Item " + std::to_string(id)).c_str());
    EXPECT_TRUE(BreakPositions(menu.GetHandle()).empty());
    menu.AppendItem(17, "Item 17");
    EXPECT_EQ(BreakPositions(menu.GetHandle()), (std::vector<int>{0, 5, 10, 15}));
    EXPECT_EQ(std::string(menu.GetItemTextAt(17).GetText()), "Item 17");

    SCMenu single;
    ASSERT_TRUE(single.CreatePopup());
    for (UINT id = 1; id <= 30; ++id)
        single.AppendItem(id, "x");
    EXPECT_TRUE(BreakPositions(single.GetHandle()).empty());
}

TEST(SCMenuItems, TextsAreAddressedByIdOrOneBasedPositionAndKeepTheirIds)
{
    SCMenu menu;
    ASSERT_TRUE(menu.CreatePopup());
    menu.AppendItem(40, "First");
    menu.AppendItemW(41, icu::UnicodeString(u"Zw\u00F6lf"));
    menu.AppendSeparator();
    EXPECT_EQ(menu.GetItemCount(), 3);
    EXPECT_EQ(std::string(menu.GetItemTextAt(1).GetText()), "First");
    menu.ModifyItemTextAt(1, Tutorix::CharString("Renamed"));
    EXPECT_EQ(GetMenuItemID(menu.GetHandle(), 0), 40u);
    EXPECT_EQ(std::string(menu.GetItemText(40).GetText()), "Renamed");
    menu.CheckItem(41, true);
    EXPECT_TRUE(GetMenuState(menu.GetHandle(), 41, MF_BYCOMMAND) & MF_CHECKED);
}

TEST(SCMenuItems, CheckItemAndParentsMarksThePathTwoPopupsDeepAndUnmarksIt)
{
    SCMenu root;
    ASSERT_TRUE(root.CreatePopup());
    SCMenu outer;
    ASSERT_TRUE(outer.CreatePopup());
    SCMenu inner;
    ASSERT_TRUE(inner.CreatePopup());
    inner.AppendItem(7, "Deep");
    inner.AppendItem(8, "Other");
    outer.AppendItem(5, "Beside");
    outer.AppendPopup(inner.GetHandle(), "Inner");
    inner.ReleaseOwnership();
    root.AppendItem(1, "Top");
    root.AppendPopup(outer.GetHandle(), "Outer");
    outer.ReleaseOwnership();
    HMENU rootMenu = root.GetHandle();
    HMENU outerMenu = GetSubMenu(rootMenu, 1);
    HMENU innerMenu = GetSubMenu(outerMenu, 1);
    auto checked = [](HMENU menu, int index) {
        return (GetMenuState(menu, UINT(index), MF_BYPOSITION) & MF_CHECKED) != 0;
    };
    root.CheckItemAndParents(7, true);
    EXPECT_TRUE(checked(innerMenu, 0));
    EXPECT_TRUE(checked(outerMenu, 1));
    EXPECT_TRUE(checked(rootMenu, 1));
    EXPECT_FALSE(checked(rootMenu, 0));
    EXPECT_FALSE(checked(outerMenu, 0));
    EXPECT_FALSE(checked(innerMenu, 1));
    root.CheckItemAndParents(7, false);
    EXPECT_FALSE(checked(innerMenu, 0));
    EXPECT_FALSE(checked(outerMenu, 1));
    EXPECT_FALSE(checked(rootMenu, 1));
}

TEST(SCMenuItems, AReleasedMenuOutlivesItsObjectAndAWrapperNeverDestroysIt)
{
    HMENU kept = nullptr;
    {
        SCMenu menu;
        ASSERT_TRUE(menu.CreatePopup());
        kept = menu.GetHandle();
        menu.ReleaseOwnership();
    }
    EXPECT_TRUE(IsMenu(kept));
    { SCMenu wrapper(kept); }
    EXPECT_TRUE(IsMenu(kept));
    DestroyMenu(kept);
    {
        SCMenu owned;
        ASSERT_TRUE(owned.CreatePopup());
        kept = owned.GetHandle();
    }
    EXPECT_FALSE(IsMenu(kept));
}

TEST(SCMenuData, ItemsAndTheMenuItselfCarryDataBlocks)
{
    SCMenu menu;
    ASSERT_TRUE(menu.CreatePopup());
    menu.AppendItem(30, "a");
    menu.AppendItem(31, "b");
    const char patch[] = "patch 12";
    StoreMenuItemData(menu.GetHandle(), 31, false, 2, int32_t(sizeof patch), patch);
    const uint32_t whole = 0xCAFE;
    StoreMenuItemData(menu.GetHandle(), 0, true, 1, int32_t(sizeof whole), &whole);
    EXPECT_NE(GetMenuDataWord(menu.GetHandle()), 0u);

    char buffer[32] = {};
    int32_t copied = -1;
    LoadMenuItemData(menu.GetHandle(), 2, true, int32_t(sizeof buffer), &copied, buffer);
    EXPECT_EQ(copied, int32_t(sizeof patch));
    EXPECT_STREQ(buffer, patch);
    LoadMenuItemData(menu.GetHandle(), 31, false, 4, &copied, buffer);
    EXPECT_EQ(copied, 4);
    uint32_t read = 0;
    LoadMenuItemData(menu.GetHandle(), 0, true, int32_t(sizeof read), &copied, &read);
    EXPECT_EQ(read, whole);
    std::memset(buffer, 0x55, sizeof buffer);
    LoadMenuItemData(menu.GetHandle(), 30, false, int32_t(sizeof buffer), &copied, buffer);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[31], 0);
}

}  // namespace sc_menu_test
