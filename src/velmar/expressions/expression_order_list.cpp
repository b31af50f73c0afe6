/*
 * Keeps the display order of expressions as a list of id and tag pairs, stored as a count record
 * and an items record. BuildExpressionItems loads the stored order and reconciles it with the ids
 * in use, and the item methods then rearrange it. The `changed` mark links editing to saving:
 * edits set it, a completed save clears it, and an unforced save without it does nothing. The
 * inherited Add does not set the mark, whereas AppendItem does.
 */
#include "velmar/expressions/expression_order_list.h"

#include <vector>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"

namespace {

// The first unused id of a kind; every id below it may exist.
uint16_t ExpressionOrderIdBound(uint16_t firstFree)
{
    // A first free id of 0 means none is free, so the bound becomes one past the last id.
    return firstFree != 0 ? firstFree : uint16_t(kLastExprDefId + 1);
}

}  // namespace

bool SelectionDialogItem::IsExpression(const SelectionDialogItem& item)
{
    return item.tag == kTextExprDefTag || item.tag == kShapeExprDefTag;
}

// The list is emptied first and filled only after both reads return their full length, so a short
// read never leaves a partial order. A count of 3 requires exactly 12 bytes of items.
bool ExpressionOrderList::LoadExpressionItems()
{
    SetCount(0);
    uint16_t stored = 0;
    if (LoadOtherArrayData(kExpressionOrderTag, kExpressionOrderCountCmper, 0, &stored, int32_t(sizeof stored),
                           nullptr) != int32_t(sizeof stored))
        return false;
    // A stored count of 0 is a valid empty order, so it succeeds without looking for items.
    if (stored == 0)
        return true;
    const int32_t bytes = int32_t(stored) * int32_t(sizeof(SelectionDialogItem));
    std::vector<SelectionDialogItem> read(stored);
    if (LoadOtherArrayData(kExpressionOrderTag, kExpressionOrderItemsCmper, 0, read.data(), bytes, nullptr) != bytes)
        return false;
    Append(int32_t(stored), read.data());
    return true;
}

void ExpressionOrderList::SaveExpressionItems(bool force)
{
    if (!force && !changed)
        return;
    if (GetCount() == 0) {
        DeleteOtherRecords(kExpressionOrderTag, kExpressionOrderItemsCmper, 0, 0x7FFF);
        const uint16_t none = 0;
        SaveOtherArrayData(kExpressionOrderTag, kExpressionOrderCountCmper, 0, &none, int32_t(sizeof none), true);
        changed = 0;
        return;
    }
    // Items are written before the count, so when this write fails the stored count is not raised
    // to cover items that were never written.
    const int16_t written =
        SaveOtherArrayData(kExpressionOrderTag, kExpressionOrderItemsCmper, 0, GetItems(),
                           GetCount() * int32_t(sizeof(SelectionDialogItem)), true);
    if (written <= 0)
        return;
    const uint16_t stored = uint16_t(GetCount());
    SaveOtherArrayData(kExpressionOrderTag, kExpressionOrderCountCmper, 0, &stored, int32_t(sizeof stored), true);
    changed = 0;
}

bool ExpressionOrderList::BuildExpressionItems()
{
    // The result can be ignored: a failed load leaves the list empty, and the loops below then
    // list every id in plain order.
    LoadExpressionItems();
    changed = 0;
    const uint16_t textBound = ExpressionOrderIdBound(NewTextExprDefID());
    const uint16_t shapeBound = ExpressionOrderIdBound(NewShapeExprDefID());
    std::vector<bool> textSeen(textBound, false);
    std::vector<bool> shapeSeen(shapeBound, false);
    // With a text bound of 5 and stored text ids 2, 7, 1, id 7 is removed and 3 and 4 are
    // appended, giving 2, 1, 3, 4. Items with another tag stay where they are.
    for (int32_t i = 0; i < GetCount();) {
        const SelectionDialogItem item = GetItems()[i];
        std::vector<bool>* seen = nullptr;
        uint16_t bound = 0;
        if (item.tag == kTextExprDefTag) {
            seen = &textSeen;
            bound = textBound;
        } else if (item.tag == kShapeExprDefTag) {
            seen = &shapeSeen;
            bound = shapeBound;
        }
        // This test also keeps the index into `seen` within the vector, whose size is the bound.
        if (seen && item.id >= bound) {
            RemoveAt(i);  // the item after it moves here and is examined next
            continue;
        }
        if (seen)
            (*seen)[item.id] = true;
        ++i;
    }
    // Starts at 1 because id 0 is not a definition.
    for (uint16_t id = 1; id < textBound; ++id)
        if (!textSeen[id])
            Add(SelectionDialogItem{id, kTextExprDefTag});
    for (uint16_t id = 1; id < shapeBound; ++id)
        if (!shapeSeen[id])
            Add(SelectionDialogItem{id, kShapeExprDefTag});
    changed = 0;
    return true;
}

void ExpressionOrderList::AppendItem(const SelectionDialogItem& item)
{
    changed = 1;
    Add(item);
}

void ExpressionOrderList::InsertItem(int32_t index, const SelectionDialogItem& item)
{
    changed = 1;
    InsertAt(index, 1, &item);
}

int32_t ExpressionOrderList::FindItem(const SelectionDialogItem& item) const
{
    return Find(item);
}

bool ExpressionOrderList::RemoveItem(const SelectionDialogItem& item, bool renumber)
{
    // The search must come before renumbering, which can give another item the id being looked
    // for. Removing id 3 with `renumber` turns 4 into 3 and 5 into 4, for items of the same tag
    // only.
    const int32_t at = FindItem(item);
    if (at >= 0) {
        RemoveAt(at);
        changed = 1;
    }
    if (renumber) {
        for (int32_t i = 0; i < GetCount(); ++i) {
            SelectionDialogItem& other = GetItems()[i];
            if (other.tag == item.tag && other.id > item.id) {
                --other.id;
                changed = 1;
            }
        }
    }
    return at >= 0;
}

void ExpressionOrderList::ClearItems()
{
    // Clearing an empty list does not mark it changed, so no needless save follows.
    if (GetCount() == 0)
        return;
    changed = 1;
    SetCount(0);
}

bool ExpressionOrderList::SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b)
{
    // Both positions are found before either is written; after the first assignment a search for b
    // could stop at the wrong place.
    const int32_t first = FindItem(a);
    const int32_t second = FindItem(b);
    if (first < 0 || second < 0)
        return false;
    GetItems()[first] = b;
    GetItems()[second] = a;
    changed = 1;
    return true;
}
