// The list box and the tab control of the platform layer: items with texts
// and data in both text forms, silent program selections, and the user's keys
// and clicks notifying the parent.
#include "win32/commctrl.h"
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace user_listbox_and_tabs_test {

// A parent window owns one list box and one tab control, and its procedure logs the notifications
// they send into a global vector. The tests send control messages to the children, read the state
// back the same way and compare the log: a selection made by message must leave it empty, while
// simulated keys and clicks must add to it. The parent's answer to a pending tab change is a
// second global, which a test sets before it sends the key. Both globals outlive a test, so the
// fixture resets them before each one.
std::vector<std::pair<UINT, UINT>> g_listTabEvents;  // (message, code)
// Returned for TCN_SELCHANGING: zero lets the tab change go on, nonzero keeps the current tab.
LRESULT g_tabChangingAnswer = 0;

// The two controls report differently: the list box puts its code in the high word of WM_COMMAND's
// wParam, the tab control in the NMHDR that lParam points to. Logging does not end the handling;
// apart from TCN_SELCHANGING, the default procedure still gives the answer.
LRESULT CALLBACK ListTabParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_listTabEvents.push_back({message, HIWORD(wParam)});
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        g_listTabEvents.push_back({message, header->code});
        if (header->code == TCN_SELCHANGING)
            return g_tabChangingAnswer;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class UserListBoxAndTabs : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_listTabEvents.clear();
        g_tabChangingAnswer = 0;
        WNDCLASSW wc{};
        wc.lpfnWndProc = ListTabParentProc;
        wc.lpszClassName = u"ListTabTestParent";
        // The class is not unregistered between tests, so in one process later calls find the name
        // taken. The result is therefore ignored, and the window creation below shows whether the
        // class is usable.
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, u"ListTabTestParent", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        // LBS_NOTIFY is what makes the list box report selection changes to its parent. For a
        // child window the menu argument carries the control's id, here 7, and 8 for the tabs.
        list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 100, 100, parent,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
        tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 40, parent,
                               reinterpret_cast<HMENU>(8), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(tabs, nullptr);
    }
    // Destroying the parent destroys its children too, so the list and the tabs need no call of
    // their own.
    void TearDown() override { DestroyWindow(parent); }

    // The send's result is not checked here, so callers verify the outcome by count, text and
    // value. The cast is needed because the same structure also serves for reading, where the text
    // pointer is written through.
    void InsertTab(int at, const char* text, LPARAM value)
    {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT | TCIF_PARAM;
        tab.pszText = const_cast<char*>(text);
        tab.lParam = value;
        SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(at), LPARAM(&tab));
    }
    // Fetches text and value in one request, with a local buffer that is copied into the returned
    // string. The check inside is not fatal: if the request fails, the caller still gets whatever
    // the buffer and the structure hold.
    std::string TabText(int index, LPARAM* value)
    {
        char text[64] = "";
        TCITEMA tab{};
        tab.mask = TCIF_TEXT | TCIF_PARAM;
        tab.pszText = text;
        tab.cchTextMax = int(sizeof text);
        EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEMA, WPARAM(index), LPARAM(&tab)));
        *value = tab.lParam;
        return text;
    }

    HWND parent = nullptr;
    HWND list = nullptr;
    HWND tabs = nullptr;
};

TEST_F(UserListBoxAndTabs, ListItemsKeepTextsAndDataAcrossBothTextForms)
{
    EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, LPARAM("Dynamics")), 0);
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, LPARAM(u"Tempo Marks")), 1);
    // Inserting at 0 shifts the others, so from here on "First" is 0, "Dynamics" 1 and "Tempo
    // Marks" 2.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 0, LPARAM("First")), 0);
    EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, 2, 25), TRUE);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 25);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    char text[32] = "";
    // The answer is the length without the terminator, 11 for "Tempo Marks", which was added in
    // the wide form and is read here in the narrow one.
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 2, LPARAM(text)), 11);
    EXPECT_STREQ(text, "Tempo Marks");
    WCHAR wide[32] = {};
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 1, LPARAM(wide)), 8);
    EXPECT_EQ(std::u16string(wide), u"Dynamics");
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 0, 0), 5);
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 9, LPARAM(text)), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 9, 0), LB_ERR);
}

