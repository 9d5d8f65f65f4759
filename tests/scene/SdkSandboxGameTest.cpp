// The built game against the desktop sandbox and its screens: the payment sheet pauses the
// game, its pay, fail and cancel buttons reach the caller as the services say, and the run's
// own ad requests (the boss multiplier video, the interstitials) go through the ad screen.
#include <gtest/gtest.h>

#include "engine/platform/PlatformServices.h"
#include "gameplay/GameFixture.h"
#include "sdk/PivraClientFactory.h"
#include "sdk/api/SdkProxy.h"
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxConfig.h"
#include "sdk/desktop/SandboxUiPresenter.h"
#include "sdk/utils/SdkProxyController.h"
#include "services/BridgeController.h"
#include "services/IAPController.h"

namespace {

using Tessaro::Bridge::BridgeController;

// Runs the whole game with the sandbox in place of a real service. Tests press buttons on the
// sandbox's screens and then call Settle, which carries the answer back into the game; granted_
// collects the products whose purchase completed.
class SdkSandboxGame : public gameplay::testing::GameFixture {
protected:
    void SetUp() override {
        // The platform services and the sandbox are installed before the base SetUp, so they are
        // already in place while the game is being set up. The presenter has to come after it,
        // because it needs the scene.
        engine::PlatformServices::SetCurrent(&platform_);
        auto config = Pivra::Desktop::SandboxConfig::Load(std::string(WG_ASSETS_DIR) + "/sdk-sandbox.json");
        // Without an artificial delay the sandbox's answers depend only on WaitIdle and the frames
        // run, not on real time.
        config.delaySeconds = 0;
        sandbox_ = std::make_shared<Pivra::Desktop::Sandbox>(config);
        Pivra::PivraClientFactory::UseSandbox(sandbox_);
        GameFixture::SetUp();
        presenter_ = std::make_shared<Pivra::Desktop::SandboxUiPresenter>(scene());
        sandbox_->SetPresenter(presenter_);
        // The process-wide facade was built by whichever test came first: this one drives its own.
        facade_ = std::make_unique<Pivra::Api::SdkProxy>(Pivra::PivraClientFactory::SdkProxy());
        // The controller gets a plain pointer; the fixture goes on owning the facade.
        Pivra::Utils::SdkProxyController::Instance()->UseFacade(facade_.get());
    }
    // Pending sandbox work is finished first, while everything it may call back still exists. The
    // presenter is then detached and released before the base TearDown, since it was made for that
    // scene, and the facade goes after the game.
    void TearDown() override {
        sandbox_->WaitIdle();
        sandbox_->SetPresenter(nullptr);
        presenter_.reset();
        GameFixture::TearDown();
        facade_.reset();
        Pivra::PivraClientFactory::UseNone();
        engine::PlatformServices::SetCurrent(nullptr);
    }
    // Waiting and running frames alternate because an answer may need a frame to reach the game,
    // and that frame may start new sandbox work. The default of 0.2 seconds gives 12 rounds.
    void Settle(double seconds = 0.2) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            sandbox_->WaitIdle();
            Frames(1);
        }
    }
    // Leaves the payment sheet open on return: the purchase is still undecided, and the product is
    // added to granted_ only if the callback runs after a button is pressed.
    void Buy(const std::string& product) {
        BridgeController::instance->PurchaseProduct(product, [this](const std::string& id) { granted_.push_back(id); });
        Settle();
    }

    engine::PlatformServices platform_;
    std::shared_ptr<Pivra::Desktop::Sandbox> sandbox_;
    std::shared_ptr<Pivra::Desktop::SandboxUiPresenter> presenter_;
    std::unique_ptr<Pivra::Api::SdkProxy> facade_;
    std::vector<std::string> granted_;
};

TEST_F(SdkSandboxGame, TheSheetPausesTheGameAndPayCompletesThePurchase) {
    engine::LogCapture log;
    Buy("knife_3d_vip_599");
    ASSERT_TRUE(Active("PnlSdkSandboxPay"));
    EXPECT_TRUE(presenter_->covering());
    // Game time stands still under the sheet, and the scale must be back at 1 once the sheet has
    // closed.
    EXPECT_EQ(scene().time().timeScale(), 0);
    EXPECT_TRUE(engine::Prefs::HasKey("__last_time__"));   // the application's pause was raised
    EXPECT_TRUE(log.Contains(R"(sandbox: pay 3 "knife_3d_vip_599" "VIP飞刀" 5)"));
    Click("BtnSandboxPay");
    Settle();
    EXPECT_FALSE(Active("PnlSdkSandboxPay"));
    EXPECT_EQ(scene().time().timeScale(), 1);
    EXPECT_EQ(granted_, std::vector<std::string>{"knife_3d_vip_599"});
}

