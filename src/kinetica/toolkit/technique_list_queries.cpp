/*
 * Looks up nodes in a preference set's flat, ordered technique list and mirrors that list into the
 * tree control. Two keys tie the sides together: each tree row carries its node's id as data, and
 * each node keeps the handle of its row once the tree is filled. A refill renews all the handles.
 * ReadTreeSelection resolves the selected rows to nodes, and the selection tests below then work
 * from the folder bits and parent ids it filled in.
 */
#include "kinetica/toolkit/technique_list_queries.h"

#include <unordered_map>

#include "kinetica/toolkit/technique_page.h"

namespace kinetica {

namespace {

// Off for the length of a refill, so that the page doesn't take the selection changes raised by
// deleting and inserting rows for the user's.
bool g_treeNotificationsOn = true;

}  // namespace

bool TreeNotificationsOn()
{
    return g_treeNotificationsOn;
}

void RefillTechniqueTree(PluginDialog& dialog, PrefSet& set)
{
    HWND tree = GetDialogItem(dialog, kTechniqueTree);
    if (!tree)
        return;
    g_treeNotificationsOn = false;
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    SendMessageA(tree, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
    // The old handles died with the deleted items. A zero handle makes the page's row updates skip
    // the node until it has its new item.
    ClearTreeItems(set);
    // Each folder's item by its node id, so no row looks up its parent by
    // walking the list.
    std::unordered_map<int32_t, HTREEITEM> folders;
    // Folders are expanded after the loop, because a tree item can't be expanded before it has
    // children.
    std::vector<HTREEITEM> open;
    for (size_t i = 1; i < set.techniques.size(); ++i) {
        TechniqueNode& node = set.techniques[i];
        KnString text = TechniqueRowText(node, tree);
        TVINSERTSTRUCTA insert{};
        // A folder must stand before its rows in the list. A parent not met yet, like the root
        // that the loop skips, puts the row at the top level.
        const auto parent = folders.find(node.parentId);
        insert.hParent = parent == folders.end() ? TVI_ROOT : parent->second;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        insert.item.pszText = const_cast<char*>(text.CStr());
        insert.item.lParam = node.nodeId;
        insert.item.iImage = insert.item.iSelectedImage = TechniqueRowImage(node);
        insert.item.cChildren = node.IsFolder() ? 1 : 0;
        const HTREEITEM item = HTREEITEM(SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&insert)));
        node.treeItem = reinterpret_cast<uintptr_t>(item);
        if (node.IsFolder()) {
            folders[node.nodeId] = item;
            if (node.nodeFlags & kNodeExpanded)
                open.push_back(item);
        }
    }
    for (HTREEITEM item : open)
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(item));
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree, nullptr, TRUE);
    g_treeNotificationsOn = true;
}

void ClearTreeItems(PrefSet& set)
{
    for (TechniqueNode& node : set.techniques)
        node.treeItem = 0;
}

int32_t IndexOfNode(const PrefSet& set, int32_t nodeId)
{
    for (size_t i = 0; i < set.techniques.size(); ++i) {
        if (set.techniques[i].nodeId == nodeId)
            return int32_t(i);
    }
    return -1;
}

uintptr_t TreeItemOfNode(const PrefSet& set, int32_t nodeId)
{
    const int32_t index = IndexOfNode(set, nodeId);
    return index < 0 ? 0 : set.techniques[size_t(index)].treeItem;
}

int32_t NodeIdOfTreeItem(const PrefSet& set, uintptr_t item)
{
    // A node without a row holds 0 as its item, so 0 is turned away here; the search would
    // otherwise match the first such node.
    if (item == 0)
        return 0;
    for (const TechniqueNode& node : set.techniques) {
        if (node.treeItem == item)
            return node.nodeId;
    }
    return 0;
}

// The pointer leads into the set's vector and is invalid after the next insert or erase there.
TechniqueNode* NodeById(PrefSet& set, int32_t nodeId)
{
    const int32_t index = IndexOfNode(set, nodeId);
    return index < 0 ? nullptr : &set.techniques[size_t(index)];
}

bool IsFolderNode(const PrefSet& set, int32_t nodeId)
{
    if (nodeId == 0)
        return true;
    const int32_t index = IndexOfNode(set, nodeId);
    return index >= 0 && (set.techniques[size_t(index)].nodeFlags & kNodeFolder) != 0;
}