TEST_F(UserListBoxAndTabs, ProgramSelectionsAreSilentAndTheUsersKeysNotify)
{
    for (const char* text : {"a", "b", "c"})
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 0, 0), 0);
    EXPECT_TRUE(g_listTabEvents.empty());
    // Down moves the selection from 1 to 2. The log was empty until now, so the one entry must
    // come from this key.
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    ASSERT_EQ(g_listTabEvents.size(), 1u);
    EXPECT_EQ(g_listTabEvents[0].second, UINT(LBN_SELCHANGE));
    SendMessageA(list, LB_SETSEL, FALSE, LPARAM(-1));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR) << "item -1 clears every selection";
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    // Removing "a" moves the selected "c" from index 2 to 1.
    SendMessageA(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(UserListBoxAndTabs, AClickSelectsTheRowUnderItAndNotifiesOnlyForANewSelection)
{
    for (const char* text : {"a", "b", "c"})
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text));
    // The click positions are built from the control's own row height, so they do not depend on
    // the font.
    const int row = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(row, 0);
    // The events column is a running total, as the log is not cleared between clicks. With a row
    // height of 16 the clicks fall at y 24, 17, 33 and 50, which are rows 1, 1, 2 and a row 3 that
    // does not exist; the last one must change nothing.
    const struct {
        int y;
        int selected;
        size_t events;
    } clicks[] = {
        {row + row / 2, 1, 1},   // the second row
        {row + 1, 1, 1},         // the same row again: nothing new
        {2 * row + 1, 2, 2},     // the third row
        {3 * row + 2, 2, 2},     // below the last row
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.y);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, c.y));
        SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(10, c.y));
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.selected);
        // Fatal on a mismatch, so that back() below is not called on an empty log.
        ASSERT_EQ(g_listTabEvents.size(), c.events);
        EXPECT_EQ(g_listTabEvents.back().second, UINT(LBN_SELCHANGE));
    }
    EXPECT_EQ(GetFocus(), list) << "the clicked list takes the focus";
}

TEST_F(UserListBoxAndTabs, ASortedListPlacesAddedStringsCaseBlindAndInsertsWhereAsked)
{
    HWND sorted = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_SORT, 0, 0, 100, 100, parent, HMENU(9),
                                  nullptr, nullptr);
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(SendMessageA(sorted, LB_ADDSTRING, 0, LPARAM("Voices")), 0);
    // "beams" goes before "Voices" only when case is ignored; by character code the capital V
    // would come first.
    EXPECT_EQ(SendMessageA(sorted, LB_ADDSTRING, 0, LPARAM("beams")), 0);
    EXPECT_EQ(SendMessageA(sorted, LB_ADDSTRING, 0, LPARAM("Clefs")), 1);
    EXPECT_EQ(SendMessageA(sorted, LB_ADDSTRING, 0, LPARAM("")), 0);
    EXPECT_EQ(SendMessageA(sorted, LB_ADDSTRING, 0, LPARAM("clefs")), 3) << "after the equal one";
    EXPECT_EQ(SendMessageA(sorted, LB_INSERTSTRING, 0, LPARAM("Zither")), 0) << "an insert goes where asked";
    char text[16] = "";
    // The order is now "Zither", "", "beams", "Clefs", "clefs", "Voices", so index 4 tells whether
    // the later of the two equal strings stayed behind the earlier one.
    SendMessageA(sorted, LB_GETTEXT, 4, LPARAM(text));
    EXPECT_STREQ(text, "clefs");
    DestroyWindow(sorted);
}

TEST_F(UserListBoxAndTabs, TabsKeepTextsValuesAndTheSelectedTab)
{
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
    InsertTab(0, "Text", 1);
    InsertTab(2, "Number", 3);  // past the end: appended
    InsertTab(1, "Music", 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab inserted is selected";
    LPARAM value = 0;
    EXPECT_EQ(TabText(1, &value), "Music");
    EXPECT_EQ(value, 2);
    EXPECT_EQ(TabText(2, &value), "Number");
    EXPECT_EQ(value, 3);
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 2, 0), 0) << "answers the previous tab";
    // A refused index leaves the selection alone, as the next line shows with 2.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 5, 0), -1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(g_listTabEvents.empty());
    // Only the text is named in the mask, so the zero lParam of this structure must not overwrite
    // the stored value.
    TCITEMA renamed{};
    renamed.mask = TCIF_TEXT;
    renamed.pszText = const_cast<char*>("Music 2 of 3");
    EXPECT_TRUE(SendMessageA(tabs, TCM_SETITEMA, 1, LPARAM(&renamed)));
    EXPECT_EQ(TabText(1, &value), "Music 2 of 3");
    EXPECT_EQ(value, 2) << "a text change keeps the tab's value";
    EXPECT_FALSE(SendMessageA(tabs, TCM_SETITEMA, 3, LPARAM(&renamed))) << "no such tab";
    EXPECT_FALSE(SendMessageA(tabs, TCM_SETITEMA, 0, 0));
    SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
}

TEST_F(UserListBoxAndTabs, TheUsersKeysAskBeforeChangingTheTab)
{
    InsertTab(0, "One", 0);
    InsertTab(1, "Two", 0);
    g_tabChangingAnswer = TRUE;
    SendMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0) << "the parent kept the tab";
    g_tabChangingAnswer = 0;
    SendMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
    // The refused key leaves one question in the log, and the accepted key leaves a question
    // followed by the change itself.
    const std::vector<std::pair<UINT, UINT>> expected = {
        {WM_NOTIFY, TCN_SELCHANGING}, {WM_NOTIFY, TCN_SELCHANGING}, {WM_NOTIFY, TCN_SELCHANGE}};
    EXPECT_EQ(g_listTabEvents, expected);
}

}  // namespace user_listbox_and_tabs_test
