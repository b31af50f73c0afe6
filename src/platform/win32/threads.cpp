// Threads of the runtime's _beginthreadex on system threads: each is a
// waitable kernel object that is signalled when its routine returns, may be
// created suspended until ResumeThread, and carries a priority that the
// scheduler's nice value stands for.
#include "win32/synch_internal.h"
#include "win32/winbase.h"

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

namespace {

// Nice values run from -20 (first) to 19 (last).
constexpr int kNiceHighest = -20;
constexpr int kNiceLowest = 19;
// Each priority step is this many nice steps.
constexpr int kNicePerPriorityStep = 2;

// The shared state of a thread and its handle. Fields change under the wait lock.
class StvThread : public StvWaitable {
public:
    bool IsSignalled() const override { return ended; }

    StvThreadStartRoutine start = nullptr;
    void* argument = nullptr;
    pid_t tid = 0;             // set by the thread as it begins
    int baseNice = 0;          // the thread's nice value as it began
    int priority = THREAD_PRIORITY_NORMAL;
    DWORD suspendCount = 0;
    bool begun = false;        // tid and baseNice are known
    bool abandoned = false;    // the handle closed before the thread ran
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
};

// The handle of a thread: closing it before the thread ran ends the thread
// without running, as nothing could ever resume it.
class StvThreadHandle : public StvWaitableHandle {
public:
    explicit StvThreadHandle(std::shared_ptr<StvThread> thread) : StvWaitableHandle(thread), thread(std::move(thread)) {}
    ~StvThreadHandle() override
    {
        std::lock_guard<std::mutex> hold(StvWaitLock());
        if (thread->suspendCount > 0) {
            thread->abandoned = true;
            StvWakeWaiters();
        }
    }
    const std::shared_ptr<StvThread> thread;
};

// The thread this code runs on, when _beginthreadex started it.
thread_local std::weak_ptr<StvThread> t_currentThread;

// The pseudo-handle of GetCurrentThread, which no kernel object ever has.
const HANDLE kCurrentThreadHandle = reinterpret_cast<HANDLE>(intptr_t(-2));

std::shared_ptr<StvThread> ThreadOf(HANDLE handle)
{
    if (handle == kCurrentThreadHandle)
        return t_currentThread.lock();
    return std::dynamic_pointer_cast<StvThread>(StvFindWaitable(handle));
}

void RunThread(std::shared_ptr<StvThread> thread)
{
    t_currentThread = thread;
    std::unique_lock<std::mutex> hold(StvWaitLock());
    thread->tid = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(thread->tid));
    thread->baseNice = errno == 0 ? nice : 0;
    thread->begun = true;
    StvWakeWaiters();
    while (thread->suspendCount > 0 && !thread->abandoned)
        StvWaitForChange(hold, nullptr);
    DWORD exitCode = 0;
    if (!thread->abandoned) {
        hold.unlock();
        exitCode = thread->start(thread->argument);
        hold.lock();
    }
    thread->exitCode = exitCode;
    thread->ended = true;
    StvWakeWaiters();
}

int NiceOfPriority(int baseNice, int priority)
{
    if (priority == THREAD_PRIORITY_IDLE)
        return kNiceLowest;
    if (priority == THREAD_PRIORITY_TIME_CRITICAL)
        return kNiceHighest;
    return std::clamp(baseNice - kNicePerPriorityStep * priority, kNiceHighest, kNiceLowest);
}

bool IsKnownPriority(int priority)
{
    return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
           (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

}  // namespace

extern "C" {

uintptr_t _beginthreadex(void*, unsigned, StvThreadStartRoutine start, void* argument, unsigned flags,
                         unsigned* threadId)
{
    if (!start || (flags & ~unsigned(CREATE_SUSPENDED)) != 0) {
        errno = EINVAL;
        return 0;
    }
    auto thread = std::make_shared<StvThread>();
    thread->start = start;
    thread->argument = argument;
    thread->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    // The handle exists before the thread, so that a routine that runs at
    // once may already find it.
    const HANDLE handle = StvAddKernelObject(std::make_shared<StvThreadHandle>(thread));
    try {
        std::thread(RunThread, thread).detach();
    } catch (const std::system_error&) {
        {
            // Never runs: the handle's end must not wait for it.
            std::lock_guard<std::mutex> hold(StvWaitLock());
            thread->suspendCount = 0;
        }
        StvRemoveKernelObject(handle, nullptr);
        errno = EAGAIN;
        return 0;
    }
    std::unique_lock<std::mutex> hold(StvWaitLock());
    while (!thread->begun)
        StvWaitForChange(hold, nullptr);
    if (threadId)
        *threadId = unsigned(thread->tid);
    return reinterpret_cast<uintptr_t>(handle);
}

DWORD WINAPI ResumeThread(HANDLE handle)
{
    const std::shared_ptr<StvThread> thread = ThreadOf(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return DWORD(-1);
    }
    std::lock_guard<std::mutex> hold(StvWaitLock());
    const DWORD previous = thread->suspendCount;
    if (previous > 0 && --thread->suspendCount == 0)
        StvWakeWaiters();
    return previous;
}

HANDLE WINAPI GetCurrentThread()
{
    return kCurrentThreadHandle;
}

DWORD WINAPI GetCurrentThreadId()
{
    return DWORD(gettid());
}

BOOL WINAPI SetThreadPriority(HANDLE handle, int priority)
{
    const std::shared_ptr<StvThread> thread = ThreadOf(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!IsKnownPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(StvWaitLock());
    // A thread that has ended keeps the value for GetThreadPriority only.
    if (!thread->ended && setpriority(PRIO_PROCESS, id_t(thread->tid), NiceOfPriority(thread->baseNice, priority)) != 0) {
        if (errno != ESRCH) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    thread->priority = priority;
    return TRUE;
}

int WINAPI GetThreadPriority(HANDLE handle)
{
    const std::shared_ptr<StvThread> thread = ThreadOf(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    std::lock_guard<std::mutex> hold(StvWaitLock());
    return thread->priority;
}

BOOL WINAPI GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    const std::shared_ptr<StvThread> thread = ThreadOf(handle);
    if (!thread || !exitCode) {
        SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(StvWaitLock());
    *exitCode = thread->exitCode;
    return TRUE;
}

BOOL WINAPI TerminateThread(HANDLE handle, DWORD)
{
    // Ending a thread from outside would leave the locks it holds taken and
    // its memory half-written; the system offers no safe way to do it.
    SetLastError(ThreadOf(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
}

}  // extern "C"
