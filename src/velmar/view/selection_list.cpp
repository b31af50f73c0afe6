/*
 * Keeps the list of selectable items (keys, positions, marks, saved background bitmaps) and the
 * current list that the free functions work on. A rebuild runs in three steps: BeginRefresh makes
 * the items stale, Report revives the ones that still exist or appends new ones, and RemoveStale
 * drops the rest, so marks survive for revived items. Each item owns its bitmap and aux data, and
 * copying an item duplicates both. Most free functions forward to the current list and return an
 * empty result when it has been set to null. Device positions are stored without the hard
 * displacement, which is added when a screen point is needed.
 */
#include "velmar/view/selection_list.h"

#include <algorithm>
#include <cstring>

#include "velmar/records/enote.h"
#include "velmar/entry/note_slots.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Returns a reference to the pointer itself, so SetSelectionList can assign through it. The static
// is set up on the first call, which makes the default list current until another one is
// installed.
SelectionList*& CurrentList()
{
    static SelectionList* list = GetDefaultSelectionList();
    return list;
}
#define currentList CurrentList()

// Items are relocatable: two change places as raw bytes.
void SwapItems(SELECTIONS& a, SELECTIONS& b)
{
    // Ownership of the bitmap and aux data moves with the bytes, so nothing is duplicated or
    // deleted. The buffer is plain bytes rather than a SELECTIONS; otherwise its destructor would
    // delete what the moved item still owns.
    alignas(SELECTIONS) unsigned char kept[sizeof(SELECTIONS)];
    std::memcpy(kept, static_cast<void*>(&a), sizeof(SELECTIONS));
    std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(SELECTIONS));
    std::memcpy(static_cast<void*>(&b), kept, sizeof(SELECTIONS));
}
// Null until SetSelectionNoteSlotOf installs a function; without one SortSelectionNotesByPitch
// does nothing.
SelectionNoteSlotOf noteSlotOf = nullptr;

