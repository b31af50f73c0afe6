// The tree view control: items in a hierarchy, kept in memory per window.
// An item handle is a number from one counter for the whole process, so
// that a handle of one tree never names an item of another.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/user_internal.h"

namespace stvuser {
namespace {

using ItemId = uintptr_t;

// Stores each tree as a map from item number to node, with ordered lists of numbers giving the
// hierarchy, and answers the tree view messages from it. The map of trees is shared by all windows
// and guarded by one lock; a window's entry appears when a message first asks for it and goes with
// WM_NCDESTROY. Rows on screen are not stored but worked out anew from the expanded state whenever
// scrolling, hit testing or painting needs them. Notices to the parent go out after the lock is
// released, because the parent may send the tree a message from inside its handler.
struct TreeNode {
    ItemId parent = 0;  // 0: a top-level item
    // Display order. Each number here must have an entry in the tree's node map, and that entry's
    // parent must name this item; the walks use at(), which throws when the link is broken.
    std::vector<ItemId> children;
    Text text;
    int image = 0;
    // Used in place of the plain image while the item is the caret.
    int selectedImage = 0;
    // TVIS_EXPANDED, the state image and the selected bit, which marks an
    // item apart from the caret (a tree may show several items selected).
    UINT state = 0;
    // The program's own value; the tree stores it and hands it back without reading it.
    LPARAM data = 0;
};

// The numbers kept beside the map refer to items of this tree, with 0 for none. DeleteSubtree
// resets them when their item goes, so a new field of this kind needs a reset there too.
struct TreeData {
    std::vector<ItemId> top;
    // References into a std::map stay valid while other entries are added or erased, which
    // InsertItem relies on when it holds a parent's child list.
    std::map<ItemId, TreeNode> nodes;
    ItemId caret = 0;
    // A wish rather than a fact: the item may since have been hidden under a collapsed parent, so
    // read it through FirstVisible.
    ItemId firstVisible = 0;
    ItemId dropHighlight = 0;
    HIMAGELIST images = nullptr;
    COLORREF background = COLORREF(-1);
    // The item a left button press landed on, until the button goes up or
    // a drag starts from it.
    ItemId pressed = 0;
    // In client coordinates; the drag distance is measured from here.
    POINT pressedAt{0, 0};
};

// The mutex is not recursive: code that holds it must not send a message that leads back into
// TreeViewProc. It is allocated and never freed, so it stays usable while static objects are being
// destroyed.
std::mutex& TreeViewLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::map<HWND, TreeData>& TreeViews()
{
    static auto* views = new std::map<HWND, TreeData>;  // outlives static destruction
    return *views;
}

// Has no lock of its own; its caller runs under TreeViewLock. Numbers start at 1, which leaves 0
// free for "no item", and are not handed out again after a deletion, so an old handle fails its
// lookup instead of naming a newer item.
ItemId NextItemId()
{
    static ItemId next = 0;
    return ++next;
}

ItemId IdOf(HTREEITEM item)
{
    return reinterpret_cast<ItemId>(item);
}

HTREEITEM HandleOf(ItemId id)
{
    return reinterpret_cast<HTREEITEM>(id);
}

// Looks up without creating. This is the check for handles that come from outside; 0 and deleted
// items give null.
TreeNode* NodeOf(TreeData& data, ItemId id)
{
    auto found = data.nodes.find(id);
    return found == data.nodes.end() ? nullptr : &found->second;
}

// The parent must be 0 or an existing item, since operator[] would otherwise add an empty node for
// it. Callers check a foreign handle with NodeOf first or take the parent from a stored node.
std::vector<ItemId>& SiblingsOf(TreeData& data, ItemId parent)
{
    if (parent == 0)
        return data.top;
    return data.nodes[parent].children;
}

// The expanded bit may outlive the children, for instance after the last one is deleted; such an
// item does not count as expanded.
bool IsExpanded(const TreeNode& node)
{
    return (node.state & TVIS_EXPANDED) != 0 && !node.children.empty();
}

// The visible items in order: top-level items and the children of expanded
// items.
void AppendVisible(const TreeData& data, const std::vector<ItemId>& items, std::vector<ItemId>* out)
{
    // Depth first, so an item comes directly before its children. With A expanded over B and C,
    // followed by D, the result is A, B, C, D; with A collapsed it is A, D.
    for (ItemId id : items) {
        out->push_back(id);
        const TreeNode& node = data.nodes.at(id);
        if (IsExpanded(node))
            AppendVisible(data, node.children, out);
    }
}

std::vector<ItemId> VisibleItems(const TreeData& data)
{
    std::vector<ItemId> out;
    AppendVisible(data, data.top, &out);
    return out;
}

// The first visible item: the remembered one while it is still visible,
// else the first item of the tree.
ItemId FirstVisible(const TreeData& data, const std::vector<ItemId>& visible)
{
    // The remembered item is left in place even when hidden, so the old scroll position returns
    // once its ancestors are expanded again.
    if (data.firstVisible && std::find(visible.begin(), visible.end(), data.firstVisible) != visible.end())
        return data.firstVisible;
    return visible.empty() ? 0 : visible.front();
}

// Removes the item and its descendants from the map, children first. It does not touch the list
// that holds the item itself: the caller must take the number out of its siblings, or later walks
// would meet a number without a node.
void DeleteSubtree(TreeData& data, ItemId id)
{
    TreeNode* node = NodeOf(data, id);
    if (!node)
        return;
    const std::vector<ItemId> children = node->children;
    for (ItemId child : children)
        DeleteSubtree(data, child);
    if (data.caret == id)
        data.caret = 0;
    if (data.firstVisible == id)
        data.firstVisible = 0;
    if (data.dropHighlight == id)
        data.dropHighlight = 0;
    if (data.pressed == id)
        data.pressed = 0;
    data.nodes.erase(id);
}

LRESULT InsertItem(TreeData& data, const TVINSERTSTRUCTA* insert)
{
    if (!insert)
        return 0;
    ItemId parent = 0;
    // Null and TVI_ROOT both mean the top level. Another handle must name an item of this tree,
    // else nothing is inserted and the result is 0.
    if (insert->hParent && insert->hParent != TVI_ROOT) {
        parent = IdOf(insert->hParent);
        if (!NodeOf(data, parent))
            return 0;
    }
    std::vector<ItemId>& siblings = SiblingsOf(data, parent);
    // The default place is the end. For siblings 4, 7, 9, inserting after 7 finds index 1 and
    // gives 2, so the new item lands between 7 and 9.
    size_t at = siblings.size();
    if (insert->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (insert->hInsertAfter && insert->hInsertAfter != TVI_LAST && insert->hInsertAfter != TVI_ROOT) {
        auto found = std::find(siblings.begin(), siblings.end(), IdOf(insert->hInsertAfter));
        // An item that is no sibling puts the new item last, as the end of
        // the list does.
        if (found != siblings.end())
            at = size_t(found - siblings.begin()) + 1;
    }
    TreeNode node;
    node.parent = parent;
    const TVITEMA& item = insert->item;
    // Fields whose mask bit is not set may hold anything, so they are not read and the node keeps
    // its defaults.
    if ((item.mask & TVIF_TEXT) && item.pszText)
        node.text = AnsiToText(item.pszText);
    if (item.mask & TVIF_IMAGE)
        node.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        node.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_PARAM)
        node.data = item.lParam;
    if (item.mask & TVIF_STATE)
        node.state = item.state & item.stateMask;
    const ItemId id = NextItemId();
    // The list and the map must both learn of the item under the same lock, or a walk would find a
    // number without a node.
    siblings.insert(siblings.begin() + ptrdiff_t(at), id);
    data.nodes.emplace(id, std::move(node));
    return LRESULT(HandleOf(id));
}

LRESULT NextItem(TreeData& data, WPARAM code, ItemId id)
{
    // These codes are answered first because they need no valid item, or look it up among the
    // visible ones. The second switch needs the node itself.
    switch (code) {
    case TVGN_ROOT:
        return data.top.empty() ? 0 : LRESULT(HandleOf(data.top.front()));
    case TVGN_CARET:
        // With no caret the number is 0, which becomes a null handle.
        return LRESULT(HandleOf(data.caret));
    case TVGN_DROPHILITE:
        return LRESULT(HandleOf(data.dropHighlight));
    case TVGN_FIRSTVISIBLE: {
        const std::vector<ItemId> visible = VisibleItems(data);
        return LRESULT(HandleOf(FirstVisible(data, visible)));
    }
    // Visible here means not hidden under a collapsed ancestor; the rows may lie outside the
    // window. An item that is itself hidden has no neighbours and gives 0.
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const std::vector<ItemId> visible = VisibleItems(data);
        auto found = std::find(visible.begin(), visible.end(), id);
        if (found == visible.end())
            return 0;
        if (code == TVGN_NEXTVISIBLE)
            return found + 1 == visible.end() ? 0 : LRESULT(HandleOf(*(found + 1)));
        return found == visible.begin() ? 0 : LRESULT(HandleOf(*(found - 1)));
    }
    default:
        break;
    }
    TreeNode* node = NodeOf(data, id);
    if (!node)
        return 0;
    switch (code) {
    case TVGN_CHILD:
        return node->children.empty() ? 0 : LRESULT(HandleOf(node->children.front()));
    case TVGN_PARENT:
        // A top-level item has parent 0 and so answers with a null handle.
        return LRESULT(HandleOf(node->parent));
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        const std::vector<ItemId>& siblings = SiblingsOf(data, node->parent);
        auto found = std::find(siblings.begin(), siblings.end(), id);
        if (found == siblings.end())
            return 0;
        if (code == TVGN_NEXT)
            return found + 1 == siblings.end() ? 0 : LRESULT(HandleOf(*(found + 1)));
        return found == siblings.begin() ? 0 : LRESULT(HandleOf(*(found - 1)));
    }
    default:
        return 0;
    }
}

