#include "velmar/util/stvlist.h"

#include <cstdlib>
#include <cstring>

#include "velmar/util/bounded_copy.h"
#include "win32/winbase.h"

namespace {

// The first block holds the largest whole number of items that fits in 32
// bytes, and at least one item.
constexpr int32_t kFirstBlockBytes = 32;

int32_t FirstCapacity(int32_t itemSize)
{
    if (itemSize >= kFirstBlockBytes)
        return itemSize;
    return (kFirstBlockBytes / itemSize) * itemSize;
}

}  // namespace

// The block routines of both heaps: bare blocks go to the C heap as they are.
namespace {

void* AllocateBlock(bool bare, size_t bytes)
{
    return bare ? std::malloc(bytes) : HeapAlloc(GetProcessHeap(), 0, SIZE_T(bytes));
}

void* ReallocateBlock(bool bare, void* block, size_t bytes)
{
    return bare ? std::realloc(block, bytes) : HeapReAlloc(GetProcessHeap(), 0, block, SIZE_T(bytes));
}

void FreeBlock(bool bare, void* block)
{
    if (bare)
        std::free(block);
    else
        HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace

STVLIST_BASE::~STVLIST_BASE()
{
    FreeStorage();
}

void STVLIST_BASE::FreeStorage()
{
    if (items)
        FreeBlock(TakesBareBlocks(), items);
    items = nullptr;
    allocated = 0;
    count = 0;
}

bool STVLIST_BASE::ResizeStorageBytes(int32_t n, bool exact, int32_t itemSize)
{
    if (n < 0 || itemSize <= 0)
        return false;
    const int64_t needed = int64_t(n) * itemSize;
    if (needed > INT32_MAX)
        return false;
    int64_t newSize;
    if (exact) {
        newSize = needed;
    } else if (n == count) {
        newSize = allocated;
    } else if (n == 0) {
        newSize = 0;
    } else {
        // A shrinking list falls back to the smallest doubling step from the
        // first block that holds n, and gives the rest back.
        newSize = (allocated != 0 && n >= count) ? allocated : FirstCapacity(itemSize);
        while (newSize < needed)
            newSize *= 2;
        if (newSize > INT32_MAX)
            newSize = needed;  // the last doubling would overflow: take what is needed
    }
    if (newSize != allocated) {
        if (newSize > 0) {
            const bool bare = TakesBareBlocks();
            void* block = items ? ReallocateBlock(bare, items, size_t(newSize)) : AllocateBlock(bare, size_t(newSize));
            if (!block)
                return false;
            items = block;
        } else {
            FreeBlock(TakesBareBlocks(), items);
            items = nullptr;
        }
        allocated = int32_t(newSize);
    }
    // Only the new items are zeroed, not the spare room of the block: a long
    // list (an undo history of thousands of edits) would otherwise write
    // every page of each doubled block the moment it is made.
    if (n > count) {
        const int64_t from = int64_t(count) * itemSize;
        std::memset(static_cast<char*>(items) + from, 0, size_t(needed - from));
    }
    count = n;
    return true;
}

bool STVLIST_BASE::ResizePointerArray(int32_t n, bool exact, int32_t)
{
    return ResizeStorageBytes(n, exact, int32_t(sizeof(int32_t)));
}

namespace {

constexpr int32_t kItem14Bytes = 14;
constexpr int32_t kFirst14Bytes = 2 * kItem14Bytes;

}  // namespace

bool STVLIST_BASE::ResizeStorage14(int32_t n, bool exact)
{
    if (n < 0)
        return false;
    const int64_t needed = int64_t(n) * kItem14Bytes;
    if (needed > INT32_MAX)
        return false;
    int64_t wanted;
    if (exact) {
        wanted = needed;
    } else if (n == count) {
        wanted = allocated;
    } else if (n == 0) {
        wanted = 0;
    } else {
        wanted = (items && n > count) ? allocated : kFirst14Bytes;
        while (wanted < needed)
            wanted *= 2;
        if (wanted > INT32_MAX)
            wanted = needed;
    }
    if (wanted != allocated) {
        if (wanted > 0) {
            const bool bare = TakesBareBlocks();
            void* block = items ? ReallocateBlock(bare, items, size_t(wanted)) : AllocateBlock(bare, size_t(wanted));
            if (!block)
                return false;
            items = block;
        } else {
            FreeBlock(TakesBareBlocks(), items);
            items = nullptr;
        }
        allocated = int32_t(wanted);
    }
    if (n > count) {
        const int64_t from = int64_t(count) * kItem14Bytes;
        std::memset(static_cast<char*>(items) + from, 0, size_t(needed - from));
    }
    count = n;
    return true;
}

bool STVLIST_BASE::SortRangeIfNeeded14(STVLIST_BASE& list, StvItemCompare compare, int32_t first, int32_t end)
{
    if (end < 0 || end > list.count)
        end = list.count;
    if (first < 0)
        first = 0;
    if (end - first <= 1 || !list.items || !compare)
        return false;
    char* base = static_cast<char*>(list.items);
    for (int32_t i = first; i < end - 1; ++i) {
        if (compare(base + int64_t(i) * kItem14Bytes, base + int64_t(i + 1) * kItem14Bytes) > 0) {
            StvListQuickSort(base + int64_t(first) * kItem14Bytes, end - first, kItem14Bytes, compare);
            return true;
        }
    }
    return false;
}

int32_t STVLIST_BASE::Add4(uint32_t item, bool exact)
{
    const int32_t index = count;
    if (count == INT32_MAX || !ResizeStorageBytes(count + 1, exact, int32_t(sizeof(uint32_t))))
        return -1;
    std::memcpy(static_cast<char*>(items) + int64_t(index) * sizeof(uint32_t), &item, sizeof(item));
    return index;
}

bool STVLIST_BASE::ReserveExactBytes(int32_t bytes)
{
    if (items)
        return true;
    if (bytes <= 0)
        return bytes == 0;
    void* block = AllocateBlock(TakesBareBlocks(), size_t(bytes));
    if (!block)
        return false;
    items = block;
    allocated = bytes;
    return true;
}

void STVLIST_BASE::ShrinkStorageBytes(int32_t n, bool exact, int32_t itemSize)
{
    if (!ResizeStorageBytes(n, exact, itemSize))
        count = n;  // the items past n are gone already; keep the larger block
}

bool STVLIST_BASE::PointsIntoBlock(const void* p) const
{
    if (!items || !p)
        return false;
    const char* begin = static_cast<const char*>(items);
    const char* q = static_cast<const char*>(p);
    return q >= begin && q < begin + allocated;
}

void* STVLIST_BASE::CopyBytesAside(const void* p, size_t bytes, bool* failed)
{
    *failed = false;
    if (bytes == 0)
        return nullptr;
    void* aside = HeapAlloc(GetProcessHeap(), 0, bytes);
    if (!aside) {
        *failed = true;
        return nullptr;
    }
    std::memcpy(aside, p, bytes);
    return aside;
}

void STVLIST_BASE::FreeAside(void* p)
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}

void StvListMoveBytes(void* block, int32_t allocated, int32_t to, int32_t from, int32_t n, int32_t size)
{
    if (!block || n <= 0)
        return;
    char* base = static_cast<char*>(block);
    const int64_t room = int64_t(allocated) - int64_t(to) * size;
    MoveMemoryBounded(base + int64_t(to) * size, room < 0 ? 0 : size_t(room), base + int64_t(from) * size,
                      size_t(n) * size_t(size));
}

int CompareInts32(const void* a, const void* b)
{
    const int32_t x = *static_cast<const int32_t*>(a);
    const int32_t y = *static_cast<const int32_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void StvListQuickSort(void* base, int32_t n, int32_t size, StvItemCompare compare)
{
    if (base && n > 1)
        std::qsort(base, size_t(n), size_t(size), compare);
}

int32_t BinarySearch(const void* key, const void* base, int32_t count, int32_t itemSize, StvSearchCompare compare,
                     bool* found, void* userData)
{
    const char* bytes = static_cast<const char*>(base);
    return BinarySearchBy(
        count, [&](int32_t at) { return compare(key, bytes + int64_t(at) * itemSize, userData); }, found);
}

int32_t CHAR_LIST::AppendText(const char* text)
{
    if (!text)
        return -1;
    const size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX))
        return -1;
    if (length == 0)
        return count;
    return Append(int32_t(length), text);
}

int32_t CHAR_LIST::AppendByte(char value)
{
    return Add(value);
}

CHAR_LIST& CHAR_LIST::AppendTextChained(const char* text)
{
    AppendText(text);
    return *this;
}

CHAR_LIST& CHAR_LIST::AppendByteChained(char value)
{
    AppendByte(value);
    return *this;
}

bool CHAR_LIST::LastByteIsZero() const
{
    return count > 0 && items && GetItems()[count - 1] == 0;
}

void CHAR_LIST::EnsureTerminated()
{
    if (!LastByteIsZero())
        AppendByte(0);
}
