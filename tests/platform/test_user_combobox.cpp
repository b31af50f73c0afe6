// The predefined combo box: its item list (add, insert, delete, sorted
// lists, searches, item data), the selection and the edit part, A and W
// callers, the error answers, the notifications a user's choice sends, and a
// combo box made by a dialog template.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace user_combobox_test {

namespace {

// One WM_COMMAND taken apart: the control's id from the low word of wParam, the notification code
// from the high word and the sending window from lParam.
struct Notice {
    WORD id;
    WORD code;
    HWND from;
};

// A global because the window procedure has no way to the fixture; SetUp empties it for each test.
std::vector<Notice> g_notices;
// Run for every WM_COMMAND the parent gets, after it is recorded.
std::function<void(WORD id, WORD code, HWND from)> g_onCommand;

// Records a notice before running the hook. The hook may send messages back to the combo box, and
// any notice they cause then stands after the one that led to it.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        g_notices.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        if (g_onCommand)
            g_onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr int kComboId = 40;
// One notch of the wheel, equal to WHEEL_DELTA. Negated it turns towards the user, which moves
// down the list.
constexpr WORD kWheelNotch = 120;

class UserComboBox : public ::testing::Test {
protected:
    // Registers the class anew for each test. Registering a name twice fails, so the first
    // assertion also catches a class that an earlier test left behind.
    void SetUp() override
    {
        g_notices.clear();
        g_onCommand = nullptr;
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"ComboTestParent";
        ASSERT_NE(RegisterClassW(&wc), 0);
        parent_ = CreateWindowExW(0, u"ComboTestParent", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(parent_, nullptr);
    }

    void TearDown() override
    {
        // Cleared before the window goes, since a hook may hold the handle of a combo box that is
        // destroyed along with its parent.
        g_onCommand = nullptr;
        DestroyWindow(parent_);
        // Comes after DestroyWindow because a class cannot be unregistered while a window of it
        // exists.
        UnregisterClassW(u"ComboTestParent", nullptr);
    }

    // For a child window the menu argument carries the control id, hence the casts. The window is
    // only 20 pixels high; tests that click on rows of the open list use MakeTall instead.
    HWND Make(DWORD style, int id = kComboId)
    {
        return CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 120, 20,
                               parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    // A list holding `texts` in that order.
    HWND MakeWith(DWORD style, const std::vector<std::u16string>& texts)
    {
        // With CBS_SORT in the style the combo box places the texts itself, so the order given is
        // then only the order of arrival.
        HWND combo = Make(style);
        for (const auto& text : texts)
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return combo;
    }

    // Reads the list back through messages alone, asking for each length first. The buffer has one
    // place more for the closing zero and is filled with '#', so that zero has to come from the
    // combo box.
    static std::vector<std::u16string> Items(HWND combo)
    {
        std::vector<std::u16string> items;
        const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
            std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, u'#');
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
            items.emplace_back(buffer.data());
        }
        return items;
    }

    // Holds at most 127 characters and the closing zero; longer texts would be cut off.
    static std::u16string WindowText(HWND window)
    {
        WCHAR buffer[128] = {};
        GetWindowTextW(window, buffer, 128);
        return buffer;
    }

    // Reduces the notices to their codes, in order of arrival, so that a test can compare the
    // whole sequence at once.
    static std::vector<WORD> Codes()
    {
        std::vector<WORD> codes;
        for (const Notice& n : g_notices)
            codes.push_back(n.code);
        return codes;
    }

    HWND parent_ = nullptr;
};

// Hides the cast of the text to LPARAM. A null text goes through as 0, which the tests use to
// check that it is refused.
LRESULT SendText(HWND combo, UINT message, WPARAM wParam, const char16_t* text)
{
    return SendMessageW(combo, message, wParam, reinterpret_cast<LPARAM>(text));
}

// ---- The item list ------------------------------------------------------

TEST_F(UserComboBox, AddInsertAndDeleteAnswerTheIndexOrCountAndRejectBadIndices)
{
    // One message, the answer it should give and the whole list afterwards, so that a refused step
    // also proves that it changed nothing.
    struct Step {
        UINT message;
        WPARAM index;
        const char16_t* text;
        LRESULT answer;
        std::vector<std::u16string> after;
    };
    // The same value means two things: CB_INSERTSTRING takes it as "append", while CB_DELETESTRING
    // takes it as a bad index.
    const WPARAM kEnd = static_cast<WPARAM>(-1);
    // Each step works on the list the one before it left. Adding and inserting answer the new
    // item's index, deleting answers how many remain: six items less one give 5. Inserting at the
    // count itself appends (5 with five items), but 7 with six items is refused, and so is
    // deleting item 4 of four.
    const Step steps[] = {
        {CB_ADDSTRING, 0, u"beta", 0, {u"beta"}},
        {CB_ADDSTRING, 0, u"delta", 1, {u"beta", u"delta"}},
        {CB_INSERTSTRING, 0, u"alpha", 0, {u"alpha", u"beta", u"delta"}},
        {CB_INSERTSTRING, 2, u"gamma", 2, {u"alpha", u"beta", u"gamma", u"delta"}},
        {CB_INSERTSTRING, kEnd, u"omega", 4, {u"alpha", u"beta", u"gamma", u"delta", u"omega"}},
        {CB_INSERTSTRING, 5, u"", 5, {u"alpha", u"beta", u"gamma", u"delta", u"omega", u""}},
        {CB_INSERTSTRING, 7, u"past the end", CB_ERR, {u"alpha", u"beta", u"gamma", u"delta", u"omega", u""}},
        {CB_INSERTSTRING, static_cast<WPARAM>(-2), u"negative", CB_ERR,
         {u"alpha", u"beta", u"gamma", u"delta", u"omega", u""}},
        {CB_ADDSTRING, 0, nullptr, CB_ERR, {u"alpha", u"beta", u"gamma", u"delta", u"omega", u""}},
        {CB_DELETESTRING, 5, nullptr, 5, {u"alpha", u"beta", u"gamma", u"delta", u"omega"}},
        {CB_DELETESTRING, 0, nullptr, 4, {u"beta", u"gamma", u"delta", u"omega"}},
        {CB_DELETESTRING, 4, nullptr, CB_ERR, {u"beta", u"gamma", u"delta", u"omega"}},
        {CB_DELETESTRING, kEnd, nullptr, CB_ERR, {u"beta", u"gamma", u"delta", u"omega"}},
        {CB_RESETCONTENT, 0, nullptr, CB_OKAY, {}},
        {CB_DELETESTRING, 0, nullptr, CB_ERR, {}},
    };
    // A single combo box serves all the steps, so their order in the table matters.
    HWND combo = Make(CBS_DROPDOWNLIST);
    ASSERT_NE(combo, nullptr);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(SendText(combo, s.message, s.index, s.text), s.answer) << "step " << i;
        EXPECT_EQ(Items(combo), s.after) << "step " << i;
        EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(s.after.size())) << "step " << i;
    }
    EXPECT_TRUE(g_notices.empty()) << "list changes by message notify nobody";
}