LRESULT GetItem(TreeData& data, TVITEMA* item)
{
    if (!item)
        return FALSE;
    TreeNode* node = NodeOf(data, IdOf(item->hItem));
    if (!node)
        return FALSE;
    if (item->mask & TVIF_TEXT)
        CopyOut(TextToAnsi(node->text), item->pszText, item->cchTextMax);
    if (item->mask & TVIF_IMAGE)
        item->iImage = node->image;
    if (item->mask & TVIF_SELECTEDIMAGE)
        item->iSelectedImage = node->selectedImage;
    if (item->mask & TVIF_PARAM)
        item->lParam = node->data;
    // Worked out from the child list, so it follows insertions and deletions; SetItem does not
    // take this field.
    if (item->mask & TVIF_CHILDREN)
        item->cChildren = node->children.empty() ? 0 : 1;
    if (item->mask & TVIF_STATE) {
        UINT state = node->state;
        // The caret is kept apart from the state bits, so its selected bit is added to the answer
        // only and the node stays as it was.
        if (data.caret == IdOf(item->hItem))
            state |= TVIS_SELECTED;
        item->state = state & item->stateMask;
    }
    return TRUE;
}

LRESULT SetItem(TreeData& data, const TVITEMA* item)
{
    if (!item)
        return FALSE;
    TreeNode* node = NodeOf(data, IdOf(item->hItem));
    if (!node)
        return FALSE;
    if ((item->mask & TVIF_TEXT) && item->pszText)
        node->text = AnsiToText(item->pszText);
    if (item->mask & TVIF_IMAGE)
        node->image = item->iImage;
    if (item->mask & TVIF_SELECTEDIMAGE)
        node->selectedImage = item->iSelectedImage;
    if (item->mask & TVIF_PARAM)
        node->data = item->lParam;
    // Bits outside the mask survive. An expanded node with state 0x20, given state 0x2000 under
    // mask 0xF000, ends as 0x2020: the state image changes and the item stays expanded.
    if (item->mask & TVIF_STATE)
        node->state = (node->state & ~item->stateMask) | (item->state & item->stateMask);
    return TRUE;
}

