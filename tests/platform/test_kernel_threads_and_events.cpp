// Threads of _beginthreadex, started suspended and resumed, events of both
// reset kinds, and waits on one or several objects.
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

namespace kernel_threads_test {

// Bounds every wait for something that must happen: a failure shows as a
// time-out rather than a test that hangs.
constexpr DWORD kMustHappenMs = 10000;

// Waits with a time of 0 only ask for the state and return at once. Two successes in a row show
// that a wait does not use up the signal of this kind of event.
TEST(KernelEvents, AManualResetEventStaysSignalledUntilReset)
{
    // The second argument asks for manual reset, the third for an event that starts unsignalled.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(event));
    // A closed handle must be recognised as invalid, not reach an event that is gone.
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(KernelEvents, AnAutoResetEventReleasesOneWaitPerSet)
{
    // Auto-reset and signalled from the start, so the first wait takes that signal and the second
    // finds none.
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    SetEvent(event);
    SetEvent(event);  // a second set of a signalled event adds nothing
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST(KernelEvents, NamedEventsShareOneObjectAndANameKeepsItsKind)
{
    // The call succeeds for a new name and for a known one alike; only the last error tells them
    // apart, so it is read before any other call can change it.
    HANDLE a = CreateEventA(nullptr, TRUE, FALSE, "stv-test-event");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    HANDLE b = CreateEventA(nullptr, TRUE, FALSE, "stv-test-event");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // Set through one handle and seen through the other: two handles, one event.
    SetEvent(a);
    EXPECT_EQ(WaitForSingleObject(b, 0), DWORD(WAIT_OBJECT_0));
    // Events and semaphores share one set of names, so a name held by an event cannot be given to
    // a semaphore.
    EXPECT_EQ(CreateSemaphoreA(nullptr, 0, 1, "stv-test-event"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(a);
    CloseHandle(b);
}

// Index 0 stays unsignalled while 1 and 2 are signalled. The first wait answers 1 and resets only
// that event, so the second can still answer 2, and the third finds nothing.
TEST(KernelWaits, WaitingForAnyAnswersTheLowestSignalledIndexAndTakesOnlyIt)
{
    HANDLE events[3] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, TRUE, nullptr),
                        CreateEventA(nullptr, FALSE, TRUE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), DWORD(WAIT_OBJECT_0 + 1));
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), DWORD(WAIT_OBJECT_0 + 2));
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), DWORD(WAIT_TIMEOUT));
    for (HANDLE e : events)
        CloseHandle(e);
}

TEST(KernelWaits, WaitingForAllTakesNothingUntilAllAreSignalled)
{
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE both[2] = {semaphore, event};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_OBJECT_0));  // its count was left
    // Gives back the count that the check above took, so that both objects are signalled for the
    // next wait.
    ReleaseSemaphore(semaphore, 1, nullptr);
    SetEvent(event);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), DWORD(WAIT_OBJECT_0));
    // The successful wait took from both: the semaphore's count is 0 again and the event is reset.
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    CloseHandle(semaphore);
    CloseHandle(event);
}