TEST_F(UserComboBox, SortedListsAddInCaseBlindOrderButInsertWhereTold)
{
    HWND combo = MakeWith(CBS_DROPDOWNLIST | CBS_SORT, {u"pear", u"Apple", u"banana", u"apple", u"Cherry"});
    EXPECT_EQ(Items(combo), (std::vector<std::u16string>{u"Apple", u"apple", u"banana", u"Cherry", u"pear"}))
        << "equal texts keep the order they came in";
    // The list is Apple, apple, banana, Cherry, pear at this point. BANANA equals banana without
    // case and goes behind it, at index 3.
    EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, u"BANANA"), 3);
    EXPECT_EQ(SendText(combo, CB_INSERTSTRING, 0, u"zucchini"), 0) << "an insertion is not sorted";
    EXPECT_EQ(Items(combo),
              (std::vector<std::u16string>{u"zucchini", u"Apple", u"apple", u"banana", u"BANANA", u"Cherry", u"pear"}));

    // The control case: the same kind of list without CBS_SORT keeps "pear" before "Apple".
    HWND unsorted = MakeWith(CBS_DROPDOWNLIST, {u"pear", u"Apple"});
    EXPECT_EQ(Items(unsorted), (std::vector<std::u16string>{u"pear", u"Apple"}));
}

TEST_F(UserComboBox, FindStringMatchesPrefixesAndFindStringExactWholeTextsWithoutCase)
{
    // The expected answers are places in this list: Violin 0, Viola 1, Cello 2, viola 3 and Café
    // 4.
    HWND combo = MakeWith(CBS_DROPDOWN, {u"Violin", u"Viola", u"Cello", u"viola", u"Caf\u00E9"});
    struct Case {
        UINT message;
        WPARAM after;
        const char16_t* text;
        LRESULT found;
    };
    const WPARAM kTop = static_cast<WPARAM>(-1);
    // A search begins one past the given item and goes round. After item 3, "vio" tries Café at 4,
    // then finds Violin at 0; the exact "viola" after 3 goes on past Violin to Viola at 1. "Viol"
    // starts two items but is the whole text of none, so the exact search fails.
    const Case cases[] = {
        {CB_FINDSTRING, kTop, u"vio", 0},
        {CB_FINDSTRING, 0, u"vio", 1},          // starts after the given item
        {CB_FINDSTRING, 3, u"vio", 0},          // wraps round to the top
        {CB_FINDSTRING, kTop, u"CELLO", 2},
        {CB_FINDSTRING, kTop, u"Cellos", CB_ERR},
        {CB_FINDSTRING, kTop, u"", 0},          // the empty text starts every item
        {CB_FINDSTRING, 99, u"cel", 2},         // past the end: from the top
        {CB_FINDSTRING, kTop, u"CAF\u00C9", 4},  // case folding past ASCII
        {CB_FINDSTRINGEXACT, kTop, u"viola", 1},
        {CB_FINDSTRINGEXACT, 1, u"viola", 3},
        {CB_FINDSTRINGEXACT, 3, u"viola", 1},
        {CB_FINDSTRINGEXACT, 4, u"VIOLIN", 0},
        {CB_FINDSTRINGEXACT, kTop, u"Viol", CB_ERR},
        {CB_FINDSTRINGEXACT, kTop, nullptr, CB_ERR},
        {CB_FINDSTRING, kTop, nullptr, CB_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendText(combo, c.message, c.after, c.text), c.found)
            << "message " << c.message << " after " << static_cast<LONG_PTR>(c.after);
    EXPECT_EQ(SendText(Make(CBS_DROPDOWN, 41), CB_FINDSTRING, kTop, u"a"), CB_ERR) << "an empty list";
}

TEST_F(UserComboBox, ItemDataFollowsItsItemAndBadIndicesAnswerErr)
{
    HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"one", u"two"});
    // An item nobody gave data to answers 0, which a caller can tell from CB_ERR.
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 0);
    EXPECT_NE(SendMessageW(combo, CB_SETITEMDATA, 0, 1001), CB_ERR);
    // The value needs more than 32 bits, so storing it in a smaller type would show in the reading
    // below.
    EXPECT_NE(SendMessageW(combo, CB_SETITEMDATA, 1, static_cast<LPARAM>(0x123456789A)), CB_ERR);
    // Moves "one" from index 0 to 1 and "two" from 1 to 2; the data has to be found at the new
    // places.
    SendText(combo, CB_INSERTSTRING, 0, u"zero");
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 1001);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 0x123456789A) << "data is pointer-sized";
    // With three items now in the list, 3 is the first index past the end, and -1 means no item at
    // all in these messages.
    for (WPARAM bad : {static_cast<WPARAM>(3), static_cast<WPARAM>(-1)}) {
        EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, bad, 0), CB_ERR);
        EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, bad, 7), CB_ERR);
        EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, bad, 0), CB_ERR);
        WCHAR buffer[8] = {};
        EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, bad, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
    }
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 0, 0), CB_ERR) << "no buffer";
}

