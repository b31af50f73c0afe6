/*
 * Works on tree windows through tree-view messages, with the pre-order walk of NextTreeItem under
 * most lookups and mark changes. The caret and the TVIS_SELECTED bits are kept apart: plain
 * helpers read and write them, TreeClickSelect changes them from mouse clicks, and
 * GetTreeSelection joins both into one list. A drag runs through BeginTreeDrag, TrackTreeDrag and
 * EndTreeDrag in that order, sharing the drag fields and flags of the dialog and the tree's drop
 * highlight. Its start and its drop leave as kEventHit events whose detail lies in a static block.
 * Functions taking a dialog and a tree id first look for a registered tree record and do nothing
 * without one.
 */
#include "kinetica/toolkit/tree_lists.h"

#include "win32/wingdi.h"

namespace kinetica {

namespace {

HTREEITEM TreeNext(HWND tree, UINT code, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, LPARAM(item)));
}

HTREEITEM FirstTreeItem(HWND tree)
{
    return TreeNext(tree, TVGN_ROOT, nullptr);
}

// Writes the item's selected bit directly, so the caret does not move and several items can carry
// the bit at once. A null tree or item is ignored, which lets callers pass a caret that may not
// exist.
void SetMark(HWND tree, HTREEITEM item, bool on)
{
    if (!tree || !item)
        return;
    TVITEMA write{};
    write.mask = TVIF_STATE | TVIF_HANDLE;
    write.hItem = item;
    // Only this bit is in the mask, so the item's other states, such as expanded, stay as they
    // are.
    write.stateMask = TVIS_SELECTED;
    write.state = on ? TVIS_SELECTED : 0;
    SendMessageA(tree, TVM_SETITEMA, 0, LPARAM(&write));
}

void SetCaret(HWND tree, HTREEITEM item)
{
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(item));
}

// The caret item loses its bit too but remains the caret, which is why GetTreeSelection asks for
// the caret separately.
void ClearAllMarks(HWND tree)
{
    for (HTREEITEM at = FirstTreeItem(tree); at; at = NextTreeItem(tree, at, true))
        SetMark(tree, at, false);
}

// The registered tree of that id, else null.
ControlRecord* TreeRecord(PluginDialog& dialog, int32_t treeId)
{
    ControlRecord* record = FindControlRecord(dialog, treeId);
    return record && record->kind == kKindTreeView && record->window ? record : nullptr;
}

// A point of the dialog's client area, or of the screen, in the tree.
POINT TreePoint(HWND from, HWND tree, POINT at)
{
    MapWindowPoints(from, tree, &at, 1);
    return at;
}

HTREEITEM HitTree(HWND tree, POINT at)
{
    TVHITTESTINFO hit{};
    hit.pt = at;
    SendMessageA(tree, TVM_HITTEST, 0, LPARAM(&hit));
    // TVHT_ONITEM covers the item's icon and label. A point on the indent, on the expand button or
    // to the right of the label counts as a miss.
    return (hit.flags & TVHT_ONITEM) ? hit.hItem : nullptr;
}

}  // namespace

TreeEventInfo& TreeNotificationInfo()
{
    static TreeEventInfo info;
    return info;
}

// A block apart from the one for notifications, so a notification translated while a drop is being
// handled does not overwrite the drop's detail.
TreeEventInfo& TreeDropInfo()
{
    static TreeEventInfo info;
    return info;
}

// Pre-order step: first child if descend is set, then next sibling, then the nearest ancestor's
// next sibling. Null ends the walk.
HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, bool descend)
{
    if (!tree || !item || item == TVI_ROOT)
        return nullptr;
    if (descend) {
        if (HTREEITEM child = TreeNext(tree, TVGN_CHILD, item))
            return child;
    }
    if (HTREEITEM next = TreeNext(tree, TVGN_NEXT, item))
        return next;
    // Climbing passes false so that the parent's children are not entered again, which would loop
    // forever. Example: A holds only B, and C follows A. From B there is neither child nor
    // sibling, so the call repeats for A without descending and gives C.
    return NextTreeItem(tree, TreeNext(tree, TVGN_PARENT, item), false);
}