// Must be called without TreeViewLock held, since SendMessageA runs the parent's handler before it
// returns and that handler may query the tree. The notice lives on this stack frame, so the parent
// may use it only during the call.
void Notify(HWND window, UINT code, ItemId item, LPARAM data = 0, POINT at = POINT{0, 0})
{
    HWND parent = GetParent(window);
    if (!parent)
        return;
    NMTREEVIEWA notice{};
    notice.hdr.hwndFrom = window;
    notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID(window));
    notice.hdr.code = code;
    notice.itemNew.hItem = HandleOf(item);
    notice.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
    notice.itemNew.lParam = data;
    notice.ptDrag = at;
    SendMessageA(parent, WM_NOTIFY, WPARAM(notice.hdr.idFrom), LPARAM(&notice));
}

void NotifyPlain(HWND window, UINT code)
{
    HWND parent = GetParent(window);
    if (!parent)
        return;
    NMHDR notice{window, UINT_PTR(GetDlgCtrlID(window)), code};
    SendMessageA(parent, WM_NOTIFY, WPARAM(notice.idFrom), LPARAM(&notice));
}

// Counts the ancestors by following the parent links: 0 for a top-level item, 2 for a grandchild.
// The item must exist, as at() throws otherwise.
int DepthOf(const TreeData& data, ItemId id)
{
    int depth = 0;
    for (ItemId at = data.nodes.at(id).parent; at != 0; at = data.nodes.at(at).parent)
        ++depth;
    return depth;
}

