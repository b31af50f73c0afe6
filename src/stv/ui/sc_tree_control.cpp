/*
 * Wraps a platform tree view by sending it TVM messages; the object itself holds just the window
 * handle, so items, selection and states are asked of the control anew on each call. Next steps
 * from item to item, and the selection methods build on it. Moving the selection and copying from
 * another tree both go through CopyItemTree, which rebuilds a subtree item by item. The result has
 * new handles, so a handle kept from before a move is stale. A window must be bound, by
 * constructor or Attach, before the other calls have a tree to act on.
 */
#include "stv/ui/sc_tree_control.h"

#include <string>
#include <vector>

namespace {

// The longest item text read for a copy, characters.
constexpr int kTreeItemTextChars = 260;

// Items in pre-order: each item, its children, then its next sibling.
void CollectPreOrder(HWND tree, HTREEITEM first, std::vector<HTREEITEM>& out)
{
    for (HTREEITEM item = first; item;
         item = HTREEITEM(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
        out.push_back(item);
        // Descending before the loop goes on to the next sibling gives the order: A with children
        // A1 and A2, then B, comes out as A, A1, A2, B. The recursion is as deep as the tree, not
        // as wide, and collapsed branches are walked too.
        if (HTREEITEM child = HTREEITEM(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item))))
            CollectPreOrder(tree, child, out);
    }
}

}  // namespace

HTREEITEM SCTreeControl::Next(UINT code, HTREEITEM item)
{
    return HTREEITEM(::SendMessageA(window, TVM_GETNEXTITEM, WPARAM(code), LPARAM(item)));
}

SCTreeControlItem SCTreeControl::InsertItem(const SCTreeControlItem& parent, const Tutorix::CharString& text,
                                            uint32_t data)
{
    // The unsigned word is widened without sign: 0xFFFFFFFF is stored as 4294967295 where LPARAM
    // has 64 bits, not as -1.
    return InsertItemWithParam(parent, text, LPARAM(data));
}

LPARAM SCTreeControl::GetItemParam(const SCTreeControlItem& item)
{
    if (item.IsNull())
        return 0;
    // The result of the send is not checked; zeroing the struct is what yields 0 if the control
    // fills nothing in.
    TVITEMA read{};
    read.mask = TVIF_PARAM;
    read.hItem = item.handle;
    ::SendMessageA(window, TVM_GETITEMA, 0, LPARAM(&read));
    return read.lParam;
}

SCTreeControlItem SCTreeControl::InsertItemWithParam(const SCTreeControlItem& parent, const Tutorix::CharString& text,
                                                     LPARAM data)
{
    // pszText is a non-const pointer, so the message gets a local copy, which lives until the send
    // returns.
    std::string copy = text.GetText();
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent.handle ? parent.handle : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    // The image flags are set while iImage and iSelectedImage stay zero from the initializer; that
    // is how a new item gets image 0 for both.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = copy.data();
    insert.item.lParam = data;
    return SCTreeControlItem(HTREEITEM(::SendMessageA(window, TVM_INSERTITEMA, 0, LPARAM(&insert))));
}

void SCTreeControl::GetItemText(const SCTreeControlItem& item, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    // Emptied first, so the caller reads an empty string, not old buffer contents, if the control
    // writes nothing. The size passed on counts the terminator.
    buffer[0] = '\0';
    TVITEMA read{};
    read.mask = TVIF_TEXT;
    read.hItem = item.handle;
    read.pszText = buffer;
    read.cchTextMax = size;
    ::SendMessageA(window, TVM_GETITEMA, 0, LPARAM(&read));
}

bool SCTreeControl::HasChildren(const SCTreeControlItem& item)
{
    return item.handle && Next(TVGN_CHILD, item.handle) != nullptr;
}

bool SCTreeControl::IsExpanded(const SCTreeControlItem& item)
{
    TVITEMA read{};
    read.mask = TVIF_STATE;
    read.hItem = item.handle;
    read.stateMask = TVIS_EXPANDED;
    if (!::SendMessageA(window, TVM_GETITEMA, 0, LPARAM(&read)))
        return false;
    return (read.state & TVIS_EXPANDED) != 0;
}

void SCTreeControl::Expand(const SCTreeControlItem& item, bool expand)
{
    // This also stops a null item, since HasChildren is false for it.
    if (!HasChildren(item))
        return;
    ::SendMessageA(window, TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, LPARAM(item.handle));
}

void SCTreeControl::ExpandAll()
{
    SCTreeControlItem selected;
    GetSelectedItem(selected);
    // The next visible item is asked for after the current one is expanded, so the walk runs into
    // the children just shown. With A holding B and B holding C, all collapsed, opening A makes B
    // the next item, and opening B makes C the next.
    for (HTREEITEM item = Next(TVGN_FIRSTVISIBLE, nullptr); item; item = Next(TVGN_NEXTVISIBLE, item))
        Expand(SCTreeControlItem(item), true);
    ::SendMessageA(window, TVM_SELECTITEM, TVGN_CARET, LPARAM(selected.handle));
}