// A copy of a bitmap with the same size and pixels; null when it cannot be
// made.
HBITMAP DuplicateBitmap(HBITMAP source)
{
    if (!source)
        return nullptr;
    BITMAP info{};
    if (!GetObjectA(source, int(sizeof info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the new memory context: a fresh memory context
    // holds a monochrome bitmap, and a copy compatible with it would lose the colours.
    HBITMAP copy = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    if (from && to && copy) {
        HGDIOBJ oldFrom = SelectObject(from, source);
        HGDIOBJ oldTo = SelectObject(to, copy);
        BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
        // Both bitmaps must be out of their contexts before these are deleted: a bitmap still
        // selected into a context cannot be selected into another or deleted.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    ReleaseDC(nullptr, screen);
    return copy;
}

// 0x7FFF is the wildcard of Find. Both sides are widened to 32 bits, so signed and unsigned key
// words go through the same test without wrapping.
bool KeyMatches(int32_t wanted, int32_t have)
{
    return wanted == 0x7FFF || wanted == have;
}

// Filter 0 takes any item, 1 the unmarked and 2 the marked ones; any other value matches nothing.
bool MarkPasses(int32_t filter, const SELECTIONS& item)
{
    switch (filter) {
    case 0: return true;
    case 1: return !item.marked;
    case 2: return item.marked;
    default: return false;
    }
}

// Filter 0 takes any item and 1 the stale ones. Unlike MarkPasses, every other value means valid
// items only.
bool ValidPasses(int32_t filter, const SELECTIONS& item)
{
    if (filter == 0)
        return true;
    if (filter == 1)
        return !item.valid;
    return item.valid;
}

}  // namespace

// ---- SELECTIONS ----

SELECTIONS::SELECTIONS()
{
    std::fill(std::begin(extraKeyWords), std::end(extraKeyWords), int16_t(0));
    std::fill(std::begin(toolWords), std::end(toolWords), 0);
}

// The bitmap and the aux data are duplicated, not shared, because each item deletes its own in the
// destructor. A copied item therefore costs a new GDI bitmap when a background is saved.
SELECTIONS::SELECTIONS(const SELECTIONS& other)
    : marked(other.marked),
      showGuideLines(other.showGuideLines),
      point(other.point),
      pagePoint(other.pagePoint),
      keyHigh(other.keyHigh),
      itemKind(other.itemKind),
      staffWord(other.staffWord),
      keyLow(other.keyLow),
      handleKind(other.handleKind),
      locked(other.locked),
      savedBackground(DuplicateBitmap(other.savedBackground)),
      auxData(other.auxData ? other.auxData->Clone() : nullptr),
      drawn(other.drawn),
      valid(other.valid),
      editMark(other.editMark)
{
    std::copy(std::begin(other.extraKeyWords), std::end(other.extraKeyWords), std::begin(extraKeyWords));
    std::copy(std::begin(other.toolWords), std::end(other.toolWords), std::begin(toolWords));
}

SELECTIONS& SELECTIONS::operator=(const SELECTIONS& other)
{
    // Without this test a self-assignment would delete the bitmap and aux data just before copying
    // them.
    if (this == &other)
        return *this;
    DeleteCachedBitmap();
    delete auxData;
    auxData = nullptr;
    marked = other.marked;
    showGuideLines = other.showGuideLines;
    point = other.point;
    pagePoint = other.pagePoint;
    keyHigh = other.keyHigh;
    itemKind = other.itemKind;
    staffWord = other.staffWord;
    keyLow = other.keyLow;
    std::copy(std::begin(other.extraKeyWords), std::end(other.extraKeyWords), std::begin(extraKeyWords));
    handleKind = other.handleKind;
    locked = other.locked;
    savedBackground = DuplicateBitmap(other.savedBackground);
    auxData = other.auxData ? other.auxData->Clone() : nullptr;
    drawn = other.drawn;
    valid = other.valid;
    std::copy(std::begin(other.toolWords), std::end(other.toolWords), std::begin(toolWords));
    editMark = other.editMark;
    return *this;
}

SELECTIONS::~SELECTIONS()
{
    DeleteCachedBitmap();
    delete auxData;
}

// Splits a 32-bit key into its two words: 0x00030005 gives keyHigh 3 and keyLow 5.
void SELECTIONS::SetKey(uint32_t key)
{
    keyHigh = uint16_t(key >> 16);
    keyLow = uint16_t(key & 0xFFFF);
}

void SELECTIONS::SetAuxData(const SELAUXDATA& data)
{
    // Cloned before the old data is deleted, so the argument may be the item's own aux data.
    SELAUXDATA* copy = data.Clone();
    delete auxData;
    auxData = copy;
}

// Returns false and leaves the target untouched when the item has no aux data.
bool SELECTIONS::CopyAuxDataTo(SELAUXDATA& target) const
{
    if (!auxData)
        return false;
    target.AssignFrom(*auxData);
    return true;
}

// Page y grows upwards and device y downwards, so the converted y is subtracted from the device
// base. With a base of 800, an offset of 10 and a page y that converts to 300, point.y becomes
// 510.
void SELECTIONS::SetPosition(int32_t pageX, int32_t pageY, int32_t offsetX, int32_t offsetY)
{
    pagePoint = POINT{pageX, pageY};
    point.x = offsetX + GlobalGState.VvpuToDevX(pageX);
    point.y = GlobalGState.GetDeviceYBase() + offsetY - GlobalGState.VvpuToDevY(pageY);
}

void SELECTIONS::OffsetDevicePosition(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    point.x += dx;
    point.y += dy;
    // The saved pixels belong to the old place; putting them back at the new one would paint the
    // wrong part of the score. A move by zero returns earlier and keeps them. The page point is
    // not changed here.
    DeleteCachedBitmap();
}

// Adds the current displacement at each call, so the stored point needs no update when the
// displacement changes.
POINT SELECTIONS::GetScreenPoint() const
{
    return POINT{point.x + GlobalGState.GetHardDisplacementX(), point.y + GlobalGState.GetHardDisplacementY()};
}

// Loads the text assignment the item's key names and returns its block. A page text needs keyHigh
// and keyLow, a measure text also the first extra key word. 0xFFFF stands for every other kind and
// for a failed load.
int32_t SELECTIONS::GetTextBlockID() const
{
    if (itemKind == int16_t(kPageTextAssignTag)) {
        PageTextAssign assign;
        if (assign.Load(keyHigh, int16_t(keyLow)))
            return uint16_t(assign.GetTextBlockID());
    } else if (itemKind == int16_t(kMeasTextAssignTag)) {
        MeasTextAssign assign;
        if (LoadMeasTextAssign(&assign, keyHigh, uint16_t(extraKeyWords[0]), int16_t(keyLow), nullptr))
            return assign.GetTextBlockID();
    }
    return 0xFFFF;
}

// Tests the handle's point, not its rectangle. The right and bottom edges count as outside, and
// without a view or client rectangle the answer is false.
bool SELECTIONS::IsInMusicWindow() const
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    RECT client{0, 0, 0, 0};
    if (!view || !GetClientRect(view, &client))
        return false;
    const POINT p = GetScreenPoint();
    return p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
}

void SELECTIONS::DeleteCachedBitmap()
{
    if (savedBackground)
        DeleteObject(savedBackground);
    // Cleared so that a second call, such as the destructor's after an explicit delete, does not
    // delete the same handle again.
    savedBackground = nullptr;
}

// ---- SelectionList ----

SelectionList::SelectionList(const SelectionList& other) : STVLIST<SELECTIONS>(other), drawingEnabled(other.drawingEnabled)
{
}

SelectionList& SelectionList::operator=(const SelectionList& other)
{
    if (this != &other) {
        STVLIST<SELECTIONS>::operator=(other);
        drawingEnabled = other.drawingEnabled;
    }
    return *this;
}

// The search begins after `start`, so -1 (or anything lower) begins at the first item and 2 begins
// at index 3. `copyInto` receives a full copy of the hit, background included, and is left alone
// when the result is -1.
int32_t SelectionList::NextIndex(int32_t start, bool onlyMarked, SELECTIONS* copyInto, bool onlyValid)
{
    SELECTIONS* items = GetItems();
    for (int32_t i = std::max(start + 1, 0); i < GetCount(); ++i) {
        const SELECTIONS& item = items[i];
        if (item.itemKind == 0)
            return -1;  // an empty item ends every walk
        if ((onlyMarked && !item.marked) || (onlyValid && !item.valid))
            continue;
        if (copyInto)
            *copyInto = item;
        return i;
    }
    return -1;
}

SELECTIONS* SelectionList::Next(const SELECTIONS* previous, bool onlyMarked, bool onlyValid)
{
    const int32_t start = previous ? IndexOf(previous) : -1;
    // A pointer that is not in the list ends the walk; passing its -1 on would start again from
    // the first item.
    if (previous && start < 0)
        return nullptr;
    return GetAt(NextIndex(start, onlyMarked, nullptr, onlyValid));
}

SELECTIONS* SelectionList::GetAt(int32_t index)
{
    return index >= 0 && index < GetCount() ? &GetItems()[index] : nullptr;
}

SELECTIONS* SelectionList::GetFirstItem()
{
    return GetItems();
}

int32_t SelectionList::IndexOf(const SELECTIONS* item) const
{
    if (!item || !GetCount())
        return -1;
    const SELECTIONS* first = GetItems();
    if (item < first || item >= first + GetCount())
        return -1;
    return int32_t(item - first);
}

// Accepts any pointer and only compares addresses, never reading through it. The remainder test
// rejects a pointer into the middle of an item, which IndexOf would round down to that item's
// index.
bool SelectionList::IsItem(const void* pointer) const
{
    if (!pointer || !GetCount())
        return false;
    const auto* p = static_cast<const unsigned char*>(pointer);
    const auto* first = reinterpret_cast<const unsigned char*>(GetItems());
    const auto* end = first + size_t(GetCount()) * sizeof(SELECTIONS);
    return p >= first && p < end && size_t(p - first) % sizeof(SELECTIONS) == 0;
}

int32_t SelectionList::GetSelectionCount(int16_t kind, bool onlyMarked) const
{
    // The plain total includes stale items, while the counts below take valid ones only. With 5
    // items of which 2 are stale, kind 0 without `onlyMarked` gives 5, but a given kind is counted
    // among the other 3.
    if (kind == 0 && !onlyMarked)
        return GetCount();
    int32_t n = 0;
    for (const SELECTIONS& item : *this)
        if (item.valid && (kind == 0 || item.itemKind == kind) && (!onlyMarked || item.marked))
            ++n;
    return n;
}

// Returns the first item after `start` that matches all key words and both filters, or -1. It
// walks with NextIndex, so it also stops at an empty item. `extra` is compared with the first
// extra key word only.
int32_t SelectionList::Find(int32_t start, uint16_t first, uint16_t second, int16_t kind, int16_t third,
                            int32_t markFilter, SELECTIONS* copyInto, int32_t validFilter, int16_t extra)
{
    for (int32_t i = NextIndex(start, false, nullptr, false); i >= 0; i = NextIndex(i, false, nullptr, false)) {
        const SELECTIONS& item = GetItems()[i];
        if (!KeyMatches(first, item.keyHigh) || !KeyMatches(second, item.keyLow) || !KeyMatches(kind, item.itemKind) ||
            !KeyMatches(third, item.staffWord) || !KeyMatches(extra, item.extraKeyWords[0]))
            continue;
        if (!MarkPasses(markFilter, item) || !ValidPasses(validFilter, item))
            continue;
        if (copyInto)
            *copyInto = item;
        return i;
    }
    return -1;
}

// Only stale items are candidates, so items sharing one key are revived one by one. With two stale
// items of the same key at 0 and 1, the first report returns 0, the second 1, and a third appends
// a new item. Outside a refresh, when everything is valid, each report appends.
int32_t SelectionList::ReportIndex(uint16_t first, uint16_t second, int16_t kind, int16_t third, int16_t extra)
{
    int32_t index = -1;
    for (int32_t i = NextIndex(-1, false, nullptr, false); i >= 0; i = NextIndex(i, false, nullptr, false)) {
        const SELECTIONS& item = GetItems()[i];
        if (!item.valid && item.keyHigh == first && item.keyLow == second && item.itemKind == kind &&
            item.staffWord == third && item.extraKeyWords[0] == extra) {
            index = i;
            break;
        }
    }
    if (index >= 0) {
        GetItems()[index].valid = true;  // keeps its mark, aux data and background
        return index;
    }
    SELECTIONS* made = AddItems(1);
    if (!made)
        return -1;
    made->keyHigh = first;
    made->keyLow = second;
    made->itemKind = kind;
    made->staffWord = third;
    made->extraKeyWords[0] = extra;
    return IndexOf(made);
}

SELECTIONS* SelectionList::Report(uint16_t first, uint16_t second, int16_t kind, int16_t third, int16_t extra)
{
    return GetAt(ReportIndex(first, second, kind, third, extra));
}

// Returns the first of `count` consecutive new items at the end of the list, or null when the
// count is not positive or the list cannot grow. They start out valid, so a following RemoveStale
// keeps them.
SELECTIONS* SelectionList::AddItems(int32_t count)
{
    if (count <= 0)
        return nullptr;
    const int32_t old = GetCount();
    if (!SetCount(old + count))
        return nullptr;
    for (int32_t i = old; i < GetCount(); ++i)
        GetItems()[i].valid = true;
    return &GetItems()[old];
}

// An index outside the list appends, so -1 means at the end.
bool SelectionList::InsertAt(int32_t index, const SELECTIONS& item)
{
    if (index < 0 || index > GetCount())
        index = GetCount();
    return STVLIST<SELECTIONS>::InsertAt(index, 1, &item);
}

void SelectionList::RemoveAt(int32_t index)
{
    if (index >= 0 && index < GetCount())
        STVLIST<SELECTIONS>::RemoveAt(index);
}

void SelectionList::Clear(bool eraseFirst)
{
    // Erasing needs the backgrounds saved in the items, so it has to come before the list is
    // emptied.
    if (eraseFirst)
        Erase(nullptr, false);
    SetCount(0);
}

// Skipped locked items keep whatever mark they had; they are not unmarked.
void SelectionList::MarkAll(bool skipLocked)
{
    for (SELECTIONS& item : *this)
        if (item.valid && !(skipLocked && item.locked))
            item.marked = true;
}

// Stale items keep their marks, so a mark is still there if ReportIndex revives the item later.
void SelectionList::UnmarkAll()
{
    for (SELECTIONS& item : *this)
        if (item.valid)
            item.marked = false;
}

// Returns whether a mark changed. Toggling touches this item alone. Without toggling, an item
// already marked leaves the whole selection as it is, while an unmarked one becomes the only
// marked valid item.
bool SelectionList::Select(SELECTIONS* item, bool toggle)
{
    if (!item)
        return false;
    if (toggle) {
        item->marked = !item->marked;
        return true;
    }
    if (item->marked)
        return false;
    // Must come before the item is marked, as it would clear that mark too.
    UnmarkAll();
    item->marked = true;
    return true;
}

// First step of a rebuild: everything counts as stale until it is reported again. The items stay
// in the list with their marks and backgrounds.
bool SelectionList::BeginRefresh()
{
    for (SELECTIONS& item : *this)
        item.valid = false;
    return true;
}

bool SelectionList::RemoveStale()
{
    // One pass: the kept items move down over the stale ones in order.
    SELECTIONS* items = GetItems();
    // The next free place for a valid item. For A, stale B, C the pass keeps A at 0, swaps C with
    // B to give A, C, B, and cutting to 2 items drops B. Swapping instead of assigning avoids
    // duplicating bitmaps.
    int32_t kept = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (!items[i].valid)
            continue;
        if (kept != i)
            SwapItems(items[kept], items[i]);
        ++kept;
    }
    SetCount(kept);
    return true;
}

// Runs from the last item to the first, so the later one wins where handles overlap. All four
// edges of the rectangle count as inside.
SELECTIONS* SelectionList::HitTestAt(POINT point, int32_t originX, int32_t originY, bool skipLocked)
{
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        SELECTIONS& item = GetItems()[i];
        if (skipLocked && item.locked)
            continue;
        const RECT r = item.GetHandleRect(originX, originY);
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
            return &item;
    }
    return nullptr;
}