TEST_F(UserComboBox, AFullListAnswersErrSpaceAndTellsTheParent)
{
    HWND combo = Make(CBS_DROPDOWNLIST);
    LRESULT last = 0;
    // Fills the list to its limit of 0x7FFF (32767) items. Indices start at 0, so the last
    // addition answers 0x7FFE.
    for (int i = 0; i < 0x7FFF; ++i)
        last = SendText(combo, CB_ADDSTRING, 0, u"x");
    ASSERT_EQ(last, 0x7FFE);
    EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, u"one too many"), CB_ERRSPACE);
    EXPECT_EQ(SendText(combo, CB_INSERTSTRING, 0, u"one too many"), CB_ERRSPACE);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0x7FFF);
    // One notice for each refusal, from adding and inserting alike. CBN_ERRSPACE is negative, so
    // it is cast to the 16 bits in which a code travels.
    EXPECT_EQ(Codes(), (std::vector<WORD>{static_cast<WORD>(CBN_ERRSPACE), static_cast<WORD>(CBN_ERRSPACE)}));
    // The same number twice, with different meanings: deleting answers the 0x7FFE items that
    // remain, and the addition after it answers its own index, which is again 0x7FFE.
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 0x7FFE);
    EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, u"room again"), 0x7FFE);
}

// ---- Selection and the edit part -------------------------------------

TEST_F(UserComboBox, SetCurSelSelectsOrClearsWithoutNotifying)
{
    HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"Flute", u"Oboe", u"Clarinet"});
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "nothing selected at first";
    struct Case {
        WPARAM index;
        LRESULT answer;
        LRESULT selected;
        const char16_t* shown;
    };
    // CB_ERR is the answer both to a bad index and to -1, the regular way to clear the selection,
    // so it does not always tell of a failure. Index 0 after the bad one shows that the list can
    // be selected from again.
    const Case cases[] = {
        {1, 1, 1, u"Oboe"},
        {2, 2, 2, u"Clarinet"},
        {3, CB_ERR, CB_ERR, u""},  // out of range clears the selection
        {0, 0, 0, u"Flute"},
        {static_cast<WPARAM>(-1), CB_ERR, CB_ERR, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, c.index, 0), c.answer) << c.index;
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.selected) << c.index;
        EXPECT_EQ(WindowText(combo), c.shown) << "a drop-down list shows its selection";
    }
    EXPECT_TRUE(g_notices.empty());
}

// Keeps "b" selected while the list changes around it. An insertion in front moves it from 1 to 2,
// one behind it leaves it at 2, and deleting the first item brings it back to 1.
TEST_F(UserComboBox, TheSelectionFollowsItsItemThroughInsertsAndDeletes)
{
    HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"a", u"b", u"c"});
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendText(combo, CB_INSERTSTRING, 0, u"first");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    SendText(combo, CB_INSERTSTRING, 3, u"after");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    SendMessageW(combo, CB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(WindowText(combo), u"b");
    // The list is a, b, after, c here, so index 1 is the selected item itself. The selection does
    // not pass on to the neighbour that moves into its place.
    SendMessageW(combo, CB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "deleting the selected item clears it";
    EXPECT_EQ(WindowText(combo), u"");
    // Selects again first, so that the reset has a selection to clear.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(UserComboBox, SelectStringSelectsThePrefixMatchOrLeavesTheSelection)
{
    HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"Trumpet", u"Trombone", u"Tuba"});
    EXPECT_EQ(SendText(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), u"trom"), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(WindowText(combo), u"Trombone");
    // The search starts behind item 1, so it meets Tuba before it could come round to Trumpet.
    EXPECT_EQ(SendText(combo, CB_SELECTSTRING, 1, u"t"), 2) << "the search starts after the given item";
    EXPECT_EQ(SendText(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), u"horn"), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2) << "no match keeps the selection";
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(UserComboBox, TheEditPartKeepsItsOwnTextAndTheListSetsIt)
{
    HWND combo = MakeWith(CBS_DROPDOWN, {u"Allegro", u"Adagio"});
    // Sets only the text of the edit part; Presto is not added to the list, and the selection
    // stays empty.
    EXPECT_TRUE(SetWindowTextW(combo, u"Presto"));
    EXPECT_EQ(WindowText(combo), u"Presto");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "typing a text selects nothing";
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(WindowText(combo), u"Adagio");
    // Deletes the selected item. With an edit part its text stays, whereas a drop-down list shows
    // nothing once its selected item is gone.
    SendMessageW(combo, CB_DELETESTRING, 1, 0);
    EXPECT_EQ(WindowText(combo), u"Adagio") << "the edit part keeps its text";
    // Clearing the selection does empty the edit part, unlike deleting the item that the text came
    // from.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(WindowText(combo), u"");

    HWND list = MakeWith(CBS_DROPDOWNLIST, {u"Allegro"});
    // The text is refused because it does not come from the list: what a drop-down list shows is
    // its selected item, and here none is selected.
    EXPECT_EQ(SendText(list, WM_SETTEXT, 0, u"Presto"), CB_ERR) << "a drop-down list has no edit part";
    EXPECT_EQ(WindowText(list), u"");
}