bool IsExpandedNode(const PrefSet& set, int32_t nodeId)
{
    if (nodeId == 0)
        return true;
    const int32_t index = IndexOfNode(set, nodeId);
    return index >= 0 && (set.techniques[size_t(index)].nodeFlags & kNodeExpanded) != 0;
}

bool IsFolderEndOrParent(const PrefSet& set, int32_t nodeId)
{
    if (nodeId == 0)
        return true;
    const int32_t index = IndexOfNode(set, nodeId);
    if (index < 0)
        return false;
    // With folder 5 followed by its rows 6 and 7 at the end of the list, 5 is true through its
    // child, 6 is false, and 7 is true as the last node.
    const size_t next = size_t(index) + 1;
    return next >= set.techniques.size() || set.techniques[next].parentId == nodeId;
}

// A folder's own rows are passed over because their parent differs. With ids 0, 5, 6, 8, where 6
// lies in folder 5 and 8 stands beside it, the answer for 5 is index 3, just behind the folder's
// rows.
int32_t NextSibling(const PrefSet& set, int32_t nodeId)
{
    const int32_t count = int32_t(set.techniques.size());
    const int32_t index = IndexOfNode(set, nodeId);
    if (index < 0)
        return count;
    const int32_t parent = set.techniques[size_t(index)].parentId;
    for (int32_t i = index + 1; i < count; ++i) {
        if (set.techniques[size_t(i)].parentId == parent)
            return i;
    }
    return count;
}

bool SameSelection(const TreeSelection& a, const TreeSelection& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const TreeSelectionEntry& x = a[i];
        const TreeSelectionEntry& y = b[i];
        if (x.data != y.data || x.nodeIndex != y.nodeIndex || x.item != y.item || x.parent != y.parent ||
            x.parentId != y.parentId || x.flags != y.flags)
            return false;
    }
    return true;
}

int32_t ReadTreeSelection(HWND tree, const PrefSet& set, TreeSelection& entries)
{
    GetTreeSelection(tree, entries);
    for (TreeSelectionEntry& entry : entries) {
        entry.nodeIndex = IndexOfNode(set, entry.data);
        // A row whose id has no node keeps index -1 and whatever parent and flags the tree gave.
        if (entry.nodeIndex >= 0) {
            const TechniqueNode& node = set.techniques[size_t(entry.nodeIndex)];
            entry.parentId = node.parentId;
            if (node.nodeFlags & kNodeFolder)
                entry.flags |= kEntryHasChildren;
        }
    }
    return int32_t(entries.size());
}

bool AllSelectedAreFolders(const TreeSelection& entries)
{
    // An empty selection fails this test and NoSelectedIsFolder alike, which is why
    // SelectionIsMixed answers true for it.
    if (entries.empty())
        return false;
    for (const TreeSelectionEntry& entry : entries) {
        if (!(entry.flags & kEntryHasChildren))
            return false;
    }
    return true;
}

bool NoSelectedIsFolder(const TreeSelection& entries)
{
    if (entries.empty())
        return false;
    for (const TreeSelectionEntry& entry : entries) {
        if (entry.flags & kEntryHasChildren)
            return false;
    }
    return true;
}

bool SelectionIsMixed(const TreeSelection& entries)
{
    return !AllSelectedAreFolders(entries) && !NoSelectedIsFolder(entries);
}

bool SelectionSharesParent(const TreeSelection& entries)
{
    // An empty selection never enters the loop, so front() isn't called on it and the answer is
    // true.
    for (const TreeSelectionEntry& entry : entries) {
        if (entry.parentId != entries.front().parentId)
            return false;
    }
    return true;
}

InstrumentTechnique* TechniqueOfSelectionEntry(PrefSet& set, const TreeSelection& entries, int32_t index)
{
    if (index < 0 || size_t(index) >= entries.size())
        return nullptr;
    // The index dates from the last ReadTreeSelection; after an insert or erase it may point at
    // another node.
    const int32_t node = entries[size_t(index)].nodeIndex;
    if (node < 0 || size_t(node) >= set.techniques.size())
        return nullptr;
    return &set.techniques[size_t(node)].technique;
}

}  // namespace kinetica
