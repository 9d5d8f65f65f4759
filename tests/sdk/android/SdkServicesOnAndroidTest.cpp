// The SDK services layer on the Android path, against the JVM stand-in: the activity calls,
// the toast on the UI thread, and outcomes raised on Java threads handed to the main thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformServices.h"
#include "sdk/android/SdkProxyClient.h"
#include "sdk/android/StandIn.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/utils/AdsController.h"
#include "sdk/utils/SdkProxyController.h"
#include "sdk/utils/Toast.h"

using namespace Pivra;
using Pivra::Utils::SdkProxyController;
using wgtest::AndroidSdk;

namespace {

class SdkServicesOnAndroid : public AndroidSdk {
protected:
    void SetUp() override {
        AndroidSdk::SetUp();
        engine::PlatformServices::SetCurrent(&platform);
        controller = &scene->CreateObject("SdkProxyController").AddComponent<SdkProxyController>();
        controller->UseFacade(&facade);
    }
    void TearDown() override {
        scene.reset();
        engine::PlatformServices::SetCurrent(nullptr);
        AndroidSdk::TearDown();
    }
    void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) scene->RunFrame(1.0 / 60);
    }
    bool Called(const std::string& line) const {
        for (const auto& c : standIn.Calls())
            if (c.rfind(line, 0) == 0) return true;
        return false;
    }

    engine::PlatformServices platform;
    Api::SdkProxy facade{std::make_shared<Android::SdkProxyClient>()};
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    SdkProxyController* controller = nullptr;
};

// Notes which callbacks ran, and whether any ran where it must not.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> entries;
    std::atomic<int> offMain{0};
    std::thread::id main = std::this_thread::get_id();
    void Note(const std::string& what, bool mustBeMain = true) {
        if (mustBeMain && std::this_thread::get_id() != main) ++offMain;
        std::lock_guard lock(mutex);
        entries.push_back(what);
    }
    std::size_t Count(const std::string& what) {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), what));
    }
};

}  // namespace

TEST_F(SdkServicesOnAndroid, SplashIsHiddenATenthOfASecondAfterStartAndPagesReachTheActivity) {
    scene->RunFrame(1.0 / 60);
    Advance(0.05);
    EXPECT_FALSE(Called("activity.HideSplash"));
    Advance(0.1);
    EXPECT_TRUE(Called("activity.HideSplash()"));
    controller->OpenTerms();
    controller->OpenPrivacy();
    controller->OpenHelp();
    for (const char* call : {"activity.OpenTerms()", "activity.OpenPrivacy()", "activity.OpenHelp()"})
        EXPECT_TRUE(Called(call)) << call;
    // A method the activity does not have is logged, not thrown.
    engine::LogCapture log;
    EXPECT_NO_THROW(controller->CallAndroid("OpenNowhere"));
    EXPECT_TRUE(log.Contains("OpenNowhere"));
}

TEST_F(SdkServicesOnAndroid, ToastIsMadeAndShownOnTheUiThread) {
    Utils::Toast::ShowMessage("再按一次退出");
    standIn.script().CallStatic("waitForUiThread");
    EXPECT_TRUE(Called(R"(Toast.makeText(AppContext,"再按一次退出",0,"whirlgrove-ui"))"));
    EXPECT_TRUE(Called(R"(Toast.show("再按一次退出","whirlgrove-ui"))"));
    EXPECT_TRUE(platform.toasts().empty());   // not the desktop overlay
}

TEST_F(SdkServicesOnAndroid, OutcomesFromJavaThreadsReachTheMainThreadInOrder) {
    scene->RunFrame(1.0 / 60);
    Journal journal;
    controller->Pay(3, "knife_3d_vip_599", "VIP", 5, nullptr,
                    [&](const Api::FailedEventArgs& a) { journal.Note("pay failure " + a.Message.value_or("")); }, nullptr);
    controller->Excode(
        "GIFT", nullptr, [&](const Api::FailedEventArgs& a) { journal.Note("excode failure " + a.Message.value_or("")); },
        nullptr);
    controller->Exit([&] { journal.Note("exit confirm"); });
    standIn.Fire("pay", "onPayFailure", {std::int32_t{4}, "declined"});
    standIn.Fire("excode", "onFailure", {"used"});
    standIn.Fire("exit", "onExitConfirm");
    EXPECT_TRUE(journal.entries.empty());
    Advance(0.15);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"pay failure declined", "excode failure used", "exit confirm"}));
    EXPECT_EQ(journal.offMain, 0);
    EXPECT_EQ(standIn.QuitCount(), 0);

    // A confirmed exit without a callback quits through the player.
    controller->Exit();
    standIn.Fire("exit", "onExitConfirm");
    Advance(0.15);
    EXPECT_EQ(standIn.QuitCount(), 1);
}

