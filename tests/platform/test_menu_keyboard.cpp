// Menus by keyboard and their size: the parts of an item's text, nested
// popups in menu texts (and every menu the program ships reads), moving
// through a popup and its submenus by keys and the pointer, a popup as wide
// as its widest item, and a frame's menu bar reached with Alt, a mnemonic,
// F10 and the arrow keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "support/test_frame.h"
#include "win32/menu_item_text.h"
#include "win32/menu_navigator.h"
#include "win32/popup_menu_layout.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace menu_keyboard_test {
namespace {

using Step = StvMenuNavigator::Step;

// Passes the length along, so the text needs no terminator. The caller owns the menu and destroys
// it; a text that cannot be read gives null.
HMENU MenuOf(const std::string& text)
{
    return StvLoadMenuText(text.data(), text.size());
}

// Looks the item up by position, which also works for popup items, since they have no command
// number. The buffer starts zeroed, so a failed lookup gives an empty text; texts over 127
// characters would be cut.
std::string TextAt(HMENU menu, int position)
{
    char text[128] = {};
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// A popup with a separator, a greyed item, a mnemonic two items share and a
// submenu with a submenu of its own.
constexpr const char kTestMenu[] =
    "MENU\n"
    "POPUP &File\n"
    "10 &Open\n"
    "SEPARATOR\n"
    "11 &Greyed\n"
    "12 &Save\\tCtrl+S\n"
    "  POPUP &More\n"
    "  20 &Inner\n"
    "  SEPARATOR\n"
    "    POPUP &Deep\n"
    "    30 &Bottom\n"
    "13 Sa&ve As...\n"
    "14 &Same\n"
    "POPUP &Help\n"
    "40 &About\n";

// The tests below name items by position. In the File popup these are 0 Open, 1 separator, 2
// Greyed, 3 Save, 4 More, 5 Save As and 6 Same; in More they are 0 Inner, 1 separator and 2 Deep;
// in Deep, 0 is Bottom. A change to the menu text moves these numbers in every navigation test.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar_ = MenuOf(kTestMenu);
        ASSERT_NE(bar_, nullptr);
        file_ = GetSubMenu(bar_, 0);
        // The text only labels the item; it is greyed here, by its command number 11.
        EnableMenuItem(file_, 11, MF_BYCOMMAND | MF_GRAYED);
    }
    // Destroys the bar alone, as its popups go with it; file_ is only a borrowed handle.
    void TearDown() override { DestroyMenu(bar_); }
    HMENU bar_ = nullptr;
    HMENU file_ = nullptr;
};

}  // namespace

// The label keeps its ampersands, and only the mnemonic is taken out of it. A doubled ampersand
// stands for the character itself and a trailing one marks nothing, so in "&&Both &Kinds" the
// mnemonic is k. It is given in lower case, also for a letter outside ASCII.
TEST(MenuItemText, SplitsLabelAcceleratorAndMnemonic)
{
    const struct {
        const char16_t* text;
        const char16_t* label;
        const char16_t* accelerator;
        char16_t mnemonic;
    } cases[] = {
        {u"Save &As...\tCtrl+Shift+S", u"Save &As...", u"Ctrl+Shift+S", u'a'},
        {u"E&xit", u"E&xit", u"", u'x'},
        {u"R&&D", u"R&&D", u"", 0},
        {u"&&Both &Kinds", u"&&Both &Kinds", u"", u'k'},
        {u"Plain", u"Plain", u"", 0},
        {u"Trailing&", u"Trailing&", u"", 0},
        {u"&\u00c4rger", u"&\u00c4rger", u"", u'\u00e4'},
        {u"&1 Recent\tF2", u"&1 Recent", u"F2", u'1'},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Rows are traced by index, which tells them apart when a comparison fails.
        SCOPED_TRACE(i);
        const StvMenuItemText parts = StvSplitMenuText(c.text);
        EXPECT_EQ(parts.label, c.label);
        EXPECT_EQ(parts.accelerator, c.accelerator);
        EXPECT_EQ(parts.mnemonic, c.mnemonic);
    }
    // A key's code for a letter is its capital, so it is turned to lower case to match the
    // mnemonics above.
    EXPECT_EQ(StvMnemonicOfKey('Q'), u'q');
    EXPECT_EQ(StvMnemonicOfKey('7'), u'7');
    // A key's code is not always a character: VK_F10 is 0x79, which as a character would be a
    // small y.
    EXPECT_EQ(StvMnemonicOfKey(VK_F10), 0);
}

