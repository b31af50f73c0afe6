// Trees: items appended with data words, the selection moved with its whole
// subtree, subtrees copied between trees, the selection deleted with an
// emptied parent, expansion from the first visible item, walks and searches.
#include "stv/ui/sc_tree_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/windows.h"

namespace sc_tree_control_test {

class TreeControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        tree.Attach(CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, dialog,
                                    HMENU(INT_PTR(40)), nullptr, nullptr));
        other.Attach(CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 200, 0, 200, 200, dialog,
                                     HMENU(INT_PTR(41)), nullptr, nullptr));
        ASSERT_NE(tree.GetWindow(), nullptr);
    }
    void TearDown() override { DestroyWindow(dialog); }

    std::string Text(SCTreeControl& t, const SCTreeControlItem& item)
    {
        char text[64] = "";
        t.GetItemText(item, text, int(sizeof text));
        return text;
    }
    // The texts of the children of `parent` (Root: the top level), in order.
    std::string Children(SCTreeControl& t, const SCTreeControlItem& parent)
    {
        std::string out;
        HTREEITEM child = parent.handle == TVI_ROOT
                              ? HTREEITEM(SendMessageA(t.GetWindow(), TVM_GETNEXTITEM, TVGN_ROOT, 0))
                              : HTREEITEM(SendMessageA(t.GetWindow(), TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(parent.handle)));
        for (; child; child = HTREEITEM(SendMessageA(t.GetWindow(), TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child))))
        {
            if (!out.empty())
                out += ' ';
            out += Text(t, SCTreeControlItem(child));
        }
        return out;
    }
    void Select(SCTreeControl& t, const SCTreeControlItem& item)
    {
        SendMessageA(t.GetWindow(), TVM_SELECTITEM, TVGN_CARET, LPARAM(item.handle));
    }
    void SetStateImage(SCTreeControl& t, const SCTreeControlItem& item, int image)
    {
        TVITEMA state{};
        state.mask = TVIF_STATE;
        state.hItem = item.handle;
        state.state = UINT(image) << 12;
        state.stateMask = TVIS_STATEIMAGEMASK;
        SendMessageA(t.GetWindow(), TVM_SETITEMA, 0, LPARAM(&state));
    }
    TVITEMA Read(SCTreeControl& t, const SCTreeControlItem& item)
    {
        TVITEMA read{};
        read.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
        read.stateMask = TVIS_STATEIMAGEMASK;
        read.hItem = item.handle;
        SendMessageA(t.GetWindow(), TVM_GETITEMA, 0, LPARAM(&read));
        return read;
    }

    HWND dialog = nullptr;
    SCTreeControl tree;
    SCTreeControl other;
};

TEST_F(TreeControl, MovingTheMiddleSiblingUpAndDownKeepsItExpandedAndSelected)
{
    tree.InsertItem(SCTreeControlItem::Root(), "A", 1);
    SCTreeControlItem b = tree.InsertItem(SCTreeControlItem::Root(), "B", 2);
    tree.InsertItem(SCTreeControlItem::Root(), "C", 3);
    tree.InsertItem(b, "B1", 21);
    tree.Expand(b, true);
    Select(tree, b);

    tree.MoveSelectedItem(true);
    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "B A C");
    SCTreeControlItem moved;
    ASSERT_TRUE(tree.GetSelectedItem(moved));
    EXPECT_EQ(Text(tree, moved), "B");
    EXPECT_TRUE(tree.IsExpanded(moved));
    EXPECT_EQ(Children(tree, moved), "B1");
    EXPECT_TRUE(tree.IsSelectedFirst());
    tree.MoveSelectedItem(true);
    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "B A C") << "the first item does not move up";

    tree.MoveSelectedItem(false);
    tree.MoveSelectedItem(false);
    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "A C B") << "down: after the next sibling";
    ASSERT_TRUE(tree.GetSelectedItem(moved));
    EXPECT_EQ(Text(tree, moved), "B");
    EXPECT_TRUE(tree.IsExpanded(moved));
    EXPECT_TRUE(tree.IsSelectedLast());
    tree.MoveSelectedItem(false);
    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "A C B");
}