// Answers 0 both for an item that cannot be read and for one whose value is 0, so a caller cannot
// tell the two apart.
int32_t TreeItemData(HWND tree, HTREEITEM item)
{
    TVITEMA read{};
    read.mask = TVIF_PARAM | TVIF_HANDLE;
    read.hItem = item;
    if (!tree || !item || !SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&read)))
        return 0;
    return int32_t(read.lParam);
}

bool IsTreeItemMarked(HWND tree, HTREEITEM item)
{
    TVITEMA read{};
    read.mask = TVIF_STATE | TVIF_HANDLE;
    read.hItem = item;
    read.stateMask = TVIS_SELECTED;
    if (!tree || !item || !SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&read)))
        return false;
    return (read.state & TVIS_SELECTED) != 0;
}

// Linear search in pre-order. If several items carry the same value, the topmost one is found.
HTREEITEM FindTreeItemByData(HWND tree, int32_t data)
{
    for (HTREEITEM at = tree ? FirstTreeItem(tree) : nullptr; at; at = NextTreeItem(tree, at, true)) {
        if (TreeItemData(tree, at) == data)
            return at;
    }
    return nullptr;
}

// An item at the top level counts as a folder even when it is empty; deeper down an item counts
// only if it has children.
bool IsTreeFolderItem(HWND tree, HTREEITEM item)
{
    if (!tree || !item)
        return false;
    return !TreeNext(tree, TVGN_PARENT, item) || TreeNext(tree, TVGN_CHILD, item);
}

void SetTreeItemSelected(HWND tree, int32_t data, bool on)
{
    if (HTREEITEM item = FindTreeItemByData(tree, data))
        SetMark(tree, item, on);
}

void SetTreeItemSelected(int32_t treeId, HWND dialog, int32_t data, bool on)
{
    SetTreeItemSelected(GetItemWindow(dialog, treeId), data, on);
}

void SetTreeItemSelected(PluginDialog& dialog, int32_t treeId, int32_t data, bool on)
{
    SetTreeItemSelected(GetDialogItem(dialog, treeId), data, on);
}

void ClearTreeSelection(int32_t treeId, HWND dialog)
{
    HWND tree = GetItemWindow(dialog, treeId);
    if (!tree)
        return;
    // The caret goes first: while an item holds it, GetTreeSelection reports that item whatever
    // its mark says.
    SetCaret(tree, nullptr);
    ClearAllMarks(tree);
}

void CollapseAllTreeItems(int32_t treeId, HWND dialog)
{
    HWND tree = GetItemWindow(dialog, treeId);
    for (HTREEITEM at = tree ? FirstTreeItem(tree) : nullptr; at; at = NextTreeItem(tree, at, true)) {
        // TVE_COLLAPSE alone hides the children without removing them, so the walk still goes down
        // into an item just collapsed and reaches the folders inside it.
        if (TreeNext(tree, TVGN_CHILD, at))
            SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, LPARAM(at));
    }
}

// Replaces the selection with marks only and leaves no caret. Just the data value of each entry is
// used, so item handles from before a refill of the tree do no harm; values without an item are
// skipped.
void SetTreeSelection(int32_t treeId, HWND dialog, const TreeSelection& entries)
{
    HWND tree = GetItemWindow(dialog, treeId);
    if (!tree)
        return;
    ClearTreeSelection(treeId, dialog);
    for (const TreeSelectionEntry& entry : entries)
        SetTreeItemSelected(tree, entry.data, true);
}

void GetTreeSelection(HWND tree, TreeSelection& entries)
{
    entries.clear();
    if (!tree)
        return;
    const HTREEITEM caret = TreeNext(tree, TVGN_CARET, nullptr);
    for (HTREEITEM at = FirstTreeItem(tree); at; at = NextTreeItem(tree, at, true)) {
        // The caret counts even without its bit, and an item that is both caret and marked is
        // listed once.
        if (at != caret && !IsTreeItemMarked(tree, at))
            continue;
        TreeSelectionEntry entry;
        entry.data = TreeItemData(tree, at);
        entry.item = at;
        entry.parent = TreeNext(tree, TVGN_PARENT, at);
        entry.flags = TreeNext(tree, TVGN_CHILD, at) ? kEntryHasChildren : 0;
        entries.push_back(entry);
    }
}