SELECTIONS* SelectionList::HitTest(POINT point, bool skipLocked)
{
    return HitTestAt(point, GlobalGState.GetHardDisplacementX(), GlobalGState.GetHardDisplacementY(), skipLocked);
}

// Appends to `keys` without emptying it, and the result is the list's total, including keys that
// were there before. Items whose toolWords[6] is 0 are skipped.
int32_t SelectionList::CollectObjectKeys(STVLIST<uint32_t>& keys) const
{
    for (const SELECTIONS& item : *this)
        if (item.marked && item.valid && item.toolWords[6] != 0)
            keys.Add(uint32_t(item.toolWords[6]));
    return keys.GetCount();
}

// Returns the first valid item that fits. The wildcards differ from Find's: 0xFFFF in keyHigh and
// keyLow, -1 in the kind, the staff word and each of the seven extra words. 0x7FFF is an ordinary
// value here.
SELECTIONS* SelectionList::Match(const SELECTIONS& pattern)
{
    for (SELECTIONS& item : *this) {
        if (!item.valid)
            continue;
        if (pattern.keyHigh != 0xFFFF && pattern.keyHigh != item.keyHigh)
            continue;
        if (pattern.keyLow != 0xFFFF && pattern.keyLow != item.keyLow)
            continue;
        if (pattern.itemKind != -1 && pattern.itemKind != item.itemKind)
            continue;
        if (pattern.staffWord != -1 && pattern.staffWord != item.staffWord)
            continue;
        bool extrasMatch = true;
        for (int k = 0; k < 7 && extrasMatch; ++k)
            extrasMatch = pattern.extraKeyWords[k] == -1 || pattern.extraKeyWords[k] == item.extraKeyWords[k];
        if (extrasMatch)
            return &item;
    }
    return nullptr;
}