TEST_F(TreeControl, AMoveKeepsTwoLevelsOfChildrenWithTextsImagesDataAndCheckImages)
{
    tree.InsertItem(SCTreeControlItem::Root(), "First", 1);
    SCTreeControlItem group = tree.InsertItem(SCTreeControlItem::Root(), "Group", 100);
    SCTreeControlItem staff = tree.InsertItem(group, "Staff", 110);
    SCTreeControlItem layer = tree.InsertItem(staff, "Layer", 111);
    tree.InsertItem(group, "Second staff", 120);
    TVITEMA images{};
    images.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    images.hItem = layer.handle;
    images.iImage = 4;
    images.iSelectedImage = 5;
    SendMessageA(tree.GetWindow(), TVM_SETITEMA, 0, LPARAM(&images));
    SetStateImage(tree, staff, 2);
    SetStateImage(tree, layer, 1);
    Select(tree, group);

    tree.MoveSelectedItem(true);

    SCTreeControlItem moved;
    ASSERT_TRUE(tree.GetSelectedItem(moved));
    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "Group First");
    EXPECT_EQ(Children(tree, moved), "Staff Second staff");
    bool found = false;
    EXPECT_EQ(tree.GetItemData(moved, found), 100u);
    SCTreeControlItem newStaff(HTREEITEM(SendMessageA(tree.GetWindow(), TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(moved.handle))));
    SCTreeControlItem newLayer(HTREEITEM(SendMessageA(tree.GetWindow(), TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(newStaff.handle))));
    EXPECT_EQ(Text(tree, newLayer), "Layer");
    EXPECT_EQ(tree.GetItemData(newStaff, found), 110u);
    EXPECT_EQ(tree.GetItemData(newLayer, found), 111u);
    EXPECT_EQ(Read(tree, newStaff).state >> 12, 2u);
    EXPECT_EQ(Read(tree, newLayer).state >> 12, 1u);
    EXPECT_EQ(Read(tree, newLayer).iImage, 4);
    EXPECT_EQ(Read(tree, newLayer).iSelectedImage, 5);
    EXPECT_EQ(SendMessageA(tree.GetWindow(), TVM_GETCOUNT, 0, 0), 5) << "the old subtree is gone";
}

TEST_F(TreeControl, ACopyFromANestedSourceLandsAtTheTopLevelAndIsSelected)
{
    tree.InsertItem(SCTreeControlItem::Root(), "Mine", 1);
    SCTreeControlItem outer = other.InsertItem(SCTreeControlItem::Root(), "Outer", 7);
    SCTreeControlItem nested = other.InsertItem(outer, "Nested", 8);
    other.InsertItem(nested, "Leaf", 9);
    Select(other, nested);

    tree.CopySelectedItemFrom(other);

    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "Mine Nested");
    SCTreeControlItem copy;
    ASSERT_TRUE(tree.GetSelectedItem(copy));
    EXPECT_EQ(Text(tree, copy), "Nested");
    EXPECT_EQ(Children(tree, copy), "Leaf");
    EXPECT_FALSE(tree.IsExpanded(copy)) << "expansion is not copied";
    EXPECT_EQ(Children(other, outer), "Nested") << "the source keeps its item";
}

TEST_F(TreeControl, MovedAndCopiedItemsKeepTheirPointerSizedData)
{
    static int first = 0;
    static int second = 0;
    const LPARAM firstData = LPARAM(&first);
    const LPARAM secondData = LPARAM(&second);
    tree.InsertItemWithParam(SCTreeControlItem::Root(), "First", firstData);
    const SCTreeControlItem moved = tree.InsertItemWithParam(SCTreeControlItem::Root(), "Second", secondData);
    Select(tree, moved);
    tree.MoveSelectedItem(true);
    SCTreeControlItem item;
    int start = -1;
    ASSERT_TRUE(tree.NextItem(item, start, false));
    EXPECT_EQ(Text(tree, item), "Second");
    EXPECT_EQ(tree.GetItemParam(item), secondData);
    other.CopySelectedItemFrom(tree);
    SCTreeControlItem copy;
    ASSERT_TRUE(other.GetSelectedItem(copy));
    EXPECT_EQ(other.GetItemParam(copy), secondData);
}

TEST_F(TreeControl, DeletingTheOnlyChildOfAGroupRemovesTheGroup)
{
    SCTreeControlItem lonely = tree.InsertItem(SCTreeControlItem::Root(), "Lonely group", 1);
    SCTreeControlItem only = tree.InsertItem(lonely, "Only", 2);
    SCTreeControlItem pair = tree.InsertItem(SCTreeControlItem::Root(), "Pair", 3);
    SCTreeControlItem one = tree.InsertItem(pair, "One", 4);
    tree.InsertItem(pair, "Two", 5);

    Select(tree, one);
    tree.DeleteSelectedItem(true);
    EXPECT_EQ(Children(tree, pair), "Two") << "one of two children: only the child goes";
    Select(tree, only);
    tree.DeleteSelectedItem(false);
    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "Lonely group Pair") << "without the flag the group stays";
    SCTreeControlItem again = tree.InsertItem(lonely, "Only again", 6);
    Select(tree, again);
    tree.DeleteSelectedItem(true);
    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "Pair");
}

