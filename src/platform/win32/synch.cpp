// Locks between threads: critical sections on a recursive mutex, and
// counting semaphores and events that are kernel objects of this process
// (with names shared inside the process), waited for one or several at a
// time; a child process's handle is waited for until it ends.
#include "win32/files_internal.h"
#include "win32/process_internal.h"
#include "win32/synch_internal.h"
#include "win32/winbase.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// ---- Critical sections ----

std::recursive_mutex* SectionLock(LPCRITICAL_SECTION section)
{
    // Null comes back for a null section and for one that DeleteCriticalSection has cleared. Enter
    // and Leave then do nothing, and TryEnter answers FALSE.
    return section ? static_cast<std::recursive_mutex*>(section->lock) : nullptr;
}

// ---- Waiting ----

struct WaitState {
    std::mutex mutex;
    std::condition_variable changed;
};

WaitState& Waits()
{
    static auto* state = new WaitState;  // never destroyed: threads may still wait while the process ends
    return *state;
}

// ---- Semaphores and events ----

class StvSemaphore : public StvWaitable {
public:
    StvSemaphore(LONG initial, LONG maximum) : count(initial), maximum(maximum) {}

    bool IsSignalled() const override { return count > 0; }
    void Acquire() override { --count; }

    // Under the wait lock.
    bool Give(LONG n, LONG* previous)
    {
        // The sum is made in 64 bits so that a large release cannot overflow a LONG. A release is
        // all or nothing: with a count of 2 and a maximum of 3, giving 2 is refused, and neither
        // the count nor *previous changes.
        if (n < 1 || int64_t(count) + n > maximum)
            return false;
        if (previous)
            *previous = count;
        count += n;
        StvWakeWaiters();
        return true;
    }

private:
    LONG count;
    const LONG maximum;
};

class StvEvent : public StvWaitable {
public:
    StvEvent(bool manualReset, bool signalled) : manualReset(manualReset), signalled(signalled) {}

    bool IsSignalled() const override { return signalled; }
    void Acquire() override
    {
        // A manual-reset event stays signalled and lets every waiter through until it is reset. An
        // auto-reset one is used up by the wait that takes it.
        if (!manualReset)
            signalled = false;
    }

    // Under the wait lock.
    void Set(bool on)
    {
        // The signal is a flag, not a count: setting an auto-reset event twice before a wait still
        // lets only one wait through. Clearing it wakes nobody, as that cannot satisfy a wait.
        signalled = on;
        if (on)
            StvWakeWaiters();
    }

private:
    const bool manualReset;
    bool signalled;
};

// Every handle of a named object leads to one object: the name table holds
// it weakly, so it ends with its last handle.
std::mutex g_syncNamesMutex;
// Read and changed with g_syncNamesMutex held. An entry whose object has ended stays in the map,
// and the next creation under that name fills it again.
std::map<std::string, std::weak_ptr<StvWaitable>>& SyncNames()
{
    static auto* names = new std::map<std::string, std::weak_ptr<StvWaitable>>;
    return *names;
}

// A handle to a new object, or to the object of that name when one of kind T
// exists; a name held by another kind fails with ERROR_INVALID_HANDLE.
template <typename T>
HANDLE CreateNamedWaitable(LPCSTR name, const std::function<std::shared_ptr<T>()>& make)
{
    std::shared_ptr<StvWaitable> object;
    bool existed = false;
    if (name && name[0]) {
        // Held from the lookup until the slot is filled, so that two threads creating the same
        // name at once end up with one object.
        std::lock_guard<std::mutex> hold(g_syncNamesMutex);
        std::weak_ptr<StvWaitable>& slot = SyncNames()[name];
        // A name seen for the first time gets an empty slot from operator[], and an ended object
        // leaves an expired one. Both lock to null and lead to a new object.
        object = slot.lock();
        if (object && !std::dynamic_pointer_cast<T>(object)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        existed = object != nullptr;
        // For an existing object `make` is not called, so the caller's initial count or state has
        // no effect on it.
        if (!object) {
            object = make();
            slot = object;
        }
    } else {
        object = make();
    }
    const HANDLE handle = StvAddKernelObject(std::make_shared<StvWaitableHandle>(std::move(object)));
    // Set after the handle is made, and on plain success too, since the last error is how a caller
    // tells a new object from one that was already there.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

template <typename T>
std::shared_ptr<T> WaitableOf(HANDLE handle)
{
    // Null both for a handle that names no waitable object and for one of another kind, such as an
    // event handed to ReleaseSemaphore.
    return std::dynamic_pointer_cast<T>(StvFindWaitable(handle));
}

BOOL SetEventState(HANDLE handle, bool on)
{
    const std::shared_ptr<StvEvent> event = WaitableOf<StvEvent>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(StvWaitLock());
    event->Set(on);
    return TRUE;
}

// Under the wait lock: the index that satisfies the wait (taking what it
// takes), or -1.
int TakeSatisfied(const std::vector<std::shared_ptr<StvWaitable>>& objects, bool waitAll)
{
    // Waiting for all takes two passes: nothing is acquired until every object is found signalled,
    // so a wait that has to go on holds none of them meanwhile.
    if (waitAll) {
        for (const auto& object : objects) {
            if (!object->IsSignalled())
                return -1;
        }
        for (const auto& object : objects)
            object->Acquire();
        return 0;
    }
    // The lowest signalled index wins, and the objects after it keep their signal for other waits.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignalled()) {
            objects[i]->Acquire();
            return int(i);
        }
    }
    return -1;
}

}  // namespace