void SelectionList::CopyCurrentSelectionList()
{
    if (SelectionList* current = GetSelectionList())
        if (current != this)
            *this = *current;
}

// Only adds marks; items marked in the current list stay marked. The extra key words are not
// compared, and each marked item here marks just the first valid match there, handing over its
// handle kind and lock as well.
void SelectionList::ApplyMarksToCurrentSelectionList() const
{
    SelectionList* current = GetSelectionList();
    if (!current || current == this)
        return;
    for (const SELECTIONS& from : *this) {
        if (!from.marked || !from.valid)
            continue;
        for (SELECTIONS& to : *current) {
            if (to.valid && to.keyHigh == from.keyHigh && to.keyLow == from.keyLow &&
                to.staffWord == from.staffWord && to.itemKind == from.itemKind) {
                to.marked = true;
                to.handleKind = from.handleKind;
                to.locked = from.locked;
                break;
            }
        }
    }
}

// ---- The current list ----

SelectionList* GetDefaultSelectionList()
{
    static SelectionList* list = new SelectionList();  // lives for the whole run
    return list;
}

SelectionList* GetSelectionList()
{
    return currentList;
}

// The list is not copied and the previous one is not deleted. Null is allowed: the functions below
// then act on nothing.
void SetSelectionList(SelectionList* list)
{
    currentList = list;
}