void SCTreeControl::SelectFirstItem()
{
    ::SendMessageA(window, TVM_SELECTITEM, TVGN_CARET, LPARAM(Next(TVGN_ROOT, nullptr)));
}

bool SCTreeControl::GetSelectedItem(SCTreeControlItem& out)
{
    // Written even when nothing is selected: the caller's item then becomes null and the answer is
    // false.
    out.handle = Next(TVGN_CARET, nullptr);
    return out.handle != nullptr;
}

// First among its siblings, not in the whole tree: the first child of any parent counts.
bool SCTreeControl::IsSelectedFirst()
{
    SCTreeControlItem selected;
    GetSelectedItem(selected);
    return Next(TVGN_PREVIOUS, selected.handle) == nullptr;
}

bool SCTreeControl::IsSelectedLast()
{
    SCTreeControlItem selected;
    GetSelectedItem(selected);
    return Next(TVGN_NEXT, selected.handle) == nullptr;
}

// A move is a copy to the new place followed by deletion of the original, so the item and its
// descendants get new handles. Of the expansion states just the moved item's own is carried over;
// its descendants arrive collapsed. Until the deletion, both items hold the same data word.
void SCTreeControl::MoveSelectedItem(bool up)
{
    if (up ? IsSelectedFirst() : IsSelectedLast())
        return;
    SCTreeControlItem selected;
    GetSelectedItem(selected);
    HTREEITEM parent = Next(TVGN_PARENT, selected.handle);
    const bool expanded = IsExpanded(selected);
    HTREEITEM after = nullptr;
    if (up) {
        HTREEITEM previous = Next(TVGN_PREVIOUS, selected.handle);
        // Insertion works by naming the item to come after, so moving up needs the sibling two
        // places back. Among A, B, C, moving C up inserts the copy after A; moving B up finds
        // nothing before A and uses TVI_FIRST.
        HTREEITEM beforePrevious = previous ? Next(TVGN_PREVIOUS, previous) : nullptr;
        after = beforePrevious ? beforePrevious : TVI_FIRST;
    } else {
        // Moving down goes after the next sibling: B in A, B, C is copied behind C. IsSelectedLast
        // has already ruled out a missing one.
        after = Next(TVGN_NEXT, selected.handle);
    }
    const SCTreeControlItem copy = CopyItemTree(*this, selected, SCTreeControlItem(parent ? parent : TVI_ROOT),
                                                SCTreeControlItem(after));
    // Expansion has to wait until the subtree is copied, because Expand ignores an item without
    // children. Selecting the copy before the original is deleted keeps the control from having to
    // choose a new selection itself.
    if (expanded)
        Expand(copy, true);
    ::SendMessageA(window, TVM_SELECTITEM, TVGN_CARET, LPARAM(copy.handle));
    ::SendMessageA(window, TVM_DELETEITEM, 0, LPARAM(selected.handle));
}

void SCTreeControl::CopySelectedItemFrom(SCTreeControl& source)
{
    SCTreeControlItem selected;
    if (!source.GetSelectedItem(selected))
        return;
    const SCTreeControlItem copy = CopyItemTree(source, selected, SCTreeControlItem::Root(), SCTreeControlItem::Last());
    ::SendMessageA(window, TVM_SELECTITEM, TVGN_CARET, LPARAM(copy.handle));
}

// Reads one item from the source, inserts it here, then calls itself for each child. Source and
// target may be the same tree. A null result means the item could not be read or inserted, and its
// subtree is then not copied.
SCTreeControlItem SCTreeControl::CopyItemTree(SCTreeControl& source, const SCTreeControlItem& sourceItem,
                                              const SCTreeControlItem& parent, const SCTreeControlItem& insertAfter)
{
    char text[kTreeItemTextChars] = "";
    TVITEMA read{};
    read.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    read.hItem = sourceItem.handle;
    read.pszText = text;
    // The count includes the terminator, so 259 characters fit and longer text is cut in the copy.
    read.cchTextMax = int(sizeof text);
    read.stateMask = TVIS_STATEIMAGEMASK;
    if (!::SendMessageA(source.window, TVM_GETITEMA, 0, LPARAM(&read)))
        return SCTreeControlItem();
    // Asked before the insert: if a leaf is copied under itself in the same tree, its new copy
    // would otherwise count as a child and be copied in turn.
    const bool children = source.HasChildren(sourceItem);

    TVINSERTSTRUCTA insert{};
    insert.hParent = parent.handle ? parent.handle : TVI_ROOT;
    insert.hInsertAfter = insertAfter.handle ? insertAfter.handle : TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = text;
    insert.item.iImage = read.iImage;
    insert.item.iSelectedImage = read.iSelectedImage;
    const SCTreeControlItem made(HTREEITEM(::SendMessageA(window, TVM_INSERTITEMA, 0, LPARAM(&insert))));
    if (made.IsNull())
        return made;
    // The whole data word: items of trees in memory carry pointers.
    SetItemParam(made, read.lParam);
    TVITEMA state{};
    state.mask = TVIF_STATE;
    state.hItem = made.handle;
    state.state = read.state & TVIS_STATEIMAGEMASK;
    // Limits the write to the state image bits, so the new item's other states, such as selected
    // or expanded, are left alone.
    state.stateMask = TVIS_STATEIMAGEMASK;
    ::SendMessageA(window, TVM_SETITEMA, 0, LPARAM(&state));

    if (children) {
        // Each copied child becomes the insertion point for the next, which keeps the source's
        // order. If a child fails, previous is null, which the nested call turns into TVI_LAST:
        // with a, b, c and b failing, c still lands after a.
        SCTreeControlItem previous = SCTreeControlItem::Last();
        for (HTREEITEM child = source.Next(TVGN_CHILD, sourceItem.handle); child;
             child = source.Next(TVGN_NEXT, child))
            previous = CopyItemTree(source, SCTreeControlItem(child), made, previous);
    }
    return made;
}

