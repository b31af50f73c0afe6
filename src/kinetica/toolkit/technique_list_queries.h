// Small queries and updates the technique tree of the preferences works
// with: over a set's ordered list of technique nodes (node 0 the root) and
// over the list of the tree's selected rows, each entry holding the node's
// id as its data and, once read, the node's index and parent id.
#pragma once

#include <cstdint>

#include "kinetica/settings/preference_sets.h"
#include "kinetica/toolkit/tree_lists.h"

namespace kinetica {

void ClearTreeItems(PrefSet& set);
// -1 when no node has the id.
int32_t IndexOfNode(const PrefSet& set, int32_t nodeId);
// 0 when no node has the id.
uintptr_t TreeItemOfNode(const PrefSet& set, int32_t nodeId);
// 0 when no node shows the item.
int32_t NodeIdOfTreeItem(const PrefSet& set, uintptr_t item);
TechniqueNode* NodeById(PrefSet& set, int32_t nodeId);
// The root counts as an open folder; an unknown id as neither.
bool IsFolderNode(const PrefSet& set, int32_t nodeId);
bool IsExpandedNode(const PrefSet& set, int32_t nodeId);
// True for the root, the last node, or a node the next node lies under.
bool IsFolderEndOrParent(const PrefSet& set, int32_t nodeId);
// The index of the first later node with the same parent; the node count
// when there is none.
int32_t NextSibling(const PrefSet& set, int32_t nodeId);

// Empties the tree and adds every node but the root under its parent, in
// list order; the tree's notifications are not the user's meanwhile.
void RefillTechniqueTree(PluginDialog& dialog, PrefSet& set);
// False while the tree is being refilled.
bool TreeNotificationsOn();

bool SameSelection(const TreeSelection& a, const TreeSelection& b);
// The tree's selected rows with their nodes' indices, parent ids and folder
// bits; answers the count.
int32_t ReadTreeSelection(HWND tree, const PrefSet& set, TreeSelection& entries);
bool AllSelectedAreFolders(const TreeSelection& entries);
bool NoSelectedIsFolder(const TreeSelection& entries);
// Empty, or folders and techniques together.
bool SelectionIsMixed(const TreeSelection& entries);
bool SelectionSharesParent(const TreeSelection& entries);
// Null when the entry or its node index is out of range.
InstrumentTechnique* TechniqueOfSelectionEntry(PrefSet& set, const TreeSelection& entries, int32_t index);

}  // namespace kinetica
