/*
 * Checks the event type in two settings. On one thread, the order of calls, removal by token and
 * the identity of what is delivered are compared exactly; with eight raising threads, a handler
 * that stays subscribed must not miss a raise while other handlers come and go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/SdkEvent.h"

using namespace Pivra::Api;

TEST(SdkEvent, RaisesInSubscriptionOrderAndUnsubscribesByToken) {
    SdkEvent<FailedEventArgs> event;
    std::vector<int> order;
    auto a = event.Subscribe([&](Sender, const auto&) { order.push_back(1); });
    event.Subscribe([&](Sender, const auto&) { order.push_back(2); });
    auto c = event.Subscribe([&](Sender, const auto&) { order.push_back(3); });
    event.Unsubscribe(a);
    event.Unsubscribe(a);       // twice: nothing more
    event.Unsubscribe(12345);   // unknown: nothing
    int me = 0;
    auto args = std::make_shared<FailedEventArgs>();
    const FailedEventArgs* seen = nullptr;
    Sender seenSender = nullptr;
    event.Subscribe([&](Sender s, const std::shared_ptr<const FailedEventArgs>& r) { seen = r.get(); seenSender = s; });
    event.Raise(&me, args);
    // Handler 1 was removed before the raise, so only 2 and 3 remain, in the order they
    // subscribed.
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
    EXPECT_EQ(seen, args.get());
    EXPECT_EQ(seenSender, &me);
    event.Unsubscribe(c);
    // Four handlers were subscribed and two removed, which leaves handler 2 and the one that
    // records the sender.
    EXPECT_EQ(event.SubscriberCount(), 2u);
    SdkEvent<EventArgs> empty;
    EXPECT_FALSE(empty.HasSubscribers());
    EXPECT_NO_THROW(empty.Raise(nullptr, EventArgs::Empty()));
}

TEST(SdkEvent, HandlersSubscribedThroughoutSeeEveryRaiseWhileTheListChanges) {
    // Eight threads raise while this thread subscribes and unsubscribes; run under TSan too.
    constexpr int threads = 8;
    constexpr int raises = 5000;
    SdkEvent<EventArgs> event;
    std::atomic<int> steady{0};
    event.Subscribe([&](Sender, const auto&) { steady.fetch_add(1, std::memory_order_relaxed); });
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> raisers;
    for (int t = 0; t < threads; ++t)
        raisers.emplace_back([&] {
            // Each thread reports in and then spins on go, so the raises start together and
            // overlap the subscribing below.
            ready.fetch_add(1);
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < raises; ++i) event.Raise(nullptr, EventArgs::Empty());
            finished.fetch_add(1);
        });
    while (ready.load() < threads) std::this_thread::yield();
    go = true;
    std::atomic<int> churned{0};
    int cycles = 0;
    while (finished.load() < threads) {
        auto token = event.Subscribe([&](Sender, const auto&) { churned.fetch_add(1, std::memory_order_relaxed); });
        event.Unsubscribe(token);
        ++cycles;
    }
    for (auto& t : raisers) t.join();
    // The joins above make the relaxed count complete: 8 * 5000 = 40000 calls. How often the
    // short-lived handlers ran depends on timing, so churned is not compared.
    EXPECT_EQ(steady.load(), threads * raises);
    EXPECT_EQ(event.SubscriberCount(), 1u);
    EXPECT_GT(cycles, 0);
}