TEST(MenuText, IndentedPopupsAreSubmenusOfThePopupAboveThem)
{
    HMENU bar = MenuOf(kTestMenu);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    // The separator counts as an item, and More counts as one however much is in it.
    ASSERT_EQ(GetMenuItemCount(file), 7);
    EXPECT_EQ(TextAt(file, 3), "&Save\tCtrl+S") << "\\t stands for the tab before the keys";
    HMENU more = GetSubMenu(file, 4);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(TextAt(file, 4), "&More");
    // An item that opens a submenu has no command number, and -1 says so.
    EXPECT_EQ(GetMenuItemID(file, 4), UINT(-1));
    ASSERT_EQ(GetMenuItemCount(more), 3);
    EXPECT_EQ(GetMenuItemID(more, 0), 20u);
    HMENU deep = GetSubMenu(more, 2);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(GetMenuItemID(deep, 0), 30u);
    EXPECT_EQ(GetMenuItemID(file, 5), 13u) << "a flush item after the submenu is the outer popup's again";
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 1), 0), 40u);
    DestroyMenu(bar);

    // Each of these must give no menu at all, not the part that could be read before the mistake.
    const char* malformed[] = {
        "MENU\n10 Before any popup\n",
        "MENU\n  POPUP Nested without a popup\n",
        "MENU\nPOPUP A\n 10 Indented by one, under no popup of that indentation\n",
        "MENU\nPOPUP A\n  POPUP B\n    10 Deeper than any popup\n",
        "POPUP A\n10 No header\n",
        "MENU\nPOPUP A\nx Not a command\n",
    };
    for (const char* text : malformed)
        EXPECT_EQ(StvLoadMenuText(text, std::char_traits<char>::length(text)), nullptr) << text;
}

TEST(MenuText, EveryMenuTheProgramShipsReads)
{
    const std::filesystem::path folder = std::filesystem::path(STV_RESOURCE_BUILD_DIR) / "menus";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Read in binary, so the bytes reach the reader as they are in the file.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        HMENU bar = MenuOf(text);
        EXPECT_NE(bar, nullptr) << entry.path();
        // A menu that does not read has just been reported; the guard lets the loop go on to the
        // others.
        if (bar) {
            EXPECT_GT(GetMenuItemCount(bar), 0) << entry.path();
            // Alt and a title's letter opens one popup: no two titles of a
            // bar share their letter.
            std::vector<char16_t> letters;
            // A title without a mnemonic answers 0 and is left out, so several such titles do not
            // count as sharing a letter.
            for (int i = 0; i < GetMenuItemCount(bar); ++i)
                if (const char16_t letter = StvMenuItemTextAt(bar, i).mnemonic) {
                    EXPECT_EQ(std::count(letters.begin(), letters.end(), letter), 0)
                        << entry.path() << ": " << TextAt(bar, i);
                    letters.push_back(letter);
                }
        }
        DestroyMenu(bar);
        ++read;
    }
    // An empty folder would otherwise pass without a single menu having been read.
    EXPECT_GT(read, 0);
}

