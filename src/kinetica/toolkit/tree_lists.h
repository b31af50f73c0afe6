// Trees of folders and entries in the library's dialogs: the tree's own
// selection serves as a caret and the selected bit of each item as a set of
// marks, a column header rides above the tree, and entries are dragged onto
// folders with the mouse captured. Every item carries a 32-bit value of the
// caller's (a technique or folder id) and every lookup goes by it. The
// operations take a tree window, a tree id inside a dialog window, or the
// tree's record in a PluginDialog.
#pragma once

#include <cstdint>
#include <vector>

#include "kinetica/toolkit/plugin_dialog.h"
#include "win32/commctrl.h"

namespace kinetica {

// One selected item. Pointer-sized in memory, never stored. The tree leaves
// the node index and parent id 0; the technique list fills them in.
struct TreeSelectionEntry {
    int32_t data = 0;
    int32_t nodeIndex = 0;
    HTREEITEM item = nullptr;
    HTREEITEM parent = nullptr;
    int32_t parentId = 0;
    uint32_t flags = 0;
};
constexpr uint32_t kEntryHasChildren = 0x1;
using TreeSelection = std::vector<TreeSelectionEntry>;

// Tree event actions and the notification codes they carry.
constexpr int32_t kTreeActionItemRequest = 1;
constexpr int32_t kTreeActionNotification = 2;
constexpr int32_t kTreeActionDrop = 5;
constexpr int32_t kTreeActionDragStarted = 6;
constexpr int32_t kTreeCodeDoubleClick = 7;
constexpr int32_t kTreeCodeSelectionChanged = 14;

struct TreeEventInfo {
    HWND tree = nullptr;
    int32_t action = 0;
    intptr_t value1 = 0;
    intptr_t value2 = 0;
    int32_t code = 0;
    int32_t draggedData = 0;
};

// The process-wide details of translated events: one for notifications and
// drag starts, one for drops; each is overwritten by the next of its kind.
TreeEventInfo& TreeNotificationInfo();
TreeEventInfo& TreeDropInfo();

struct ColumnSpec {
    KnString title;
    int32_t width = 0;
};

// Flags of AttachTreeHeader.
constexpr uint32_t kTreeSeveralMarks = 0x1;
constexpr uint32_t kTreeNoMixedDrags = 0x2;
// A tree record that keeps the images its template gave it.
constexpr uint32_t kRecordKeepTreeImages = 1u << 28;
// How far a header's id lies from its placeholder's.
constexpr int32_t kHeaderIdOffset = 10000;
constexpr int32_t kHeaderHeight = 20;

// Walking and lookups on a tree window.
HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, bool descend);
HTREEITEM FindTreeItemByData(HWND tree, int32_t data);
bool IsTreeFolderItem(HWND tree, HTREEITEM item);
int32_t TreeItemData(HWND tree, HTREEITEM item);
bool IsTreeItemMarked(HWND tree, HTREEITEM item);

// Marks and the selection.
void SetTreeItemSelected(HWND tree, int32_t data, bool on);
void SetTreeItemSelected(int32_t treeId, HWND dialog, int32_t data, bool on);
void SetTreeItemSelected(PluginDialog& dialog, int32_t treeId, int32_t data, bool on);
void ClearTreeSelection(int32_t treeId, HWND dialog);
void CollapseAllTreeItems(int32_t treeId, HWND dialog);
void SetTreeSelection(int32_t treeId, HWND dialog, const TreeSelection& entries);
// The marked items and the caret, in pre-order.
void GetTreeSelection(HWND tree, TreeSelection& entries);
void GetTreeSelection(int32_t treeId, HWND dialog, TreeSelection& entries);
void RevealTreeSelectionOrTop(int32_t treeId, HWND dialog);
// False when there is no such tree.
bool RevealTreeSelection(int32_t treeId, HWND dialog, TreeSelection& entries);

void MarkTreeItem(ControlRecord& record, HTREEITEM item, bool on);
void ToggleTreeItemMark(ControlRecord& record, HTREEITEM item);
void ClearTreeMarks(ControlRecord& record);

// A registered tree of a dialog; an id that is no registered tree does
// nothing.
void AttachTreeHeader(PluginDialog& dialog, int32_t treeId, const std::vector<ColumnSpec>& columns, uint32_t flags);
// Unless the tree keeps its own: a 16 x 16 image list for the callers' item
// pictures and the pale background.
void SetupTreeImages(PluginDialog& dialog, int32_t treeId, uint32_t flags);
void DeleteAllTreeItems(PluginDialog& dialog, int32_t treeId);
void DeleteTreeItemByData(PluginDialog& dialog, int32_t treeId, int32_t data);
void EnsureTreeItemVisibleByData(PluginDialog& dialog, int32_t treeId, int32_t data);
// Ask the dialog's handler to add or refresh an item: value 2 is the list's
// first value (nothing for an empty list or a first value of 0) or the
// pointer.
void RequestTreeItems(PluginDialog& dialog, int32_t treeId, intptr_t value1, const std::vector<int32_t>& values);
void RequestTreeItem(PluginDialog& dialog, int32_t treeId, intptr_t value1, void* data);

// The event side, called by the message translation.
void TreeClickSelect(DialogEvent& event, HWND tree);
// True when a drag started; the event then carries the drag detail.
bool BeginTreeDrag(DialogEvent& event, const NMTREEVIEWA& notice);
void TrackTreeDrag(DialogEvent& event);
void EndTreeDrag(DialogEvent& event);

}  // namespace kinetica