SELECTIONS* NextSelection(const SELECTIONS* previous, bool onlyMarked, bool onlyValid)
{
    return currentList ? currentList->Next(previous, onlyMarked, onlyValid) : nullptr;
}

int32_t NextSelectionIndex(int32_t start, bool onlyMarked, SELECTIONS* copyInto, bool onlyValid)
{
    return currentList ? currentList->NextIndex(start, onlyMarked, copyInto, onlyValid) : -1;
}

int32_t NextSelectionIndex(int32_t start, bool onlyMarked, bool onlyValid)
{
    return NextSelectionIndex(start, onlyMarked, nullptr, onlyValid);
}

SELECTIONS* GetSelectionAt(int32_t index)
{
    return currentList ? currentList->GetAt(index) : nullptr;
}

SELECTIONS* GetFirstSelectionItem()
{
    return currentList ? currentList->GetFirstItem() : nullptr;
}

int32_t GetSelectionIndex(const SELECTIONS* item)
{
    return currentList ? currentList->IndexOf(item) : -1;
}

bool IsSelectionItem(const void* pointer)
{
    return currentList && currentList->IsItem(pointer);
}

int32_t GetSelectionCount(int16_t kind, bool onlyMarked)
{
    return currentList ? currentList->GetSelectionCount(kind, onlyMarked) : 0;
}

