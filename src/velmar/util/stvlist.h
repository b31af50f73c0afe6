// STVLIST: the program's growable array. Items are held by value in one block
// of the process heap, each new item's bytes zero-filled before it is
// constructed, and moved as raw bytes when the block is reallocated or items
// are inserted and removed. The block doubles as it grows; a shrinking list
// falls back to the smallest doubling step that holds its items.
//
// A byte move is sound only for an element type that allows it: see
// stvlist_relocatable.h. Nobody may keep an item's address across a change of
// the list's size. 32-bit lists use int32_t/uint32_t: `long` is 64 bits here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <new>
#include <string>
#include <type_traits>

#include "velmar/util/stvlist_relocatable.h"

// compare(key, item, user data): negative, 0 or positive.
typedef int (*StvSearchCompare)(const void* key, const void* item, void* userData);
// compare(item a, item b): negative, 0 or positive.
typedef int (*StvItemCompare)(const void* a, const void* b);
// Two int32_t items in ascending order.
int CompareInts32(const void* a, const void* b);

// Binary search over a sorted array: the index of a match (found set), or the
// index at which the key would be inserted.
int32_t BinarySearch(const void* key, const void* base, int32_t count, int32_t itemSize,
                     StvSearchCompare compare, bool* found, void* userData);
// The same search for a caller whose comparison is to be inlined:
// `orderAt(i)` orders the key against item i (negative, 0 or positive).
template <typename OrderAt>
int32_t BinarySearchBy(int32_t count, OrderAt orderAt, bool* found)
{
    if (found)
        *found = false;
    int32_t lo = 0;
    int32_t hi = count;
    int32_t mid = 0;
    int c = 0;
    while (lo < hi) {
        mid = (lo + hi - 1) / 2;
        c = orderAt(mid);
        if (c == 0) {
            if (found)
                *found = true;
            return mid;
        }
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return c > 0 ? mid + 1 : mid;
}

class STVLIST_BASE {
public:
    STVLIST_BASE() = default;
    virtual ~STVLIST_BASE();

    int32_t GetCount() const { return count; }
    int32_t GetAllocated() const { return allocated; }
    bool IsEmpty() const { return count == 0; }

    // The storage routine of lists of 14-byte items: an exact size is taken
    // as asked; otherwise a growing list doubles from its block and a
    // shrinking (or empty) one doubles from two items, so a list that lost
    // most of its items gives the room back. New items are zero bytes.
    bool ResizeStorage14(int32_t n, bool exact);
    // Appends one 32-bit item; its index, or -1 (count unchanged) when the
    // block cannot grow.
    int32_t Add4(uint32_t item, bool exact = false);
    // Sorts items first..end-1 (end < 0: the count) of a 14-byte list when
    // some neighbour pair is out of order; true when it sorted. An empty or
    // one-item range, or one already in order, is left untouched.
    static bool SortRangeIfNeeded14(STVLIST_BASE& list, StvItemCompare compare, int32_t first, int32_t end);

protected:
    // The storage routine: adjusts the block for n items of itemSize bytes and
    // sets the count; constructs and destroys nothing. False, with nothing
    // changed, when the heap refuses or the size is out of range.
    bool ResizeStorageBytes(int32_t n, bool exact, int32_t itemSize) { return ResizeStorageBytes(n, exact, itemSize, true); }
    // The same; the new items are zero bytes only with `zeroNew`, for a
    // caller that builds every new item at once.
    bool ResizeStorageBytes(int32_t n, bool exact, int32_t itemSize, bool zeroNew);
    // Takes a block of exactly `bytes` bytes when the list has none yet, the
    // count unchanged: a list whose size is known before it is filled (a run
    // of records read from a file) then holds no spare room. A list that has
    // a block keeps it. False when the heap refuses or the size is out of range.
    bool ReserveExactBytes(int32_t bytes);
    // After items past n were destroyed: takes the new count even when the
    // heap refuses the smaller block (the larger block is kept).
    void ShrinkStorageBytes(int32_t n, bool exact, int32_t itemSize);
    // The storage routine of lists of 4-byte items (32-bit numbers, and
    // pointers where they are 4 bytes): ResizeStorageBytes with 4-byte items.
    // The third argument is one that callers pass and that changes nothing.
    bool ResizePointerArray(int32_t n, bool exact, int32_t unused = 1);
    // Frees the block; count and allocated become 0. A list without a block
    // (most destructors find the block freed by the derived one already)
    // asks nothing more.
    void FreeStorage()
    {
        if (items)
            ReleaseBlock();
        count = 0;
    }
    // Whether `p` lies inside this list's block.
    bool PointsIntoBlock(const void* p) const;
    // Where the block comes from: the process heap by default, whose blocks
    // carry a header with their size (its size queries and its failure
    // injection read it). A list type that lives in great numbers (one per
    // record key of a document) may take bare blocks from the C heap instead,
    // 16 bytes smaller each. Such a type frees its block in its own
    // destructor and builds copies in its own constructor's body: a base's
    // constructor and destructor see only the base's choice.
    virtual bool TakesBareBlocks() const { return false; }
    // A byte image of `bytes` bytes at p, on the process heap (null on refusal).
    static void* CopyBytesAside(const void* p, size_t bytes, bool* failed);
    // Frees the block the list has; items become null and allocated 0.
    void ReleaseBlock();
    static void FreeAside(void* p);

    int32_t count = 0;       // items in use
    int32_t allocated = 0;   // size of the block in bytes, 0 without a block
    void* items = nullptr;   // the block; null exactly when allocated is 0

    STVLIST_BASE(const STVLIST_BASE&) = delete;
    STVLIST_BASE& operator=(const STVLIST_BASE&) = delete;
};

template <typename T>
class STVLIST : public STVLIST_BASE {
    static_assert(StvListRelocatable<T>::value,
                  "STVLIST moves items as raw bytes: its element type must be trivially copyable, or declare "
                  "with STV_LIST_RELOCATABLE that a byte move is sound for it (no std::string, std::map or "
                  "other type that may point into itself)");

public:
    STVLIST() = default;
    STVLIST(const STVLIST& other) : STVLIST_BASE() { CopyFrom(other); }
    STVLIST& operator=(const STVLIST& other)
    {
        Assign(other);
        return *this;
    }
    ~STVLIST() override
    {
        DestroyItems(0, count);
        FreeStorage();
    }

    // Sets the count, destroying items past it and default-constructing new ones.
    virtual bool SetCount(int32_t n, bool exact = false)
    {
        if (n < 0)
            return false;
        if (n < count) {
            DestroyItems(n, count);
            ShrinkStorageBytes(n, exact, int32_t(sizeof(T)));
            return true;
        }
        if (n == count)
            return true;
        const int32_t old = count;
        if (!ResizeStorageBytes(n, exact, int32_t(sizeof(T))))
            return false;
        ConstructItems(old, n);
        return true;
    }

    // Destroys the items from n on and keeps the block whole: a list that is
    // emptied and filled again many times over (a frame's entries, loaded
    // measure after measure) then reuses its room instead of giving it back
    // and asking the heap for it again. Items added later read zero before
    // they are constructed, as in a new block. Nothing happens for an n
    // outside 0..count-1. Never fails, since the heap is not asked.
    void TruncateKeepingBlock(int32_t n)
    {
        if (n < 0 || n >= count)
            return;
        DestroyItems(n, count);
        count = n;
    }

    // Sets the count without constructing or destroying any item.
    virtual bool SetCountNoInit(int32_t n) { return ResizeStorageBytes(n, false, int32_t(sizeof(T))); }
    // Grows to n items, or shrinks, as SetCountNoInit does, except that the
    // new items are not zeroed first: for a caller that builds every one of
    // them at once (a tag list's rows up to a tag reached).
    bool SetCountForBuilding(int32_t n) { return ResizeStorageBytes(n, false, int32_t(sizeof(T)), false); }

    bool ResizeStorage(int32_t n, bool exact) { return ResizeStorageBytes(n, exact, int32_t(sizeof(T))); }

    // Lists of 4-byte items: the storage routine under its own name, setting
    // the count without constructing new items (they are zero bytes).
    bool ResizePointerArray(int32_t n, bool exact, int32_t unused = 1)
        requires(sizeof(T) == 4)
    {
        return STVLIST_BASE::ResizePointerArray(n, exact, unused);
    }
    bool SetCount4(int32_t n, bool exact)
        requires(sizeof(T) == 4)
    {
        return ResizePointerArray(n, exact);
    }
    // Copies item i out; false (out untouched) when out of range.
    bool GetAt4(int32_t index, T* out) const
        requires(sizeof(T) == 4)
    {
        return GetAt(index, out);
    }
    // The same for lists of 16-bit items.
    bool GetAt2(int32_t index, T* out) const
        requires(sizeof(T) == 2)
    {
        return GetAt(index, out);
    }

    // Lists of pointers: appends the pointer that `item` points to; its index,
    // or -1 when the list cannot grow (or there is no item).
    int32_t AppendPointer(const T* item, int32_t unused = 0)
        requires std::is_pointer_v<T>
    {
        (void)unused;
        return item ? Add(*item) : -1;
    }

    T* GetItems() { return static_cast<T*>(items); }
    const T* GetItems() const { return static_cast<const T*>(items); }
    // Range-for over the items.
    T* begin() { return GetItems(); }
    T* end() { return GetItems() + count; }
    const T* begin() const { return GetItems(); }
    const T* end() const { return GetItems() + count; }

    // SetCount (count + n) through the virtual table; the old count, or -1.
    int32_t GrowBy(int32_t n, bool exact = false)
    {
        const int32_t old = count;
        if (n < 0 || int64_t(count) + n > INT32_MAX)
            return -1;
        return SetCount(count + n, exact) ? old : -1;
    }

    // Appends n copies of source (null: default items); the first new index or -1.
    int32_t Append(int32_t n, const T* source, bool exact = false)
    {
        if (!source)
            return GrowBy(n, exact);
        if (n < 0 || int64_t(count) + n > INT32_MAX)
            return -1;
        // A source inside our own block would move with the block: take a
        // byte image of it first.
        bool failed = false;
        void* aside = PointsIntoBlock(source) ? CopyBytesAside(source, size_t(n) * sizeof(T), &failed) : nullptr;
        if (failed)
            return -1;
        const T* from = aside ? static_cast<const T*>(aside) : source;
        const int32_t first = count;
        if (!ResizeStorageBytes(count + n, exact, int32_t(sizeof(T)))) {
            FreeAside(aside);
            return -1;
        }
        CopyConstructItems(first, from, n);
        FreeAside(aside);
        return first;
    }

    int32_t Add(const T& item, bool exact = false) { return Append(1, &item, exact); }

    int32_t AddDefault(bool exact = false)
    {
        const int32_t first = count;
        if (count == INT32_MAX || !ResizeStorageBytes(count + 1, exact, int32_t(sizeof(T))))
            return -1;
        new (GetItems() + first) T;
        return first;
    }

    void AppendList(const STVLIST& other, bool exact = false)
    {
        if (other.count > 0)
            Append(other.count, other.GetItems(), exact);
    }

    // Inserts n items at index (copies of source, or default items); a negative
    // index appends; an index past the end leaves a gap of default items.
    bool InsertAt(int32_t index, int32_t n, const T* source, bool exact = false)
    {
        if (index < 0)
            return Append(n, source, exact) >= 0;
        if (n < 0)
            return false;
        const int32_t old = count;
        const int64_t newCount = index < old ? int64_t(old) + n : int64_t(index) + n;
        if (newCount > INT32_MAX)
            return false;
        bool failed = false;
        void* aside = (source && PointsIntoBlock(source)) ? CopyBytesAside(source, size_t(n) * sizeof(T), &failed)
                                                          : nullptr;
        if (failed)
            return false;
        const T* from = aside ? static_cast<const T*>(aside) : source;
        if (!ResizeStorageBytes(int32_t(newCount), exact, int32_t(sizeof(T)))) {
            FreeAside(aside);
            return false;
        }
        if (index < old)
            MoveItemsBytes(index + n, index, old - index);
        else
            ConstructItems(old, index);
        if (from)
            CopyConstructItems(index, from, n);
        else
            ConstructItems(index, index + n);
        FreeAside(aside);
        return true;
    }

    // Removes up to n items from index; false when index is out of range.
    bool RemoveRange(int32_t index, int32_t n, bool exact = false)
    {
        if (index < 0 || index >= count || !items || n < 0)
            return false;
        if (n > count - index)
            n = count - index;
        DestroyItems(index, index + n);
        const int32_t tail = count - index - n;
        if (tail > 0)
            MoveItemsBytes(index, index + n, tail);
        ShrinkStorageBytes(count - n, exact, int32_t(sizeof(T)));
        return true;
    }

    bool RemoveAt(int32_t index, bool exact = false) { return RemoveRange(index, 1, exact); }

    // Removes every item `drop` says so of, keeping the order of the rest, in
    // one pass: removing them one at a time would move the tail once per
    // item, a cost growing with the square of the list. The count removed.
    template <typename Drop>
    int32_t RemoveIf(Drop drop, bool exact = false)
    {
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (drop(GetItems()[i])) {
                DestroyItems(i, i + 1);
                continue;
            }
            if (kept != i)
                MoveItemsBytes(kept, i, 1);
            ++kept;
        }
        const int32_t removed = count - kept;
        if (removed > 0)
            ShrinkStorageBytes(kept, exact, int32_t(sizeof(T)));
        return removed;
    }

    // Copies item i out; false (out untouched) when out of range.
    bool GetAt(int32_t index, T* out) const
    {
        if (index < 0 || index >= count || !items || !out)
            return false;
        *out = GetItems()[index];
        return true;
    }

    // Item i, or this list type's scratch default item, reset to the default
    // value at every out-of-range call.
    T& ElementAt(int32_t index)
    {
        if (index >= 0 && index < count && items)
            return GetItems()[index];
        static T scratch{};
        scratch = T{};
        return scratch;
    }
    T& operator[](int32_t index) { return ElementAt(index); }

    // Calls callback(list, index, item, data) for each item in order until
    // one answers false; true when every call did (also for no items).
    template <typename Callback>
    bool ForEach(Callback callback, void* data)
    {
        for (int32_t i = 0; i < count; ++i) {
            if (!callback(*this, i, GetItems()[i], data))
                return false;
        }
        return true;
    }

    // First item equal to key; copied into out when given; -1 when none.
    int32_t Find(const T& key, T* out = nullptr) const
    {
        for (int32_t i = 0; i < count; ++i) {
            if (GetItems()[i] == key) {
                if (out)
                    *out = GetItems()[i];
                return i;
            }
        }
        return -1;
    }

    // Sorts items first..end-1 (end < 0: count) when some neighbour pair is out
    // of order; true when it sorted.
    bool SortRangeIfNeeded(StvItemCompare compare, int32_t first = 0, int32_t end = -1)
    {
        if (end < 0 || end > count)
            end = count;
        if (first < 0)
            first = 0;
        if (end - first <= 1 || !items)
            return false;
        T* base = GetItems();
        for (int32_t i = first; i < end - 1; ++i) {
            if (compare(base + i, base + i + 1) > 0) {
                QuickSortBytes(base + first, end - first, int32_t(sizeof(T)), compare);
                return true;
            }
        }
        return false;
    }

    // Binary search of a sorted list; the match or the insertion point. When out
    // is given and the position is below count, the item there is copied out.
    int32_t SearchSorted(StvSearchCompare compare, const void* key, T* out, bool* found,
                         void* userData = nullptr) const
    {
        if (found)
            *found = false;
        if (!items)
            return 0;
        bool hit = false;
        const int32_t pos = BinarySearch(key, items, count, int32_t(sizeof(T)), compare, &hit, userData);
        if (found)
            *found = hit;
        if (out && pos < count)
            *out = GetItems()[pos];
        return pos;
    }

    // Lists of 32-bit integers: 0 when empty, else the 32-bit sum of the items
    // over the count, truncated toward zero.
    int32_t Average() const
        requires std::is_same_v<T, int32_t>
    {
        if (count <= 0 || !items)
            return 0;
        uint32_t sum = 0;  // the sum wraps as a 32-bit value, as the items are 32 bits
        for (int32_t i = 0; i < count; ++i)
            sum += uint32_t(GetItems()[i]);
        return int32_t(sum) / count;
    }

    void Assign(const STVLIST& other)
    {
        if (&other == this)
            return;
        SetCount(0, false);
        FreeStorage();
        CopyFrom(other);
    }

protected:
    void ConstructItems(int32_t from, int32_t to)
    {
        // Default-initialising a trivial item leaves its bytes as they are:
        // a byte list grown by a block does no work per byte.
        if constexpr (!std::is_trivially_default_constructible_v<T>) {
            for (int32_t i = from; i < to; ++i)
                new (GetItems() + i) T;
        }
    }
    // Builds n items from index `at` on as copies of from[0..n-1], which lie
    // outside the block. Items whose copy is their bytes are copied in one
    // move, as their constructors would copy them.
    void CopyConstructItems(int32_t at, const T* from, int32_t n)
    {
        if (n <= 0)
            return;
        if (n == 1) {
            new (GetItems() + at) T(*from);
            return;
        }
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memcpy(static_cast<void*>(GetItems() + at), static_cast<const void*>(from), size_t(n) * sizeof(T));
        } else {
            for (int32_t k = 0; k < n; ++k)
                new (GetItems() + at + k) T(from[k]);
        }
    }
    void DestroyItems(int32_t from, int32_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int32_t i = from; i < to; ++i)
                GetItems()[i].~T();
        }
    }
    void MoveItemsBytes(int32_t to, int32_t from, int32_t n);
    static void QuickSortBytes(void* base, int32_t n, int32_t size, StvItemCompare compare);