TEST_F(UserComboBox, TypingIntoTheEditPartStopsAtTheLimit)
{
    HWND combo = Make(CBS_DROPDOWN);
    EXPECT_EQ(SendMessageW(combo, CB_LIMITTEXT, 4, 0), TRUE);
    SetFocus(combo);
    // Taking the focus sends CBN_SETFOCUS, which is dropped here so that only the notices caused
    // by typing remain.
    g_notices.clear();
    // Five letters against a limit of four: "Lent" goes in and the "o" is refused.
    for (char16_t c : std::u16string(u"Lento"))
        SendMessageW(combo, WM_CHAR, c, 0);
    EXPECT_EQ(WindowText(combo), u"Lent");
    // The backspace makes room under the limit, "Lent" becoming "Len", so the "z" is taken.
    SendMessageW(combo, WM_CHAR, u'\b', 0);
    SendMessageW(combo, WM_CHAR, u'z', 0);
    EXPECT_EQ(WindowText(combo), u"Lenz");
    // Six changes of two notices each: four letters, the backspace and the "z". CBN_EDITUPDATE
    // comes first in every pair.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE,
                                          CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE,
                                          CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}))
        << "one pair per change; the refused fifth letter sends nothing";

    // A programmatic text replaces everything the user typed over.
    SetWindowTextW(combo, u"Largo");
    SendMessageW(combo, WM_CHAR, u'X', 0);
    EXPECT_EQ(WindowText(combo), u"X");
    // A sign-extended 16-bit maximum means no limit.
    SendMessageW(combo, CB_LIMITTEXT, static_cast<WPARAM>(static_cast<LONG_PTR>(-1)), 0);
    for (char16_t c : std::u16string(u"YZWV"))
        SendMessageW(combo, WM_CHAR, c, 0);
    // Five letters, one more than the earlier limit of four allowed, so that limit is really gone.
    EXPECT_EQ(WindowText(combo), u"XYZWV");
}

// ---- A and W callers ----------------------------------------------------

TEST_F(UserComboBox, AnsiCallersTradeCodePageTextWithTheSameItems)
{
    HWND combo = Make(CBS_DROPDOWNLIST);
    // Byte E9 is é in the Windows-1252 code page. The text is kept as UTF-16, so A and W callers
    // see the same item.
    EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Caf\xE9")), 0);
    EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, u"\u20AC 5"), 1);
    EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, u"\U0001D11E clef"), 2);  // a surrogate pair
    EXPECT_EQ(Items(combo), (std::vector<std::u16string>{u"Caf\u00E9", u"\u20AC 5", u"\U0001D11E clef"}));

    struct Case {
        int index;
        std::string ansi;
        LRESULT wideLength;
    };
    // The A length counts bytes and the W length UTF-16 units. The clef takes two units but
    // becomes a single '?', so the third item is 6 long for one caller and 7 for the other.
    const Case cases[] = {
        {0, "Caf\xE9", 4},
        {1, "\x80 5", 3},
        {2, "? clef", 7},  // no code page byte: one '?' for the pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, c.index, 0), static_cast<LRESULT>(c.ansi.size())) << c.index;
        EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, c.index, 0), c.wideLength) << c.index;
        char buffer[16];
        // Filled with '#' so that the closing zero has to be written by the combo box; the string
        // comparison below depends on it.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, c.index, reinterpret_cast<LPARAM>(buffer)),
                  static_cast<LRESULT>(c.ansi.size()));
        EXPECT_EQ(std::string(buffer), c.ansi);
    }
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 5, 0), CB_ERR);
    char buffer[4] = {};
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(buffer)), CB_ERR);

    const WPARAM kTop = static_cast<WPARAM>(-1);
    // Byte C9 is É. The text has to be converted before the search, or it could not match é with
    // case ignored.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, kTop, reinterpret_cast<LPARAM>("CAF\xC9")), 0);
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, kTop, reinterpret_cast<LPARAM>("\x80")), 1);
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, kTop, reinterpret_cast<LPARAM>("\x80 5")), 1);
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "b" and "e" would be read as part of the number.
    EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("\xFC" "ber")), 0);
    EXPECT_EQ(Items(combo)[0], u"\u00FCber");
    char shown[16] = {};
    GetWindowTextA(combo, shown, sizeof shown);
    // Still the item chosen by CB_SELECTSTRING above, as the insertion at index 0 moved it without
    // changing what is shown.
    EXPECT_EQ(std::string(shown), "\x80 5");
}

// A list with an A procedure of its own, reached by W callers.
std::vector<std::string> g_ansiItems;

