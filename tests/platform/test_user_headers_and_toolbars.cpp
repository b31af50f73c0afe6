// Header controls keep their columns' titles and widths in order; toolbars
// keep their buttons and separators, enable buttons by command id and hold
// their image list.
#include <gtest/gtest.h>

#include <string>

#include "win32/commctrl.h"
#include "win32/windows.h"

namespace user_headers_and_toolbars_test {

// Each test creates a hidden popup control, drives it purely with SendMessageA and reads the state
// back through the control's own query messages. The header test inserts columns out of order and
// checks where they end up, how a short text buffer cuts the title and how bad requests are
// answered. The toolbar test announces the button structure's size, adds buttons, then addresses
// them by position to read them and by command id to enable them. The image list stays the test's
// to destroy.
TEST(UserHeader, ColumnsKeepTheirTitlesAndWidthsInOrder)
{
    HWND header = CreateWindowExA(0, WC_HEADERA, "", WS_POPUP, 0, 0, 300, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(header, nullptr);
    auto insert = [header](int at, const char* title, int width) {
        // The item's text pointer is not const, so the title goes into a writable string that
        // lives until the send returns.
        std::string copy = title;
        HDITEMA column{};
        column.mask = HDI_TEXT | HDI_WIDTH;
        column.pszText = copy.data();
        column.cxy = width;
        return SendMessageA(header, HDM_INSERTITEMA, WPARAM(at), LPARAM(&column));
    };
    EXPECT_EQ(insert(0, "Name", 215), 0);
    EXPECT_EQ(insert(5, "Filter", 1000), 1) << "past the end: appended";
    // Inserting at 1 pushes "Filter" from 1 to 2, which gives the order expected below.
    EXPECT_EQ(insert(1, "Actions", 100), 1);
    ASSERT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
    const struct {
        const char* title;
        int width;
    } expected[] = {{"Name", 215}, {"Actions", 100}, {"Filter", 1000}};
    for (int i = 0; i < 3; ++i) {
        // Four bytes hold three characters and the terminator, so "Filter" reads back as "Fil".
        char text[4] = "";
        HDITEMA column{};
        column.mask = HDI_TEXT | HDI_WIDTH;
        column.pszText = text;
        column.cchTextMax = int(sizeof text);
        EXPECT_TRUE(SendMessageA(header, HDM_GETITEMA, WPARAM(i), LPARAM(&column)));
        EXPECT_EQ(std::string(text), std::string(expected[i].title).substr(0, 3)) << "cut to the buffer";
        EXPECT_EQ(column.cxy, expected[i].width);
    }
    HDITEMA none{};
    none.mask = HDI_WIDTH;
    // Three columns take the indexes 0 to 2, so 3 is the first that must be refused.
    EXPECT_FALSE(SendMessageA(header, HDM_GETITEMA, 3, LPARAM(&none)));
    EXPECT_EQ(SendMessageA(header, HDM_INSERTITEMA, 0, 0), -1);
    DestroyWindow(header);
}

TEST(UserToolbar, ButtonsAreKeptInOrderAndEnabledByCommand)
{
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_POPUP | TBSTYLE_FLAT, 0, 0, 300, 40, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The separator takes a position of its own, so command 41 sits at index 2 and the count is 3.
    const TBBUTTON buttons[] = {{0, 40, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
                                {16, 0, 0, TBSTYLE_SEP, 0, 0},
                                {1, 41, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0}};
    EXPECT_TRUE(SendMessageA(bar, TB_ADDBUTTONSA, 3, LPARAM(buttons)));
    ASSERT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 3);
    TBBUTTON read{};
    EXPECT_TRUE(SendMessageA(bar, TB_GETBUTTON, 2, LPARAM(&read)));
    EXPECT_EQ(read.idCommand, 41);
    EXPECT_EQ(read.iBitmap, 1);
    EXPECT_FALSE(SendMessageA(bar, TB_GETBUTTON, 3, LPARAM(&read)));

    EXPECT_TRUE(SendMessageA(bar, TB_ENABLEBUTTON, 41, FALSE));
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONENABLED, 41, 0));
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONENABLED, 40, 0));
    EXPECT_FALSE(SendMessageA(bar, TB_ENABLEBUTTON, 0, TRUE)) << "a separator is no button";
    EXPECT_FALSE(SendMessageA(bar, TB_ENABLEBUTTON, 99, TRUE));

    HIMAGELIST images = ImageList_Create(32, 32, ILC_COLOR32, 0, 2);
    // The answer is the list held before, which is none on a new toolbar.
    EXPECT_EQ(SendMessageA(bar, TB_SETIMAGELIST, 0, LPARAM(images)), 0);
    EXPECT_EQ(HIMAGELIST(SendMessageA(bar, TB_GETIMAGELIST, 0, 0)), images);
    // The list is detached before it is destroyed, so the toolbar does not hold a dead handle when
    // it is destroyed itself.
    SendMessageA(bar, TB_SETIMAGELIST, 0, 0);
    ImageList_Destroy(images);
    DestroyWindow(bar);
}

}  // namespace user_headers_and_toolbars_test