TEST_F(TreeControl, DeletingWithoutASelectionKeepsEveryItem)
{
    SCTreeControlItem group = tree.InsertItem(SCTreeControlItem::Root(), "Group", 1);
    tree.InsertItem(group, "Child", 2);
    Select(tree, SCTreeControlItem());
    tree.DeleteSelectedItem(true);
    EXPECT_EQ(SendMessageA(tree.GetWindow(), TVM_GETCOUNT, 0, 0), 2);
    tree.MoveSelectedItem(true);
    tree.MoveSelectedItem(false);
    EXPECT_EQ(Children(tree, SCTreeControlItem::Root()), "Group");
    SCTreeControl empty(other.GetWindow());
    tree.CopySelectedItemFrom(empty);
    EXPECT_EQ(SendMessageA(tree.GetWindow(), TVM_GETCOUNT, 0, 0), 2) << "nothing selected in the source";
}

bool RecordVisit(SCTreeControl& tree, const SCTreeControlItem& item, void* user)
{
    char text[32] = "";
    tree.GetItemText(item, text, int(sizeof text));
    auto* visits = static_cast<std::vector<std::string>*>(user);
    visits->push_back(text);
    return visits->back() == "C";
}

TEST_F(TreeControl, FindItemVisitsAParentBeforeItsChildrenAndThoseBeforeItsNextSibling)
{
    SCTreeControlItem a = tree.InsertItem(SCTreeControlItem::Root(), "A", 1);
    SCTreeControlItem a1 = tree.InsertItem(a, "A1", 2);
    tree.InsertItem(a1, "A1x", 3);
    tree.InsertItem(a, "A2", 4);
    SCTreeControlItem c = tree.InsertItem(SCTreeControlItem::Root(), "C", 5);
    tree.InsertItem(SCTreeControlItem::Root(), "D", 6);
    std::vector<std::string> visits;
    SCTreeControlItem found;
    ASSERT_TRUE(tree.FindItem(RecordVisit, &visits, found));
    EXPECT_EQ(found, c);
    EXPECT_EQ(visits, (std::vector<std::string>{"A", "A1", "A1x", "A2", "C"}));
    visits.clear();
    SCTreeControlItem untouched = a;
    EXPECT_FALSE(tree.FindItem([](SCTreeControl&, const SCTreeControlItem&, void*) { return false; }, nullptr,
                               untouched));
    EXPECT_EQ(untouched, a);
}

TEST_F(TreeControl, NextItemStartsAtTheFirstTopLevelItemAndStepsIntoChildrenAndSiblings)
{
    SCTreeControlItem a = tree.InsertItem(SCTreeControlItem::Root(), "A", 1);
    SCTreeControlItem a1 = tree.InsertItem(a, "A1", 2);
    SCTreeControlItem b = tree.InsertItem(SCTreeControlItem::Root(), "B", 3);
    SCTreeControlItem item;
    int start = -1;
    ASSERT_TRUE(tree.NextItem(item, start, false));
    EXPECT_EQ(item, a);
    EXPECT_EQ(start, 0);
    ASSERT_TRUE(tree.NextItem(item, start, true));
    EXPECT_EQ(item, a1);
    EXPECT_FALSE(tree.NextItem(item, start, true)) << "no children";
    EXPECT_EQ(item, a1);
    EXPECT_FALSE(tree.NextItem(item, start, false)) << "no next sibling";
    item = a;
    ASSERT_TRUE(tree.NextItem(item, start, false));
    EXPECT_EQ(item, b);
    bool found = true;
    EXPECT_EQ(tree.GetItemData(SCTreeControlItem(), found), 0u);
    EXPECT_FALSE(found);
    tree.SetItemData(b, 0);
    EXPECT_EQ(tree.GetItemData(b, found), 0u);
    EXPECT_FALSE(found) << "a zero data word counts as none";
    tree.DeleteAllItems();
    start = -1;
    EXPECT_FALSE(tree.NextItem(item, start, false));
}

TEST_F(TreeControl, ExpandAllStartsAtTheFirstVisibleItemAndKeepsTheSelection)
{
    SCTreeControlItem above = tree.InsertItem(SCTreeControlItem::Root(), "Above", 1);
    tree.InsertItem(above, "Above child", 2);
    SCTreeControlItem below = tree.InsertItem(SCTreeControlItem::Root(), "Below", 3);
    SCTreeControlItem inner = tree.InsertItem(below, "Inner", 4);
    tree.InsertItem(inner, "Innermost", 5);
    SCTreeControlItem leaf = tree.InsertItem(SCTreeControlItem::Root(), "Leaf", 6);
    Select(tree, leaf);
    SendMessageA(tree.GetWindow(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, LPARAM(below.handle));

    tree.ExpandAll();

    EXPECT_FALSE(tree.IsExpanded(above)) << "above the first visible item: left as it was";
    EXPECT_TRUE(tree.IsExpanded(below));
    EXPECT_TRUE(tree.IsExpanded(inner)) << "freshly shown children are visited too";
    SCTreeControlItem selected;
    ASSERT_TRUE(tree.GetSelectedItem(selected));
    EXPECT_EQ(selected, leaf);
    tree.Expand(leaf, true);
    EXPECT_FALSE(tree.IsExpanded(leaf)) << "an item without children does not expand";
}

}  // namespace sc_tree_control_test