// The visible row under a client point, 0 for none; `onBox` tells a hit on
// the leading box of an item with children.
ItemId RowAt(const TreeData& data, POINT at, bool* onBox)
{
    *onBox = false;
    const std::vector<ItemId> visible = VisibleItems(data);
    auto first = std::find(visible.begin(), visible.end(), FirstVisible(data, visible));
    // Integer division rounds towards zero, so a point just above the window would count as row 0
    // without the separate test for negative values.
    const ptrdiff_t row = at.y < 0 ? -1 : at.y / STV_TREEVIEW_ROW_HEIGHT;
    // In an empty tree the search for the first visible item ends at end(), which also stops here.
    // Rows past the last item hit nothing.
    if (first == visible.end() || row < 0 || row >= visible.end() - first || at.x < 0)
        return 0;
    const ItemId hit = *(first + row);
    // The box is one indent wide and starts at the item's depth: at depth 2 it covers the third
    // indent. A point elsewhere along the row, even far to the right, still hits the item.
    const int left = DepthOf(data, hit) * STV_TREEVIEW_INDENT;
    *onBox = at.x >= left && at.x < left + STV_TREEVIEW_INDENT && !data.nodes.at(hit).children.empty();
    return hit;
}

// Scrolls by whole rows, held to the first and last visible item.
void ScrollRows(TreeData& data, int rows)
{
    const std::vector<ItemId> visible = VisibleItems(data);
    // Needed before the clamp below, whose upper bound would be -1 for an empty list.
    if (visible.empty())
        return;
    const ptrdiff_t at = std::find(visible.begin(), visible.end(), FirstVisible(data, visible)) - visible.begin();
    // With 10 visible items, one row up from index 0 gives -1 and stays at 0, and one row down
    // from index 9 stays at 9.
    const ptrdiff_t to = std::clamp<ptrdiff_t>(at + rows, 0, ptrdiff_t(visible.size()) - 1);
    data.firstVisible = visible[size_t(to)];
}

void RepaintTree(HWND window)
{
    HWND parent = GetParent(window);
    RECT place{};
    if (!parent || !GetWindowRect(window, &place))
        return;
    // GetWindowRect answers in screen coordinates, while InvalidateRect on the parent wants the
    // parent's client coordinates, so both corners are converted.
    POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    ScreenToClient(parent, &corners[0]);
    ScreenToClient(parent, &corners[1]);
    place = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    InvalidateRect(parent, &place, TRUE);
}

}  // namespace