TEST(KernelWaits, BadArgumentsFail)
{
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    // The event in front is signalled, so a wait that stopped at the first signalled object would
    // succeed. The bad handle behind it must be noticed all the same.
    HANDLE withBad[2] = {event, reinterpret_cast<HANDLE>(uintptr_t(0x7FFFFFF0))};
    EXPECT_EQ(WaitForMultipleObjects(2, withBad, FALSE, 0), DWORD(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForMultipleObjects(0, withBad, FALSE, 0), DWORD(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The array holds two handles, so the count has to be refused before any handle is read.
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, withBad, FALSE, 0), DWORD(WAIT_FAILED));
    CloseHandle(event);
}

// What a test shares with its thread. The two results are atomic because the test may read them
// while the thread is alive. The thread holds a plain pointer to this object, so a test must wait
// for the thread's end before the object goes. The event is of the manual kind, so a go given
// before the thread waits is not lost.
struct ThreadRun {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> ran{false};
    std::atomic<DWORD> threadId{0};
    ~ThreadRun() { CloseHandle(go); }
};

// Reports that it runs before it waits, and answers 42 only if the go came; a time-out gives 0, so
// the exit code tells the two apart.
unsigned WINAPI WaitForGoThenAnswer(void* argument)
{
    auto* run = static_cast<ThreadRun*>(argument);
    run->ran = true;
    run->threadId = GetCurrentThreadId();
    return WaitForSingleObject(run->go, kMustHappenMs) == WAIT_OBJECT_0 ? 42u : 0u;
}

// Follows one thread from its suspended start to its end. The order matters: the checks that it
// has not run come before ResumeThread, and the go comes last.
TEST(KernelThreads, ASuspendedThreadRunsOnceResumedAndItsHandleSignalsItsEnd)
{
    ThreadRun run;
    unsigned id = 0;
    const HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 4096, WaitForGoThenAnswer, &run, CREATE_SUSPENDED, &id));
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    // A thread's handle becomes signalled only when the thread ends, not when it is created.
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_FALSE(run.ran);

    // The answer is the suspend count before the call: 1 for the suspended thread, then 0.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(ResumeThread(thread), 0u);  // a running thread stays as it is
    SetEvent(run.go);
    ASSERT_EQ(WaitForSingleObject(thread, kMustHappenMs), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(run.ran);
    // The number given out at creation is the one the thread sees for itself.
    EXPECT_EQ(run.threadId.load(), DWORD(id));
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(ResumeThread(thread), DWORD(-1));
}

TEST(KernelThreads, AThreadWithoutTheSuspendFlagRunsAtOnce)
{
    ThreadRun run;
    // Given before the thread exists; the event stays signalled, so the thread passes its wait
    // whenever it gets there.
    SetEvent(run.go);
    const HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitForGoThenAnswer, &run, 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(thread, kMustHappenMs), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(run.ran);
    CloseHandle(thread);
}

TEST(KernelThreads, BadStartsFailWithTheRuntimeErrorNumber)
{
    // A successful call need not clear errno, so it is set to 0 before each attempt.
    errno = 0;
    EXPECT_EQ(_beginthreadex(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(errno, EINVAL);
    ThreadRun run;
    errno = 0;
    EXPECT_EQ(_beginthreadex(nullptr, 0, WaitForGoThenAnswer, &run, 0x100, nullptr), 0u);
    EXPECT_EQ(errno, EINVAL);
    // The start with the wrong flag must fail before a thread runs; run ends right after this and
    // could not outlive one.
    EXPECT_FALSE(run.ran);
}

TEST(KernelThreads, PrioritiesAreBestEffortAndARefusedChangeLeavesTheOldOne)
{
    ThreadRun run;
    // Started suspended, so the priority changes below are made before the thread runs its first
    // line.
    const HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitForGoThenAnswer, &run, CREATE_SUSPENDED, nullptr));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST));  // lowering is always allowed
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
    // Raising needs the system's permission: either it is granted and the
    // priority holds, or it is refused and the old one stays.
    SetLastError(0);
    if (SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL)) {
        EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_TIME_CRITICAL);
    } else {
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
    }
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The thread has to be let run to its end here, since it uses run, which this function owns.
    ResumeThread(thread);
    SetEvent(run.go);
    ASSERT_EQ(WaitForSingleObject(thread, kMustHappenMs), DWORD(WAIT_OBJECT_0));
    CloseHandle(thread);
}

TEST(KernelThreads, TerminatingAThreadIsRefused)
{
    ThreadRun run;
    const HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitForGoThenAnswer, &run, 0, nullptr));
    // The go has not been given, so the thread is still alive and the refusal cannot be put down
    // to its having ended.
    EXPECT_FALSE(TerminateThread(thread, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    SetEvent(run.go);
    ASSERT_EQ(WaitForSingleObject(thread, kMustHappenMs), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 42u);  // it ran to its end
    CloseHandle(thread);
    // The same call with a closed handle gives another error: the handle is examined before the
    // request is refused.
    EXPECT_FALSE(TerminateThread(thread, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace kernel_threads_test