private:
    // Deep copy into an empty list with an exact-size block; reads as empty
    // when the heap refuses the block.
    void CopyFrom(const STVLIST& other)
    {
        if (other.count <= 0)
            return;
        if (!ResizeStorageBytes(other.count, true, int32_t(sizeof(T))))
            return;
        CopyConstructItems(0, other.GetItems(), other.count);
    }
};

// Shared, size-only helpers behind the template (one body for all types).
void StvListMoveBytes(void* block, int32_t allocated, int32_t to, int32_t from, int32_t n, int32_t size);
void StvListQuickSort(void* base, int32_t n, int32_t size, StvItemCompare compare);

template <typename T>
void STVLIST<T>::MoveItemsBytes(int32_t to, int32_t from, int32_t n)
{
    StvListMoveBytes(items, allocated, to, from, n, int32_t(sizeof(T)));
}

template <typename T>
void STVLIST<T>::QuickSortBytes(void* base, int32_t n, int32_t size, StvItemCompare compare)
{
    StvListQuickSort(base, n, size, compare);
}

// A byte text buffer; new bytes are not initialised.
class CHAR_LIST : public STVLIST<char> {
public:
    int32_t AppendText(const char* text);
    int32_t AppendByte(char value);
    CHAR_LIST& AppendTextChained(const char* text);
    CHAR_LIST& AppendByteChained(char value);
    bool LastByteIsZero() const;
    void EnsureTerminated();
};

