// What the waitable kernel objects share (semaphores, events, threads): one
// lock over their states and one wake-up for every waiter, so that a wait on
// several objects sees a change of any of them. Internal to the platform
// layer.
#pragma once

#include "win32/files_internal.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// An object that waits look at. Its state is read and changed only under
// StvWaitLock(); a change that may satisfy a waiter calls StvWakeWaiters().
class StvWaitable {
public:
    virtual ~StvWaitable() = default;
    // Whether a wait would be satisfied now.
    virtual bool IsSignalled() const = 0;
    // What a satisfied wait does to the object: a semaphore counts down, an
    // auto-reset event resets.
    virtual void Acquire() {}
};

// A handle table entry naming a waitable object; several handles may name one.
class StvWaitableHandle : public StvKernelObject {
public:
    explicit StvWaitableHandle(std::shared_ptr<StvWaitable> object) : object(std::move(object)) {}
    const std::shared_ptr<StvWaitable> object;
};

std::mutex& StvWaitLock();
// Wakes every waiter to look again; called with the wait lock held.
void StvWakeWaiters();
// Waits, with the wait lock held through `hold`, until woken or the deadline
// passes (no deadline: until woken). False when the deadline has passed.
bool StvWaitForChange(std::unique_lock<std::mutex>& hold, const std::chrono::steady_clock::time_point* deadline);
// The waitable object of a handle, when it names one.
std::shared_ptr<StvWaitable> StvFindWaitable(HANDLE handle);

// Waits for a named mutex of synch_process_mutex.cpp; false when the handle
// names none (the result is then untouched).
bool StvWaitForProcessMutex(HANDLE handle, DWORD milliseconds, DWORD* result);