// Supplies the rows for painting, from the first visible item to the end of the visible list;
// cutting them off at the window's height is left to the caller. Rows are appended to whatever the
// vector already holds. A window without an entry gives false, and none is created for it.
bool TreeViewPictureRows(HWND window, std::vector<TreeViewPictureRow>* rows)
{
    std::lock_guard<std::mutex> guard(TreeViewLock());
    auto found = TreeViews().find(window);
    if (found == TreeViews().end())
        return false;
    const TreeData& data = found->second;
    const std::vector<ItemId> visible = VisibleItems(data);
    const ItemId first = FirstVisible(data, visible);
    bool shown = false;
    for (ItemId id : visible) {
        // Once the first row is met the flag stays set, so the items scrolled off above it are
        // skipped.
        shown = shown || id == first;
        if (!shown)
            continue;
        const TreeNode& node = data.nodes.at(id);
        TreeViewPictureRow row;
        row.text = node.text;
        row.depth = DepthOf(data, id);
        row.hasChildren = !node.children.empty();
        row.expanded = IsExpanded(node);
        // Three separate marks paint an item as selected: the caret, its own selected bit and the
        // drop highlight. Only the caret switches to the selected image below.
        row.selected = id == data.caret || (node.state & TVIS_SELECTED) || id == data.dropHighlight;
        // The state image index sits in bits 12 to 15: state 0x2020 gives 2.
        row.stateImage = int((node.state & TVIS_STATEIMAGEMASK) >> 12);
        row.images = data.images;
        row.image = id == data.caret ? node.selectedImage : node.image;
        rows->push_back(row);
    }
    return true;
}