// Stores the bytes exactly as they arrive, so the test can see what a W caller's text was turned
// into. It answers the combo box messages under a class name of its own, so the conversion has to
// go by the message and not by the class.
LRESULT CALLBACK AnsiListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING:
        g_ansiItems.emplace_back(reinterpret_cast<const char*>(lParam));
        return static_cast<LRESULT>(g_ansiItems.size() - 1);
    case CB_GETLBTEXTLEN:
        // wParam is unsigned, so this one comparison turns away -1 as well as an index past the
        // end.
        return wParam < g_ansiItems.size() ? static_cast<LRESULT>(g_ansiItems[wParam].size()) : CB_ERR;
    case CB_GETLBTEXT:
        if (wParam >= g_ansiItems.size())
            return CB_ERR;
        // Copies without asking for the buffer's size, as the message carries none; the caller
        // must have made room for the text and its closing zero.
        std::copy(g_ansiItems[wParam].begin(), g_ansiItems[wParam].end(), reinterpret_cast<char*>(lParam));
        reinterpret_cast<char*>(lParam)[g_ansiItems[wParam].size()] = 0;
        return static_cast<LRESULT>(g_ansiItems[wParam].size());
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

TEST_F(UserComboBox, WideCallersReachAnAnsiListProcedureWithConvertedTexts)
{
    g_ansiItems.clear();
    WNDCLASSA wc{};
    // Registering through RegisterClassA marks the procedure as one that takes A texts, and that
    // is why W callers have their texts converted on the way.
    wc.lpfnWndProc = AnsiListProc;
    wc.lpszClassName = "ComboTestAnsiList";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND list = CreateWindowExA(0, "ComboTestAnsiList", "", WS_CHILD, 0, 0, 10, 10, parent_, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendText(list, CB_ADDSTRING, 0, u"Caf\u00E9 \u20AC"), 0);
    ASSERT_EQ(g_ansiItems.size(), 1u);
    EXPECT_EQ(g_ansiItems[0], "Caf\xE9 \x80");
    // Six on both sides, since é and the euro sign each take one byte in the code page and one
    // UTF-16 unit.
    EXPECT_EQ(SendMessageW(list, CB_GETLBTEXTLEN, 0, 0), 6);
    WCHAR buffer[16] = {};
    EXPECT_EQ(SendMessageW(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 6);
    EXPECT_EQ(std::u16string(buffer), u"Caf\u00E9 \u20AC");
    // The procedure's error answer comes back as it is, although the texts of this message are
    // converted.
    EXPECT_EQ(SendMessageW(list, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
    DestroyWindow(list);
    UnregisterClassA("ComboTestAnsiList", nullptr);
}

TEST_F(UserComboBox, AnOwnerDrawnListWithoutTextsKeepsTheCallersValues)
{
    // Owner-drawn without CBS_HASSTRINGS: lParam is then a value of the caller's and not a text,
    // so an A call must not read or convert it.
    HWND combo = Make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED);
    static const char kTag[] = "not a text";
    // A pointer, zero and a plain number. Zero is a valid value here, whereas a list with texts
    // refuses a null text.
    const LPARAM values[] = {reinterpret_cast<LPARAM>(kTag), 0, 77};
    for (LPARAM value : values)
        EXPECT_NE(SendMessageA(combo, CB_ADDSTRING, 0, value), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 0, 0), reinterpret_cast<LPARAM>(kTag)) << "not converted";
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 77);
    // Looks for the value itself, not for a prefix, and finds 77 in the third item.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), 77), 2);
    ULONG_PTR out = 0;
    // Without texts this message writes the stored value into the buffer and answers its size, so
    // the buffer has to hold a ULONG_PTR.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(&out)),
              static_cast<LRESULT>(sizeof(ULONG_PTR)));
    EXPECT_EQ(out, reinterpret_cast<ULONG_PTR>(kTag));

    // The same drawing style with CBS_HASSTRINGS holds texts again, and conversion is back.
    HWND withTexts = Make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 41);
    EXPECT_EQ(SendMessageA(withTexts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Caf\xE9")), 0);
    EXPECT_EQ(Items(withTexts), (std::vector<std::u16string>{u"Caf\u00E9"}));
}

// ---- What the user does ------------------------------------------------

TEST_F(UserComboBox, ArrowKeysWhileFocusedChangeTheSelectionAndNotifyOnlyOnChange)
{
    HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"p", u"mp", u"mf", u"f"});
    SetFocus(combo);
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SETFOCUS}));
    struct Press {
        UINT key;
        LRESULT selected;
        bool notifies;
    };
    // The presses build on one another, each starting where the one before it ended. Right and
    // Left act like Down and Up. A press that leaves the selection where it was, at either end or
    // on a key the list does not use, sends nothing.
    const Press presses[] = {
        {VK_DOWN, 0, true},   // nothing selected: the first item
        {VK_DOWN, 1, true},
        {VK_RIGHT, 2, true},
        {VK_END, 3, true},
        {VK_DOWN, 3, false},  // already at the end
        {VK_UP, 2, true},
        {VK_HOME, 0, true},
        {VK_LEFT, 0, false},
        {VK_NEXT, 0, false},  // not a selection key here
    };
    for (const Press& p : presses) {
        // Emptied before each press so that the codes below belong to that key alone.
        g_notices.clear();
        SendMessageW(combo, WM_KEYDOWN, p.key, 0);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), p.selected) << p.key;
        EXPECT_EQ(Codes(), p.notifies ? std::vector<WORD>{CBN_SELCHANGE} : std::vector<WORD>{}) << p.key;
        if (!g_notices.empty()) {
            EXPECT_EQ(g_notices[0].id, kComboId);
            EXPECT_EQ(g_notices[0].from, combo);
        }
    }
    EXPECT_EQ(WindowText(combo), u"p");

    g_notices.clear();
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    EXPECT_TRUE(g_notices.empty()) << "the program's own choice is silent";
}

