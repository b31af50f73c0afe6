// The predefined controls: buttons (push, check, three-state, radio groups),
// edit controls (typing, selection, limits, styles) and statics, with the
// notifications they send their parent.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace user_controls_test {

namespace {

// One WM_COMMAND taken apart: the low word of wParam is the control id, the high word the
// notification code, and lParam the handle of the sending control.
struct Notice {
    WORD id;
    WORD code;
    HWND from;
};

// ParentProc is a plain callback with no way to reach the fixture, so the record is shared here.
// SetUp empties it before each test, and a test clears it again when it wants to count from a
// later point.
std::vector<Notice> g_notices;

// Notes the command first and then passes every message on, so default handling still takes place.
// The tests read the list straight after a SendMessageW without running a message loop, so they
// also rely on notifications being sent and not posted.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_notices.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    return DefWindowProcW(window, message, wParam, lParam);
}

class UserControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_notices.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"UserControlParent";
        // Registration answers 0 when the class name is already taken, so each test depends on the
        // previous TearDown having unregistered it.
        ASSERT_NE(RegisterClassW(&wc), 0);
        parent_ = CreateWindowExW(0, u"UserControlParent", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }

    void TearDown() override
    {
        // The window has to go before its class, because a class that still has windows cannot be
        // unregistered. Destroying the parent also destroys the children that Make created, so the
        // tests never destroy them themselves.
        DestroyWindow(parent_);
        UnregisterClassW(u"UserControlParent", nullptr);
    }

    // Creates a visible child of parent_. For a child window the menu argument carries the control
    // id, and the id is widened to pointer size before it is cast to a handle.
    HWND Make(const char16_t* cls, DWORD style, int id, const char16_t* text = u"")
    {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20, parent_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    // Gives the codes one control sent, in the order they arrived. Ids are stored as WORD, so an
    // id outside 0 to 65535 would never match.
    std::vector<WORD> Codes(int id) const
    {
        std::vector<WORD> codes;
        for (const Notice& n : g_notices)
            if (n.id == id)
                codes.push_back(n.code);
        return codes;
    }

    HWND parent_ = nullptr;
};

TEST_F(UserControls, ClicksToggleAutoButtonsAndNotifyTheParent)
{
    struct Case {
        DWORD style;
        std::vector<LRESULT> checks;  // after each of three clicks
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, {0, 0, 0}},
        {BS_CHECKBOX, {0, 0, 0}},  // not automatic: the owner decides
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
    };
    // Raised before each use, so the buttons get ids 11 to 14. Buttons from earlier rounds stay
    // alive until TearDown, and separate ids keep their notices apart.
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Without this, front() below would still be the first round's notice and name the wrong
        // button.
        g_notices.clear();
        HWND button = Make(u"BUTTON", c.style, ++id);
        for (LRESULT expected : c.checks) {
            // A BS_AUTO3STATE button steps from unchecked to checked, then to indeterminate, and
            // the third click brings it back to unchecked.
            SendMessageW(button, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), expected);
        }
        // Each click notifies once whether or not it changes a check, so the push button and the
        // plain check box report three clicks as well.
        EXPECT_EQ(Codes(id), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
        EXPECT_EQ(g_notices.front().from, button);
        // A click also moves the keyboard focus to the button.
        EXPECT_EQ(GetFocus(), button);
    }
}

