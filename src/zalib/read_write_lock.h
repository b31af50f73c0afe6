// ReadWriteLock: many readers or one writer, with time-outs. Writers go
// first: a waiting writer holds back new readers, so a steady stream of
// readers cannot starve it.
#pragma once

#include <cstdint>

namespace zaLib {

class ReadWriteLock {
public:
    // The holders and waiters of each kind.
    struct Counts {
        int32_t activeReads = 0;
        int32_t waitingReads = 0;
        int32_t activeWrites = 0;
        int32_t waitingWrites = 0;
    };

    ReadWriteLock();
    explicit ReadWriteLock(int32_t unused);
    ~ReadWriteLock();

    // True when acquired, false when the time-out ran out (the counters then
    // as they were); a negative time-out waits without limit.
    bool ReadLock(int32_t timeoutMs);
    bool WriteLock(int32_t timeoutMs);
    // False at once while a write lock is held or waiting; else ReadLock.
    bool TryReadLock(int32_t timeoutMs);
    bool ReadUnlock();
    bool WriteUnlock();

    Counts GetCounts() const;

private:
    struct State;
    State* state = nullptr;

    bool Acquire(bool write, int32_t timeoutMs);
    bool Release(bool write);

    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;
};

// Holds a read or write lock of a ReadWriteLock for one scope, waiting
// without limit.
class ReadLocked {
public:
    explicit ReadLocked(ReadWriteLock& lock) : held(lock) { held.ReadLock(-1); }
    ~ReadLocked() { held.ReadUnlock(); }
    ReadLocked(const ReadLocked&) = delete;
    ReadLocked& operator=(const ReadLocked&) = delete;

private:
    ReadWriteLock& held;
};

class WriteLocked {
public:
    explicit WriteLocked(ReadWriteLock& lock) : held(lock) { held.WriteLock(-1); }
    ~WriteLocked() { held.WriteUnlock(); }
    WriteLocked(const WriteLocked&) = delete;
    WriteLocked& operator=(const WriteLocked&) = delete;

private:
    ReadWriteLock& held;
};

}  // namespace zaLib