TEST_F(SdkServicesOnAndroid, StressEightJavaThreadsRaiseOutcomesWhileTheMainThreadRequests) {
    constexpr int threads = 8;
    constexpr int rounds = 60;
    constexpr int raised = threads * rounds;
    auto& ads = scene->CreateObject("AdsController").AddComponent<Utils::AdsController>();
    scene->RunFrame(1.0 / 60);
    standIn.Answer("isRewardVideoAdLoaded", true);

    Journal journal;
    std::atomic<int> callbacksCalledTwice{0};
    // Every request's callbacks note their kind; each may run at most once.
    auto once = [&](std::string what, bool mustBeMain) {
        auto ran = std::make_shared<std::atomic<bool>>(false);
        return [&, what, mustBeMain, ran] {
            if (ran->exchange(true)) ++callbacksCalledTwice;
            journal.Note(what, mustBeMain);
        };
    };
    auto request = [&] {
        auto paySuccess = once("pay success", true);
        auto payFailure = once("pay failure", true);
        controller->Pay(3, "knife_3d_vip_599", "VIP", 5, paySuccess,
                        [payFailure](const Api::FailedEventArgs&) { payFailure(); }, once("pay cancel", false));
        auto excodeSuccess = once("excode success", true);
        auto excodeFailure = once("excode failure", true);
        controller->Excode(
            "GIFT", [excodeSuccess](const engine::JsonValue&) { excodeSuccess(); },
            [excodeFailure](const Api::FailedEventArgs&) { excodeFailure(); }, once("excode cancel", false));
        controller->Exit(once("exit confirm", true), once("exit cancel", false));
    };
    request();   // keeps a listener of each kind in the stand-in
    ads.OnRewardVideoAdClosed = [&] { journal.Note("reward closed"); };
    ads.ShowRewardVideo([&](int) { journal.Note("reward"); });   // the reward slot keeps its callback

    std::atomic<bool> done{false};
    std::thread java([&] {
        standIn.script().CallStatic("stressOutcomes", {std::int32_t{threads}, std::int32_t{rounds}});
        done = true;
    });
    while (!done) {
        request();
        scene->RunFrame(1.0 / 60);
    }
    java.join();
    Advance(0.2);   // the last hand-offs land

    EXPECT_EQ(journal.offMain, 0);
    EXPECT_EQ(callbacksCalledTwice, 0);
    // Rewards and closes have a callback that stays: every outcome reached it exactly once.
    EXPECT_EQ(journal.Count("reward"), static_cast<std::size_t>(raised));
    EXPECT_EQ(journal.Count("reward closed"), static_cast<std::size_t>(raised));
    // The other slots hold one request's callback at a time: never more calls than outcomes.
    for (const char* kind : {"pay success", "pay failure", "pay cancel", "excode success", "excode failure",
                             "excode cancel", "exit confirm", "exit cancel"}) {
        EXPECT_GE(journal.Count(kind), 1u) << kind;
        EXPECT_LE(journal.Count(kind), static_cast<std::size_t>(raised)) << kind;
    }
    // (Confirms that found the slot empty quit, as a confirmed exit without a callback does.)

    // Nothing is wedged: one more request and outcome reach exactly one callback.
    const std::size_t before = journal.Count("pay failure");
    request();
    standIn.Fire("pay", "onPayFailure", {std::int32_t{1}, "after"});
    Advance(0.15);
    EXPECT_EQ(journal.Count("pay failure"), before + 1);
}