TEST_F(UserComboBox, LettersAndTheWheelSelectInADropDownList)
{
    // The letter search, too, starts behind the selection: "b" finds Bass at 0, then passes alto
    // to reach Baritone at 2, then passes tenor and comes round to 0.
    HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"Bass", u"alto", u"Baritone", u"tenor"});
    SetFocus(combo);
    g_notices.clear();
    SendMessageW(combo, WM_CHAR, u'b', 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    SendMessageW(combo, WM_CHAR, u'B', 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2) << "the next item with that letter";
    SendMessageW(combo, WM_CHAR, u'b', 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << "round from the top";
    // No item starts with "q", so the selection stays and no notice is added to the five expected
    // below.
    SendMessageW(combo, WM_CHAR, u'q', 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-kWheelNotch)), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, kWheelNotch), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    // Three letters and two turns of the wheel changed the selection, each sending one notice.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE,
                                          CBN_SELCHANGE}));

    SetFocus(parent_);
    // Dropped after the focus has moved, because losing it sends a notice too.
    g_notices.clear();
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-kWheelNotch)), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << "the wheel moves only a focused list";
}

TEST_F(UserComboBox, DroppingDownLetsTheOwnerFillTheListFirst)
{
    HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"1"});
    // The owner appends passes 2 and 3 when the list opens.
    g_onCommand = [combo](WORD, WORD code, HWND) {
        if (code != CBN_DROPDOWN)
            return;
        // Starts from the number of items present, so one item gives n = 2 and 3 and the texts "2"
        // and "3". On later openings the count is 3, n starts at 4 and nothing is added twice.
        for (LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0) + 1; n <= 3; ++n) {
            const std::u16string text(1, static_cast<char16_t>(u'0' + n));
            SendText(combo, CB_ADDSTRING, 0, text.c_str());
        }
    };
    // CBN_DROPDOWN reaches the owner inside this call, so the items it adds are in the list by the
    // time the call returns.
    EXPECT_EQ(SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    EXPECT_EQ(Items(combo), (std::vector<std::u16string>{u"1", u"2", u"3"}));
    // The list is open already, so asking again must not send a second CBN_DROPDOWN.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP})) << "only real changes notify";

    struct Toggle {
        UINT message;
        WPARAM wParam;
    };
    // Three ways for the user to open the list: F4, Alt with the Down key (which arrives as
    // WM_SYSKEYDOWN) and a click. Each is sent twice, to open and then to close.
    const Toggle toggles[] = {{WM_KEYDOWN, VK_F4}, {WM_SYSKEYDOWN, VK_DOWN}, {WM_LBUTTONDOWN, MK_LBUTTON}};
    for (const Toggle& t : toggles) {
        g_notices.clear();
        SendMessageW(combo, t.message, t.wParam, 0);
        EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE) << t.message;
        SendMessageW(combo, t.message, t.wParam, 0);
        EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE) << t.message;
        std::vector<WORD> codes = Codes();
        // A click may also take the focus. That notice is removed so that all three ways compare
        // with the same two codes.
        codes.erase(std::remove(codes.begin(), codes.end(), static_cast<WORD>(CBN_SETFOCUS)), codes.end());
        EXPECT_EQ(codes, (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP})) << t.message;
    }

    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // While the list is open the combo box claims every key, so that a dialog leaves Return to it
    // and does not press its default button.
    EXPECT_TRUE(SendMessageW(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS) << "Return belongs to the open list";
    SendMessageW(combo, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    // Closed, it claims only arrows and characters, and Return is the dialog's again.
    EXPECT_EQ(SendMessageW(combo, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);

    SetFocus(combo);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Drops the notices of taking the focus and opening, leaving only what the loss of focus
    // sends.
    g_notices.clear();
    SetFocus(parent_);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE) << "losing the focus closes the list";
    // The list closes before the loss of focus is reported, so an owner handling CBN_KILLFOCUS
    // finds it closed.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_CLOSEUP, CBN_KILLFOCUS}));

    HWND simple = Make(CBS_SIMPLE, 41);
    SendMessageW(simple, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(SendMessageW(simple, CB_GETDROPPEDSTATE, 0, 0), FALSE) << "a simple list never drops down";
}

// ---- The dropped-down list ---------------------------------------------

// A combo box whose window leaves room for its list: 24 pixels of field,
// then the list.
HWND MakeTall(HWND parent, int x, int y, int height, const std::vector<std::u16string>& texts)
{
    HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, x, y,
                                 200, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)),
                                 nullptr, nullptr);
    for (const auto& text : texts)
        SendText(combo, CB_ADDSTRING, 0, text.c_str());
    return combo;
}

// The middle of a row of the dropped list, in the combo box's coordinates.
LPARAM RowPoint(int row)
{
    // The 1 is the list's top border under the field. From there it goes down whole rows and then
    // half a row, so row 0 is hit half an item height below the border.
    return MAKELPARAM(100, STV_COMBOBOX_FIELD_HEIGHT + 1 + row * STV_LISTBOX_ITEM_HEIGHT + STV_LISTBOX_ITEM_HEIGHT / 2);
}

TEST_F(UserComboBox, AClickOnARowOfTheDroppedListChoosesItAndClosesTheList)
{
    HWND combo = MakeTall(parent_, 0, 0, 150, {u"(none)", u"Port A", u"Port B"});
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    // Ten pixels down lies in the field, above the list.
    SendMessageW(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE) << "a click on the field drops the list";
    g_notices.clear();
    // The list's top edge is no row: nothing changes.
    SendMessageW(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, STV_COMBOBOX_FIELD_HEIGHT));
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    EXPECT_TRUE(g_notices.empty());
    // Row 2 shows item 2, as the list has not been scrolled.
    SendMessageW(combo, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(2));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(WindowText(combo), u"Port B");
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    // The choice is reported before the closing, so an owner can already read the new selection
    // when CBN_CLOSEUP comes.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_CLOSEUP}));
    // Below the last row, still inside the window, a click closes the list
    // and chooses nothing.
    SendMessageW(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    g_notices.clear();
    // Height 140 lies within the window's 150 pixels but below the three rows.
    SendMessageW(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 140));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2) << "no row there";
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
}

