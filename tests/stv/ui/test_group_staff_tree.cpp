// The group and staff trees of the parts dialogs: built from the score's
// staves and groups the part does not use, built from the part's nodes, and
// written back from a tree control into the part's nodes.
#include "stv/ui/sc_group_staff_tree_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stv/ui/sc_tree_control.h"
#include "velmar/db/current_state.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/layout_document.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/util/app_globals.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace group_staff_tree_test {

class GroupStaffTree : public LayoutDocument {
protected:
    // The base fixture sets up first and the resource library is loaded on top of it; TearDown
    // undoes the two in the opposite order.
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
    }
    void TearDown() override
    {
        FreeResourceLibrary();
        LayoutDocument::TearDown();
    }
    // Empties the score's list before filling it, so a test may call this again for each table
    // row. Staves are 300 apart going down: a count of 3 stores staves 1, 2 and 3 at 0, -300 and
    // -600. A failed ASSERT_TRUE returns from the helper, which also ends the removal loop when a
    // slot cannot be removed.
    static void StoreStaves(int16_t count)
    {
        while (CountInstSlots(kScoreIUList) > 0)
            ASSERT_TRUE(RemoveInstSlot(kScoreIUList, 1, false));
        for (int16_t staff = 1; staff <= count; ++staff)
            StoreSlot(kScoreIUList, staff, -300 * (staff - 1));
    }
    static void NameStaff(int16_t staff, const char* name)
    {
        StaffSpec spec;
        // Loading first keeps the other fields of a stored record, since SaveStaff writes the
        // whole spec back and only the name is meant to change.
        spec.LoadStaff(staff);  // a staff without a record starts from the defaults
        spec.record.fullNameId = CreateStaffNameText(name, true);
        ASSERT_TRUE(spec.SaveStaff(staff));
    }
    // Both first and last belong to the group. Without a name, fullNameID stays as GroupSpec set
    // it, which the tests use for an unnamed group.
    static void StoreGroup(int16_t id, int16_t first, int16_t last, const char* name = nullptr, uint16_t flag = 0)
    {
        GroupSpec group;
        group.startInst = first;
        group.endInst = last;
        group.flag = flag;
        if (name)
            group.fullNameID = int16_t(CreateStaffNameText(name, true));
        ASSERT_TRUE(group.Save(id, kScoreIUList));
    }
    // "name" for a staff item, "name[a,b]" for a group item with its staves.
    static std::string Shape(const SCGroupStaffTreeItem& root)
    {
        std::string shape;
        for (int32_t i = 0; i < root.GetChildCount(); ++i) {
            const SCGroupStaffTreeItem* item = root.ChildAt(i);
            if (!shape.empty())
                shape += " ";
            shape += item->name.GetText();
            // A group item prints its brackets even with no children, so an empty group "Winds[]"
            // cannot pass for a staff "Winds". Deeper levels are not walked: a grandchild would go
            // unseen.
            if (item->GetChildCount() > 0 || item->IsGroupItem()) {
                shape += "[";
                for (int32_t c = 0; c < item->GetChildCount(); ++c)
                    shape += std::string(c ? "," : "") + item->ChildAt(c)->name.GetText();
                shape += "]";
            }
        }
        return shape;
    }
};

// Builds one part node whose groups all span its staves. The span follows the order given, not the
// numeric order: staves {3, 1} give a group from 3 to 1. With no staves the span falls back to 1
// to 1, because front() and back() must not be called on an empty vector.
SCPartNode Node(std::vector<int16_t> staves, std::vector<int16_t> groupIds = {})
{
    SCPartNode node;
    node.staves = staves;
    for (int16_t id : groupIds) {
        SCPartNodeGroup record;
        record.group.startInst = staves.empty() ? 1 : staves.front();
        record.group.endInst = staves.empty() ? 1 : staves.back();
        record.groupID = id;
        node.groupDefs.push_back(record);
    }
    return node;
}

