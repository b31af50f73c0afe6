#include "velmar/util/stvlist.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "velmar/util/bounded_copy.h"
#include "velmar/util/stvlist_kept_blocks.h"
#include "win32/winbase.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STV_STVLIST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(STV_STVLIST_ASAN)
#define STV_STVLIST_ASAN 1
#endif
#ifdef STV_STVLIST_ASAN
#include <sanitizer/asan_interface.h>
#endif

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

// Small bare blocks freed are kept for the next list that asks for the same
// size. The lists that take bare blocks are the record lists of a document,
// one per record key, most of one or two records: each document frees all
// of them when it goes and the next one asks for the same few sizes again.
// A kept block is a block of the C heap as any other (a list may later
// reallocate or free it); it is marked unaddressable for the address
// sanitizer while it is kept, so a stale pointer into a freed list is still
// caught until the block is handed out again. Only the first thread to free
// or ask uses the kept blocks (a document's lists live on the UI thread);
// others go to the C heap directly.
class KeptBareBlocks {
public:
    // Sizes kept: multiples of kStep bytes up to kLargest.
    static constexpr size_t kStep = 4;
    static constexpr size_t kLargest = 256;
    static constexpr size_t kClasses = kLargest / kStep;
    static constexpr size_t kKeptBlocks = 1024;
    static constexpr size_t kKeptBytes = size_t(64) * 1024;

    static void* Take(size_t bytes)
    {
        const size_t c = ClassOf(bytes);
        if (c < kClasses && OnOwnerThread()) {
            Stack& kept = stacks[c];
            if (kept.count > 0) {
                void* block = kept.blocks[--kept.count];
                Unpoison(block, bytes);
                return block;
            }
        }
        return std::malloc(bytes);
    }

    static void Give(void* block, size_t bytes)
    {
        const size_t c = ClassOf(bytes);
        if (c < kClasses && OnOwnerThread()) {
            Stack& kept = stacks[c];
            if (kept.count < Limit(bytes)) {
                kept.blocks[kept.count++] = block;
                Poison(block, bytes);
                return;
            }
        }
        std::free(block);
    }

    static size_t CountKept(size_t bytes)
    {
        const size_t c = ClassOf(bytes);
        return c < kClasses ? stacks[c].count : 0;
    }

    static size_t Limit(size_t bytes)
    {
        const size_t byBytes = kKeptBytes / bytes;
        return byBytes < kKeptBlocks ? byBytes : kKeptBlocks;
    }

private:
    struct Stack {
        void* blocks[kKeptBlocks];
        size_t count;
    };
    // A plain static: nothing to destroy at program end, when lists may
    // still be freed by other static objects' destructors; the kept blocks
    // stay reachable through it for the leak checker.
    static constinit inline Stack stacks[kClasses]{};

    static constexpr size_t ClassOf(size_t bytes)
    {
        return bytes == 0 || bytes > kLargest || bytes % kStep != 0 ? kClasses : bytes / kStep - 1;
    }
    static bool OnOwnerThread()
    {
        static const std::thread::id owner = std::this_thread::get_id();
        return std::this_thread::get_id() == owner;
    }
    static void Poison(void* block, size_t bytes)
    {
#ifdef STV_STVLIST_ASAN
        ASAN_POISON_MEMORY_REGION(block, bytes);
#else
        (void)block;
        (void)bytes;
#endif
    }
    static void Unpoison(void* block, size_t bytes)
    {
#ifdef STV_STVLIST_ASAN
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
        (void)block;
        (void)bytes;
#endif
    }
};

void* AllocateBlock(bool bare, size_t bytes)
{
    return bare ? KeptBareBlocks::Take(bytes) : HeapAlloc(GetProcessHeap(), 0, SIZE_T(bytes));
}

void* ReallocateBlock(bool bare, void* block, size_t bytes)
{
    return bare ? std::realloc(block, bytes) : HeapReAlloc(GetProcessHeap(), 0, block, SIZE_T(bytes));
}

// `bytes` is the block's size (the list's allocated bytes).
void FreeBlock(bool bare, void* block, size_t bytes)
{
    if (bare)
        KeptBareBlocks::Give(block, bytes);
    else
        HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace

size_t StvListKeptBareBlocks(size_t bytes)
{
    return KeptBareBlocks::CountKept(bytes);
}

STVLIST_BASE::~STVLIST_BASE()
{
    FreeStorage();
}

void STVLIST_BASE::ReleaseBlock()
{
    FreeBlock(TakesBareBlocks(), items, size_t(allocated));
    items = nullptr;
    allocated = 0;
}

bool STVLIST_BASE::ResizeStorageBytes(int32_t n, bool exact, int32_t itemSize, bool zeroNew)
{
    if (n < 0 || itemSize <= 0)
        return false;
    const int64_t needed = int64_t(n) * itemSize;
    // Growing within the block, as most growth of a list with room does:
    // what the steps below would answer, without their tests.
    if (n > count && needed <= allocated && !exact) {
        const int64_t from = int64_t(count) * itemSize;
        if (zeroNew)
            std::memset(static_cast<char*>(items) + from, 0, size_t(needed - from));
        count = n;
        return true;
    }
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
            FreeBlock(TakesBareBlocks(), items, size_t(allocated));
            items = nullptr;
        }
        allocated = int32_t(newSize);
    }
    // Only the new items are zeroed, not the spare room of the block: a long
    // list (an undo history of thousands of edits) would otherwise write
    // every page of each doubled block the moment it is made.
    if (n > count && zeroNew) {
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
            FreeBlock(TakesBareBlocks(), items, size_t(allocated));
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