void GetTreeSelection(int32_t treeId, HWND dialog, TreeSelection& entries)
{
    GetTreeSelection(GetItemWindow(dialog, treeId), entries);
}

void RevealTreeSelectionOrTop(int32_t treeId, HWND dialog)
{
    HWND tree = GetItemWindow(dialog, treeId);
    if (!tree)
        return;
    TreeSelection entries;
    GetTreeSelection(tree, entries);
    // The list is in pre-order, so its front is the topmost selected item.
    if (!entries.empty())
        SendMessageA(tree, TVM_ENSUREVISIBLE, 0, LPARAM(entries.front().item));
    else
        SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, LPARAM(FirstTreeItem(tree)));
}

bool RevealTreeSelection(int32_t treeId, HWND dialog, TreeSelection& entries)
{
    HWND tree = GetItemWindow(dialog, treeId);
    // With a null tree this only empties the list, so nothing is sent below and the answer is
    // false.
    GetTreeSelection(tree, entries);
    if (!entries.empty())
        SendMessageA(tree, TVM_ENSUREVISIBLE, 0, LPARAM(entries.front().item));
    return tree != nullptr;
}

void MarkTreeItem(ControlRecord& record, HTREEITEM item, bool on)
{
    SetMark(record.window, item, on);
}

void ToggleTreeItemMark(ControlRecord& record, HTREEITEM item)
{
    SetMark(record.window, item, !IsTreeItemMarked(record.window, item));
}

void ClearTreeMarks(ControlRecord& record)
{
    if (record.window)
        ClearAllMarks(record.window);
}

void SetupTreeImages(PluginDialog& dialog, int32_t treeId, uint32_t)
{
    ControlRecord* record = TreeRecord(dialog, treeId);
    // Trees that keep their template's images leave here and so keep their background colour as
    // well.
    if (!record || (record->flags & kRecordKeepTreeImages))
        return;
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 3, 3);
    if (!images)
        return;
    HIMAGELIST old =
        reinterpret_cast<HIMAGELIST>(SendMessageA(record->window, TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(images)));
    // A tree view does not free an image list it is given, so the replaced one is destroyed here.
    if (old && old != images)
        ImageList_Destroy(old);
    SendMessageA(record->window, TVM_SETBKCOLOR, 0, LPARAM(RGB(0xF0, 0xFF, 0xFD)));
}