TEST_F(UserComboBox, ALongDroppedListScrollsWithTheWheelAndKeepsTheKeysSelectionInSight)
{
    std::vector<std::u16string> texts;
    // Twenty items, "a" to "t", so that seven rows show only a part of them.
    for (char16_t c = u'a'; c <= u't'; ++c)
        texts.push_back(std::u16string(1, c));
    // Room for seven rows under the field.
    HWND combo = MakeTall(parent_, 0, 0, STV_COMBOBOX_FIELD_HEIGHT + 7 * STV_LISTBOX_ITEM_HEIGHT + 2, texts);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    SendMessageW(combo, WM_KEYDOWN, VK_F4, 0);
    ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 0);
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-kWheelNotch)), 0);
    // One notch scrolls by one row.
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << "the wheel scrolls an open list, choosing nothing";
    SendMessageW(combo, WM_KEYDOWN, VK_END, 0);
    // Twenty items less seven visible rows give 13 as the highest top index.
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 13) << "the last item shows in the last row";
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-kWheelNotch)), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 13) << "no further than the end";
    // Brings selection and view back to the top, so that the two notches that follow give a known
    // top index of 2.
    SendMessageW(combo, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 0);
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-kWheelNotch)), 0);
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-kWheelNotch)), 0);
    // The first row now shows the third item.
    SendMessageW(combo, WM_LBUTTONDOWN, MK_LBUTTON, RowPoint(0));
    // Row 0 plus the top index 2 gives item 2; a hit test that ignored the scrolling would choose
    // item 0.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    // In a parent too short for its window the list shows what fits there
    // (two rows below the field) and scrolls within it.
    HWND shortParent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 240, STV_COMBOBOX_FIELD_HEIGHT + 36, nullptr,
                                       nullptr, nullptr, nullptr);
    HWND clipped = MakeTall(shortParent, 0, 0, 200, texts);
    SendMessageW(clipped, CB_SHOWDROPDOWN, TRUE, 0);
    RECT list{};
    ASSERT_TRUE(SendMessageW(clipped, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list)));
    // The 36 pixels that the parent has left below the field, although the combo box itself is 200
    // high.
    EXPECT_EQ(list.bottom - list.top, 36);
    SendMessageW(clipped, WM_KEYDOWN, VK_END, 0);
    // Only two rows fit, so the last of the twenty items shows when the top index is 18. The
    // scrolling has to count the rows in sight, not those the window's height would allow.
    EXPECT_EQ(SendMessageW(clipped, CB_GETTOPINDEX, 0, 0), 18);
    // Destroys the combo box inside it as well.
    DestroyWindow(shortParent);
}

