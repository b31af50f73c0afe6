// The recursive lock and the write-preferring read-write lock, between
// threads that hand over with latches; every wait is bounded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "zalib/read_write_lock.h"
#include "zalib/recursive_lock.h"

namespace locks_test {

using zaLib::ReadWriteLock;
using zaLib::RecursiveLock;

// Checks both locks from the outside: a second thread probes whether a lock can be taken, and the
// read-write lock's own counts show who holds it and who waits. The tests share no state; each
// makes its own lock. Where a result depends on another thread being blocked first, the test polls
// the counts until that thread shows up as waiting and only then acts, so no fixed sleep has to
// guess the timing.
constexpr auto kMustHappen = std::chrono::seconds(10);

// Whether another thread can take the lock now (it lets it go again).
bool OtherThreadGets(RecursiveLock& lock)
{
    // The probe needs a thread of its own: the caller may already own the lock, and its own
    // TryLock would then succeed as one more level. A plain bool is enough, since join() makes the
    // thread's write visible before it is read.
    bool got = false;
    std::thread([&] {
        got = lock.TryLock();
        if (got)
            lock.Unlock();
    }).join();
    return got;
}

// Yields until the counts satisfy `done` or the bound passes.
template <typename F>
bool CountsReach(const ReadWriteLock& lock, F done)
{
    const auto until = std::chrono::steady_clock::now() + kMustHappen;
    while (!done(lock.GetCounts())) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(RecursiveLock, TakenThreeTimesItIsFreeOnlyAfterThreeUnlocks)
{
    RecursiveLock lock;
    lock.Lock();
    EXPECT_TRUE(lock.TryLock());
    lock.Lock();
    EXPECT_EQ(lock.GetDepth(), 3);
    // Probes before each unlock, at depths 3, 2 and 1; only the third unlock lets the other thread
    // in.
    for (int unlocks = 1; unlocks <= 3; ++unlocks) {
        EXPECT_FALSE(OtherThreadGets(lock)) << "after " << unlocks - 1 << " unlocks";
        lock.Unlock();
    }
    EXPECT_TRUE(OtherThreadGets(lock));
    EXPECT_FALSE(lock.IsHeldByCaller());
}

TEST(RecursiveLock, UnlockByAThreadThatDoesNotHoldItDoesNothing)
{
    RecursiveLock lock;
    lock.Unlock();  // free: nothing
    EXPECT_TRUE(OtherThreadGets(lock));
    lock.Lock();
    // The owner's single level must survive this: if a foreign Unlock counted, the lock would be
    // free here.
    std::thread([&] { lock.Unlock(); }).join();
    EXPECT_TRUE(lock.IsHeldByCaller());
    EXPECT_FALSE(OtherThreadGets(lock));
    lock.Unlock();
}

TEST(RecursiveLock, DestroyReleasesWhateverTheDepthAndLeavesItInert)
{
    RecursiveLock lock;
    lock.Lock();
    lock.Lock();
    lock.Destroy();
    EXPECT_FALSE(lock.TryLock());
    lock.Lock();  // does nothing
    lock.Unlock();
    EXPECT_EQ(lock.GetDepth(), 0);
}

TEST(ReadWriteLock, ReadLockWithoutWaitingWhileWrittenFailsAndCountsNothing)
{
    ReadWriteLock lock;
    ASSERT_TRUE(lock.WriteLock(0));
    EXPECT_FALSE(lock.ReadLock(0));
    EXPECT_FALSE(lock.TryReadLock(-1));
    EXPECT_FALSE(lock.WriteLock(0));
    const ReadWriteLock::Counts counts = lock.GetCounts();
    // The refused attempts must not stay in the waiting counts; a writer left counted as waiting
    // would hold back later readers.
    EXPECT_EQ(counts.waitingReads, 0);
    EXPECT_EQ(counts.waitingWrites, 0);
    EXPECT_EQ(counts.activeWrites, 1);
    EXPECT_TRUE(lock.WriteUnlock());
    EXPECT_TRUE(lock.ReadLock(0));
    EXPECT_TRUE(lock.ReadLock(0));  // readers share
    EXPECT_EQ(lock.GetCounts().activeReads, 2);
    lock.ReadUnlock();
    lock.ReadUnlock();
}

TEST(ReadWriteLock, AWaitingWriterHoldsBackNewReadersAndGetsTheLockNext)
{
    ReadWriteLock lock;
    ASSERT_TRUE(lock.ReadLock(-1));
    std::atomic<bool> writerGot{false};
    std::thread writer([&] {
        writerGot = lock.WriteLock(-1);
        lock.WriteUnlock();
    });
    // Until the writer is counted as waiting, a new read could still be granted and the refusals
    // below would prove nothing.
    ASSERT_TRUE(CountsReach(lock, [](const ReadWriteLock::Counts& c) { return c.waitingWrites == 1; }));
    EXPECT_FALSE(lock.TryReadLock(-1));  // refused at once, however long it may wait
    EXPECT_FALSE(lock.ReadLock(0));
    EXPECT_EQ(lock.GetCounts().waitingReads, 0);
    EXPECT_FALSE(writerGot);
    lock.ReadUnlock();
    writer.join();
    EXPECT_TRUE(writerGot);
    const ReadWriteLock::Counts counts = lock.GetCounts();
    EXPECT_EQ(counts.activeReads + counts.activeWrites + counts.waitingReads + counts.waitingWrites, 0);
}

TEST(ReadWriteLock, ReadersWaitingOnAWriterAllGetInTogetherWhenItLeaves)
{
    ReadWriteLock lock;
    ASSERT_TRUE(lock.WriteLock(-1));
    std::latch bothIn(2);
    std::latch release(1);
    auto reader = [&] {
        if (lock.ReadLock(10000)) {
            bothIn.count_down();
            release.wait();
            lock.ReadUnlock();
        }
    };
    std::thread a(reader);
    std::thread b(reader);
    // Both readers must be queued before the writer leaves, or one could arrive late and take the
    // lock without ever waiting.
    ASSERT_TRUE(CountsReach(lock, [](const ReadWriteLock::Counts& c) { return c.waitingReads == 2; }));
    lock.WriteUnlock();
    // Neither reader lets go before both hold the lock: they must share it.
    EXPECT_TRUE(CountsReach(lock, [](const ReadWriteLock::Counts& c) { return c.activeReads == 2; }));
    release.count_down();
    a.join();
    b.join();
    EXPECT_EQ(lock.GetCounts().activeReads, 0);
}

TEST(ReadWriteLock, ATimedOutWriterLeavesTheCountersAndLetsReadersIn)
{
    ReadWriteLock lock;
    ASSERT_TRUE(lock.ReadLock(-1));
    EXPECT_FALSE(lock.WriteLock(1));
    const ReadWriteLock::Counts counts = lock.GetCounts();
    EXPECT_EQ(counts.waitingWrites, 0);
    EXPECT_EQ(counts.activeReads, 1);
    // This read gets in beside the one still held, which a leftover waiting writer would prevent.
    // Both must be released before the write below can succeed.
    EXPECT_TRUE(lock.TryReadLock(0));
    lock.ReadUnlock();
    lock.ReadUnlock();
    EXPECT_TRUE(lock.WriteLock(0));
    lock.WriteUnlock();
}

}  // namespace locks_test
