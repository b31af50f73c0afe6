/*
 * Orders the centre handles of a selection list and moves the mark among them.
 * TabToNextCentreHandle has CollectTabOrder copy the handles' places into a TabRecList and sort
 * it, then steps through that order and marks the item through its stored list index. Those
 * indices hold only while the selection list keeps its items in place, so the order is built anew
 * on every call.
 */
#include "stv/shapetools/smart_shape_edit_lists.h"

#include <cstring>

#include "stv/shapetools/smart_shape_handle_item.h"

namespace {

template <typename T>
int SsCompareValues(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

TabListRec SsReadTabRec(const void* p)
{
    // Copied bytewise because the sort passes untyped pointers and a packed record carries no
    // alignment guarantee.
    TabListRec rec;
    std::memcpy(&rec, p, sizeof(rec));
    return rec;
}

}  // namespace

int CompareTabListRec(const void* a, const void* b)
{
    const TabListRec x = SsReadTabRec(a);
    const TabListRec y = SsReadTabRec(b);
    if (int c = SsCompareValues<int16_t>(x.system, y.system))
        return c;
    if (int c = SsCompareValues<int16_t>(x.staff, y.staff))
        return c;
    if (int c = SsCompareValues<int32_t>(x.x, y.x))
        return c;
    return SsCompareValues<int32_t>(x.y, y.y);
}

int32_t TabRecList::Add(const TabListRec& item)
{
    const int32_t index = GetCount();
    // The INT32_MAX test comes first so that index + 1 cannot overflow.
    if (index == INT32_MAX || !ResizeStorage14(index + 1, false))
        return -1;
    std::memcpy(GetItems() + index, &item, sizeof(item));
    return index;
}

int32_t GetHandleKind(const SELECTIONS& item, int32_t* extra)
{
    // Written before the family test, so a caller gets the word even when the answer is
    // kSsKindNone.
    if (extra)
        *extra = HandleExtraWord(item);
    if (!IsSmartShapeHandleItem(item))
        return kSsKindNone;
    if (item.itemKind == kSsWordExtensionItemKind)
        return kSsKindEnd;
    return HandleKindOf(item);
}

void CollectTabOrder(const SelectionList& list, TabRecList& out)
{
    out.SetCount(0);
    const int32_t n = list.GetCount();
    const SELECTIONS* items = list.GetItems();
    // The index is stored in 16 bits, so the walk stops at INT16_MAX.
    for (int32_t i = 0; i < n && i <= INT16_MAX; ++i) {
        const SELECTIONS& item = items[i];
        if (item.itemKind == 0)
            break;
        if (!item.valid || !IsSmartShapeHandleItem(item) || !IsCentreHandle(item))
            continue;
        TabListRec rec;
        rec.index = int16_t(i);
        rec.system = int16_t(HandleSystem(item));
        rec.staff = int16_t(HandleStaff(item));
        rec.x = item.point.x;
        rec.y = item.point.y;
        out.Add(rec);
    }
    out.SortIfNeeded();
}

bool TabToNextCentreHandle(SelectionList& list, bool backwards)
{
    TabRecList order;
    CollectTabOrder(list, order);
    const int32_t n = order.GetCount();
    if (n == 0)
        return false;
    int32_t firstMarked = -1;
    for (int32_t i = 0; i < list.GetCount() && firstMarked < 0; ++i) {
        const SELECTIONS& item = list[i];
        if (item.itemKind == 0)
            break;
        if (item.valid && item.marked && IsSmartShapeHandleItem(item) && IsCentreHandle(item))
            firstMarked = i;
    }
    int32_t at = -1;
    for (int32_t k = 0; k < n; ++k) {
        // With nothing marked, firstMarked is -1, which no stored index equals, and `at` stays -1.
        if (order.GetItems()[k].index == firstMarked)
            at = k;
    }
    int32_t next;
    if (at < 0)
        next = backwards ? n - 1 : 0;
    else
        next = backwards ? (at + n - 1) % n : (at + 1) % n;
    list.UnmarkAll();
    list[order.GetItems()[next].index].marked = true;
    return true;
}

bool IterateEntryRptFunctor::OnEntryReport(const ENTREPORT&)
{
    return true;
}

bool IterateEntryRptFunctor::OnEntryReportAgain(const ENTREPORT&)
{
    return true;
}