LRESULT CALLBACK TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCDESTROY: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        // The handle value may be used again for a later window, which must not inherit this tree.
        // The message then goes on to the default procedure.
        TreeViews().erase(window);
        break;
    }
    case TVM_INSERTITEMA: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        return InsertItem(TreeViews()[window], reinterpret_cast<const TVINSERTSTRUCTA*>(lParam));
    }
    case TVM_DELETEITEM: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        TreeData& data = TreeViews()[window];
        const auto item = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle clears the tree just as TVI_ROOT does. The fresh TreeData also drops the
        // caret, scroll position, highlight and pressed item, which would otherwise name items
        // that are gone.
        if (!item || item == TVI_ROOT) {
            // The items go; the image list and colour belong to the tree.
            TreeData emptied;
            emptied.images = data.images;
            emptied.background = data.background;
            data = std::move(emptied);
            return TRUE;
        }
        TreeNode* node = NodeOf(data, IdOf(item));
        if (!node)
            return FALSE;
        std::vector<ItemId>& siblings = SiblingsOf(data, node->parent);
        // Unlinks the item while its node still exists to tell the parent; DeleteSubtree then
        // removes the nodes.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), IdOf(item)), siblings.end());
        DeleteSubtree(data, IdOf(item));
        return TRUE;
    }
    case TVM_EXPAND: {
        ItemId expanded = 0;
        {
            std::lock_guard<std::mutex> guard(TreeViewLock());
            TreeNode* node = NodeOf(TreeViews()[window], IdOf(reinterpret_cast<HTREEITEM>(lParam)));
            if (!node || node->children.empty())
                return FALSE;
            // Keeps the two action bits and drops further flags: 0x4002 becomes 2, TVE_EXPAND.
            // What is neither expand nor collapse toggles.
            const UINT action = UINT(wParam) & 0x3;
            const bool was = (node->state & TVIS_EXPANDED) != 0;
            const bool now = action == TVE_EXPAND ? true : action == TVE_COLLAPSE ? false : !was;
            if (now)
                node->state |= TVIS_EXPANDED;
            else
                node->state &= ~UINT(TVIS_EXPANDED);
            // Remembered only on a real change, so expanding an expanded item returns TRUE without
            // a repaint or a notice.
            if (was != now)
                expanded = IdOf(reinterpret_cast<HTREEITEM>(lParam));
        }
        if (expanded) {
            // The rows below the item move. A tree keeps no pixels of its
            // own: its place in its parent's picture is painted again.
            RepaintTree(window);
            Notify(window, TVN_ITEMEXPANDEDA, expanded);
        }
        return TRUE;
    }
    case TVM_GETCOUNT: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        return LRESULT(TreeViews()[window].nodes.size());
    }
    case TVM_GETVISIBLECOUNT: {
        RECT client{};
        GetClientRect(window, &client);
        // Whole rows only: a client area three and a half rows high gives 3. The items are not
        // consulted, so no lock is needed.
        return std::max(0, int(client.bottom - client.top) / STV_TREEVIEW_ROW_HEIGHT);
    }
    case TVM_GETNEXTITEM: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        return NextItem(TreeViews()[window], wParam, IdOf(reinterpret_cast<HTREEITEM>(lParam)));
    }
    case TVM_SELECTITEM: {
        ItemId selected = 0;
        {
            std::lock_guard<std::mutex> guard(TreeViewLock());
            TreeData& data = TreeViews()[window];
            const ItemId id = IdOf(reinterpret_cast<HTREEITEM>(lParam));
            // Null is allowed and clears the caret, scroll position or highlight; an unknown
            // handle is refused before anything changes.
            if (id && !NodeOf(data, id))
                return FALSE;
            if (wParam == TVGN_FIRSTVISIBLE) {
                data.firstVisible = id;
                return TRUE;
            }
            if (wParam == TVGN_DROPHILITE) {
                data.dropHighlight = id;
                return TRUE;
            }
            if (wParam != TVGN_CARET)
                return FALSE;
            // Zero already means "no change", so a cleared selection is carried past the lock as
            // -1 and turned back into 0 for the notice.
            if (data.caret != id)
                selected = id ? id : ItemId(-1);
            data.caret = id;
            // Selecting an item shows it: its ancestors are expanded.
            for (ItemId at = id ? data.nodes.at(id).parent : 0; at != 0; at = data.nodes.at(at).parent)
                data.nodes.at(at).state |= TVIS_EXPANDED;
        }
        if (selected) {
            RepaintTree(window);
            Notify(window, TVN_SELCHANGEDA, selected == ItemId(-1) ? 0 : selected);
        }
        return TRUE;
    }
    case TVM_GETITEMA: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        return GetItem(TreeViews()[window], reinterpret_cast<TVITEMA*>(lParam));
    }
    case TVM_SETITEMA: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        return SetItem(TreeViews()[window], reinterpret_cast<const TVITEMA*>(lParam));
    }
    case WM_LBUTTONDOWN: {
        // The parent hears the click before the tree moves its caret; a
        // click on the leading box toggles the item instead.
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ItemId hit = 0;
        bool onBox = false;
        {
            std::lock_guard<std::mutex> guard(TreeViewLock());
            TreeData& data = TreeViews()[window];
            hit = RowAt(data, at, &onBox);
            // A press on the box is not remembered, so it cannot turn into a drag.
            data.pressed = onBox ? 0 : hit;
            data.pressedAt = at;
        }
        NotifyPlain(window, NM_CLICK);
        // The parent's click handler has run by now and may have deleted the item. Going through
        // the messages looks the handle up again, and a stale one is refused.
        if (hit && onBox)
            SendMessageA(window, TVM_EXPAND, TVE_TOGGLE, LPARAM(HandleOf(hit)));
        else if (hit)
            SendMessageA(window, TVM_SELECTITEM, TVGN_CARET, LPARAM(HandleOf(hit)));
        return 0;
    }
    case WM_MOUSEMOVE: {
        // Moving the pressed item by more than the drag distance starts a
        // drag: the parent is told once per press.
        ItemId dragged = 0;
        LPARAM data = 0;
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        {
            std::lock_guard<std::mutex> guard(TreeViewLock());
            TreeData& tree = TreeViews()[window];
            TreeNode* node = NodeOf(tree, tree.pressed);
            // With nothing pressed the number is 0, which has no node, so plain mouse moves end
            // here.
            if (!(wParam & MK_LBUTTON) || !node)
                return 0;
            // Going beyond the distance on one axis is enough; exactly the distance is still a
            // click.
            if (std::abs(at.x - tree.pressedAt.x) <= STV_TREEVIEW_DRAG_DISTANCE &&
                std::abs(at.y - tree.pressedAt.y) <= STV_TREEVIEW_DRAG_DISTANCE)
                return 0;
            dragged = tree.pressed;
            // Copied while locked, because the node may be gone by the time the notice is sent.
            data = node->data;
            tree.pressed = 0;
        }
        Notify(window, TVN_BEGINDRAGA, dragged, data, at);
        return 0;
    }
    case WM_LBUTTONUP: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        TreeViews()[window].pressed = 0;
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        NotifyPlain(window, NM_DBLCLK);
        return 0;
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        if (code != SB_LINEUP && code != SB_LINEDOWN)
            return 0;
        std::lock_guard<std::mutex> guard(TreeViewLock());
        ScrollRows(TreeViews()[window], code == SB_LINEUP ? -1 : 1);
        return 0;
    }
    case TVM_HITTEST: {
        auto* ask = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!ask)
            return 0;
        std::lock_guard<std::mutex> guard(TreeViewLock());
        bool onBox = false;
        const ItemId hit = RowAt(TreeViews()[window], ask->pt, &onBox);
        ask->hItem = HandleOf(hit);
        // The button flag replaces the item flag for a hit on the box, though the handle is filled
        // in either way.
        ask->flags = hit ? (onBox ? TVHT_ONITEMBUTTON : TVHT_ONITEM) : TVHT_NOWHERE;
        return LRESULT(HandleOf(hit));
    }
    case TVM_ENSUREVISIBLE: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        TreeData& data = TreeViews()[window];
        const ItemId id = IdOf(reinterpret_cast<HTREEITEM>(lParam));
        if (!NodeOf(data, id))
            return FALSE;
        // The ancestors must be expanded before the visible list is built, or the item would be
        // missing from it and its row below would be meaningless.
        for (ItemId at = data.nodes.at(id).parent; at != 0; at = data.nodes.at(at).parent)
            data.nodes.at(at).state |= TVIS_EXPANDED;
        const std::vector<ItemId> visible = VisibleItems(data);
        const ptrdiff_t first =
            std::find(visible.begin(), visible.end(), FirstVisible(data, visible)) - visible.begin();
        const ptrdiff_t row = std::find(visible.begin(), visible.end(), id) - visible.begin();
        RECT client{};
        GetClientRect(window, &client);
        // At least one row, even for a window lower than a row; with 0 the index below would point
        // one past the item and perhaps past the list.
        const ptrdiff_t rows = std::max<ptrdiff_t>(1, (client.bottom - client.top) / STV_TREEVIEW_ROW_HEIGHT);
        // Scrolls as little as possible. With first row 2 and 5 rows shown, item 9 makes row 5 the
        // first, so rows 5 to 9 show; an item in rows 2 to 6 moves nothing.
        if (row < first)
            data.firstVisible = id;
        else if (row >= first + rows)
            data.firstVisible = visible[size_t(row - rows + 1)];
        return TRUE;
    }
    case TVM_SETIMAGELIST: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        TreeData& data = TreeViews()[window];
        // The old list is returned and not destroyed here. Another kind of list than TVSIL_NORMAL
        // changes nothing but gets the same answer.
        HIMAGELIST old = data.images;
        if (wParam == TVSIL_NORMAL)
            data.images = reinterpret_cast<HIMAGELIST>(lParam);
        return LRESULT(old);
    }
    case TVM_GETIMAGELIST: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        return wParam == TVSIL_NORMAL ? LRESULT(TreeViews()[window].images) : 0;
    }
    case TVM_SETBKCOLOR: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        TreeData& data = TreeViews()[window];
        const COLORREF old = data.background;
        data.background = COLORREF(lParam);
        return LRESULT(old);
    }
    case TVM_GETBKCOLOR: {
        std::lock_guard<std::mutex> guard(TreeViewLock());
        return LRESULT(TreeViews()[window].background);
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace stvuser