// The colour of a pixel of a picture drawn into a memory DC.
COLORREF PixelOf(HDC dc, int x, int y)
{
    // Answers CLR_INVALID when there are no pixels or the point lies outside the picture, which
    // equals none of the colours compared.
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    // The stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels.
    const uint32_t p = reinterpret_cast<const uint32_t*>(pixels + y * stride)[x];
    // The picture keeps red in the higher bits and a COLORREF keeps it in the lowest, so the parts
    // change places: 0x00FF8000 gives red 255, green 128 and blue 0.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

TEST_F(UserComboBox, TheDroppedListIsDrawnBelowTheFieldOverTheControlsThere)
{
    HWND dialog = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND combo = MakeTall(dialog, 10, 10, 150, {u"(none)", u"Port A", u"Port B"});
    // A button under where the list drops, above the combo box in the
    // window order.
    HWND button = CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE, 10, 40, 200, 60, dialog, nullptr,
                                  nullptr, nullptr);
    // Puts the button above the combo box, so that the list can cover it only if it is drawn after
    // the other controls.
    SetWindowPos(button, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    HDC screen = GetDC(dialog);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
    // The old bitmap is kept because it has to go back into the DC before the new one can be
    // deleted.
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Row 1 of the list, near its right edge where no text is.
    const int rowY = 10 + STV_COMBOBOX_FIELD_HEIGHT + 1 + STV_LISTBOX_ITEM_HEIGHT + STV_LISTBOX_ITEM_HEIGHT / 2;
    // The combo box reaches from x = 10 to 210, so this is ten pixels inside its right edge.
    const int rowX = 200;

    // The closed state is checked first: it proves that the button really lies at this point, or
    // the check on the open list would mean little.
    ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
    EXPECT_EQ(PixelOf(dc, rowX, rowY), face) << "closed: the button's face shows there";

    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
    EXPECT_EQ(PixelOf(dc, rowX, rowY), highlight) << "the selected row, over the button";
    EXPECT_EQ(PixelOf(dc, rowX, rowY - STV_LISTBOX_ITEM_HEIGHT), RGB(0xFF, 0xFF, 0xFF)) << "the row above it";
    // The field, three rows and the two border lines below the combo box's top at 10, and then 4
    // pixels more. The window goes on further down, so the button showing here proves that the
    // list ends with its items.
    const int belowList = 10 + STV_COMBOBOX_FIELD_HEIGHT + 3 * STV_LISTBOX_ITEM_HEIGHT + 2 + 4;
    EXPECT_EQ(PixelOf(dc, rowX, belowList), face) << "the list is as tall as its three items";

    // Moves the selection from row 1 to row 2 while the list stays open, so row 1 has to be drawn
    // plain again.
    SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
    EXPECT_EQ(PixelOf(dc, rowX, rowY), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(PixelOf(dc, rowX, rowY + STV_LISTBOX_ITEM_HEIGHT), highlight) << "the highlight follows the keys";

    // Closing the list asks the parent to paint that place again, its
    // background first, so that no row stays behind on a screen.
    ValidateRect(dialog, nullptr);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    RECT update{};
    // The dialog had nothing left to paint before the list closed, so this area comes from the
    // closing alone.
    ASSERT_TRUE(GetUpdateRect(dialog, &update, FALSE));
    // The area has to begin no lower than the field's bottom edge and reach past the list's own
    // end.
    EXPECT_LE(update.top, 10 + STV_COMBOBOX_FIELD_HEIGHT);
    EXPECT_GE(update.bottom, belowList);

    // The old bitmap goes back first, since one still selected into a DC cannot be deleted; the
    // window's DC is released while the window still exists.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);
}

TEST_F(UserComboBox, BadHandlesAndTheClassAnswerCleanly)
{
    // A handle that names no window gives 0, SendMessage's own answer, and not CB_ERR, which only
    // a combo box would send.
    EXPECT_EQ(SendText(nullptr, CB_ADDSTRING, 0, u"x"), 0);
    HWND combo = Make(CBS_DROPDOWNLIST);
    DestroyWindow(combo);
    // The handle of a destroyed window has to be treated like a null one, for W and A callers
    // alike.
    EXPECT_EQ(SendText(combo, CB_ADDSTRING, 0, u"x"), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 0, 0), 0);

    WNDCLASSA info{};
    EXPECT_NE(GetClassInfoA(nullptr, "ComboBox", &info), FALSE) << "class names compare without case";
    HWND another = Make(CBS_DROPDOWN);
    char name[16] = {};
    GetClassNameA(another, name, sizeof name);
    EXPECT_STREQ(name, "COMBOBOX");
    // The A face of the class procedure converts like SendMessageA.
    WNDPROC ansi = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(another, GWLP_WNDPROC));
    // The pointer read through the A function has to be called through CallWindowProcA; the text
    // then arrives in the code page and is converted once.
    EXPECT_EQ(CallWindowProcA(ansi, another, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Caf\xE9")), 0);
    EXPECT_EQ(Items(another), (std::vector<std::u16string>{u"Caf\u00E9"}));
}

// ---- In a dialog --------------------------------------------------------

constexpr int kTemplateId = 930;
// Written as the digits 301 in the template below; the two have to agree for GetDlgItem to find
// the list.
constexpr int kListItem = 301;

const char kTemplate[] =
    "DIALOG 0 0 200 120 Tempo\n"
    "300 STATIC 50000000 5 5 60 12 Marking:\n"
    "301 COMBOBOX 50010003 70 5 100 80\n"
    "1 BUTTON 50010001 5 90 40 14 OK\n";

// Apart from g_notices because the dialog procedure fills it; ParentProc has no part in it.
std::vector<Notice> g_dialogNotices;

// Fills the list through the A messages while the test reads it through W, so the dialog's items
// cross the conversion as well.
INT_PTR CALLBACK TempoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        for (const char* text : {"Largo", "Andante", "Presto"})
            SendDlgItemMessageA(dialog, kListItem, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendDlgItemMessageA(dialog, kListItem, CB_SETCURSEL, 1, 0);
        // TRUE leaves the focus to the dialog manager, which gives it to the first tab stop, the
        // combo box. The test relies on this.
        return TRUE;
    case WM_COMMAND:
        // The sending window is left out, as the test looks only at id and code.
        g_dialogNotices.push_back({LOWORD(wParam), HIWORD(wParam), nullptr});
        return TRUE;
    default:
        return FALSE;
    }
}

TEST_F(UserComboBox, ADialogTemplateItemMakesAComboBoxThatTakesArrowKeys)
{
    g_dialogNotices.clear();
    StvRegisterDialogTemplate(nullptr, kTemplateId, kTemplate);
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kTemplateId), parent_, TempoDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, kListItem);
    ASSERT_NE(list, nullptr);
    WCHAR name[16] = {};
    GetClassNameW(list, name, 16);
    EXPECT_EQ(std::u16string(name), u"COMBOBOX");
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, kListItem, text, 32);
    EXPECT_EQ(std::u16string(text), u"Andante");
    EXPECT_EQ(GetFocus(), list) << "the first tab stop";

    // Drops the notices from building the dialog, among them those of the combo box taking the
    // focus.
    g_dialogNotices.clear();
    // A key press built by hand, since no message loop runs here; IsDialogMessageW itself passes
    // it on to the list.
    MSG msg{list, WM_KEYDOWN, VK_DOWN, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(dialog, &msg));
    // From Andante at 1 to Presto at 2. Had the combo box not claimed the arrow keys, the dialog
    // would have used the press to move the focus.
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2) << "the arrow reached the list, not the focus chain";
    EXPECT_EQ(GetFocus(), list);
    ASSERT_EQ(g_dialogNotices.size(), 1u);
    EXPECT_EQ(g_dialogNotices[0].id, kListItem);
    EXPECT_EQ(g_dialogNotices[0].code, CBN_SELCHANGE);

    // The dialog goes before its template is taken back.
    DestroyWindow(dialog);
    StvRegisterDialogTemplate(nullptr, kTemplateId, nullptr);
}

}  // namespace

}  // namespace user_combobox_test
