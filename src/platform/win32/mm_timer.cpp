// The multimedia timer: events on one timer thread that sleeps to the
// absolute deadline of the earliest event (the monotonic clock of
// std::chrono::steady_clock, woken early by a condition variable when events
// change), or, in the tests' manual mode, events run by the test's own tick.
#include "win32/mmsystem.h"
#include "win32/winbase.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr UINT kTimerPeriodMin = 1;
constexpr UINT kTimerPeriodMax = 86'400'000;
constexpr int kManualRunLimit = 100'000;

struct MmTimerEvent {
    DWORD due = 0;
    UINT delay = 0;
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
    bool periodic = false;
};

struct MmTimerState {
    std::mutex mutex;
    std::condition_variable changed;  // events or the mode changed
    std::condition_variable tickDone; // a callback returned
    std::map<UINT, MmTimerEvent> events;
    UINT nextId = 1;
    bool manual = false;
    bool threadStarted = false;
    bool running = false;             // a callback is running
    std::thread::id runningThread;
    int periods = 0;
};

MmTimerState& TimerState()
{
    // Never destroyed: the timer thread may still wait on it while the
    // process ends.
    static auto* state = new MmTimerState;
    return *state;
}

// Signed distance from b to a on the wrapping millisecond count.
int32_t MmTimerDistance(DWORD a, DWORD b)
{
    return int32_t(a - b);
}

// The earliest event, or end() when none is.
std::map<UINT, MmTimerEvent>::iterator EarliestEvent(MmTimerState& state)
{
    auto best = state.events.end();
    for (auto it = state.events.begin(); it != state.events.end(); ++it) {
        if (best == state.events.end() || MmTimerDistance(it->second.due, best->second.due) < 0)
            best = it;
    }
    return best;
}

// Takes the event off (or moves a periodic one to its next time) and runs its
// callback with the lock released. The caller holds the lock.
void RunTimerEvent(MmTimerState& state, std::unique_lock<std::mutex>& lock,
                   std::map<UINT, MmTimerEvent>::iterator it)
{
    const UINT id = it->first;
    const MmTimerEvent event = it->second;
    if (event.periodic)
        it->second.due = event.due + event.delay;
    else
        state.events.erase(it);
    state.running = true;
    state.runningThread = std::this_thread::get_id();
    lock.unlock();
    event.callback(id, 0, event.user, 0, 0);
    lock.lock();
    state.running = false;
    state.runningThread = std::thread::id();
    state.tickDone.notify_all();
}

void TimerThreadLoop()
{
    MmTimerState& state = TimerState();
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        auto next = EarliestEvent(state);
        if (state.manual || next == state.events.end()) {
            state.changed.wait(lock);
            continue;
        }
        const int32_t wait = MmTimerDistance(next->second.due, timeGetTime());
        if (wait > 0) {
            state.changed.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(wait));
            continue;
        }
        RunTimerEvent(state, lock, next);
    }
}

void StartTimerThread(MmTimerState& state)
{
    if (state.threadStarted)
        return;
    state.threadStarted = true;
    std::thread(TimerThreadLoop).detach();
}

}  // namespace

extern "C" {

DWORD WINAPI timeGetTime()
{
    return GetTickCount();
}

MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = kTimerPeriodMin;
    caps->wPeriodMax = kTimerPeriodMax;
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeBeginPeriod(UINT period)
{
    if (period < kTimerPeriodMin || period > kTimerPeriodMax)
        return TIMERR_NOCANDO;
    MmTimerState& state = TimerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.periods;
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeEndPeriod(UINT period)
{
    if (period < kTimerPeriodMin || period > kTimerPeriodMax)
        return TIMERR_NOCANDO;
    MmTimerState& state = TimerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.periods == 0)
        return TIMERR_NOCANDO;
    --state.periods;
    return TIMERR_NOERROR;
}

UINT WINAPI timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (!callback || delay < kTimerPeriodMin || delay > kTimerPeriodMax)
        return 0;
    MmTimerState& state = TimerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    UINT id = state.nextId;
    while (id == 0 || state.events.count(id))
        ++id;
    state.nextId = id + 1;
    MmTimerEvent event;
    event.due = timeGetTime() + delay;
    event.delay = delay;
    event.callback = callback;
    event.user = user;
    event.periodic = (flags & TIME_PERIODIC) != 0;
    state.events[id] = event;
    StartTimerThread(state);
    state.changed.notify_all();
    return id;
}

MMRESULT WINAPI timeKillEvent(UINT timerId)
{
    MmTimerState& state = TimerState();
    std::unique_lock<std::mutex> lock(state.mutex);
    const bool found = state.events.erase(timerId) != 0;
    state.changed.notify_all();
    // A tick in progress on another thread finishes before the kill returns;
    // a callback that kills from inside its own tick does not wait for itself.
    state.tickDone.wait(lock, [&] { return !state.running || state.runningThread == std::this_thread::get_id(); });
    return found ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

void StvSetManualTimerEvents(BOOL manual)
{
    MmTimerState& state = TimerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.manual = manual != FALSE;
    state.changed.notify_all();
}

int StvRunDueTimerEvents()
{
    MmTimerState& state = TimerState();
    std::unique_lock<std::mutex> lock(state.mutex);
    int ran = 0;
    while (ran < kManualRunLimit) {
        auto next = EarliestEvent(state);
        if (next == state.events.end() || MmTimerDistance(next->second.due, timeGetTime()) > 0)
            break;
        RunTimerEvent(state, lock, next);
        ++ran;
    }
    return ran;
}

int StvPendingTimerEvents()
{
    MmTimerState& state = TimerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return int(state.events.size());
}

BOOL StvNextTimerEventDue(DWORD* due)
{
    MmTimerState& state = TimerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto next = EarliestEvent(state);
    if (next == state.events.end())
        return FALSE;
    if (due)
        *due = next->second.due;
    return TRUE;
}

int StvActiveTimerPeriods()
{
    MmTimerState& state = TimerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.periods;
}

}  // extern "C"