// Each case begins with a new navigator that has nothing highlighted, and checks only where the
// keys end. From nothing, two Downs go to 0 and then past 1 and 2 to 3; End goes to 6, from where
// Down wraps round to 0.
TEST_F(Navigation, KeysMoveOverTheItemsThatCanBeChosen)
{
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        int highlight;
    };
    const Case cases[] = {
        {"Down from nothing is the first", {VK_DOWN}, 0},
        {"separator and greyed item are passed over", {VK_DOWN, VK_DOWN}, 3},
        {"a submenu item is one to stop at", {VK_DOWN, VK_DOWN, VK_DOWN}, 4},
        {"Up from nothing is the last", {VK_UP}, 6},
        {"Down wraps at the end", {VK_END, VK_DOWN}, 0},
        {"Up wraps at the top", {VK_HOME, VK_UP}, 6},
        {"Home after End", {VK_END, VK_HOME}, 0},
        {"other keys change nothing", {VK_DOWN, VK_TAB, 'Q'}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument says whether the popup hangs from a menu bar; here it stands alone.
        StvMenuNavigator menu(file_, false);
        for (const UINT key : c.keys)
            menu.Key(key);
        EXPECT_EQ(menu.Depth(), 1);
        EXPECT_EQ(menu.HighlightAt(0), c.highlight);
    }
}