std::mutex& StvWaitLock()
{
    return Waits().mutex;
}

void StvWakeWaiters()
{
    // All waiters share one condition variable whatever they wait for. Waking just one could pick
    // a thread that waits for another object and leave the right one asleep.
    Waits().changed.notify_all();
}

bool StvWaitForChange(std::unique_lock<std::mutex>& hold, const std::chrono::steady_clock::time_point* deadline)
{
    if (!deadline) {
        // The wait gives up the lock while it sleeps and holds it again on return. It may also
        // wake without a change, so true only means that the caller should look again.
        Waits().changed.wait(hold);
        return true;
    }
    return Waits().changed.wait_until(hold, *deadline) == std::cv_status::no_timeout;
}

std::shared_ptr<StvWaitable> StvFindWaitable(HANDLE handle)
{
    if (auto entry = StvFindKernelObjectOf<StvWaitableHandle>(handle))
        return entry->object;
    return nullptr;
}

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
    // Cleared so that a second delete finds null and does nothing.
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
    // Checked before the name is looked up, so bad counts fail even where a semaphore of that name
    // exists.
    if (initialCount < 0 || maximumCount < 1 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateNamedWaitable<StvSemaphore>(
        name, [&] { return std::make_shared<StvSemaphore>(initialCount, maximumCount); });
}

BOOL WINAPI ReleaseSemaphore(HANDLE handle, LONG count, LONG* previousCount)
{
    const std::shared_ptr<StvSemaphore> semaphore = WaitableOf<StvSemaphore>(handle);
    if (!semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Tested apart from Give, which refuses such a count as well, so that the caller gets
    // ERROR_INVALID_PARAMETER and not ERROR_TOO_MANY_POSTS.
    if (count < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(StvWaitLock());
    if (!semaphore->Give(count, previousCount)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return CreateNamedWaitable<StvEvent>(
        name, [&] { return std::make_shared<StvEvent>(manualReset != FALSE, initialState != FALSE); });
}

BOOL WINAPI SetEvent(HANDLE event)
{
    return SetEventState(event, true);
}

BOOL WINAPI ResetEvent(HANDLE event)
{
    return SetEventState(event, false);
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    // Process handles and named mutexes have waits of their own, tried first. Each answers false
    // for a handle that is not its kind, and the call then goes on to semaphores, events and other
    // StvWaitable objects.
    if (DWORD ended; StvWaitForProcess(handle, milliseconds, &ended))
        return ended;
    if (DWORD taken; StvWaitForProcessMutex(handle, milliseconds, &taken))
        return taken;
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count < 1 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Every handle is resolved before the wait begins, so one bad handle fails the call with
    // nothing taken. The shared pointers keep the objects alive even if another thread closes a
    // handle during the wait.
    std::vector<std::shared_ptr<StvWaitable>> objects;
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<StvWaitable> object = StvFindWaitable(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    // Fixed once, so that wake-ups for other objects do not lengthen the wait. It is not used for
    // INFINITE, which passes no deadline below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> hold(StvWaitLock());
    for (;;) {
        // Looking and sleeping happen under the same lock, so a signal given between the two
        // cannot be missed. As the look comes before the zero test, a timeout of 0 polls once and
        // can still succeed.
        const int index = TakeSatisfied(objects, waitAll != FALSE);
        if (index >= 0)
            return WAIT_OBJECT_0 + DWORD(index);
        if (milliseconds == 0)
            return WAIT_TIMEOUT;
        if (!StvWaitForChange(hold, milliseconds == INFINITE ? nullptr : &deadline)) {
            // The deadline passed: a change that came with it still counts.
            const int last = TakeSatisfied(objects, waitAll != FALSE);
            return last >= 0 ? WAIT_OBJECT_0 + DWORD(last) : WAIT_TIMEOUT;
        }
    }
}

}  // extern "C"