int32_t FindSelection(int32_t start, uint16_t first, uint16_t second, int16_t kind, int16_t third, int32_t markFilter,
                      SELECTIONS* copyInto, int32_t validFilter, int16_t extra)
{
    if (!currentList)
        return start;
    return currentList->Find(start, first, second, kind, third, markFilter, copyInto, validFilter, extra);
}

SELECTIONS* ReportSelectionHandle(uint16_t first, uint16_t second, int16_t kind, int16_t third, int16_t extra)
{
    return currentList ? currentList->Report(first, second, kind, third, extra) : nullptr;
}

bool BeginSelectionRefresh()
{
    return currentList && currentList->BeginRefresh();
}

bool RemoveStaleSelections()
{
    return currentList && currentList->RemoveStale();
}

SELECTIONS* AddSelectionItems(int32_t count)
{
    return currentList ? currentList->AddItems(count) : nullptr;
}

// Returns the new item's index. When the item cannot be added, IndexOf turns the null pointer into
// -1.
int32_t NewSelection()
{
    return currentList ? currentList->IndexOf(currentList->AddItems(1)) : -1;
}

bool InsertSelectionAt(int32_t index, const SELECTIONS& item)
{
    return currentList && currentList->InsertAt(index, item);
}

void RemoveSelectionAt(int32_t index)
{
    if (currentList)
        currentList->RemoveAt(index);
}

void ClearSelections(bool eraseFirst)
{
    if (currentList)
        currentList->Clear(eraseFirst);
}

void MarkAllSelections(bool skipLocked)
{
    if (currentList)
        currentList->MarkAll(skipLocked);
}

void UnmarkAllSelections()
{
    if (currentList)
        currentList->UnmarkAll();
}

bool SelectSelectionItem(SELECTIONS* item, bool toggle)
{
    return currentList && currentList->Select(item, toggle);
}

// Returns whether the item is marked afterwards, not whether something changed. For an item
// already marked and no toggle, the overload above returns false and this one true.
bool SelectSelectionItem(int32_t index, bool toggle)
{
    SELECTIONS* item = GetSelectionAt(index);
    if (!item)
        return false;
    SelectSelectionItem(item, toggle);
    return item->marked;
}

SELECTIONS* HitTestSelections(POINT point, bool skipLocked)
{
    return currentList ? currentList->HitTest(point, skipLocked) : nullptr;
}

SELECTIONS* HitTestSelectionsAt(POINT point, int32_t originX, int32_t originY, bool skipLocked)
{
    return currentList ? currentList->HitTestAt(point, originX, originY, skipLocked) : nullptr;
}

