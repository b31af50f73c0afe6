// Locks between threads: critical sections on a recursive mutex, and counting
// semaphores that are kernel objects of this process (with names shared
// inside the process), taken with WaitForSingleObject.
#include "win32/files_internal.h"
#include "win32/process_internal.h"
#include "win32/winbase.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// ---- Critical sections ----

std::recursive_mutex* SectionLock(LPCRITICAL_SECTION section)
{
    return section ? static_cast<std::recursive_mutex*>(section->lock) : nullptr;
}

// ---- Semaphores ----

class StvSemaphore : public StvKernelObject {
public:
    StvSemaphore(LONG initial, LONG maximum) : count(initial), maximum(maximum) {}

    bool Take(DWORD milliseconds)
    {
        std::unique_lock<std::mutex> hold(mutex);
        if (milliseconds == INFINITE) {
            changed.wait(hold, [this] { return count > 0; });
        } else if (!changed.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return count > 0; })) {
            return false;
        }
        --count;
        return true;
    }

    bool Give(LONG n, LONG* previous)
    {
        std::lock_guard<std::mutex> hold(mutex);
        if (n < 1 || int64_t(count) + n > maximum)
            return false;
        if (previous)
            *previous = count;
        count += n;
        changed.notify_all();
        return true;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    LONG count;
    const LONG maximum;
};

// Every handle of a named semaphore leads to one object: the name table holds
// it weakly, so it ends with its last handle.
std::mutex g_semaphoreNamesMutex;
std::map<std::string, std::weak_ptr<StvSemaphore>>& SemaphoreNames()
{
    static auto* names = new std::map<std::string, std::weak_ptr<StvSemaphore>>;
    return *names;
}

// A handle table entry that shares the semaphore of another handle.
class StvSemaphoreHandle : public StvKernelObject {
public:
    explicit StvSemaphoreHandle(std::shared_ptr<StvSemaphore> semaphore) : semaphore(std::move(semaphore)) {}
    std::shared_ptr<StvSemaphore> semaphore;
};

std::shared_ptr<StvSemaphore> SemaphoreOf(HANDLE handle)
{
    if (auto entry = StvFindKernelObjectOf<StvSemaphoreHandle>(handle))
        return entry->semaphore;
    return nullptr;
}

}  // namespace

extern "C" {

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    if (section)
        section->lock = new std::recursive_mutex;
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    if (!section)
        return;
    delete SectionLock(section);
    section->lock = nullptr;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section)
{
    if (std::recursive_mutex* lock = SectionLock(section))
        lock->lock();
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    if (std::recursive_mutex* lock = SectionLock(section))
        lock->unlock();
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    std::recursive_mutex* lock = SectionLock(section);
    return lock && lock->try_lock() ? TRUE : FALSE;
}

HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    if (initialCount < 0 || maximumCount < 1 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<StvSemaphore> semaphore;
    bool existed = false;
    if (name && name[0]) {
        std::lock_guard<std::mutex> hold(g_semaphoreNamesMutex);
        std::weak_ptr<StvSemaphore>& slot = SemaphoreNames()[name];
        semaphore = slot.lock();
        existed = semaphore != nullptr;
        if (!semaphore) {
            semaphore = std::make_shared<StvSemaphore>(initialCount, maximumCount);
            slot = semaphore;
        }
    } else {
        semaphore = std::make_shared<StvSemaphore>(initialCount, maximumCount);
    }
    const HANDLE handle = StvAddKernelObject(std::make_shared<StvSemaphoreHandle>(std::move(semaphore)));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    if (DWORD ended; StvWaitForProcess(handle, milliseconds, &ended))
        return ended;
    const std::shared_ptr<StvSemaphore> semaphore = SemaphoreOf(handle);
    if (!semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return semaphore->Take(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL WINAPI ReleaseSemaphore(HANDLE handle, LONG count, LONG* previousCount)
{
    const std::shared_ptr<StvSemaphore> semaphore = SemaphoreOf(handle);
    if (!semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (count < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!semaphore->Give(count, previousCount)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
