// Java threads raise pay and ad events while the main thread subscribes and unsubscribes.
#include <atomic>

#include "sdk/android/SdkProxyClient.h"
#include "sdk/android/StandIn.h"
#include "sdk/api/RewardVideoAd.h"
#include "sdk/api/SdkProxy.h"

using namespace Pivra;
using wgtest::AndroidSdk;

namespace {
using ConcurrentEvents = AndroidSdk;

// Several Java threads run the handlers at once. A plain int could lose increments, and the exact
// comparison at the end would then fail.
struct Counter {
    std::atomic<int> n{0};
};
}  // namespace

// Handlers that stay subscribed must miss nothing and see nothing twice while others come and go:
// with 8 threads of 300 rounds, each of the five counters has to end at exactly 2400.
TEST_F(ConcurrentEvents, HandlersSubscribedThroughoutSeeEveryEvent) {
    constexpr int threads = 8;
    constexpr int rounds = 300;
    auto client = std::make_shared<Android::SdkProxyClient>();
    Api::SdkProxy facade(client);
    Api::RewardVideoAd reward(std::nullopt);
    client->Pay(3, "knife_3d_vip_599", "VIP", 599);   // keeps the pay listener in the stand-in
    reward.LoadAd();                                   // keeps the ad listener

    Counter paySuccess, payFailure, payCanceled, adLoaded, adRewarded;
    facade.OnPaySuccess.Subscribe([&](Api::Sender, const auto&) { ++paySuccess.n; });
    // Counting only code 3 also checks the arguments: a wrong code shows up as a shortfall. The
    // coin test for rewards works the same way.
    facade.OnPayFailure.Subscribe([&](Api::Sender, const auto& a) { if (a->Code == 3) ++payFailure.n; });
    facade.OnPayCanceled.Subscribe([&](Api::Sender, const auto&) { ++payCanceled.n; });
    reward.OnAdLoaded.Subscribe([&](Api::Sender, const auto&) { ++adLoaded.n; });
    reward.OnAdRewarded.Subscribe([&](Api::Sender, const auto& r) { if (r->Type == Api::Text("coin")) ++adRewarded.n; });

    std::atomic<bool> done{false};
    std::thread java([&] {
        standIn.script().CallStatic("stress", {std::int32_t{threads}, std::int32_t{rounds}});
        done = true;
    });
    // The main thread keeps replacing the lists while the Java threads raise.
    while (!done) {
        auto a = facade.OnPaySuccess.Subscribe([](Api::Sender, const auto&) {});
        auto b = reward.OnAdRewarded.Subscribe([](Api::Sender, const auto&) {});
        facade.OnPaySuccess.Unsubscribe(a);
        reward.OnAdRewarded.Unsubscribe(b);
    }
    // Joined before the counters are read and before the locals captured by the thread go out of
    // scope.
    java.join();

    const int expected = threads * rounds;
    EXPECT_EQ(paySuccess.n, expected);
    EXPECT_EQ(payFailure.n, expected);
    EXPECT_EQ(payCanceled.n, expected);
    EXPECT_EQ(adLoaded.n, expected);
    EXPECT_EQ(adRewarded.n, expected);
    // Every temporary handler was removed in the round that added it, so only the counting one is
    // left.
    EXPECT_EQ(facade.OnPaySuccess.SubscriberCount(), 1u);
}
