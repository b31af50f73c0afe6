#include "velmar/view/selection_list.h"

#include <algorithm>
#include <vector>

#include "velmar/view/music_window.h"
#include "velmar/graphics/update_rect_list.h"
#include "win32/winuser.h"

namespace {

struct SelectionListState {
    std::vector<SELECTIONS> items;
    bool drawn = false;
};

SelectionListState& TheSelectionList()
{
    static SelectionListState list;
    return list;
}

bool SelectionHandleHolds(const SELECTIONS& item, POINT point)
{
    return point.x >= item.point.x - kSelectionHandleHalf && point.x <= item.point.x + kSelectionHandleHalf &&
           point.y >= item.point.y - kSelectionHandleHalf && point.y <= item.point.y + kSelectionHandleHalf;
}

}  // namespace

int32_t GetSelectionCount()
{
    return int32_t(TheSelectionList().items.size());
}

SELECTIONS* GetSelectionAt(int32_t index)
{
    std::vector<SELECTIONS>& items = TheSelectionList().items;
    return index >= 0 && index < int32_t(items.size()) ? &items[size_t(index)] : nullptr;
}

int32_t NewSelection()
{
    SELECTIONS item;
    item.valid = true;
    TheSelectionList().items.push_back(item);
    return GetSelectionCount() - 1;
}

void RemoveSelectionAt(int32_t index)
{
    std::vector<SELECTIONS>& items = TheSelectionList().items;
    if (index >= 0 && index < int32_t(items.size()))
        items.erase(items.begin() + index);
}

void ClearSelections()
{
    TheSelectionList().items.clear();
    TheSelectionList().drawn = false;
}

int32_t NextSelectionIndex(int32_t previous, bool onlyMarked, bool onlyValid)
{
    const std::vector<SELECTIONS>& items = TheSelectionList().items;
    for (int32_t i = std::max(previous + 1, 0); i < int32_t(items.size()); ++i) {
        const SELECTIONS& item = items[size_t(i)];
        if ((!onlyMarked || item.marked) && (!onlyValid || item.valid))
            return i;
    }
    return -1;
}

void MarkAllSelections()
{
    for (SELECTIONS& item : TheSelectionList().items)
        if (item.valid)
            item.marked = true;
}

void UnmarkAllSelections()
{
    for (SELECTIONS& item : TheSelectionList().items)
        item.marked = false;
}

void DrawSelections()
{
    TheSelectionList().drawn = true;
}

void EraseSelections()
{
    TheSelectionList().drawn = false;
}

bool AreSelectionsDrawn()
{
    return TheSelectionList().drawn;
}

void DrawSelectionsInWindow(UpdateRectList& list)
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    RECT client{0, 0, 0, 0};
    const bool bounded = view && GetClientRect(view, &client);
    for (const SELECTIONS& item : TheSelectionList().items) {
        if (!item.valid || !item.marked)
            continue;
        if (bounded && (item.point.x < client.left || item.point.x > client.right || item.point.y < client.top ||
                        item.point.y > client.bottom))
            continue;
        list.AddDeviceRect(EHRECT{item.point.x - kSelectionHandleHalf, item.point.y - kSelectionHandleHalf,
                                  item.point.x + kSelectionHandleHalf, item.point.y + kSelectionHandleHalf});
    }
}

int32_t HitTestSelections(POINT point)
{
    const std::vector<SELECTIONS>& items = TheSelectionList().items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].valid && SelectionHandleHolds(items[i], point))
            return int32_t(i);
    return -1;
}

bool SelectSelectionItem(int32_t index, bool toggle)
{
    SELECTIONS* item = GetSelectionAt(index);
    if (!item)
        return false;
    if (toggle) {
        item->marked = !item->marked;
    } else {
        UnmarkAllSelections();
        item->marked = true;
    }
    return item->marked;
}