int32_t HitTestSelections(POINT point)
{
    return GetSelectionIndex(HitTestSelections(point, false));
}

int32_t CollectSelectionObjectKeys(STVLIST<uint32_t>& keys)
{
    return currentList ? currentList->CollectObjectKeys(keys) : 0;
}

// The measure is matched against keyHigh alone, so keyLow may hold anything and the first valid
// item of either kind is returned.
SELECTIONS* FindMeasureSelection(int16_t measure)
{
    if (!currentList)
        return nullptr;
    for (SELECTIONS& item : *currentList)
        if (item.valid && item.keyHigh == uint16_t(measure) && (item.itemKind == 176 || item.itemKind == 175))
            return &item;
    return nullptr;
}

// Fills a pattern for Match, with the staff word and the extra words left open. A staff or measure
// of -1 becomes 0xFFFF through the cast and so matches any value too.
SELECTIONS* FindStaffMeasureSelection(int16_t staff, int16_t measure)
{
    SELECTIONS pattern;
    pattern.keyHigh = uint16_t(staff);
    pattern.keyLow = uint16_t(measure);
    pattern.itemKind = 1041;
    pattern.staffWord = -1;
    std::fill(std::begin(pattern.extraKeyWords), std::end(pattern.extraKeyWords), int16_t(-1));
    return MatchSelection(pattern);
}

SELECTIONS* MatchSelection(const SELECTIONS& pattern)
{
    return currentList ? currentList->Match(pattern) : nullptr;
}

void SetSelectionNoteSlotOf(SelectionNoteSlotOf slotOf)
{
    noteSlotOf = slotOf;
}

// Puts the items of each run of equal keys into the order SortNoteSlots gives their note slots. A
// piece that fails at any step is left as it was, since the list is written only after the whole
// new order has been found.
void SortSelectionNotesByPitch()
{
    constexpr int32_t kRunPiece = 12;
    if (!currentList || !noteSlotOf)
        return;
    SelectionList& list = *currentList;
    int32_t i = 0;
    while (i < list.GetCount()) {
        SELECTIONS& head = list.GetItems()[i];
        if (!head.valid || head.itemKind == 176) {
            ++i;
            continue;
        }
        // The run: consecutive valid items (not of kind 176) with one key.
        int32_t end = i + 1;
        while (end < list.GetCount()) {
            const SELECTIONS& next = list.GetItems()[end];
            if (!next.valid || next.itemKind == 176 || next.GetKey() != head.GetKey())
                break;
            ++end;
        }
        // A run longer than the slot buffer is sorted in pieces of 12, never
        // past the buffer.
        for (int32_t from = i; from < end; from += kRunPiece) {
            // A run of 25 gives pieces of 12, 12 and 1. Each piece is sorted by itself, and the
            // last one, with a single item, is skipped.
            const int32_t count = std::min(kRunPiece, end - from);
            if (count < 2)
                continue;
            ENOTE slots[kRunPiece] = {};
            ENOTE sorted[kRunPiece] = {};
            bool allSlots = true;
            for (int32_t k = 0; k < count && allSlots; ++k)
                allSlots = noteSlotOf(list.GetItems()[from + k], &slots[k]);
            if (!allSlots)
                continue;
            std::copy(slots, slots + count, sorted);
            const PitchContext context;
            if (!SortNoteSlots(sorted, int16_t(count), context))
                continue;
            // Each sorted slot takes the first unused item with that slot;
            // every position keeps the mark it had.
            bool marks[kRunPiece] = {};
            // Keeps items with identical slots apart. Without it, two equal notes would both find
            // the first item, which would then appear twice while the second was lost.
            bool used[kRunPiece] = {};
            // Holds copies of the items in their new order, because writing directly into the list
            // would overwrite items still to be moved.
            SelectionList run;
            for (int32_t k = 0; k < count; ++k)
                marks[k] = list.GetItems()[from + k].marked;
            for (int32_t k = 0; k < count; ++k) {
                for (int32_t m = 0; m < count; ++m) {
                    if (!used[m] && std::memcmp(&slots[m], &sorted[k], sizeof(ENOTE)) == 0) {
                        used[m] = true;
                        run.Add(list.GetItems()[from + m]);
                        break;
                    }
                }
            }
            // Fewer items than expected means that a sorted slot no longer equals any original
            // byte for byte; the piece then keeps its old order.
            if (run.GetCount() != count)
                continue;
            for (int32_t k = 0; k < count; ++k) {
                list.GetItems()[from + k] = run.GetItems()[k];
                // Comes after the assignment, which brings the item's own mark along. If A
                // (marked), B (unmarked) is sorted to B, A, the first position stays marked, so B
                // is now the marked item.
                list.GetItems()[from + k].marked = marks[k];
            }
        }
        i = end;
    }
}