// The letter s marks Save at 3 and Same at 6, while Save As answers to v. So one s goes to 3, a
// second to 6 and a third back to 3, and none of them chooses. A letter with a single match acts
// at once: "mdb" opens More, then Deep, and chooses 30.
TEST_F(Navigation, MnemonicsChooseOpenOrCycleThroughTheItemsTheyMark)
{
    struct Case {
        const char* name;
        std::u16string typed;
        Step last;
        int depth;
        int highlight;  // of the deepest level
        // 0 for as long as no command has been chosen.
        UINT chosen;
    };
    const Case cases[] = {
        {"the one item of a letter is chosen", u"o", Step::Chosen, 1, 0, 10},
        {"case does not matter", u"O", Step::Chosen, 1, 0, 10},
        {"a greyed item's letter does nothing", u"g", Step::None, 1, -1, 0},
        {"a shared letter highlights the first", u"s", Step::Moved, 1, 3, 0},
        {"and then the next", u"ss", Step::Moved, 1, 6, 0},
        {"and round again", u"sss", Step::Moved, 1, 3, 0},
        {"a letter inside the label", u"v", Step::Chosen, 1, 5, 13},
        {"a submenu's letter opens it on its first item", u"m", Step::Moved, 2, 0, 0},
        {"and then acts in the submenu", u"mi", Step::Chosen, 2, 0, 20},
        {"two levels down", u"mdb", Step::Chosen, 3, 0, 30},
        {"no item has the letter", u"z", Step::None, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StvMenuNavigator menu(file_, false);
        Step last = Step::None;
        // Only the step of the last letter is compared; the ones before it show through the depth
        // and the highlight.
        for (const char16_t typed : c.typed)
            last = menu.Mnemonic(typed);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(menu.Depth(), c.depth);
        // Depth counts levels from 1 and HighlightAt from 0, so the deepest level is Depth() - 1.
        EXPECT_EQ(menu.HighlightAt(menu.Depth() - 1), c.highlight);
        EXPECT_EQ(menu.Chosen(), c.chosen);
    }
}

TEST_F(Navigation, ALetterSharedWithAGreyedItemChoosesTheOtherAtOnce)
{
    // With Same greyed, Save is left as the only s, so the letter no longer cycles but chooses.
    EnableMenuItem(file_, 14, MF_BYCOMMAND | MF_GRAYED);
    StvMenuNavigator menu(file_, false);
    EXPECT_EQ(menu.Mnemonic(u's'), Step::Chosen) << "Save is the one S that can be chosen";
    EXPECT_EQ(menu.Chosen(), 12u);
}

// One navigator goes down to the third level and back, so each step depends on the ones before it,
// and a key put in between changes everything after it.
TEST_F(Navigation, SubmenusOpenWithRightOrEnterAndCloseWithLeftOrEscape)
{
    std::vector<std::pair<HMENU, int>> opened;
    // The callback records each submenu with its position in its parent; the list is compared at
    // the end.
    StvMenuNavigator menu(file_, false, [&](HMENU sub, int position) { opened.emplace_back(sub, position); });
    HMENU more = GetSubMenu(file_, 4);
    HMENU deep = GetSubMenu(more, 2);
    EXPECT_EQ(menu.Key(VK_RIGHT), Step::None) << "nothing highlighted: no submenu to open, and no bar";
    menu.Key(VK_DOWN);
    EXPECT_EQ(menu.Key(VK_RIGHT), Step::None) << "Right on a command of a popup of no bar";
    // From Open at 0 the first Down goes to Save at 3 and the second to More at 4.
    menu.Key(VK_DOWN);
    menu.Key(VK_DOWN);
    ASSERT_EQ(menu.HighlightAt(0), 4);
    EXPECT_EQ(menu.Key(VK_RIGHT), Step::Moved);
    ASSERT_EQ(menu.Depth(), 2);
    EXPECT_EQ(menu.MenuAt(1), more);
    EXPECT_EQ(menu.HighlightAt(1), 0) << "opened by a key: on its first item";
    menu.Key(VK_DOWN);
    EXPECT_EQ(menu.HighlightAt(1), 2) << "the separator is passed over";
    EXPECT_EQ(menu.Key(VK_RETURN), Step::Moved) << "Enter opens a submenu too";
    ASSERT_EQ(menu.Depth(), 3);
    EXPECT_EQ(menu.MenuAt(2), deep);
    EXPECT_EQ(menu.Key(VK_LEFT), Step::Moved);
    EXPECT_EQ(menu.Depth(), 2);
    EXPECT_EQ(menu.HighlightAt(1), 2) << "the parent keeps its highlight on the submenu's item";
    // Escape closes one level at a time. Only at the first level does it close the menu, as the
    // last line of keys shows.
    EXPECT_EQ(menu.Key(VK_ESCAPE), Step::Moved);
    EXPECT_EQ(menu.Depth(), 1);
    EXPECT_EQ(menu.HighlightAt(0), 4);
    EXPECT_EQ(menu.Key(VK_LEFT), Step::None) << "Left at the first level of a popup of no bar";
    EXPECT_EQ(menu.Key(VK_ESCAPE), Step::Closed);
    // The owner heard of each submenu before it opened, with its position.
    const std::vector<std::pair<HMENU, int>> expected{{more, 4}, {deep, 2}};
    EXPECT_EQ(opened, expected);
}

// With true the popup belongs to a bar. The navigator does not know its neighbours, so it answers
// Left or Right and leaves the change of popup to its caller.
TEST_F(Navigation, ABarsPopupHandsLeftAndRightToItsNeighbours)
{
    StvMenuNavigator menu(file_, true);
    EXPECT_EQ(menu.HighlightFirst(), Step::Moved);
    EXPECT_EQ(menu.HighlightAt(0), 0);
    EXPECT_EQ(menu.Key(VK_LEFT), Step::Left);
    EXPECT_EQ(menu.Key(VK_RIGHT), Step::Right) << "a command is highlighted";
    // Opens More with Inner highlighted, so that the Left below has a submenu to close.
    menu.Mnemonic(u'm');
    ASSERT_EQ(menu.Depth(), 2);
    EXPECT_EQ(menu.Key(VK_LEFT), Step::Moved) << "inside a submenu Left closes it";
    EXPECT_EQ(menu.Key(VK_RIGHT), Step::Moved) << "and Right on its item opens it again";
    EXPECT_EQ(menu.Key(VK_RIGHT), Step::Right) << "Right on a command of the submenu goes along the bar";
}

// Point and Click take the level first, with 0 for the popup itself, and then the position in it.
TEST_F(Navigation, ThePointerOpensSubmenusAndAClickChooses)
{
    StvMenuNavigator menu(file_, false);
    EXPECT_EQ(menu.Point(0, 4), Step::Moved);
    ASSERT_EQ(menu.Depth(), 2);
    EXPECT_EQ(menu.HighlightAt(1), -1) << "opened by the pointer: nothing highlighted in it";
    EXPECT_EQ(menu.Point(0, 4), Step::None) << "resting on the same item keeps it open";
    // Position 2 of the second level is Deep, so this opens a third level.
    EXPECT_EQ(menu.Point(1, 2), Step::Moved);
    EXPECT_EQ(menu.Depth(), 3);
    EXPECT_EQ(menu.Point(1, 0), Step::Moved);
    EXPECT_EQ(menu.Depth(), 2) << "another item of the submenu closes the deeper one";
    EXPECT_EQ(menu.HighlightAt(1), 0);
    // Back to the first level, onto the greyed item: both the submenu and the highlight go.
    EXPECT_EQ(menu.Point(0, 2), Step::Moved);
    EXPECT_EQ(menu.Depth(), 1);
    EXPECT_EQ(menu.HighlightAt(0), -1) << "a greyed item is not highlighted";
    EXPECT_EQ(menu.Click(0, 2), Step::None);
    EXPECT_EQ(menu.Click(0, 1), Step::None) << "a separator";
    // The click leaves More open, so the next one can go to its first item, Inner, at level 1.
    EXPECT_EQ(menu.Click(0, 4), Step::Moved) << "a click on a submenu item opens it";
    EXPECT_EQ(menu.Click(1, 0), Step::Chosen);
    EXPECT_EQ(menu.Chosen(), 20u);
}

TEST(MenuItemText, ASubmenuOfEightOrMoreItemsIsNoSeparator)
{
    // A popup item's state holds its submenu's item count in its high byte,
    // where 8 to 15 items set the separator's bit.
    std::string text = "MENU\nPOPUP &A\n1 &First\nSEPARATOR\n  POPUP &Many\n";
    // Nine items give 9 in the high byte, 0x0900, which contains the separator's bit, 0x0800. The
    // two spaces in front place the items in the submenu.
    for (int i = 0; i < 9; ++i)
        text += "  " + std::to_string(100 + i) + " Item\n";
    HMENU bar = MenuOf(text);
    ASSERT_NE(bar, nullptr);
    HMENU popup = GetSubMenu(bar, 0);
    // Makes sure that the bit really is set; without it the checks below would prove nothing.
    ASSERT_NE(GetMenuState(popup, 2, MF_BYPOSITION) & MF_SEPARATOR, 0u) << "the count's bit";
    EXPECT_FALSE(StvIsMenuSeparator(popup, 2));
    EXPECT_TRUE(StvIsMenuSeparator(popup, 1));
    EXPECT_FALSE(StvIsMenuSeparator(popup, 0));
    EXPECT_TRUE(StvMenuNavigator::Selectable(popup, 2));
    StvMenuNavigator menu(popup, false);
    menu.Key(VK_DOWN);
    // From First at 0, past the real separator at 1, to the submenu at 2. Taken for a separator,
    // the submenu would be skipped too.
    EXPECT_EQ(menu.Key(VK_DOWN), Step::Moved);
    EXPECT_EQ(menu.HighlightAt(0), 2);
    HDC dc = GetDC(nullptr);
    const StvPopupMenuLayout layout = StvLayoutPopupMenu(popup, dc);
    ReleaseDC(nullptr, dc);
    ASSERT_EQ(layout.items.size(), 3u);
    // 8 is the height of a separator's row, so anything more shows that the submenu got a row for
    // its text.
    EXPECT_GT(layout.items[2].bottom - layout.items[2].top, 8);
    DestroyMenu(bar);
}

// Measures the widest texts itself in the same device context and uses them as a lower bound for
// the layout, so that the test does not depend on one font's exact widths.
TEST(PopupMenuLayout, ThePopupIsAsWideAsItsWidestItem)
{
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const std::u16string longest = u"Apply Articulation to Selection...";
    const std::u16string keys = u"Ctrl+Shift+A";
    RECT label{0, 0, 0, 0}, accelerator{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and writes the size of the text into the rectangle, so right and
    // bottom are its width and height. The menu's label has an ampersand that this text lacks; it
    // marks a letter and takes no width.
    DrawTextW(dc, longest.c_str(), int(longest.size()), &label, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(dc, keys.c_str(), int(keys.size()), &accelerator, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    ASSERT_GT(label.right, 200) << "the text is wider than the old fixed popup";

    const std::string text = "MENU\nPOPUP &Edit\n57643 &Undo\\tCtrl+Z\nSEPARATOR\n"
                             "53191 Apply Articulation to &Selection...\\tCtrl+Shift+A\n53196 Smart &Find...\n";
    HMENU bar = MenuOf(text);
    ASSERT_NE(bar, nullptr);
    const StvPopupMenuLayout layout = StvLayoutPopupMenu(GetSubMenu(bar, 0), dc);
    ASSERT_EQ(layout.items.size(), 4u);
    // The label and the accelerator text both fit between the check mark's
    // room and the arrow's, with a gap between them.
    EXPECT_GE(layout.acceleratorRight - layout.labelLeft, label.right + accelerator.right + 20);
    EXPECT_GT(layout.width, layout.acceleratorRight);
    for (const RECT& row : layout.items) {
        EXPECT_LE(row.right, layout.width);
        EXPECT_GE(row.left, 0);
    }
    EXPECT_EQ(layout.items[1].bottom - layout.items[1].top, 8) << "a separator is a thin row";
    EXPECT_GE(layout.items[0].bottom - layout.items[0].top, label.bottom) << "a row holds its text";
    // The rows end 2 above the popup's lower edge.
    EXPECT_EQ(layout.items[3].bottom + 2, layout.height);
    // A point one below the top of row 2 belongs to that row; a point under the popup belongs to
    // none, which is -1.
    EXPECT_EQ(StvPopupMenuItemAt(layout, POINT{10, layout.items[2].top + 1}), 2);
    EXPECT_EQ(StvPopupMenuItemAt(layout, POINT{10, layout.height + 5}), -1);

    // A popup of short items is narrower, but not a sliver.
    HMENU small = MenuOf("MENU\nPOPUP &A\n1 &B\n");
    const StvPopupMenuLayout narrow = StvLayoutPopupMenu(GetSubMenu(small, 0), dc);
    // Shows that the width follows the items in both directions, but stops at a minimum of 100 at
    // least.
    EXPECT_LT(narrow.width, layout.width);
    EXPECT_GE(narrow.width, 100);
    DestroyMenu(small);
    DestroyMenu(bar);
    ReleaseDC(nullptr, dc);
}

namespace {

// A frame that notes which popups it was told of, in order, so that a test can see what happened
// before an answer was taken.
class KeyFrame : public CFrameWnd {
public:
    // Gives FALSE, without setting the menu, if the window could not be made.
    BOOL Make(HMENU menu)
    {
        if (!stvtest::MakeTestFrame(*this, "MenuKeyboardTestFrame", 600, 400))
            return FALSE;
        ::SetMenu(m_hWnd, menu);
        // Items without handlers stay enabled, so that answers are taken.
        m_bAutoMenuEnable = FALSE;
        return TRUE;
    }
    std::vector<HMENU> initialised;

protected:
    void OnInitMenuPopup(HMENU menu) override
    {
        // Noted before the base handles it, so the record does not depend on what the base does.
        initialised.push_back(menu);
        CFrameWnd::OnInitMenuPopup(menu);
    }
};

// Drives the menu bar of a real frame. A key can be handed straight to the frame with Key, or left
// waiting in the queue with Queue; popups are answered from a script and logged, so no one has to
// operate them.
class MenuBarKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar_ = MenuOf(kTestMenu);
        ASSERT_TRUE(frame_.Make(bar_));
        StvClearPopupMenuScript();
        MSG msg{};
        // Empties the queue of what making the window has posted; such messages would otherwise
        // mix with the keys the tests queue.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void TearDown() override
    {
        StvClearPopupMenuScript();
        // Only the window is destroyed: under the rules of Win32 a menu set on a window goes with
        // it.
        frame_.DestroyWindow();
    }
    // A key as the screen posts it: Alt held makes it a system key.
    MSG Key(UINT message, UINT key) const { return MSG{frame_.GetSafeHwnd(), message, key, 1, 0, {0, 0}}; }
    void Queue(UINT message, UINT key) const { PostMessageW(frame_.GetSafeHwnd(), message, key, 1); }
    // The popups shown, by their position on the bar.
    std::vector<int> Shown() const
    {
        // Finds each logged popup among the bar's titles by its handle. A popup that is not
        // directly on the bar adds nothing, and one shown twice is listed twice.
        std::vector<int> shown;
        for (int i = 0; i < StvPopupMenuLogCount(); ++i) {
            StvPopupMenuRecord record{};
            StvGetPopupMenuLog(i, &record);
            for (int j = 0; j < GetMenuItemCount(bar_); ++j)
                if (GetSubMenu(bar_, j) == record.menu)
                    shown.push_back(j);
        }
        return shown;
    }
    HMENU bar_ = nullptr;
    KeyFrame frame_;
};

}  // namespace

TEST_F(MenuBarKeys, AltWithATitlesMnemonicOpensItsPopup)
{
    // 40 is About, the one command of Help. The answer must be waiting before the key, since the
    // popup is shown and answered within the call below.
    StvPushPopupMenuAnswer(40);
    MSG altH = Key(WM_SYSKEYDOWN, 'H');
    EXPECT_TRUE(frame_.PreTranslateMessage(&altH));
    EXPECT_EQ(Shown(), std::vector<int>{1});
    StvPopupMenuRecord record{};
    ASSERT_TRUE(StvGetPopupMenuLog(0, &record));
    EXPECT_EQ(record.answer, 40u);
    EXPECT_EQ(frame_.MenuBarHotItem(), -1) << "the bar is left once a command is chosen";

    MSG altQ = Key(WM_SYSKEYDOWN, 'Q');
    EXPECT_FALSE(frame_.PreTranslateMessage(&altQ)) << "no title has that mnemonic: the key goes on";
    MSG plainH = Key(WM_KEYDOWN, 'H');
    EXPECT_FALSE(frame_.PreTranslateMessage(&plainH)) << "without Alt a letter is typing";
    // Still only the first popup: neither of the two keys that were passed on has opened anything.
    EXPECT_EQ(Shown(), std::vector<int>{1});
}

// The start keys go to the frame directly, and what follows is already queued. The results are
// checked with no message loop in between, so the bar has to take the queued keys itself within
// PreTranslateMessage. The bar has two titles, so one Left from the first wraps to 1.
TEST_F(MenuBarKeys, F10OrAltAloneChooseTitlesByArrowsAndMnemonics)
{
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, UINT>> start;  // the keys that reach the frame
        std::vector<UINT> queued;                  // then waiting in the queue
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"F10 then Down opens the first", {{WM_KEYDOWN, VK_F10}}, {VK_DOWN}, {0}},
        {"F10, Right, Enter opens the second", {{WM_KEYDOWN, VK_F10}}, {VK_RIGHT, VK_RETURN}, {1}},
        {"Left wraps to the last", {{WM_SYSKEYDOWN, VK_F10}}, {VK_LEFT, VK_UP}, {1}},
        {"a mnemonic opens its popup", {{WM_KEYDOWN, VK_F10}}, {'H'}, {1}},
        {"Escape leaves the bar", {{WM_KEYDOWN, VK_F10}}, {VK_ESCAPE, VK_DOWN}, {}},
        {"Alt pressed and released alone", {{WM_KEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}}, {'F'}, {0}},
        {"Alt with a key between is no Alt alone", {{WM_KEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_SHIFT},
                                                   {WM_SYSKEYUP, VK_MENU}}, {'F'}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StvClearPopupMenuScript();
        // Queued before the start keys, because the bar looks for them as soon as it is
        // highlighted.
        for (const UINT key : c.queued)
            Queue(WM_KEYDOWN, key);
        for (const auto& [message, key] : c.start) {
            MSG msg = Key(message, key);
            frame_.PreTranslateMessage(&msg);
        }
        EXPECT_EQ(Shown(), c.shown);
        // However a case ends, no title may stay highlighted.
        EXPECT_EQ(frame_.MenuBarHotItem(), -1);
        MSG left{};
        // Keys the bar did not take, such as the Down after Escape, are removed so that they do
        // not run into the next case.
        while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

// A program that takes Alt with a digit, and left clicks, before any window
// has a look at them, as a tool takes Alt+4 for a duration.
class TakesAltDigitsAndClicks : public CWinApp {
public:
    TakesAltDigitsAndClicks() : CWinApp("MenuBarKeysTest") {}
    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Alt held makes the digit a system key; the same digit without Alt is not taken.
        const bool altDigit = msg->message == WM_SYSKEYDOWN && msg->wParam >= '0' && msg->wParam <= '9';
        if (altDigit || msg->message == WM_LBUTTONDOWN) {
            ++taken;
            // TRUE ends the message's handling here, so the frame behind never sees the key or
            // click.
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
    int taken = 0;
};

// Here the messages go through the application's loop, unlike in the test before, because the
// program has to get them ahead of the frame. Alt let go may highlight the bar only if nothing
// came between, including what the program took. In the last case the first Alt is spoilt by the 4
// and the second is clean, so F opens File at 0.
TEST_F(MenuBarKeys, AltLetGoAfterAKeyOrClickTheProgramTookLeavesTheBarAlone)
{
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, UINT>> posted;  // through the application's loop
        std::vector<int> shown;
        int taken;
    };
    // A point well within the frame, which was made 600 by 400, for the click.
    const LPARAM inside = MAKELPARAM(300, 300);
    const Case cases[] = {
        {"Alt alone still highlights the bar", {{WM_KEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}}, {0}, 0},
        {"Alt+4 taken, then Alt let go",
         {{WM_KEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, '4'}, {WM_SYSKEYUP, '4'}, {WM_SYSKEYUP, VK_MENU}}, {}, 1},
        {"Alt held through a click taken", {{WM_KEYDOWN, VK_MENU}, {WM_LBUTTONDOWN, 0}, {WM_SYSKEYUP, VK_MENU}},
         {}, 1},
        {"Alt again after Alt+4 is alone once more",
         {{WM_KEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, '4'}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_MENU},
          {WM_SYSKEYUP, VK_MENU}},
         {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StvClearPopupMenuScript();
        // New for each case, so its count of taken messages starts at 0.
        TakesAltDigitsAndClicks app;
        app.m_pMainWnd = &frame_;
        // All are posted before any is handled. A click carries its position in the last argument,
        // where a key carries a repeat count of 1.
        for (const auto& [message, key] : c.posted)
            PostMessageW(frame_.GetSafeHwnd(), message, message == WM_LBUTTONDOWN ? 0 : key,
                         message == WM_LBUTTONDOWN ? inside : 1);
        // Typed next: had the bar been highlighted, this letter opens File.
        Queue(WM_KEYDOWN, 'F');
        MSG waiting{};
        // PM_NOREMOVE only looks, and PumpMessage then takes the message. Without the look,
        // pumping an empty queue would wait for a message that never comes.
        while (PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE))
            ASSERT_TRUE(app.PumpMessage());
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(app.taken, c.taken);
        EXPECT_EQ(frame_.MenuBarHotItem(), -1);
        // The frame belongs to the fixture and outlives app, so the pointer is taken back before
        // app is destroyed.
        app.m_pMainWnd = nullptr;
    }
}

TEST_F(MenuBarKeys, AnAnswerInASubmenuIsTakenOnceTheOwnerHeardOfEachSubmenu)
{
    // Starts the list afresh, so that it holds only what the key below causes.
    frame_.initialised.clear();
    // 30 is Bottom, which is in Deep, within More, within File.
    StvPushPopupMenuAnswer(30);
    MSG altF = Key(WM_SYSKEYDOWN, 'F');
    EXPECT_TRUE(frame_.PreTranslateMessage(&altF));
    EXPECT_EQ(Shown(), std::vector<int>{0});
    StvPopupMenuRecord record{};
    ASSERT_TRUE(StvGetPopupMenuLog(0, &record));
    EXPECT_EQ(record.answer, 30u) << "a command two submenus down can be the answer";
    // Before the answer was taken, the frame heard of the popup and of each
    // submenu, as if they had opened.
    HMENU file = GetSubMenu(bar_, 0);
    HMENU more = GetSubMenu(file, 4);
    // From the outside in: a popup is announced before the submenu that it contains.
    const std::vector<HMENU> expected{file, more, GetSubMenu(more, 2)};
    EXPECT_EQ(frame_.initialised, expected);
}

}  // namespace menu_keyboard_test