TEST_F(UserControls, DisabledButtonsIgnoreClicks)
{
    HWND button = Make(u"BUTTON", BS_AUTOCHECKBOX | WS_DISABLED, 20);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(UserControls, SetCheckKeepsToTheButtonsStates)
{
    HWND two = Make(u"BUTTON", BS_CHECKBOX, 30);
    HWND three = Make(u"BUTTON", BS_3STATE, 31);
    HWND push = Make(u"BUTTON", BS_PUSHBUTTON, 32);
    // A two-state box has no indeterminate state, so the request is stored as plain checked. The
    // three-state button below keeps the same value as it is.
    SendMessageW(two, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageW(two, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageW(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    // A push button has no check mark, so the request is dropped. The pushed look set next is a
    // separate state, and it is masked out of BM_GETSTATE because that answer also carries check
    // and focus bits.
    SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(push, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    EXPECT_TRUE(g_notices.empty());  // setting a state is not a click
}

TEST_F(UserControls, AutoRadioButtonsKeepOneCheckedPerGroup)
{
    // WS_GROUP opens a group that lasts until the next control with that style, in creation order.
    // So a, b and c form one group, and the last button starts another.
    HWND a = Make(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 41);
    HWND b = Make(u"BUTTON", BS_AUTORADIOBUTTON, 42);
    HWND c = Make(u"BUTTON", BS_AUTORADIOBUTTON, 43);
    HWND other = Make(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 44);
    // Clicked first on purpose: if a later click in the first group cleared buttons beyond its own
    // group, this check would be lost and the last expectation would fail.
    SendMessageW(other, BM_CLICK, 0, 0);
    SendMessageW(a, BM_CLICK, 0, 0);
    // Clicking c has to clear a, which the previous click had checked.
    SendMessageW(c, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The checked radio button is where Tab enters the group.
    EXPECT_EQ(GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP, WS_TABSTOP);
    // The tab stop moves along with the check, so a, which was checked earlier, must have lost it.
    EXPECT_EQ(GetWindowLongW(a, GWL_STYLE) & WS_TABSTOP, 0);

    // Works on the id range 41 to 43 and checks 42. Button 44 lies outside the range and keeps its
    // check.
    ASSERT_TRUE(CheckRadioButton(parent_, 41, 43, 42));
    EXPECT_EQ(IsDlgButtonChecked(parent_, 41), 0u);
    EXPECT_EQ(IsDlgButtonChecked(parent_, 42), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(parent_, 43), 0u);
    EXPECT_EQ(IsDlgButtonChecked(parent_, 44), static_cast<UINT>(BST_CHECKED));
    // No control has an id from 90 to 95, so there is nothing to check and the call fails.
    EXPECT_FALSE(CheckRadioButton(parent_, 90, 95, 91));
    EXPECT_EQ(GetNextDlgGroupItem(parent_, b, FALSE), c);
    EXPECT_EQ(GetNextDlgGroupItem(parent_, c, FALSE), a);  // wraps inside the group
    // TRUE asks for the previous item, and going back from the first button wraps to the last one
    // in the group.
    EXPECT_EQ(GetNextDlgGroupItem(parent_, a, TRUE), c);
}

TEST_F(UserControls, EditTypingReplacesTheSelectionAndNotifies)
{
    HWND edit = Make(u"EDIT", ES_AUTOHSCROLL, 50);
    // Text set by the program sends the same two notices as typing, but it does not mark the
    // content as modified.
    SetWindowTextW(edit, u"abc");
    EXPECT_EQ(Codes(50), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    g_notices.clear();

    SendMessageW(edit, EM_SETSEL, 3, 3);
    // A range loop over a string literal also visits its closing NUL, which the test inside skips.
    for (WCHAR c : u"de")
        if (c)
            SendMessageW(edit, WM_CHAR, c, 0);
    // The text is "abcde" here. X replaces the selected a to give "Xbcde", and the first backspace
    // removes X, leaving "bcde" with the caret at 0. The second backspace finds nothing to delete
    // and must send no notice, or the count below would be ten.
    SendMessageW(edit, EM_SETSEL, 0, 1);
    SendMessageW(edit, WM_CHAR, u'X', 0);
    SendMessageW(edit, WM_CHAR, u'\b', 0);
    SendMessageW(edit, WM_CHAR, u'\b', 0);  // nothing before the caret
    WCHAR text[16] = {};
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(std::u16string(text), u"bcde");
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(Codes(50).size(), 8u);  // EN_UPDATE + EN_CHANGE for each of four edits

    // Positions 1 to 3 of "bcde" cover "cd". The end position is the one after the last selected
    // character.
    SendMessageW(edit, EM_SETSEL, 1, 3);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
    // The text goes in through the A entry point as the single byte E9 and must be converted to
    // one wide character. It replaces "cd", so "bcde" becomes three characters long.
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\xE9"));
    GetWindowTextW(edit, text, 16);
    EXPECT_EQ(std::u16string(text), u"b\u00E9e");
    // An end of -1 selects to the end of the text. With null pointers EM_GETSEL still answers in
    // its result, with the start in the low word and the end in the high word, here 0 and 3.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 3));
    // With a selection present, Delete removes all of it and not just one character.
    SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(GetWindowTextLengthW(edit), 0);
}

TEST_F(UserControls, EditStylesAndLimitFilterInput)
{
    // A style, the characters typed one by one, and the text the control should hold afterwards.
    struct Case {
        DWORD style;
        const char16_t* typed;
        const char16_t* expected;
    };
    const Case cases[] = {
        {ES_NUMBER, u"1a2-3", u"123"},
        {ES_UPPERCASE, u"ab\u00E9", u"AB\u00C9"},
        {ES_LOWERCASE, u"AB\u00C9", u"ab\u00E9"},
        {ES_READONLY, u"abc", u""},
        {0, u"a\rb", u"ab"},  // Return does not go into a single-line edit
        {ES_MULTILINE, u"a\rb", u"a\r\nb"},
    };
    // The rows use ids 61 to 66, which stay clear of id 70 used for the limit check below.
    int id = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND edit = Make(u"EDIT", c.style, ++id);
        // Typing is simulated with WM_CHAR because these styles are checked here as filters on
        // typed characters.
        for (const char16_t* p = c.typed; *p; ++p)
            SendMessageW(edit, WM_CHAR, *p, 0);
        WCHAR text[16] = {};
        GetWindowTextW(edit, text, 16);
        EXPECT_EQ(std::u16string(text), c.expected);
    }

    HWND limited = Make(u"EDIT", 0, 70);
    // With room for three characters, "abc" goes in and the d is refused. The refusal is reported
    // as EN_MAXTEXT, so that must be the last code received.
    SendMessageW(limited, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageW(limited, EM_GETLIMITTEXT, 0, 0), 3);
    for (const char16_t* p = u"abcd"; *p; ++p)
        SendMessageW(limited, WM_CHAR, *p, 0);
    EXPECT_EQ(GetWindowTextLengthW(limited), 3);
    EXPECT_EQ(Codes(70).back(), static_cast<WORD>(EN_MAXTEXT));
    // The change has to show in the window style itself, where other code can read it.
    SendMessageW(limited, EM_SETREADONLY, TRUE, 0);
    EXPECT_EQ(GetWindowLongW(limited, GWL_STYLE) & ES_READONLY, ES_READONLY);
}

TEST_F(UserControls, ControlsKeepFontsAndImages)
{
    HWND label = Make(u"STATIC", SS_LEFT, 80, u"Label");
    // An invented handle is enough, because the test only checks that the control hands back the
    // value it was given.
    const auto font = reinterpret_cast<HFONT>(0x1234);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageW(label, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    // Setting an image answers the one it replaces: 0 at first, then 0x55 once 0x66 takes its
    // place.
    EXPECT_EQ(SendMessageW(label, STM_SETIMAGE, 0, 0x55), 0);
    EXPECT_EQ(SendMessageW(label, STM_SETIMAGE, 0, 0x66), 0x55);
    EXPECT_EQ(SendMessageW(label, STM_GETIMAGE, 0, 0), 0x66);
    EXPECT_EQ(SendMessageW(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(UserControls, AnsiFaceOfABuiltInProcedureConvertsText)
{
    HWND button = Make(u"BUTTON", BS_PUSHBUTTON, 90);
    // One procedure is seen through two values. The W getter gives the form that takes wide text
    // and the A getter the form that takes narrow text, so the two must differ for the caller's
    // text to be read correctly.
    const auto wide = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_WNDPROC));
    const auto ansi = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(button, GWLP_WNDPROC));
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(ansi, nullptr);
    EXPECT_NE(wide, ansi);
    // The value from the A getter is called through CallWindowProcA, so the byte E9 is taken as
    // narrow text and stored as the wide character U+00E9.
    CallWindowProcA(ansi, button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\xE9"));
    WCHAR text[4] = {};
    GetWindowTextW(button, text, 4);
    EXPECT_EQ(std::u16string(text), u"\u00E9");
    // Putting the A face back restores the procedure itself.
    SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ansi));
    // If the A value were stored as a new procedure instead of being traced back, this getter
    // would no longer answer the original one.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_WNDPROC)), wide);
}

}  // namespace

}  // namespace user_controls_test