void SCTreeControl::DeleteSelectedItem(bool removeEmptyParent)
{
    SCTreeControlItem selected;
    // Without a selection there is nothing to delete: a null item would ask
    // the control to delete every item.
    if (!GetSelectedItem(selected))
        return;
    // Parent and siblings have to be read now, since the handle is no longer valid once the item
    // is deleted.
    HTREEITEM parent = Next(TVGN_PARENT, selected.handle);
    const bool onlyChild =
        Next(TVGN_PREVIOUS, selected.handle) == nullptr && Next(TVGN_NEXT, selected.handle) == nullptr;
    ::SendMessageA(window, TVM_DELETEITEM, 0, LPARAM(selected.handle));
    // A top-level item has no parent, and the test keeps that null from reaching the delete
    // message. Just one level is removed: a grandparent left empty by this stays.
    if (removeEmptyParent && onlyChild && parent)
        ::SendMessageA(window, TVM_DELETEITEM, 0, LPARAM(parent));
}

bool SCTreeControl::NextItem(SCTreeControlItem& item, int& start, bool intoChildren)
{
    HTREEITEM next = nullptr;
    // Tested before start, so a request for children wins even when start is -1. The walk does not
    // climb back: after the last child the answer is false, and a caller going deeper must keep
    // the parent item itself.
    if (intoChildren)
        next = Next(TVGN_CHILD, item.handle);
    else if (start == -1)
        next = Next(TVGN_ROOT, nullptr);
    else
        next = Next(TVGN_NEXT, item.handle);
    if (!next)
        return false;
    item.handle = next;
    start = 0;
    return true;
}

bool SCTreeControl::FindItem(SCTreeItemPredicate predicate, void* userData, SCTreeControlItem& out)
{
    std::vector<HTREEITEM> items;
    // The handles are gathered before the first predicate call, so a predicate must not delete
    // items still to be visited; their handles would be stale. A null predicate matches nothing,
    // and out keeps its value when there is no match.
    CollectPreOrder(window, Next(TVGN_ROOT, nullptr), items);
    for (HTREEITEM item : items) {
        const SCTreeControlItem candidate(item);
        if (predicate && predicate(*this, candidate, userData)) {
            out = candidate;
            return true;
        }
    }
    return false;
}

uint32_t SCTreeControl::GetItemData(const SCTreeControlItem& item, bool& found)
{
    found = false;
    if (item.IsNull())
        return 0;
    TVITEMA read{};
    read.mask = TVIF_PARAM;
    read.hItem = item.handle;
    ::SendMessageA(window, TVM_GETITEMA, 0, LPARAM(&read));
    // Keeps the low 32 bits: a stored 0x100000002 reads as 2. Use GetItemParam for items that
    // carry pointers. A stored 0 reports not found, just like an item without data.
    const uint32_t data = uint32_t(read.lParam);
    found = data != 0;
    return data;
}

// Replaces the whole data word, not just its low half, so a pointer stored there before is lost.
void SCTreeControl::SetItemData(const SCTreeControlItem& item, uint32_t data)
{
    TVITEMA write{};
    write.mask = TVIF_PARAM;
    write.hItem = item.handle;
    write.lParam = LPARAM(data);
    ::SendMessageA(window, TVM_SETITEMA, 0, LPARAM(&write));
}

void SCTreeControl::SetItemParam(const SCTreeControlItem& item, LPARAM data)
{
    TVITEMA write{};
    write.mask = TVIF_PARAM;
    write.hItem = item.handle;
    write.lParam = data;
    ::SendMessageA(window, TVM_SETITEMA, 0, LPARAM(&write));
}

void SCTreeControl::DeleteAllItems()
{
    ::SendMessageA(window, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
}
