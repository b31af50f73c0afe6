// The process heap: blocks carry a small header with their size, so that a
// reallocation knows which part is new and can zero it.
#include "win32/winbase.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// Serves allocations from the C runtime and hands out the address just past a header, so a call
// that is given a block steps back one header to read its size and mark. Allocation writes the
// mark, freeing clears it, and a block without it is refused. An atomic count of live blocks goes
// up on allocation and down on freeing, while a resize leaves it alone. A second atomic counter
// makes upcoming allocations fail on demand.
struct BlockHeader {
    SIZE_T size;
    SIZE_T magic;
};
constexpr SIZE_T kBlockMagic = 0x5354564850ull;  // marks blocks of this heap
// The header's size must be a multiple of the strictest alignment, or the address after it would
// be less aligned than what malloc returned.
static_assert(sizeof(BlockHeader) % alignof(std::max_align_t) == 0);

struct ProcessHeap {
    int tag;
};
ProcessHeap g_processHeap{1};
std::atomic<int> g_failNext{0};
std::atomic<long> g_liveBlocks{0};

bool ConsumeFailure()
{
    int pending = g_failNext.load();
    // A failed exchange reloads pending, so racing threads use up one failure apiece and the count
    // never drops below zero.
    while (pending > 0) {
        if (g_failNext.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}

BlockHeader* HeaderOf(LPCVOID block)
{
    auto* header = reinterpret_cast<BlockHeader*>(const_cast<void*>(block)) - 1;
    return header->magic == kBlockMagic ? header : nullptr;
}

}  // namespace

extern "C" {

HANDLE WINAPI GetProcessHeap()
{
    return &g_processHeap;
}

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes)
{
    if (!heap || ConsumeFailure() || bytes > (SIZE_T(1) << 40))
        return nullptr;
    void* raw = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                           : std::malloc(sizeof(BlockHeader) + bytes);
    if (!raw)
        return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    header->size = bytes;
    header->magic = kBlockMagic;
    ++g_liveBlocks;
    return header + 1;
}

LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes)
{
    if (!heap || !block)
        return nullptr;
    BlockHeader* header = HeaderOf(block);
    if (!header || bytes > (SIZE_T(1) << 40))
        return nullptr;
    const SIZE_T oldSize = header->size;
    if (flags & HEAP_REALLOC_IN_PLACE_ONLY) {
        if (bytes > oldSize)
            return nullptr;
        // Shrinking in place changes only the recorded size; the storage stays as it was.
        header->size = bytes;
        return block;
    }
    if (ConsumeFailure())
        return nullptr;
    void* raw = std::realloc(header, sizeof(BlockHeader) + bytes);
    if (!raw)
        return nullptr;
    header = static_cast<BlockHeader*>(raw);
    header->size = bytes;
    // Growing from 10 to 16 bytes zeroes the 6 bytes at offset 10, which realloc leaves unset.
    if ((flags & HEAP_ZERO_MEMORY) && bytes > oldSize)
        std::memset(reinterpret_cast<char*>(header + 1) + oldSize, 0, bytes - oldSize);
    return header + 1;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID block)
{
    if (!heap)
        return FALSE;
    if (!block)
        return TRUE;
    BlockHeader* header = HeaderOf(block);
    if (!header)
        return FALSE;
    header->magic = 0;
    std::free(header);
    --g_liveBlocks;
    return TRUE;
}

SIZE_T WINAPI HeapSize(HANDLE heap, DWORD, LPCVOID block)
{
    if (!heap || !block)
        return SIZE_T(-1);
    BlockHeader* header = HeaderOf(block);
    return header ? header->size : SIZE_T(-1);
}

void StvHeapFailNextAllocations(int count)
{
    g_failNext.store(count < 0 ? 0 : count);
}

long StvHeapLiveBlocks()
{
    return g_liveBlocks.load();
}

}  // extern "C"
