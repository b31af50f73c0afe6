// RecursiveLock: a lock that remembers its owner thread and nesting depth, so
// that the owner may take it again, and that can be tried without blocking.
// LockGuard holds one for the length of a scope.
#pragma once

#include <cstdint>

namespace zaLib {

class RecursiveLock {
public:
    // When the lock's block cannot be allocated the lock is unusable: every
    // operation does nothing and TryLock answers false.
    RecursiveLock();
    explicit RecursiveLock(int32_t unused);
    ~RecursiveLock() { Destroy(); }

    // Blocks until the calling thread owns the lock; the owner only goes one
    // level deeper.
    void Lock();
    // Never blocks: true when the caller owns the lock now.
    bool TryLock();
    // One level up; the lock is free at depth 0. Nothing when the caller does
    // not own it.
    void Unlock();
    // Releases a lock the caller still holds, whatever its depth, and ends it.
    void Destroy();

    // Whether the calling thread owns the lock.
    bool IsHeldByCaller() const;
    int32_t GetDepth() const;

private:
    struct Block;
    Block* block = nullptr;

    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;
};

// Takes the lock for the guard's lifetime (or until Release).
class LockGuard {
public:
    explicit LockGuard(RecursiveLock& lock) : lock(&lock) { lock.Lock(); }
    ~LockGuard() { Release(); }
    // Unlocks now; the guard's end then does nothing.
    void Release()
    {
        if (lock)
            lock->Unlock();
        lock = nullptr;
    }

private:
    RecursiveLock* lock;

    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
};

}  // namespace zaLib
