// Global memory on the process heap. Every block is recorded, so that a
// handle that is not a block (a resource, a stale handle) is refused rather
// than trusted. A moveable block has a handle of its own that stays valid when
// the block moves.
#include "win32/winbase.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "win32/low_heap.h"

namespace {

struct GlobalBlock {
    void* data;
    bool moveable;
    int locks;
};

// The address of a token is the handle of a moveable block. Tokens come from
// slabs below 2 GB, so that a moveable handle's value fits in 32 bits, as it
// does on the original platform, where such handles travel in 32-bit fields
// (a library parameter, a message's long value).
constexpr size_t kMoveableTokensPerSlab = 4096;

struct MoveableTokenPool {
    std::vector<void*> free;  // room for every token made, so giving back never allocates
    size_t made = 0;
};

MoveableTokenPool& TokenPool()  // g_globalMutex held
{
    static auto* pool = new MoveableTokenPool;
    return *pool;
}

void* TakeMoveableToken()  // g_globalMutex held
{
    MoveableTokenPool& pool = TokenPool();
    if (pool.free.empty()) {
        auto* slab = static_cast<char*>(LowHeapAlloc(kMoveableTokensPerSlab * sizeof(void*)));
        if (!slab)
            return nullptr;
        try {
            pool.free.reserve(pool.made + kMoveableTokensPerSlab);
        } catch (const std::bad_alloc&) {
            LowHeapFree(slab);
            return nullptr;
        }
        pool.made += kMoveableTokensPerSlab;
        for (size_t k = kMoveableTokensPerSlab; k-- > 0;)
            pool.free.push_back(slab + k * sizeof(void*));
    }
    void* token = pool.free.back();
    pool.free.pop_back();
    return token;
}

void GiveBackMoveableToken(void* token)  // g_globalMutex held; room was reserved
{
    TokenPool().free.push_back(token);
}

std::mutex g_globalMutex;

std::unordered_map<HGLOBAL, GlobalBlock>& Blocks()
{
    static auto* blocks = new std::unordered_map<HGLOBAL, GlobalBlock>;
    return *blocks;
}

GlobalBlock* FindLocked(HGLOBAL handle)
{
    auto found = Blocks().find(handle);
    return found == Blocks().end() ? nullptr : &found->second;
}

// As FindLocked, and sets ERROR_INVALID_HANDLE for a handle that is no block.
GlobalBlock* FindLockedOrFail(HGLOBAL handle)
{
    GlobalBlock* block = handle ? FindLocked(handle) : nullptr;
    if (!block)
        SetLastError(ERROR_INVALID_HANDLE);
    return block;
}

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes)
{
    void* data = HeapAlloc(GetProcessHeap(), (flags & GMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0, bytes);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool moveable = (flags & GMEM_MOVEABLE) != 0;
    HGLOBAL handle = data;
    std::lock_guard<std::mutex> lock(g_globalMutex);
    if (moveable) {
        handle = TakeMoveableToken();
        if (!handle) {
            HeapFree(GetProcessHeap(), 0, data);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    Blocks()[handle] = GlobalBlock{data, moveable, 0};
    return handle;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags)
{
    std::lock_guard<std::mutex> lock(g_globalMutex);
    GlobalBlock* block = FindLockedOrFail(handle);
    if (!block)
        return nullptr;
    if (flags & GMEM_MODIFY)
        return handle;  // only the block's attributes would change, and none is kept
    void* data = HeapReAlloc(GetProcessHeap(), (flags & GMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0,
                             block->data, bytes);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->data = data;
    if (block->moveable || data == handle)
        return handle;
    // A fixed block that moved has a new handle: its new address.
    const GlobalBlock moved = *block;
    Blocks().erase(handle);
    Blocks()[data] = moved;
    return data;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL handle)
{
    if (!handle)
        return nullptr;
    GlobalBlock block;
    {
        std::lock_guard<std::mutex> lock(g_globalMutex);
        GlobalBlock* found = FindLockedOrFail(handle);
        if (!found)
            return handle;
        block = *found;
        Blocks().erase(handle);
        if (block.moveable)
            GiveBackMoveableToken(handle);
    }
    HeapFree(GetProcessHeap(), 0, block.data);
    return nullptr;
}

LPVOID WINAPI GlobalLock(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(g_globalMutex);
    GlobalBlock* block = FindLockedOrFail(handle);
    if (!block)
        return nullptr;
    if (block->moveable)
        ++block->locks;
    return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(g_globalMutex);
    GlobalBlock* block = FindLockedOrFail(handle);
    if (!block)
        return FALSE;
    // As on the original platform: TRUE while the block stays locked; FALSE
    // with ERROR_SUCCESS once it is unlocked, ERROR_NOT_LOCKED when it was not.
    if (block->locks == 0) {
        SetLastError(block->moveable ? ERROR_NOT_LOCKED : ERROR_SUCCESS);
        return FALSE;
    }
    --block->locks;
    if (block->locks > 0)
        return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL handle)
{
    std::lock_guard<std::mutex> lock(g_globalMutex);
    GlobalBlock* block = FindLockedOrFail(handle);
    if (!block)
        return 0;
    return HeapSize(GetProcessHeap(), 0, block->data);
}

}  // extern "C"
