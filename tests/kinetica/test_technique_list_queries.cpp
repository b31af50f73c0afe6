// The technique tree's queries over a set's nodes and the selected rows:
// lookups by id and tree item, the root as an open folder, folder ends and
// siblings, and what a selection holds.
#include <gtest/gtest.h>

#include <iterator>

#include "kinetica/toolkit/technique_list_queries.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace test_technique_list_queries {

namespace kn = kinetica;

// Root 0; folder 1 {11, 12}; folder 2 (expanded) {21}; folder 3 (empty).
kn::PrefSet Nodes()
{
    kn::PrefSet set;
    // The list is emptied first so that a node's index is its place in the calls below: the root
    // at 0, folder 1 at 1, its children at 2 and 3, folder 2 at 4, node 21 at 5 and folder 3 at 6.
    set.techniques.clear();
    auto add = [&set](int32_t id, int32_t parent, int32_t flags, uintptr_t item) {
        kn::TechniqueNode node;
        node.nodeId = id;
        node.parentId = parent;
        node.nodeFlags = flags;
        node.treeItem = item;
        // The id doubles as the technique number, so a looked-up technique shows which node it
        // came from.
        node.technique.technique = int16_t(id);
        set.techniques.push_back(node);
    };
    add(0, 0, kn::kNodeFolder, 0);
    add(1, 0, kn::kNodeFolder, 101);
    add(11, 1, 0, 111);
    add(12, 1, 0, 112);
    add(2, 0, kn::kNodeFolder | kn::kNodeExpanded, 102);
    add(21, 2, 0, 121);
    add(3, 0, kn::kNodeFolder, 103);
    return set;
}

// Builds the entry that a selected row would give. The id must be in the set: IndexOfNode returns
// -1 for an unknown one, which cannot index techniques. The caller says whether it is a folder, as
// the node's own flags are not read.
kn::TreeSelectionEntry Entry(const kn::PrefSet& set, int32_t id, bool folder)
{
    kn::TreeSelectionEntry entry;
    entry.data = id;
    entry.nodeIndex = kn::IndexOfNode(set, id);
    entry.parentId = set.techniques[size_t(entry.nodeIndex)].parentId;
    entry.flags = folder ? kn::kEntryHasChildren : 0;
    return entry;
}

TEST(TechniqueListQueries, NodesAreFoundByIdAndByTreeItem)
{
    kn::PrefSet set = Nodes();
    EXPECT_EQ(kn::IndexOfNode(set, 21), 5);
    EXPECT_EQ(kn::IndexOfNode(set, 99), -1);
    EXPECT_EQ(kn::TreeItemOfNode(set, 12), 112u);
    EXPECT_EQ(kn::TreeItemOfNode(set, 99), 0u);
    EXPECT_EQ(kn::NodeIdOfTreeItem(set, 121), 21);
    EXPECT_EQ(kn::NodeIdOfTreeItem(set, 0), 0) << "the root shows no item";
    ASSERT_NE(kn::NodeById(set, 11), nullptr);
    EXPECT_EQ(kn::NodeById(set, 11)->technique.technique, 11);
    EXPECT_EQ(kn::NodeById(set, 99), nullptr);
    // Clearing drops the handles but keeps the nodes, so 112 is no longer found. The answer 0 is
    // also the root's id, so it cannot tell the root from a miss.
    kn::ClearTreeItems(set);
    EXPECT_EQ(kn::TreeItemOfNode(set, 12), 0u);
    EXPECT_EQ(kn::NodeIdOfTreeItem(set, 112), 0);
}

TEST(TechniqueListQueries, FoldersEndsAndSiblings)
{
    const kn::PrefSet set = Nodes();
    // nextSibling is an index into techniques, not an id. Folder 1 gives 4, the place of folder 2,
    // which skips its children at 2 and 3. The value 7 is the number of nodes and means that there
    // is no sibling, also for an unknown id.
    const struct {
        int32_t id;
        bool folder;
        bool expanded;
        bool endOrParent;
        int32_t nextSibling;
    } cases[] = {
        {0, true, true, true, 1},      // the root: an open folder, and a sibling of the top level
        {1, true, false, true, 4},     // its first child follows it
        {11, false, false, false, 3},  // the next node is its sibling
        {12, false, false, false, 7},  // nothing after lies under it; no later sibling
        {2, true, true, true, 6},
        {3, true, false, true, 7},     // the last node
        {99, false, false, false, 7},  // no such node
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kn::IsFolderNode(set, c.id), c.folder) << c.id;
        EXPECT_EQ(kn::IsExpandedNode(set, c.id), c.expanded) << c.id;
        EXPECT_EQ(kn::IsFolderEndOrParent(set, c.id), c.endOrParent) << c.id;
        EXPECT_EQ(kn::NextSibling(set, c.id), c.nextSibling) << c.id;
    }
}

