// The callback registry: pairs listed once, calls in order, and a Notify that
// drops the event instead of waiting when another thread holds the guard.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "zalib/callback_registry.h"

namespace callback_registry_test {

using zaLib::CallbackRegistry;

// What a recording callback saw: the context it was called for and the event.
struct Call {
    void* context;
    uintptr_t event;
};

std::vector<Call>* g_calls = nullptr;

int32_t Record(uintptr_t event, void* context)
{
    if (g_calls)
        g_calls->push_back({context, event});
    return 0;
}

int32_t RecordToo(uintptr_t event, void* context)
{
    return Record(event + 1000, context);
}

class CallbackRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<Call> calls;
    int a = 0, b = 0;
};

TEST_F(CallbackRegistryTest, TheSamePairAddedTwiceIsListedOnceAndCalledOncePerEvent)
{
    CallbackRegistry registry;
    EXPECT_TRUE(registry.Add(Record, &a));
    EXPECT_FALSE(registry.Add(Record, &a));
    EXPECT_EQ(registry.GetCount(), 1);
    EXPECT_TRUE(registry.Notify(7));
    EXPECT_TRUE(registry.Notify(8));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].event, 7u);
    EXPECT_EQ(calls[1].event, 8u);
}

TEST_F(CallbackRegistryTest, EveryPairIsCalledInTheOrderItWasAdded)
{
    CallbackRegistry registry;
    EXPECT_TRUE(registry.Add(Record, &a));
    EXPECT_TRUE(registry.Add(Record, &b));  // same function, other context: a second entry
    EXPECT_TRUE(registry.Add(RecordToo, &a));  // other function, same context
    EXPECT_EQ(registry.GetCount(), 3);
    EXPECT_TRUE(registry.Notify(5));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].context, &a);
    EXPECT_EQ(calls[0].event, 5u);
    EXPECT_EQ(calls[1].context, &b);
    EXPECT_EQ(calls[2].context, &a);
    EXPECT_EQ(calls[2].event, 1005u);
}

TEST_F(CallbackRegistryTest, RemoveTakesOnlyTheMatchingPairAndAnswersFalseWhenAbsent)
{
    CallbackRegistry registry;
    registry.Add(Record, &a);
    registry.Add(Record, &b);
    EXPECT_FALSE(registry.Remove(RecordToo, &a));
    EXPECT_FALSE(registry.Remove(Record, nullptr));
    EXPECT_TRUE(registry.Remove(Record, &a));
    EXPECT_FALSE(registry.Remove(Record, &a));
    registry.Notify(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].context, &b);
    EXPECT_TRUE(registry.Remove(Record, &b));
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_TRUE(registry.Notify(2));  // nobody listed is not a dropped event
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CallbackRegistryTest, ANullCallbackIsListedButNeverCalled)
{
    CallbackRegistry registry;
    EXPECT_TRUE(registry.Add(nullptr, &a));
    EXPECT_TRUE(registry.Add(Record, &a));
    EXPECT_TRUE(registry.Notify(3));
    EXPECT_EQ(calls.size(), 1u);
}

// A callback that holds the registry's guard (it runs inside Notify on its own
// thread) until the test lets it go.
struct Holder {
    std::promise<void> inside;
    std::shared_future<void> release;
    int calls = 0;
};

int32_t HoldInside(uintptr_t, void* context)
{
    auto* holder = static_cast<Holder*>(context);
    if (++holder->calls == 1) {
        holder->inside.set_value();
        holder->release.wait();
    }
    return 0;
}

TEST_F(CallbackRegistryTest, NotifyWhileAnotherThreadHoldsTheGuardAnswersFalseAndCallsNobody)
{
    CallbackRegistry registry;
    Holder holder;
    std::promise<void> release;
    holder.release = release.get_future().share();
    registry.Add(HoldInside, &holder);
    registry.Add(Record, &a);

    auto inside = holder.inside.get_future();
    std::thread notifier([&] { registry.Notify(1); });
    ASSERT_EQ(inside.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    EXPECT_FALSE(registry.Notify(2));
    EXPECT_EQ(holder.calls, 1);
    EXPECT_TRUE(calls.empty());  // the holder's own pass has not reached Record yet

    release.set_value();
    notifier.join();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].event, 1u);  // only the held pass; event 2 was dropped, not queued
    EXPECT_TRUE(registry.Notify(3));
    EXPECT_EQ(holder.calls, 2);
    EXPECT_EQ(calls.size(), 2u);
}

// A callback that notifies its own registry once from inside a notification.
struct Reentry {
    CallbackRegistry* registry;
    int depth = 0;
    bool innerAnswer = false;
};

int32_t NotifyAgain(uintptr_t, void* context)
{
    auto* reentry = static_cast<Reentry*>(context);
    if (reentry->depth++ == 0)
        reentry->innerAnswer = reentry->registry->Notify(9);
    return 0;
}

TEST_F(CallbackRegistryTest, ACallbackMayNotifyItsOwnRegistryFromInsideANotification)
{
    CallbackRegistry registry;
    Reentry reentry{&registry};
    registry.Add(NotifyAgain, &reentry);
    registry.Add(Record, &a);
    EXPECT_TRUE(registry.Notify(4));
    EXPECT_TRUE(reentry.innerAnswer);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].event, 9u);  // the inner pass ran first, inside the outer one
    EXPECT_EQ(calls[1].event, 4u);
}

// A callback that removes itself: the pass in progress is not disturbed.
struct SelfRemover {
    CallbackRegistry* registry;
};

int32_t RemoveSelf(uintptr_t, void* context)
{
    auto* self = static_cast<SelfRemover*>(context);
    self->registry->Remove(RemoveSelf, context);
    return 0;
}

TEST_F(CallbackRegistryTest, ACallbackThatRemovesItselfLeavesTheRestOfThePassIntact)
{
    CallbackRegistry registry;
    SelfRemover self{&registry};
    registry.Add(RemoveSelf, &self);
    registry.Add(Record, &a);
    EXPECT_TRUE(registry.Notify(6));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(registry.GetCount(), 1);
}

}  // namespace callback_registry_test
