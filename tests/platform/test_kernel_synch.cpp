// Locks between threads: re-entrant critical sections and semaphores.
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kernel_synch_test {

TEST(KernelCriticalSections, OwnerEntersAgainOthersDoNot)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The section counts its owner's entries, so this second one needs a second leave before
    // another thread can get in.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    bool otherGotIn = true;
    // The attempt runs on another thread because ownership belongs to a thread, and this one would
    // simply be let in again. The join comes before the flag is read, so the two threads never
    // touch it at the same time.
    std::thread([&] { otherGotIn = TryEnterCriticalSection(&section) != FALSE; }).join();
    EXPECT_FALSE(otherGotIn);
    LeaveCriticalSection(&section);
    std::thread([&] { otherGotIn = TryEnterCriticalSection(&section) != FALSE; }).join();
    EXPECT_FALSE(otherGotIn);  // entered twice, left once
    LeaveCriticalSection(&section);
    // This attempt succeeds, so the same thread has to leave again before it ends. Otherwise the
    // section would still be owned when it is deleted below.
    std::thread([&] {
        otherGotIn = TryEnterCriticalSection(&section) != FALSE;
        if (otherGotIn)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(otherGotIn);
    DeleteCriticalSection(&section);
    // No thread owns the section any more, yet entering fails: a deleted section lets nobody in.
    EXPECT_FALSE(TryEnterCriticalSection(&section));
}

TEST(KernelCriticalSections, GuardsACounterBetweenThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            EnterCriticalSection(&section);
            // The increment is a read, an addition and a write. Without the lock the two threads
            // could overwrite each other's result, and the total would fall short of 2 * 20000.
            ++counter;
            LeaveCriticalSection(&section);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&section);
}

TEST(KernelSemaphores, CountsAreTakenAndGivenBack)
{
    // Starts with a count of 1 and may hold 2. The first wait takes the count to 0, so the second,
    // with a timeout of 0, gives up at once.
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_TIMEOUT));
    LONG previous = -1;
    // Raises the count from 0 to 2, its maximum. `previous` receives the count from before the
    // release.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    SetLastError(0);
    // 2 + 1 would exceed the maximum of 2, so the release is refused.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TOO_MANY_POSTS));
    // The count is still 2, so even an endless wait returns immediately.
    EXPECT_EQ(WaitForSingleObject(semaphore, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(CloseHandle(semaphore));
    // A closed handle makes the wait fail, which is a different answer from the timeout of a
    // semaphore whose count is 0.
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), DWORD(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(KernelSemaphores, BadCountsAreRefused)
{
    // Pairs of initial and maximum count: a negative start, a maximum of zero, and a start above
    // the maximum.
    const LONG cases[][2] = {{-1, 1}, {0, 0}, {3, 2}};
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateSemaphoreA(nullptr, c[0], c[1], nullptr), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
}

TEST(KernelSemaphores, ANameLeadsToOneSemaphore)
{
    HANDLE first = CreateSemaphoreA(nullptr, 1, 1, "KernelSynchTestLock");
    ASSERT_NE(first, nullptr);
    // A creation that succeeds sets the last error too. It is the only way to tell a new semaphore
    // from an existing one, so it has to be read before the next call can change it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    HANDLE second = CreateSemaphoreA(nullptr, 1, 1, "KernelSynchTestLock");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // The handles differ but share one count: taking it through the first makes the second time
    // out, and it can be given back through the second.
    EXPECT_NE(first, second);
    EXPECT_EQ(WaitForSingleObject(first, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(second, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseSemaphore(second, 1, nullptr));
    CloseHandle(first);
    CloseHandle(second);
    // With every handle closed the name is free for a new semaphore.
    HANDLE fresh = CreateSemaphoreA(nullptr, 0, 1, "KernelSynchTestLock");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // The new semaphore starts at 0, while the old one was left with a count of 1. A timeout here
    // shows that nothing of the old one survived.
    EXPECT_EQ(WaitForSingleObject(fresh, 0), DWORD(WAIT_TIMEOUT));
    CloseHandle(fresh);
}

TEST(KernelSemaphores, AWaiterWakesWhenACountIsGiven)
{
    HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        if (WaitForSingleObject(semaphore, INFINITE) == WAIT_OBJECT_0)
            woke = true;
    });
    // The release may come before or after the waiter starts to wait. Both orders work, because
    // the count stays at 1 until it is taken.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
    // The handle may be closed only after this join, since the waiter could still be using it.
    waiter.join();
    EXPECT_TRUE(woke);
    CloseHandle(semaphore);
}

}  // namespace kernel_synch_test
