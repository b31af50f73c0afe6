// The Simple menu: its command table, its option toggles and the checking
// and enabling of its items.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <set>

#include "simple_entry_document.h"
#include "stv/entrytools/simple_entry_menu.h"
#include "win32/winuser.h"

namespace {

TEST(SimpleCommandTable, EachTableHasItsRowsAndNamesFromTheTwoRanges)
{
    struct Case {
        bool tablature;
        size_t rows;
    };
    for (const Case c : {Case{false, 123}, Case{true, 173}}) {
        const std::vector<SimpleCommandRow>& rows = SimpleCommandTable(c.tablature);
        EXPECT_EQ(rows.size(), c.rows);
        std::set<uint32_t> names;
        for (const SimpleCommandRow& row : rows) {
            EXPECT_TRUE((row.name >= 8600 && row.name <= 8816) || (row.name >= 9733 && row.name <= 9760))
                << row.command << " " << row.name;
            EXPECT_TRUE(names.insert(row.name).second) << row.command;
        }
    }
    // On tablature 27036 is missing and the rest command comes through 27123.
    EXPECT_EQ(FindSimpleMenuRow(true, 27036), nullptr);
    ASSERT_NE(FindSimpleMenuRow(true, 27123), nullptr);
    EXPECT_EQ(FindSimpleMenuRow(true, 27123)->command, 10058u);
    EXPECT_EQ(FindSimpleMenuRow(false, 27036)->command, 10058u);
    EXPECT_EQ(FindSimpleCommandRow(false, 10033)->contextItem, 15202u);
    EXPECT_EQ(FindSimpleCommandRow(false, 14070), nullptr);
    EXPECT_EQ(FindSimpleCommandRow(true, 13011), nullptr);
}

using SimpleMenu = SimpleEntryDocument;

HMENU MenuWith(std::initializer_list<UINT> items)
{
    HMENU menu = CreatePopupMenu();
    for (UINT item : items)
        AppendMenuA(menu, MF_STRING, item, "item");
    return menu;
}

bool Grey(HMENU menu, UINT item)
{
    return (GetMenuState(menu, item, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

bool Checked(HMENU menu, UINT item)
{
    return (GetMenuState(menu, item, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST_F(SimpleMenu, KeepSelectionIsGreyWhileTheCaretOptionIsOnAndItemsFollowTheSelection)
{
    HMENU menu = MenuWith({27005, 27001, 27195, 27082, 27035, 27094});
    SetSimpleUseCaret(true);
    AdjustSimpleMenu(menu);
    EXPECT_TRUE(Grey(menu, 27005));
    EXPECT_TRUE(Checked(menu, 27195));
    EXPECT_EQ(Checked(menu, 27001), SimpleCheckCapacity);
    EXPECT_TRUE(Grey(menu, 27082)) << "delete needs a selection";
    EXPECT_FALSE(Grey(menu, 27094));
    EXPECT_FALSE(Grey(menu, 27035)) << "the caret is free";
    SetSimpleUseCaret(false);
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    MakeEntryCurrent(*frame.GetEntry(0), 0, kStaff, 1, true, false);
    GetNoteSelection().entryNumber = frame.GetEntry(0)->entryNumber;
    AdjustSimpleMenu(menu);
    EXPECT_FALSE(Grey(menu, 27005));
    EXPECT_FALSE(Grey(menu, 27082));
    EXPECT_TRUE(Grey(menu, 27035));
    DestroyMenu(menu);
}

// The Simple menu names the key bound to each item's command after its
// text, and a second adjustment replaces the name rather than adding one.
TEST_F(SimpleMenu, ItemTextsCarryTheNamesOfTheirBoundKeys)
{
    HMENU menu = MenuWith({27190, 27192});
    AdjustSimpleMenu(menu);
    AdjustSimpleMenu(menu);
    char text[128] = {};
    ASSERT_GT(GetMenuStringA(menu, 27190, text, sizeof text, MF_BYCOMMAND), 0);
    const std::string flip(text);
    ASSERT_GT(GetMenuStringA(menu, 27192, text, sizeof text, MF_BYCOMMAND), 0);
    const std::string reset(text);
    EXPECT_EQ(flip.rfind("item\t", 0), 0u) << flip;
    EXPECT_NE(flip.find('F'), std::string::npos) << flip;
    EXPECT_EQ(std::count(flip.begin(), flip.end(), '\t'), 1) << flip;
    EXPECT_NE(reset.find("Shift"), std::string::npos) << reset;
    DestroyMenu(menu);
}

TEST_F(SimpleMenu, OptionItemsToggleAndCommandItemsRunTheirRows)
{
    const bool capacity = SimpleCheckCapacity;
    EXPECT_TRUE(SimpleMenuCommand(27001));
    EXPECT_NE(SimpleCheckCapacity, capacity);
    EXPECT_TRUE(SimpleMenuCommand(27001));
    EXPECT_EQ(SimpleCheckCapacity, capacity);
    const bool fill = GetSimpleFillToCaret();
    EXPECT_TRUE(SimpleMenuCommand(27194));
    EXPECT_NE(GetSimpleFillToCaret(), fill);
    SetSimpleUseCaret(true);
    EXPECT_TRUE(SimpleMenuCommand(27195));
    EXPECT_FALSE(GetSimpleUseCaret());
    EXPECT_EQ(GetSimpleEntryCaret().visible, 0);
    // A command item: the quarter value (10007) chooses the palette tool
    // without a selection.
    EXPECT_TRUE(SimpleMenuCommand(27101));
    EXPECT_TRUE(GetSimpleEntryState().IsSubToolOn(33105));
    EXPECT_FALSE(SimpleMenuCommand(27999));
}

}  // namespace
