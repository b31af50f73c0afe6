// The order in which the expression selection shows the document's text and
// shape expressions: a list of (id, definition tag) items kept in other
// record 300 of the current part, completed against the definitions that
// exist and rearranged item by item.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

constexpr uint16_t kExpressionOrderTag = 300;
// The cmpers of the count and of the items.
constexpr uint16_t kExpressionOrderCountCmper = 1;
constexpr uint16_t kExpressionOrderItemsCmper = 2;

struct SelectionDialogItem {
    uint16_t id = 0;
    uint16_t tag = 0;  // 241 text expression, 235 shape expression

    bool operator==(const SelectionDialogItem& other) const { return id == other.id && tag == other.tag; }
    // The tag names a text or a shape expression.
    static bool IsExpression(const SelectionDialogItem& item);
};
static_assert(sizeof(SelectionDialogItem) == 4);

class ExpressionOrderList : public STVLIST<SelectionDialogItem> {
public:
    // The stored order; false (the list emptied) unless the count and four
    // bytes for each counted item were read.
    bool LoadExpressionItems();
    // Stores the order when forced or changed. An empty list leaves a count
    // of 0 and no items. The list stays changed while its items could not
    // be written, so a later save tries again.
    void SaveExpressionItems(bool force);
    // The stored order without the items of ids that no longer exist, then
    // every text and every shape expression not listed, in id order. Not
    // marked changed. True.
    bool BuildExpressionItems();

    void AppendItem(const SelectionDialogItem& item);
    void InsertItem(int32_t index, const SelectionDialogItem& item);
    // The first item of that id and tag; -1 when none.
    int32_t FindItem(const SelectionDialogItem& item) const;
    // Removes the first such item; with `renumber` every item of the tag
    // with a higher id moves down one id, found or not. Whether it was found.
    bool RemoveItem(const SelectionDialogItem& item, bool renumber);
    void ClearItems();
    // Exchanges the first occurrences of both; false, nothing changed, when
    // either is missing.
    bool SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b);

    bool IsChanged() const { return changed != 0; }

private:
    uint8_t changed = 0;
};