void AttachTreeHeader(PluginDialog& dialog, int32_t treeId, const std::vector<ColumnSpec>& columns, uint32_t flags)
{
    // The header's placeholder is expected directly before the tree in the dialog's records; the
    // index serves to reach it. Without a placeholder of kind kKindHeader the tree still gets its
    // images and flags, but no header.
    const int32_t index = ControlRecordIndex(dialog, treeId);
    ControlRecord* record = TreeRecord(dialog, treeId);
    if (!record)
        return;
    SetupTreeImages(dialog, treeId, flags);
    if (flags & kTreeSeveralMarks)
        record->flags |= kRecordMultiMark;
    if (flags & kTreeNoMixedDrags)
        record->flags |= kRecordNoMixedDrag;
    RECT rect{};
    GetWindowRect(record->window, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    MapWindowPoints(nullptr, dialog.window, corners, 2);
    const ControlRecord* placeholder = ControlRecordAt(dialog, index - 1);
    if (!placeholder || placeholder->kind != kKindHeader)
        return;
    // The id is copied out now because creating the windows below may move the records, after
    // which the placeholder pointer must not be used.
    const int32_t placeholderId = placeholder->id;
    const int32_t width = corners[1].x - corners[0].x;
    record->flags |= kRecordHasHeader;
    // The carrier sits just above the tree: with the tree's top at y = 50 and a header height of
    // 20 it covers 30 to 50. It takes over the placeholder's id.
    HWND carrier = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, corners[0].x, corners[0].y - kHeaderHeight,
                                   width, kHeaderHeight, dialog.window,
                                   reinterpret_cast<HMENU>(intptr_t(placeholderId)), dialog.module, nullptr);
    if (!carrier)
        return;
    // The header is 2000 pixels wider than its carrier, which clips it, so its right end stays out
    // of sight. Being disabled, it takes no mouse input. With placeholder 1230 its id is 11230.
    HWND header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | WS_DISABLED | HDS_FULLDRAG | HDS_NOSIZING,
                                  0, 0, width + 2000, kHeaderHeight, carrier,
                                  reinterpret_cast<HMENU>(intptr_t(placeholderId + kHeaderIdOffset)), dialog.module,
                                  nullptr);
    if (!header)
        return;
    SendMessageA(header, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), 0);
    // The record may have moved while the windows were made: find it again.
    record = TreeRecord(dialog, treeId);
    ControlItem carrierItem;
    carrierItem.window = carrier;
    carrierItem.id = placeholderId;
    carrierItem.kind = kKindHeaderCarrier;
    record->items.push_back(carrierItem);
    ControlItem headerItem;
    headerItem.window = header;
    headerItem.id = placeholderId + kHeaderIdOffset;
    headerItem.kind = kKindHeader;
    record->items.push_back(headerItem);
    for (size_t i = 0; i < columns.size(); ++i) {
        KnString title = columns[i].title;
        HDITEMA column{};
        column.mask = HDI_TEXT | HDI_WIDTH;
        column.pszText = const_cast<char*>(title.CStr());
        // The last column gets 1000 instead of its own width, to fill the rest of the strip.
        // Widths 150, 100 and 80 become 150, 100 and 1000.
        column.cxy = i + 1 == columns.size() ? 1000 : columns[i].width;
        SendMessageA(header, HDM_INSERTITEMA, WPARAM(i), LPARAM(&column));
    }
}