TEST_F(GroupStaffTree, ItemsStartEmptyOverAllMeasuresAndResetKeepsTheGroup)
{
    SCGroupStaffTreeItem item;
    EXPECT_TRUE(item.name.IsEmpty());
    EXPECT_EQ(item.group.startInst, 0);
    EXPECT_EQ(item.group.startMeas, 1);
    EXPECT_EQ(item.group.endMeas, 32767);
    EXPECT_EQ(item.groupNumber, 0);
    EXPECT_EQ(item.staffNumber, 0);

    SCGroupStaffTreeItem group(zaLib::CharString("Winds"));
    group.group.startInst = 3;
    group.groupNumber = 4;
    group.staffNumber = 9;
    group.AddChild(SCGroupStaffTreeItem(zaLib::CharString("Flute")));
    // The record carries the item's groupNumber as its groupID, beside a copy of the group.
    const SCPartNodeGroup record = group.GetGroupRecord();
    EXPECT_EQ(record.group.startInst, 3);
    EXPECT_EQ(record.groupID, 4);
    // A copy has the fields and no children.
    const SCGroupStaffTreeItem copy(group);
    EXPECT_STREQ(copy.name.GetText(), "Winds");
    EXPECT_EQ(copy.GetChildCount(), 0);
    // Reset clears the children, the name and staffNumber (9 becomes 0), but startInst 3 and
    // groupNumber 4 survive. Code that reuses an item for something else has to overwrite those
    // two itself.
    group.Reset();
    EXPECT_EQ(group.GetChildCount(), 0);
    EXPECT_TRUE(group.name.IsEmpty());
    EXPECT_EQ(group.staffNumber, 0);
    EXPECT_EQ(group.group.startInst, 3);
    EXPECT_EQ(group.groupNumber, 4);
}

TEST_F(GroupStaffTree, StavesWithTheirOwnNamesGiveAFlatListWhateverGroupsExist)
{
    StoreStaves(3);
    NameStaff(1, "Flute");
    NameStaff(2, "Oboe");
    NameStaff(3, "Horn");
    // This group covers all three staves and would take them in if they had no names of their own,
    // as the unnamed staves of the next test show.
    StoreGroup(1, 1, 3, "Winds");
    SCGroupStaffTreeList list;
    list.BuildFromScore(SCPartSpec());
    EXPECT_EQ(Shape(list.root), "Flute Oboe Horn");
    // ChildAt counts from 0 while staff numbers count from 1, so child 1 is staff 2.
    EXPECT_EQ(list.root.ChildAt(1)->staffNumber, 2);
    EXPECT_FALSE(list.root.ChildAt(1)->IsGroupItem());
}

TEST_F(GroupStaffTree, AnUnnamedGroupOfThreeSlotsGivesOneItemAndTheScanGoesOnAfterIt)
{
    StoreStaves(4);
    StoreGroup(2, 1, 3);
    SCGroupStaffTreeList list;
    list.BuildFromScore(SCPartSpec());
    // Items without a stored name are labelled from their numbers: group 2 becomes "Group 2" and
    // staff 4 "Staff 4". The group takes slots 1 to 3, so the scan resumes at slot 4 and does not
    // list the inner staves a second time.
    EXPECT_EQ(Shape(list.root), "Group 2[Staff 1,Staff 2,Staff 3] Staff 4");
    const SCGroupStaffTreeItem* group = list.root.ChildAt(0);
    EXPECT_EQ(group->groupNumber, 2);
    EXPECT_EQ(group->group.endInst, 3);
    EXPECT_EQ(group->ChildAt(2)->staffNumber, 3);
    // CurrentPartID must be 0 once the build returns; a build that switches parts on its way has
    // to put it back.
    EXPECT_EQ(CurrentPartID, 0);
}

