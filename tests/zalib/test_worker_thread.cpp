// The restartable worker thread: its hand-shake events, the stop request its
// body polls, and the answers of a worker that is not running.
#include <gtest/gtest.h>

#include <atomic>

#include "win32/winbase.h"
#include "zalib/worker_thread.h"

namespace worker_thread_test {

using zaLib::WorkerThread;

constexpr int32_t kMustHappenMs = 10000;

struct Shared {
    WorkerThread* worker = nullptr;
    std::atomic<int32_t> passes{0};
};

// Waits for the controller's go (event 1), answers on event 2, then makes
// one pass per wake-up on event 3 until asked to stop.
int32_t HandShakeBody(void* data)
{
    auto* shared = static_cast<Shared*>(data);
    if (!shared->worker->WaitEvent(kMustHappenMs, 1))
        return -1;
    shared->worker->SignalEvent(2);
    while (!shared->worker->IsStopRequested()) {
        ++shared->passes;
        shared->worker->WaitEvent(kMustHappenMs, 3);
    }
    return 7;
}

// Asks the body to stop and wakes it to see the request.
void EndBody(WorkerThread& worker)
{
    EXPECT_TRUE(worker.RequestStop());
    worker.SignalEvent(3);
}

TEST(WorkerThread, AWorkerThatNeverRanAnswersWithoutWaiting)
{
    WorkerThread worker;
    EXPECT_TRUE(worker.Stop(-1));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.IsStopRequested());
    EXPECT_FALSE(worker.SignalEvent(0));
    EXPECT_FALSE(worker.WaitEvent(-1, 0));
    EXPECT_TRUE(worker.RequestStop());
    EXPECT_TRUE(worker.Terminate());
    EXPECT_TRUE(worker.SetPriority(1));
    EXPECT_EQ(worker.GetPriority(), 1);
}

TEST(WorkerThread, HandsShakeRunsUntilStoppedAndKeepsTheBodysAnswer)
{
    WorkerThread worker;
    Shared shared{&worker};
    ASSERT_TRUE(worker.Start(HandShakeBody, 1, &shared));
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_FALSE(worker.IsStopRequested());
    EXPECT_TRUE(worker.SignalEvent(1));
    ASSERT_TRUE(worker.WaitEvent(kMustHappenMs, 2));
    EXPECT_FALSE(worker.Terminate());  // refused: the body runs on
    EXPECT_TRUE(worker.IsRunning());
    EndBody(worker);
    EXPECT_TRUE(worker.Stop(-1));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetResult(), 7);
    // Idle again: waits answer at once, signals are not given.
    EXPECT_TRUE(worker.WaitEvent(-1, 2));
    EXPECT_TRUE(worker.SignalEvent(1));
}

TEST(WorkerThread, ARestartSeesNoSignalLeftFromTheRunBefore)
{
    WorkerThread worker;
    Shared shared{&worker};
    ASSERT_TRUE(worker.Start(HandShakeBody, &shared));
    worker.SignalEvent(1);
    ASSERT_TRUE(worker.WaitEvent(kMustHappenMs, 2));
    worker.SignalEvent(2);  // left unconsumed
    EndBody(worker);
    ASSERT_TRUE(worker.Stop(kMustHappenMs));

    ASSERT_TRUE(worker.Start(HandShakeBody, &shared));
    EXPECT_FALSE(worker.WaitEvent(0, 2));
    worker.SignalEvent(1);
    EXPECT_TRUE(worker.WaitEvent(kMustHappenMs, 2));
    EndBody(worker);
    EXPECT_TRUE(worker.Stop(-1));
}

TEST(WorkerThread, StartingAgainWaitsForTheRunningBody)
{
    WorkerThread worker;
    Shared shared{&worker};
    ASSERT_TRUE(worker.Start(HandShakeBody, &shared));
    worker.SignalEvent(1);
    ASSERT_TRUE(worker.WaitEvent(kMustHappenMs, 2));
    // The second start waits for the first body to end before its own runs,
    // and clears the stop request.
    EndBody(worker);
    ASSERT_TRUE(worker.Start(HandShakeBody, &shared));
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_FALSE(worker.IsStopRequested());
    worker.SignalEvent(1);
    EXPECT_TRUE(worker.WaitEvent(kMustHappenMs, 2));
    // A worker destroyed while running stops its body first.
    EndBody(worker);
}

TEST(WorkerThread, EventIndicesOutsideTheFourAreRefused)
{
    WorkerThread worker;
    Shared shared{&worker};
    ASSERT_TRUE(worker.Start(HandShakeBody, &shared));
    EXPECT_FALSE(worker.SignalEvent(4));
    EXPECT_FALSE(worker.WaitEvent(0, -1));
    worker.SignalEvent(1);
    EndBody(worker);
    worker.Stop(-1);
}

TEST(WorkerThread, PriorityCodesMapToThreadPriorities)
{
    const struct {
        int32_t code;
        int priority;
    } cases[] = {
        {2, THREAD_PRIORITY_HIGHEST},       {1, THREAD_PRIORITY_ABOVE_NORMAL}, {0, THREAD_PRIORITY_NORMAL},
        {-1, THREAD_PRIORITY_BELOW_NORMAL}, {-2, THREAD_PRIORITY_LOWEST},       {5, THREAD_PRIORITY_NORMAL},
        {-3, THREAD_PRIORITY_NORMAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkerThread::ThreadPriorityOf(c.code), c.priority) << c.code;
}

}  // namespace worker_thread_test