void DeleteAllTreeItems(PluginDialog& dialog, int32_t treeId)
{
    if (ControlRecord* record = TreeRecord(dialog, treeId))
        SendMessageA(record->window, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
}

void DeleteTreeItemByData(PluginDialog& dialog, int32_t treeId, int32_t data)
{
    ControlRecord* record = TreeRecord(dialog, treeId);
    if (!record)
        return;
    // Deleting an item removes everything below it from the tree as well.
    if (HTREEITEM item = FindTreeItemByData(record->window, data))
        SendMessageA(record->window, TVM_DELETEITEM, 0, LPARAM(item));
}

void EnsureTreeItemVisibleByData(PluginDialog& dialog, int32_t treeId, int32_t data)
{
    ControlRecord* record = TreeRecord(dialog, treeId);
    if (!record)
        return;
    if (HTREEITEM item = FindTreeItemByData(record->window, data))
        SendMessageA(record->window, TVM_ENSUREVISIBLE, 0, LPARAM(item));
}

namespace {

// Calls the handler directly, so the request has been answered when this returns. What the event
// needs is copied from the record beforehand, and the record is not touched after the call.
void AskHandler(PluginDialog& dialog, ControlRecord& record, intptr_t value1, intptr_t value2)
{
    if (!dialog.handler)
        return;
    // The request's own block lives for the handler call only.
    TreeEventInfo detail;
    detail.tree = record.window;
    detail.action = kTreeActionItemRequest;
    detail.value1 = value1;
    detail.value2 = value2;
    DialogEvent event;
    event.dialog = &dialog;
    event.detail = &detail;
    event.eventClass = kClassControl;
    event.kind = kEventHit;
    event.target.id = record.id;
    event.message.hwnd = dialog.window;
    dialog.handler(event);
}

}  // namespace

void RequestTreeItems(PluginDialog& dialog, int32_t treeId, intptr_t value1, const std::vector<int32_t>& values)
{
    ControlRecord* record = TreeRecord(dialog, treeId);
    if (!record || values.empty() || values.front() == 0)
        return;
    AskHandler(dialog, *record, value1, values.front());
}

void RequestTreeItem(PluginDialog& dialog, int32_t treeId, intptr_t value1, void* data)
{
    if (ControlRecord* record = TreeRecord(dialog, treeId))
        AskHandler(dialog, *record, value1, reinterpret_cast<intptr_t>(data));
}

// Without Shift or Ctrl the marks go and the caret alone is the selection. With either key the
// marks change only in trees flagged kRecordMultiMark and only when an item was hit.
void TreeClickSelect(DialogEvent& event, HWND tree)
{
    PluginDialog* dialog = event.dialog;
    ControlRecord* record = dialog ? FindControlRecordByWindow(*dialog, tree) : nullptr;
    if (!record || record->kind != kKindTreeView)
        return;
    // GetMessagePos gives screen coordinates, and the signed macros keep positions left of or
    // above the primary monitor negative.
    const DWORD position = GetMessagePos();
    POINT at{GET_X_LPARAM(LPARAM(position)), GET_Y_LPARAM(LPARAM(position))};
    at = TreePoint(nullptr, tree, at);
    const bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
    const bool control = GetAsyncKeyState(VK_CONTROL) < 0;
    const HTREEITEM clicked = HitTree(tree, at);
    if (!shift && !control) {
        // A click beside the items, or within the leftmost 12 pixels (x of 0 to 11), also drops
        // the caret, leaving nothing selected.
        if (!clicked || at.x <= 11)
            SetCaret(tree, nullptr);
        ClearAllMarks(tree);
        return;
    }
    if (!(record->flags & kRecordMultiMark) || !clicked)
        return;
    const HTREEITEM caret = TreeNext(tree, TVGN_CARET, nullptr);
    if (control) {
        // Dropping the caret clears its item's selected bit, so the old caret is marked again
        // afterwards to stay in the selection. Ctrl-clicking the caret itself therefore leaves it
        // marked.
        SetCaret(tree, nullptr);
        SetMark(tree, clicked, !IsTreeItemMarked(tree, clicked));
        SetMark(tree, caret, true);
        return;
    }
    // Shift: the run of siblings between the old caret and the clicked item.
    for (UINT way : {UINT(TVGN_NEXT), UINT(TVGN_PREVIOUS)}) {
        bool found = false;
        // A first pass only looks for the caret in this direction, so nothing changes if it is not
        // there. A caret under another parent, or the clicked item itself, is found in neither
        // direction.
        for (HTREEITEM sibling = TreeNext(tree, way, clicked); sibling && caret && !found;
             sibling = TreeNext(tree, way, sibling))
            found = sibling == caret;
        if (!found)
            continue;
        SetCaret(tree, nullptr);
        // Marks from the clicked item's neighbour up to and including the old caret. With siblings
        // A, B, C, D, the caret on A and a click on D, the backward pass marks C, B and A; D
        // itself is not marked here.
        for (HTREEITEM sibling = TreeNext(tree, way, clicked); sibling; sibling = TreeNext(tree, way, sibling)) {
            SetMark(tree, sibling, true);
            if (sibling == caret)
                break;
        }
        return;
    }
}

bool BeginTreeDrag(DialogEvent& event, const NMTREEVIEWA& notice)
{
    PluginDialog* dialog = event.dialog;
    HWND tree = notice.hdr.hwndFrom;
    ControlRecord* record = dialog ? FindControlRecordByWindow(*dialog, tree) : nullptr;
    if (!record || record->kind != kKindTreeView)
        return false;
    StoreControlRect(*record);
    TreeSelection selection;
    GetTreeSelection(tree, selection);
    bool anyFolder = false;
    bool anyPlain = false;
    for (const TreeSelectionEntry& entry : selection) {
        if (entry.flags & kEntryHasChildren)
            anyFolder = true;
        else
            anyPlain = true;
    }
    // Refused before the capture and the drag flags are set, so there is nothing to undo.
    if ((record->flags & kRecordNoMixedDrag) && anyFolder && anyPlain)
        return false;
    SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
    // From here on mouse messages go to the tree's parent, even outside the window. Their
    // coordinates are the parent's, so the later steps map them into the tree.
    SetCapture(GetParent(tree));
    dialog->dragTree = tree;
    dialog->dragData = notice.itemNew.lParam;
    dialog->flags |= kDialogDragging;
    if (anyFolder && !anyPlain)
        dialog->flags |= kDialogDragFoldersOnly;
    else
        dialog->flags &= ~kDialogDragFoldersOnly;
    // With at most one item selected, the item under the mouse becomes the whole selection. With
    // two or more, the selection is dragged as it stands.
    if (selection.size() <= 1) {
        ClearAllMarks(tree);
        SetCaret(tree, nullptr);
        SetMark(tree, notice.itemNew.hItem, true);
    }
    TreeEventInfo& detail = TreeNotificationInfo();
    // The block is shared, so it is reset to keep values of an earlier event out of this one.
    detail = TreeEventInfo();
    detail.tree = tree;
    detail.action = kTreeActionDragStarted;
    detail.draggedData = int32_t(dialog->dragData);
    event.detail = &detail;
    event.eventClass = kClassControl;
    event.kind = kEventHit;
    event.target.window = tree;
    return true;
}

void TrackTreeDrag(DialogEvent& event)
{
    PluginDialog* dialog = event.dialog;
    if (!dialog || !(dialog->flags & kDialogDragging) || !dialog->dragTree)
        return;
    HWND tree = dialog->dragTree;
    const POINT at = TreePoint(event.message.hwnd, tree,
                               POINT{GET_X_LPARAM(event.message.lParam), GET_Y_LPARAM(event.message.lParam)});
    const HTREEITEM hit = HitTree(tree, at);
    // Marked items are part of what is being dragged and cannot be the target. While only folders
    // are dragged, the target must be a folder too.
    const bool allowed = hit && !IsTreeItemMarked(tree, hit) &&
                         (!(dialog->flags & kDialogDragFoldersOnly) || IsTreeFolderItem(tree, hit));
    if (allowed) {
        // The highlight is more than a visual cue: EndTreeDrag reads the drop target from it.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, LPARAM(hit));
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    } else {
        SetCursor(LoadCursorA(nullptr, IDC_NO));
    }
    RECT client{};
    GetClientRect(tree, &client);
    // Above or below the tree, each mouse event scrolls one line, so rows out of view can be
    // reached during the drag.
    if (at.y < 0)
        SendMessageA(tree, WM_VSCROLL, SB_LINEUP, 0);
    else if (at.y > client.bottom)
        SendMessageA(tree, WM_VSCROLL, SB_LINEDOWN, 0);
}

void EndTreeDrag(DialogEvent& event)
{
    PluginDialog* dialog = event.dialog;
    if (!dialog || !(dialog->flags & kDialogDragging))
        return;
    // The flags go before the capture is released, so a call made during the release finds no drag
    // and returns at once.
    dialog->flags &= ~(kDialogDragging | kDialogDragFoldersOnly);
    HWND tree = dialog->dragTree;
    // Read before the highlight is removed below, as the target is recorded nowhere else.
    const HTREEITEM target = TreeNext(tree, TVGN_DROPHILITE, nullptr);
    const POINT at = TreePoint(event.message.hwnd, tree,
                               POINT{GET_X_LPARAM(event.message.lParam), GET_Y_LPARAM(event.message.lParam)});
    TreeEventInfo& detail = TreeDropInfo();
    detail = TreeEventInfo();
    detail.tree = tree;
    detail.action = kTreeActionDrop;
    // A drop in the leftmost pixels names no target: at x = 8 value2 is 0, at x = 9 it is the
    // highlighted item's value. Without a highlight it is 0 too.
    detail.value2 = target && at.x > 8 ? TreeItemData(tree, target) : 0;
    detail.draggedData = int32_t(dialog->dragData);
    event.detail = &detail;
    event.eventClass = kClassControl;
    event.kind = kEventHit;
    event.target.window = tree;
    SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    ReleaseCapture();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace kinetica
