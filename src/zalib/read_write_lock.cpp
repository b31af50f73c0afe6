#include "zalib/read_write_lock.h"

#include <chrono>
#include <new>

#include "win32/winbase.h"
#include "zalib/recursive_lock.h"

namespace zaLib {

struct ReadWriteLock::State {
    Counts counts;
    RecursiveLock guard;
    // Auto-reset: each set lets one waiter of that kind look again.
    HANDLE readEvent = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    HANDLE writeEvent = CreateEventA(nullptr, FALSE, TRUE, nullptr);
};

ReadWriteLock::ReadWriteLock() : state(new (std::nothrow) State) {}

ReadWriteLock::ReadWriteLock(int32_t) : ReadWriteLock() {}

ReadWriteLock::~ReadWriteLock()
{
    if (!state)
        return;
    if (state->readEvent)
        CloseHandle(state->readEvent);
    if (state->writeEvent)
        CloseHandle(state->writeEvent);
    state->guard.Destroy();
    delete state;
}

bool ReadWriteLock::Acquire(bool write, int32_t timeoutMs)
{
    if (!state)
        return false;
    Counts& c = state->counts;
    int32_t& waiting = write ? c.waitingWrites : c.waitingReads;
    const HANDLE event = write ? state->writeEvent : state->readEvent;
    // Each look at the counters waits at most what is left of the time-out,
    // so that wake-ups that find the lock still taken do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    bool counted = false;
    for (;;) {
        state->guard.Lock();
        const bool blocked = write ? (c.activeReads > 0 || c.activeWrites > 0) : (c.activeWrites > 0 || c.waitingWrites > 0);
        if (blocked) {
            if (!counted) {
                ++waiting;
                counted = true;
            }
            ResetEvent(event);
        } else {
            if (counted)
                --waiting;
            if (write) {
                ++c.activeWrites;
            } else {
                ++c.activeReads;
                // Readers share the lock: pass the wake-up on to the next
                // waiting reader rather than leave it until this one unlocks.
                if (c.waitingReads > 0)
                    SetEvent(state->readEvent);
            }
        }
        state->guard.Unlock();
        if (!blocked)
            return true;
        DWORD wait = INFINITE;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? DWORD(left.count()) : 0;
        }
        if (WaitForSingleObject(event, wait) == WAIT_OBJECT_0)
            continue;
        state->guard.Lock();
        --waiting;
        // Every other waiter looks again: this one may have been the waiting
        // writer that held the readers back.
        SetEvent(state->readEvent);
        SetEvent(state->writeEvent);
        state->guard.Unlock();
        return false;
    }
}

bool ReadWriteLock::Release(bool write)
{
    if (!state)
        return true;
    Counts& c = state->counts;
    state->guard.Lock();
    int32_t& active = write ? c.activeWrites : c.activeReads;
    if (active > 0)
        --active;
    if (c.waitingWrites > 0)
        SetEvent(state->writeEvent);
    else if (c.waitingReads > 0)
        SetEvent(state->readEvent);
    state->guard.Unlock();
    return true;
}

bool ReadWriteLock::ReadLock(int32_t timeoutMs)
{
    return Acquire(false, timeoutMs);
}

bool ReadWriteLock::WriteLock(int32_t timeoutMs)
{
    return Acquire(true, timeoutMs);
}

bool ReadWriteLock::TryReadLock(int32_t timeoutMs)
{
    if (!state)
        return false;
    state->guard.Lock();
    const bool writer = state->counts.activeWrites > 0 || state->counts.waitingWrites > 0;
    state->guard.Unlock();
    return !writer && ReadLock(timeoutMs);
}

bool ReadWriteLock::ReadUnlock()
{
    return Release(false);
}

bool ReadWriteLock::WriteUnlock()
{
    return Release(true);
}

ReadWriteLock::Counts ReadWriteLock::GetCounts() const
{
    if (!state)
        return {};
    state->guard.Lock();
    const Counts counts = state->counts;
    state->guard.Unlock();
    return counts;
}

}  // namespace zaLib
