// WorkerThread: a restartable thread that runs one body with a user data
// pointer, with a stop request the body polls, four events for hand-shakes
// between the body and its controller, and a priority code.
#pragma once

#include <cstdint>

namespace zaLib {

class WorkerThread {
public:
    // The body's answer is kept as the worker's result.
    typedef int32_t (*Body)(void* data);

    // Priority codes: 2 highest, 1 above normal, -1 below normal, -2 lowest,
    // any other normal.
    WorkerThread() = default;
    ~WorkerThread();

    // Waits for a running body to finish, then runs `body` (data) on a new
    // thread. False when nothing was started (the system's error number is
    // then the result).
    bool Start(Body body, void* data);
    bool Start(Body body, int32_t priority, void* data);
    // Asks the body to stop; always true.
    bool RequestStop();
    // Asks the body to stop and waits up to timeoutMs (negative: without
    // limit) for it to end. True when it ended or was not running.
    bool Stop(int32_t timeoutMs);
    // True when a stop was asked for, or when the worker never ran.
    bool IsStopRequested() const;
    bool IsRunning() const;
    // Events 0 (manual reset) to 3 (auto reset), made anew on every start.
    // While nothing runs a signal is not given and a wait answers true at
    // once; without a first start both answer false, as does an index
    // outside 0-3.
    bool SignalEvent(int32_t index);
    bool WaitEvent(int32_t timeoutMs, int32_t index);
    // Applies the code to a running thread at once; false (the old code kept)
    // when the system refuses.
    bool SetPriority(int32_t code);
    int32_t GetPriority() const { return priority; }
    // The body's answer once it returned; 0 while it runs.
    int32_t GetResult() const;
    // Ending the thread from outside: true when there is nothing to end,
    // false when the system refuses (this one always does).
    bool Terminate();

    static constexpr int32_t kEventCount = 4;
    // The system's thread priority of a priority code.
    static int ThreadPriorityOf(int32_t code);

private:
    struct State;

    bool Launch(Body body, void* data);
    // The new thread's routine: runs the body holding the worker's guard.
    static unsigned Run(void* argument);

    int32_t priority = 0;
    State* state = nullptr;

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
};

}  // namespace zaLib