// Both groups start at staff 1, and each row sets where they end and how they are named. Reach is
// compared before the name: in the first row "Winds" ends at 2 and the unnamed group 2 at 3, so
// group 2 gives the item and staff 4 is left alone. Only at equal ends does a shown name decide,
// and between two shown names the earlier group stays.
TEST_F(GroupStaffTree, OfGroupsStartingTogetherTheFurthestNamesTheItemAndANamedOneWinsATie)
{
    struct Case {
        const char* what;
        int16_t firstLast;
        const char* firstName;
        int16_t secondLast;
        const char* secondName;
        uint16_t firstFlag;
        const char* shape;
    } cases[] = {
        {"the further unnamed group", 2, "Winds", 3, nullptr, 0, "Group 2[Staff 1,Staff 2,Staff 3] Staff 4"},
        {"the further named group", 2, nullptr, 4, "Tutti", 0, "Tutti[Staff 1,Staff 2,Staff 3,Staff 4]"},
        {"a tie: the named group after", 3, nullptr, 3, "Brass", 0, "Brass[Staff 1,Staff 2,Staff 3] Staff 4"},
        {"a tie: the named group first", 3, "Reeds", 3, nullptr, 0, "Reeds[Staff 1,Staff 2,Staff 3] Staff 4"},
        {"a hidden name gives way", 3, "Hidden", 3, "Shown", kGroupNameHidden,
         "Shown[Staff 1,Staff 2,Staff 3] Staff 4"},
        {"a shown name stays", 3, "Shown", 3, "Later", 0, "Shown[Staff 1,Staff 2,Staff 3] Staff 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreStaves(4);
        // Groups of the previous row must not compete with this one's. The search starts from 0
        // and carries id along from call to call, deleting each group it finds.
        for (int16_t id = 0; NextGroupId(&id);)
            DeleteGroup(id);
        // Only the first group takes a flag. With kGroupNameHidden its name counts for nothing in
        // a tie, so the second group's "Shown" is used.
        StoreGroup(1, 1, c.firstLast, c.firstName, c.firstFlag);
        StoreGroup(2, 1, c.secondLast, c.secondName);
        SCGroupStaffTreeList list;
        list.BuildFromScore(SCPartSpec());
        EXPECT_EQ(Shape(list.root), c.shape);
    }
}

TEST_F(GroupStaffTree, AStaffThePartUsesAppearsNowhereInTheScoreTree)
{
    StoreStaves(4);
    StoreGroup(1, 1, 3, "Winds");
    SCPartSpec part;
    // Staff 2 lies inside the group and staff 4 outside it: the group keeps its item with staves 1
    // and 3, and staff 4 leaves no item at all.
    part.nodes.push_back(Node({2}));
    part.nodes.push_back(Node({4}));
    SCGroupStaffTreeList list;
    list.BuildFromScore(part);
    EXPECT_EQ(Shape(list.root), "Winds[Staff 1,Staff 3]");
    // The group's first staff used: the next slot stands alone.
    part.nodes.push_back(Node({1}));
    // The part now uses 2, 4 and 1. With its first slot taken the group gives no item, although
    // staff 3 is still free. The list is built anew, not added to.
    list.BuildFromScore(part);
    EXPECT_EQ(Shape(list.root), "Staff 3");
}

TEST_F(GroupStaffTree, FromThePartEachGroupListsTheNodesStavesAndALoneStaffStandsAtTheTop)
{
    StoreStaves(4);
    NameStaff(3, "Horn");
    SCPartSpec part;
    // Two groups on one node give two items, each repeating both staves. The test stores no group
    // in the score, so the name "Pair" and the numbers come from the node's own records.
    part.nodes.push_back(Node({1, 2}, {5, 6}));
    part.nodes.back().groupDefs[0].group.fullNameID = int16_t(CreateStaffNameText("Pair", true));
    // A node without groups is shown by its first staff only: "Horn" for staff 3, with staff 4 not
    // listed. The empty node after it adds nothing.
    part.nodes.push_back(Node({3, 4}));
    part.nodes.push_back(Node({}));
    SCGroupStaffTreeList list;
    list.BuildFromPartSpec(part);
    EXPECT_EQ(Shape(list.root), "Pair[Staff 1,Staff 2] Group 6[Staff 1,Staff 2] Horn");
    EXPECT_EQ(list.root.ChildAt(1)->groupNumber, 6);
    EXPECT_EQ(list.root.ChildAt(2)->staffNumber, 3);
    // A second build replaces the first.
    list.BuildFromPartSpec(SCPartSpec());
    EXPECT_EQ(list.root.GetChildCount(), 0);
}

TEST_F(GroupStaffTree, SavingAGroupWithTwoStavesAndAStaffGivesTwoNodes)
{
    StoreStaves(3);
    SCPartSpec part;
    part.nodes.push_back(Node({1, 2}, {7}));
    part.nodes.push_back(Node({3}));
    SCGroupStaffTreeList list;
    list.BuildFromPartSpec(part);

    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    SCTreeControl tree(CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, dialog,
                                       reinterpret_cast<HMENU>(INT_PTR(5)), nullptr, nullptr));
    // The control has to be filled from the list before saving, because the order of the saved
    // nodes is read from the control.
    ASSERT_TRUE(list.FillTree(tree));
    // The staff goes before the group in the control.
    tree.SelectFirstItem();
    // The first item is group 7, and false moves it towards the end, leaving staff 3 in front of
    // it.
    tree.MoveSelectedItem(false);

    SCPartSpec saved;
    // A node for staff 9 is there beforehand to show that saving replaces the nodes: two are left,
    // not three.
    saved.nodes.push_back(Node({9}));
    list.SaveToPartSpec(saved, &tree);
    ASSERT_EQ(saved.nodes.size(), 2u);
    EXPECT_TRUE(saved.nodes[0].groupDefs.empty());
    EXPECT_EQ(saved.nodes[0].staves, std::vector<int16_t>({3}));
    ASSERT_EQ(saved.nodes[1].groupDefs.size(), 1u);
    EXPECT_EQ(saved.nodes[1].groupDefs[0].groupID, 7);
    EXPECT_EQ(saved.nodes[1].groupDefs[0].group.startInst, 1);
    EXPECT_EQ(saved.nodes[1].staves, std::vector<int16_t>({1, 2}));
    EXPECT_TRUE(saved.UsesStaffInGroups(2));
    EXPECT_FALSE(saved.UsesStaffInGroups(4));

    // The selected group forgets its number; saved again it is a new group.
    list.ClearSelectedGroupNumber(tree);
    list.SaveToPartSpec(saved, &tree);
    ASSERT_EQ(saved.nodes.size(), 2u);
    EXPECT_EQ(saved.nodes[1].groupDefs[0].groupID, 0);
    EXPECT_EQ(saved.nodes[1].groupDefs[0].group.startInst, 1);

    // With no control there are no items to read, and the node list ends up empty.
    list.SaveToPartSpec(saved, nullptr);
    EXPECT_TRUE(saved.nodes.empty());
    // Destroying the parent window destroys its child, the tree control, with it.
    DestroyWindow(dialog);
}

// The stored group 1 covers only staff 1, while its node holds staves 3 and 1. Saving the order
// writes the slots as 3, 1, 2 and moves the stored group's ends to the node's first and last
// staff. The ends follow slot order, so startInst may be the larger number, as with 3 and 1 here.
TEST_F(GroupStaffTree, AStoredGroupOfASavedNodeSpansTheNodesStaves)
{
    StoreStaves(3);
    StoreGroup(1, 1, 1, "Winds");
    SCPartSpec part;
    part.nodes.push_back(Node({3, 1}, {1}));
    part.nodes.push_back(Node({2}));
    ASSERT_TRUE(part.SaveStaffOrder(kScoreIUList));
    EXPECT_EQ(StoredStaves(kScoreIUList), std::vector<int16_t>({3, 1, 2}));
    GroupSpec group;
    ASSERT_TRUE(group.Load(1, kScoreIUList));
    EXPECT_EQ(group.startInst, 3);
    EXPECT_EQ(group.endInst, 1);
}

}  // namespace group_staff_tree_test
