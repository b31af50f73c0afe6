#include "zalib/recursive_lock.h"

#include <atomic>
#include <new>

#include "win32/winbase.h"

namespace zaLib {

struct RecursiveLock::Block {
    int32_t depth = 0;              // changed by the owner only
    std::atomic<DWORD> owner{0};    // read by other threads only to compare with their own id
    CRITICAL_SECTION section{};
};

RecursiveLock::RecursiveLock() : block(new (std::nothrow) Block)
{
    if (block)
        InitializeCriticalSection(&block->section);
}

RecursiveLock::RecursiveLock(int32_t) : RecursiveLock() {}

void RecursiveLock::Lock()
{
    if (!block)
        return;
    const DWORD me = GetCurrentThreadId();
    if (block->owner.load() == me) {
        ++block->depth;
        return;
    }
    EnterCriticalSection(&block->section);
    block->owner.store(me);
    block->depth = 1;
}

bool RecursiveLock::TryLock()
{
    if (!block)
        return false;
    const DWORD me = GetCurrentThreadId();
    if (block->owner.load() == me) {
        ++block->depth;
        return true;
    }
    if (!TryEnterCriticalSection(&block->section))
        return false;
    block->owner.store(me);
    block->depth = 1;
    return true;
}

void RecursiveLock::Unlock()
{
    if (!block || block->depth == 0 || block->owner.load() != GetCurrentThreadId())
        return;
    if (--block->depth == 0) {
        block->owner.store(0);
        LeaveCriticalSection(&block->section);
    }
}

void RecursiveLock::Destroy()
{
    if (!block)
        return;
    if (block->depth > 0 && block->owner.load() == GetCurrentThreadId()) {
        block->depth = 0;
        block->owner.store(0);
        LeaveCriticalSection(&block->section);
    }
    DeleteCriticalSection(&block->section);
    delete block;
    block = nullptr;
}

bool RecursiveLock::IsHeldByCaller() const
{
    return block && block->owner.load() == GetCurrentThreadId();
}

int32_t RecursiveLock::GetDepth() const
{
    return IsHeldByCaller() ? block->depth : 0;
}

}  // namespace zaLib