// Each purchase is settled before the next starts, since a second one is turned away while the
// first is pending. The last check makes sure that neither failing nor cancelling leaves that
// pending state behind.
TEST_F(SdkSandboxGame, FailAndCancelCompleteNothing) {
    engine::LogCapture log;
    Buy("remove_ads_199");
    Click("BtnSandboxFail");
    Settle();
    EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. PurchaseFailureReason: sandbox: payment refused"));
    Buy("remove_ads_299");
    Click("BtnSandboxCancel");
    Settle();
    EXPECT_TRUE(log.Contains("HandlePayCanceled"));
    EXPECT_TRUE(granted_.empty());
    EXPECT_FALSE(Pivra::Utils::SdkProxyController::Instance()->IsPayPending());
}

// There is no Settle between the two calls, so the second arrives while the first is still
// undecided. It must open no sheet of its own, show the pending toast, and not have its product
// granted by the first one's payment.
TEST_F(SdkSandboxGame, TwoPurchasesInQuickSuccessionGrantOnlyTheFirstForItsPrice) {
    engine::LogCapture log;
    BridgeController::instance->PurchaseProduct("knife_pack_1_099", [this](const std::string& id) { granted_.push_back(id); });
    BridgeController::instance->PurchaseProduct("knife_3d_vip_599", [this](const std::string& id) { granted_.push_back(id); });
    Settle();
    EXPECT_EQ(log.Count("sandbox: pay "), 1u);
    EXPECT_TRUE(log.Contains(R"(sandbox: pay 4 "knife_pack_1_099" "飞刀礼包一" 0)"));
    ASSERT_FALSE(platform_.toasts().empty());
    EXPECT_EQ(platform_.toasts().back().text, Tessaro::Services::IAPController::kPurchasePendingToastEn);
    Click("BtnSandboxPay");
    Settle();
    EXPECT_EQ(granted_, std::vector<std::string>{"knife_pack_1_099"});
}

TEST_F(SdkSandboxGame, TheBossMultiplierVideoPaysAndInterstitialsShowOnTheAdScreen) {
    engine::LogCapture log;
    if (Active("PnlDailyBonus")) Click("BtnUnActiveDailyBonus");   // a first launch opens it over the menu
    Click("BtnPlay");
    Settle();
    ASSERT_TRUE(Active("PnlSdkSandboxAd"));   // the menu's interstitial on Play
    Click("BtnSandboxClose");
    Settle();
    // Four wheels are broken, each followed by a wait for the next knife. The fifth break has no
    // such wait, because the boss panel is expected to open instead.
    for (int n = 0; n < 4; ++n) {
        BreakCurrent();
        ASSERT_TRUE(WaitForKnife());
    }
    BreakCurrent();
    Seconds(2.6);
    ASSERT_TRUE(Active("UI/PnlBossDF"));
    // Read just before the video is asked for, so the difference below is the video's payout
    // alone. With 20 coins on offer and a multiplier of 3, the balance must rise by 60.
    const int before = func().Coin();
    Click("BtnXCoin");
    Settle();
    ASSERT_TRUE(Active("PnlSdkSandboxAd"));
    // The interstitial above was dismissed with the close button; the reward here depends on the
    // watch button.
    Click("BtnSandboxWatch");
    Settle();
    EXPECT_EQ(func().Coin() - before, game().CoinUCanGet_ * game().XCoin_);
    EXPECT_TRUE(log.Contains("HandleRewardVideoRewarded event received for 1 coin"));
}

TEST(SdkSandboxAsset, ReportsTheGamesPackageName) {
    EXPECT_EQ(Pivra::Desktop::SandboxConfig::Load(std::string(WG_ASSETS_DIR) + "/sdk-sandbox.json").packageName,
              "com.tessaro.whirlgrove");
}

}  // namespace
