// SCTreeControl: a dialog's tree control with what the program's dialogs
// need beyond the platform control: items appended with a data word, the
// selection moved among its siblings with its whole subtree, subtrees copied
// within a tree or from another, the selection deleted (with a parent that
// becomes empty), everything expanded, and an item found by a caller's
// predicate. Every state (items, texts, images, data words, expansion and
// check images) lives in the platform control; the models behind the trees
// belong to the dialogs. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/tutorix/char_string.h"
#include "win32/commctrl.h"

// One item of a tree; none is handle 0. Equal when the handles are.
class SCTreeControlItem {
public:
    SCTreeControlItem() = default;
    explicit SCTreeControlItem(HTREEITEM handle) : handle(handle) {}
    virtual ~SCTreeControlItem() = default;
    SCTreeControlItem(const SCTreeControlItem&) = default;
    SCTreeControlItem& operator=(const SCTreeControlItem&) = default;

    bool operator==(const SCTreeControlItem& other) const { return handle == other.handle; }
    bool IsNull() const { return handle == nullptr; }

    // The top level (inserting, deleting everything) and the insertion ends.
    static SCTreeControlItem Root() { return SCTreeControlItem(TVI_ROOT); }
    static SCTreeControlItem First() { return SCTreeControlItem(TVI_FIRST); }
    static SCTreeControlItem Last() { return SCTreeControlItem(TVI_LAST); }

    HTREEITEM handle = nullptr;
};

class SCTreeControl;
// A FindItem predicate: true for the item looked for.
using SCTreeItemPredicate = bool (*)(SCTreeControl& tree, const SCTreeControlItem& item, void* userData);

class SCTreeControl {
public:
    SCTreeControl() = default;
    explicit SCTreeControl(HWND window) : window(window) {}
    virtual ~SCTreeControl() = default;

    // Binds the object to a tree view window (the dialog's item).
    void Attach(HWND treeWindow) { window = treeWindow; }
    HWND GetWindow() const { return window; }

    // A new last child of the parent (Root for the top level) with the
    // text, image 0, selected image 0 and the data word.
    SCTreeControlItem InsertItem(const SCTreeControlItem& parent, const Tutorix::CharString& text, uint32_t data);
    // The same with pointer-sized data (an item of a tree in memory).
    SCTreeControlItem InsertItemWithParam(const SCTreeControlItem& parent, const Tutorix::CharString& text,
                                          LPARAM data);
    // The pointer-sized data of an item; 0 for a null item.
    LPARAM GetItemParam(const SCTreeControlItem& item);
    void GetItemText(const SCTreeControlItem& item, char* buffer, int size);
    bool HasChildren(const SCTreeControlItem& item);
    bool IsExpanded(const SCTreeControlItem& item);
    // Only an item with children expands or collapses.
    void Expand(const SCTreeControlItem& item, bool expand);
    // Every item from the first visible one down, freshly shown children
    // included; the selection is kept.
    void ExpandAll();
    void SelectFirstItem();
    bool GetSelectedItem(SCTreeControlItem& out);
    bool IsSelectedFirst();
    bool IsSelectedLast();
    // The selection with its subtree one place up or down among its
    // siblings; nothing at the end it moves towards.
    void MoveSelectedItem(bool up);
    // The source's selection with its subtree as a new last top-level item
    // of this tree, then selected.
    void CopySelectedItemFrom(SCTreeControl& source);
    // The source item with its texts, images, data words and state images
    // and its subtree, under the parent after the insert-after position;
    // expansion is not copied.
    SCTreeControlItem CopyItemTree(SCTreeControl& source, const SCTreeControlItem& sourceItem,
                                   const SCTreeControlItem& parent, const SCTreeControlItem& insertAfter);
    // Nothing without a selection.
    void DeleteSelectedItem(bool removeEmptyParent);
    // One step of a walk: into the first child (intoChildren), else to the
    // next sibling, or to the first top-level item when start is -1. Start
    // becomes 0 on success; false (item unchanged) when there is none.
    bool NextItem(SCTreeControlItem& item, int& start, bool intoChildren);
    // The first item in pre-order for which the predicate answers true.
    bool FindItem(SCTreeItemPredicate predicate, void* userData, SCTreeControlItem& out);
    // 0 and not found for a null item; found when the word is not 0.
    uint32_t GetItemData(const SCTreeControlItem& item, bool& found);
    void SetItemData(const SCTreeControlItem& item, uint32_t data);
    // The pointer-sized form (an item of a tree in memory).
    void SetItemParam(const SCTreeControlItem& item, LPARAM data);
    void DeleteAllItems();

    // A hook for derived trees; nothing overrides it.
    virtual void OnTreeChanged() {}

private:
    HTREEITEM Next(UINT code, HTREEITEM item);

    HWND window = nullptr;
};