TEST(TechniqueListQueries, WhatASelectionHolds)
{
    kn::PrefSet set = Nodes();
    // An empty selection is neither all folders nor free of them, so it counts as mixed, yet it
    // shares a parent since no entry disagrees.
    const kn::TreeSelection empty;
    const kn::TreeSelection folders = {Entry(set, 1, true), Entry(set, 3, true)};
    const kn::TreeSelection apart = {Entry(set, 11, false), Entry(set, 21, false)};
    const kn::TreeSelection together = {Entry(set, 11, false), Entry(set, 12, false)};
    const kn::TreeSelection mixed = {Entry(set, 1, true), Entry(set, 12, false)};
    const struct {
        const kn::TreeSelection* entries;
        bool allFolders;
        bool noFolder;
        bool isMixed;
        bool sharesParent;
    } cases[] = {
        {&empty, false, false, true, true},
        {&folders, true, false, false, true},
        {&apart, false, true, false, false},
        {&together, false, true, false, true},
        {&mixed, false, false, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(kn::AllSelectedAreFolders(*c.entries), c.allFolders) << i;
        EXPECT_EQ(kn::NoSelectedIsFolder(*c.entries), c.noFolder) << i;
        EXPECT_EQ(kn::SelectionIsMixed(*c.entries), c.isMixed) << i;
        EXPECT_EQ(kn::SelectionSharesParent(*c.entries), c.sharesParent) << i;
    }
    EXPECT_TRUE(kn::SameSelection(apart, apart));
    EXPECT_FALSE(kn::SameSelection(apart, together));
    EXPECT_FALSE(kn::SameSelection(apart, kn::TreeSelection{apart[0]}));
    // The number is a position in the selection, not a node index: entry 1 of apart is node 21.
    // Positions past the end or below 0 give null.
    ASSERT_NE(kn::TechniqueOfSelectionEntry(set, apart, 1), nullptr);
    EXPECT_EQ(kn::TechniqueOfSelectionEntry(set, apart, 1)->technique, 21);
    EXPECT_EQ(kn::TechniqueOfSelectionEntry(set, apart, 2), nullptr);
    EXPECT_EQ(kn::TechniqueOfSelectionEntry(set, apart, -1), nullptr);
}

TEST(TechniqueListQueries, TheTreesSelectedRowsAreReadWithTheirNodes)
{
    const kn::PrefSet set = Nodes();
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(tree, nullptr);
    // lParam holds the node id, which ties a tree row to its node; TVI_LAST keeps siblings in the
    // order of the calls.
    auto insert = [tree](HTREEITEM parent, int32_t data) {
        TVINSERTSTRUCTA row{};
        row.hParent = parent;
        row.hInsertAfter = TVI_LAST;
        row.item.mask = TVIF_PARAM;
        row.item.lParam = data;
        return HTREEITEM(SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&row)));
    };
    // Folder 3 goes in before folder 2, the reverse of the set, and 3 is expected first below
    // although node 21 has the lower index.
    HTREEITEM three = insert(TVI_ROOT, 3);
    HTREEITEM two = insert(TVI_ROOT, 2);
    insert(two, 21);
    // The row is named by its node id, not by its handle. Moving the caret to folder 3 next must
    // leave it selected, so two rows are read.
    kn::SetTreeItemSelected(tree, 21, true);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(three));
    kn::TreeSelection entries;
    ASSERT_EQ(kn::ReadTreeSelection(tree, set, entries), 2);
    EXPECT_EQ(entries[0].data, 3);
    EXPECT_EQ(entries[0].nodeIndex, 6);
    EXPECT_EQ(entries[0].flags, kn::kEntryHasChildren) << "an empty folder is still a folder";
    EXPECT_EQ(entries[1].data, 21);
    EXPECT_EQ(entries[1].parentId, 2);
    EXPECT_EQ(entries[1].flags, 0u);
    DestroyWindow(tree);
}

}  // namespace test_technique_list_queries
