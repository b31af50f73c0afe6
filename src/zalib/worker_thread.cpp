#include "zalib/worker_thread.h"

#include <atomic>
#include <cerrno>
#include <new>

#include "win32/winbase.h"
#include "zalib/recursive_lock.h"

namespace zaLib {

struct WorkerThread::State {
    std::atomic<bool> running{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<int32_t> result{0};
    // Held by the body while it runs, and by the launch.
    RecursiveLock guard;
    Body body = nullptr;
    void* data = nullptr;
    // Kept until the next start or the worker's end, so that Stop may wait on
    // it while the thread finishes.
    HANDLE thread = nullptr;
    HANDLE events[kEventCount] = {};
};

int WorkerThread::ThreadPriorityOf(int32_t code)
{
    switch (code) {
    case 2:
        return THREAD_PRIORITY_HIGHEST;
    case 1:
        return THREAD_PRIORITY_ABOVE_NORMAL;
    case -1:
        return THREAD_PRIORITY_BELOW_NORMAL;
    case -2:
        return THREAD_PRIORITY_LOWEST;
    default:
        return THREAD_PRIORITY_NORMAL;
    }
}

namespace {

bool IsEventIndex(int32_t index)
{
    return index >= 0 && index < WorkerThread::kEventCount;
}

}  // namespace

unsigned WorkerThread::Run(void* argument)
{
    auto* runState = static_cast<State*>(argument);
    runState->guard.Lock();
    const int32_t result = runState->body(runState->data);
    runState->result.store(result);
    runState->running.store(false);
    runState->guard.Unlock();
    return unsigned(result);
}

WorkerThread::~WorkerThread()
{
    if (!state)
        return;
    Stop(-1);
    for (HANDLE& event : state->events) {
        if (event)
            CloseHandle(event);
        event = nullptr;
    }
    if (state->thread)
        CloseHandle(state->thread);
    state->guard.Destroy();
    delete state;
}

bool WorkerThread::Start(Body body, void* data)
{
    if (!body)
        return false;
    if (!state) {
        state = new (std::nothrow) State;
        if (!state)
            return false;
    }
    Stop(-1);
    return Launch(body, data);
}

bool WorkerThread::Start(Body body, int32_t code, void* data)
{
    SetPriority(code);
    return Start(body, data);
}

bool WorkerThread::Launch(Body body, void* data)
{
    LockGuard hold(state->guard);
    // New events each run: a signal left from the previous run is never seen.
    for (int32_t i = 0; i < kEventCount; ++i) {
        if (state->events[i])
            CloseHandle(state->events[i]);
        state->events[i] = CreateEventA(nullptr, i == 0 ? TRUE : FALSE, FALSE, nullptr);
    }
    if (state->thread)
        CloseHandle(state->thread);
    state->thread = nullptr;
    state->stopRequested.store(false);
    state->body = body;
    state->data = data;
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    unsigned id = 0;
    const uintptr_t thread = _beginthreadex(&security, 4096, Run, state, CREATE_SUSPENDED, &id);
    if (!thread) {
        state->result.store(errno);
        return false;
    }
    state->thread = reinterpret_cast<HANDLE>(thread);
    // Best effort: a priority the system refuses leaves the thread at normal.
    SetThreadPriority(state->thread, ThreadPriorityOf(priority));
    state->result.store(0);
    state->running.store(true);
    ResumeThread(state->thread);
    return true;
}

bool WorkerThread::RequestStop()
{
    if (state && state->running.load())
        state->stopRequested.store(true);
    return true;
}

bool WorkerThread::Stop(int32_t timeoutMs)
{
    if (!state)
        return true;
    if (!state->running.load())
        return true;
    state->stopRequested.store(true);
    if (!state->thread)
        return true;
    const DWORD wait = timeoutMs < 0 ? INFINITE : DWORD(timeoutMs);
    return WaitForSingleObject(state->thread, wait) == WAIT_OBJECT_0;
}

bool WorkerThread::IsStopRequested() const
{
    return !state || state->stopRequested.load();
}

bool WorkerThread::IsRunning() const
{
    return state && state->running.load();
}

bool WorkerThread::SignalEvent(int32_t index)
{
    if (!state || !IsEventIndex(index))
        return false;
    if (!state->running.load())
        return true;
    return SetEvent(state->events[index]) != FALSE;
}

bool WorkerThread::WaitEvent(int32_t timeoutMs, int32_t index)
{
    if (!state || !IsEventIndex(index))
        return false;
    if (!state->running.load())
        return true;
    const DWORD wait = timeoutMs < 0 ? INFINITE : DWORD(timeoutMs);
    return WaitForSingleObject(state->events[index], wait) == WAIT_OBJECT_0;
}

bool WorkerThread::SetPriority(int32_t code)
{
    if (state && state->running.load() && state->thread && code != priority &&
        !SetThreadPriority(state->thread, ThreadPriorityOf(code)))
        return false;
    priority = code;
    return true;
}

int32_t WorkerThread::GetResult() const
{
    return state ? state->result.load() : 0;
}

bool WorkerThread::Terminate()
{
    if (!state || !state->running.load() || !state->thread)
        return true;
    // Forcing the thread to end would leave the guard it holds taken; the
    // platform refuses, and the worker stays as it is.
    return TerminateThread(state->thread, 0) != FALSE;
}

}  // namespace zaLib
