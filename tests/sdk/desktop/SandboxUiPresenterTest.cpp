#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "sdk/PivraClientFactory.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/desktop/DesktopSdk.h"
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxUiPresenter.h"

using namespace Pivra;
using namespace Pivra::Desktop;

namespace {

class SandboxScreens : public ::testing::Test {
protected:
    void SetUp() override { engine::MainThread::MarkCurrent(); }
    // The asserts return from Click only, not from the calling test, which then goes on with its
    // callback unanswered. A disabled button counts as a failure instead of being clicked.
    void Click(const char* name) {
        engine::GameObject* o = scene.Find(name);
        ASSERT_NE(o, nullptr) << name;
        auto* b = o->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->Click();
    }
    engine::Scene scene;
};

}  // namespace

TEST_F(SandboxScreens, EachScreenSaysSandboxAndReportsTheButtonPressed) {
    SandboxUiPresenter presenter(scene);
    // Each show function takes the result by reference, so its callback writes into the optional
    // of the current loop pass. Answers are held as int so that three kinds of choice fit one
    // table.
    struct Case { std::function<void(std::optional<int>&)> show; const char* panel; const char* button; int expected; };
    const Case cases[] = {
        {[&](auto& r) { presenter.ShowPaymentSheet({SheetRequest::Kind::Pay, "VIP", "5.99"}, [&r](SheetChoice c) { r = int(c); }); },
         "PnlSdkSandboxPay", "BtnSandboxPay", int(SheetChoice::Succeed)},
        {[&](auto& r) { presenter.ShowPaymentSheet({SheetRequest::Kind::Pay, "VIP", "5.99"}, [&r](SheetChoice c) { r = int(c); }); },
         "PnlSdkSandboxPay", "BtnSandboxFail", int(SheetChoice::Fail)},
        {[&](auto& r) { presenter.ShowPaymentSheet({SheetRequest::Kind::Excode, "GIFT", ""}, [&r](SheetChoice c) { r = int(c); }); },
         "PnlSdkSandboxPay", "BtnSandboxCancel", int(SheetChoice::Cancel)},
        {[&](auto& r) { presenter.ShowAdScreen({AdRequest::Kind::RewardVideo, "coin x1"}, [&r](AdChoice c) { r = int(c); }); },
         "PnlSdkSandboxAd", "BtnSandboxWatch", int(AdChoice::Completed)},
        {[&](auto& r) { presenter.ShowAdScreen({AdRequest::Kind::Interstitial, ""}, [&r](AdChoice c) { r = int(c); }); },
         "PnlSdkSandboxAd", "BtnSandboxClose", int(AdChoice::Closed)},
        {[&](auto& r) { presenter.ShowExitDialog([&r](bool confirm) { r = confirm ? 1 : 0; }); },
         "PnlSdkSandboxExit", "BtnSandboxExitConfirm", 1},
        {[&](auto& r) { presenter.ShowExitDialog([&r](bool confirm) { r = confirm ? 1 : 0; }); },
         "PnlSdkSandboxExit", "BtnSandboxExitCancel", 0},
    };
    for (const Case& c : cases) {
        // Starts empty for every case, so an answer left by the previous one can't pass for this
        // one's.
        std::optional<int> result;
        c.show(result);
        EXPECT_EQ(presenter.openPanel(), c.panel);
        auto* title = scene.Find("LblSandboxTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetComponent<engine::Label>()->text(), "SDK SANDBOX");
        EXPECT_FALSE(result);
        Click(c.button);
        EXPECT_EQ(result, c.expected) << c.button;
        // Checked before a frame runs: the presenter must forget its panel within the click, while
        // the overlay object has until the end of the next frame to go.
        EXPECT_EQ(presenter.openPanel(), "");
        scene.RunFrame(1.0 / 60);
        EXPECT_EQ(scene.Find("SdkSandbox"), nullptr) << "overlay left after " << c.button;
    }
}

TEST_F(SandboxScreens, ANewRequestAnswersTheOpenOneFirst) {
    SandboxUiPresenter presenter(scene);
    std::optional<bool> exit;
    std::optional<AdChoice> ad;
    presenter.ShowExitDialog([&](bool confirm) { exit = confirm; });
    presenter.ShowAdScreen({AdRequest::Kind::FullScreen, ""}, [&](AdChoice c) { ad = c; });
    // The displaced dialog is answered with false, as if cancelled, so its caller isn't left
    // waiting for a screen that is gone.
    EXPECT_EQ(exit, false);
    EXPECT_EQ(presenter.openPanel(), "PnlSdkSandboxAd");
    Click("BtnSandboxAdFail");
    EXPECT_EQ(ad, AdChoice::Failed);
}

TEST_F(SandboxScreens, AskedPaymentReachesTheFacadeOnTheWorker) {
    SandboxConfig config = SandboxConfig::Load(std::string(WG_ASSETS_DIR) + "/sdk-sandbox.json");
    // No delay keeps the test quick, and Ask sends the payment to the presenter instead of a
    // scripted answer.
    config.delaySeconds = 0;
    config.pay = AnswerMode::Ask;
    auto presenter = std::make_shared<SandboxUiPresenter>(scene);
    auto sandbox = std::make_shared<Sandbox>(config, presenter);
    PivraClientFactory::UseSandbox(sandbox);
    Api::SdkProxy facade(PivraClientFactory::SdkProxy());
    // The facade already holds its client, so clearing the factory here doesn't cut off the
    // payment below.
    PivraClientFactory::UseNone();
    // Atomic because the subscriber counts on the sandbox's worker while the test thread reads.
    std::atomic<int> paid{0};
    facade.OnPaySuccess.Subscribe([&](Api::Sender, const auto&) { ++paid; });
    facade.Pay(3, "knife_3d_vip_599", "VIP Knives", 599);
    // Idle must include a question still open on screen. If it waited for the answer, this call
    // would never return, as the click comes after it.
    sandbox->WaitIdle();
    EXPECT_EQ(paid.load(), 0);   // waiting for the player
    Click("BtnSandboxPay");
    // The click only supplies the answer; the success event is raised on the worker, so the test
    // waits again.
    sandbox->WaitIdle();
    EXPECT_EQ(paid.load(), 1);
}

TEST_F(SandboxScreens, DesktopSetupChoosesTheBackend) {
    const std::filesystem::path assets = WG_ASSETS_DIR;
    const std::filesystem::path data = std::filesystem::path(WG_BINARY_DIR) / "sdk-desktop-test";
    // A configuration left by an interrupted run would win over the one in assets and spoil the
    // first sandbox check.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    EXPECT_EQ(UseDesktopSdk("none", scene, assets, data), ClientBackend::None);
    EXPECT_EQ(PivraClientFactory::SdkProxy(), nullptr);
    EXPECT_EQ(UseDesktopSdk("sandbox", scene, assets, data), ClientBackend::Sandbox);
    EXPECT_EQ(PivraClientFactory::SdkProxy()->GetChannel(), Api::Text("sandbox"));
    // A copy in the data directory wins; a broken one leaves the run without clients.
    { std::ofstream(data / "sdk-sandbox.json") << R"({"channel":"scripted","answers":{"pay":"succeed"}})"; }
    EXPECT_EQ(UseDesktopSdk("sandbox", scene, assets, data), ClientBackend::Sandbox);
    EXPECT_EQ(PivraClientFactory::SdkProxy()->GetChannel(), Api::Text("scripted"));
    { std::ofstream(data / "sdk-sandbox.json") << "{broken"; }
    engine::LogCapture log;
    // The good file in assets is not used as a fallback when the data copy can't be parsed.
    EXPECT_EQ(UseDesktopSdk("sandbox", scene, assets, data), ClientBackend::None);
    EXPECT_TRUE(log.Contains("SDK sandbox unusable"));
    PivraClientFactory::UseNone();
    std::filesystem::remove_all(data);
}
