// The tab control's item rectangles: one row from the client's top left,
// each tab as wide as its text plus padding.
#include <gtest/gtest.h>

#include "win32/commctrl.h"
#include "win32/windows.h"

namespace user_tab_item_rects_test {

// A tab is two paddings plus one character width per letter, and starts where the one before it
// ends. With 4, 1 and 0 letters the right edges are 2 paddings + 4 characters, 4 + 5 and 6 + 5, so
// the empty text still gets a tab of bare padding.
TEST(UserTabItemRects, TabsStandInOneRowAsWideAsTheirTexts)
{
    HWND tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_POPUP, 0, 0, 300, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(tabs, nullptr);
    const char* texts[] = {"Page", "A", ""};
    for (int i = 0; i < 3; ++i) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(texts[i]);
        SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(i), LPARAM(&tab));
    }
    struct Case {
        int index;
        RECT expected;
    } cases[] = {
        {0, {0, 0, 2 * STV_TAB_PADDING + 4 * STV_TAB_CHAR_WIDTH, STV_TAB_HEIGHT}},
        {1,
         {2 * STV_TAB_PADDING + 4 * STV_TAB_CHAR_WIDTH, 0, 4 * STV_TAB_PADDING + 5 * STV_TAB_CHAR_WIDTH,
          STV_TAB_HEIGHT}},
        {2,
         {4 * STV_TAB_PADDING + 5 * STV_TAB_CHAR_WIDTH, 0, 6 * STV_TAB_PADDING + 5 * STV_TAB_CHAR_WIDTH,
          STV_TAB_HEIGHT}},
    };
    for (const Case& c : cases) {
        // Starting from -1 makes a field that was not written fail its comparison, even where 0 is
        // expected.
        RECT rect{-1, -1, -1, -1};
        EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(c.index), LPARAM(&rect))) << c.index;
        EXPECT_EQ(rect.left, c.expected.left) << c.index;
        EXPECT_EQ(rect.top, c.expected.top) << c.index;
        EXPECT_EQ(rect.right, c.expected.right) << c.index;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.index;
    }
    RECT untouched{5, 5, 5, 5};
    // Three tabs have the indices 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMRECT, 3, LPARAM(&untouched))) << "no fourth tab";
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(-1), LPARAM(&untouched)));
    EXPECT_EQ(untouched.left, 5);
    // Tab 0 exists, so the refusal here comes from the null rectangle alone.
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMRECT, 0, 0)) << "no rectangle to fill";
    DestroyWindow(tabs);
}

}  // namespace user_tab_item_rects_test