int32_t HandleVvpuToDevX(int32_t x)
{
    return GlobalGState.VvpuToDevX(x);
}

// Device y runs down from the base: with a base of 1000, a y that converts to 250 lands at 750.
// The x conversions need no such flip.
int32_t HandleVvpuToDevY(int32_t y)
{
    return GlobalGState.GetDeviceYBase() - GlobalGState.VvpuToDevY(y);
}

int32_t HandleVvpu64ToDevX(int32_t x)
{
    return GlobalGState.Vvpu64ToDevX(x);
}

int32_t HandleVvpu64ToDevY(int32_t y)
{
    return GlobalGState.GetDeviceYBase() - GlobalGState.Vvpu64ToDevY(y);
}

int32_t HandleDevToVvpuX(int32_t x)
{
    return GlobalGState.DevToVvpuX(x);
}

// Undoes HandleVvpuToDevY: the flip comes first and the scaling second. Device 750 with a base of
// 1000 gives 250, which is then converted back.
int32_t HandleDevToVvpuY(int32_t y)
{
    return GlobalGState.DevToVvpuY(GlobalGState.GetDeviceYBase() - y);
}

int32_t HandleDevToVvpu64X(int32_t x)
{
    return GlobalGState.DevToVvpu64X(x);
}

int32_t HandleDevToVvpu64Y(int32_t y)
{
    return GlobalGState.DevToVvpu64Y(GlobalGState.GetDeviceYBase() - y);
}

// Looks at the drawn flag alone, so an unmarked or stale item that is still drawn counts.
bool AreSelectionsDrawn()
{
    if (!currentList)
        return false;
    for (const SELECTIONS& item : *currentList)
        if (item.drawn)
            return true;
    return false;
}

// Draws nothing itself: it adds the handle rectangles of the marked valid items to the update
// list. The bounds test uses the handle's point and includes all four edges, so a handle whose
// point lies outside is left out even if its rectangle reaches in.
void DrawSelectionsInWindow(UpdateRectList& list)
{
    if (!currentList)
        return;
    HWND view = GetMusicWindowItem(kMusicViewItem);
    RECT client{0, 0, 0, 0};
    // When the client rectangle cannot be had, no item is filtered by position and every marked
    // valid one is added.
    const bool bounded = view && GetClientRect(view, &client);
    const int32_t ox = GlobalGState.GetHardDisplacementX();
    const int32_t oy = GlobalGState.GetHardDisplacementY();
    for (const SELECTIONS& item : *currentList) {
        if (!item.valid || !item.marked)
            continue;
        const POINT p = item.GetScreenPoint();
        if (bounded && (p.x < client.left || p.x > client.right || p.y < client.top || p.y > client.bottom))
            continue;
        const RECT r = item.GetHandleRect(ox, oy);
        list.AddDeviceRect(EHRECT{r.left, r.top, r.right, r.bottom});
    }
}

// Leaves at most one item marked among those the walk reaches: the first marked one of kind 175 or
// 176 with keyLow 0. If there is none, all of them lose their marks. Stale items are walked as
// well.
void KeepFirstMeasureHandle()
{
    constexpr int16_t kMeasureHandleKind = 175;
    constexpr int16_t kMeasureSpecHandleKind = 176;
    bool kept = false;
    // Unmarking the current item does not disturb the walk, since Next goes on from its place in
    // the list, not from its mark.
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false)) {
        const bool measureHandle =
            (item->itemKind == kMeasureHandleKind || item->itemKind == kMeasureSpecHandleKind) && item->keyLow == 0;
        if (measureHandle && !kept)
            kept = true;
        else
            item->marked = false;
    }
}
