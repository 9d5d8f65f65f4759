// The knife shop in the built game, headless, driven through the same input path as a player:
// the cells at launch, choosing and previewing, page centring and prices, the paid draw with its
// roulette, blinks and cover, and the purchases' completions (VIP, packs) on the owned list.
#include <gtest/gtest.h>

#include "engine/platform/PlatformServices.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "gameplay/GameFixture.h"
#include "menus/BtnKnifeInShop.h"
#include "menus/BtnPack.h"
#include "menus/ShopKnife.h"

namespace menus {
namespace {

using engine::Prefs;

class Shop : public gameplay::testing::GameFixture {
protected:
    ShopKnife& shop() { return *ShopKnife::instance_; }
    BtnKnifeInShop& cell(int id) { return *shop().CellOf(id); }
    bool Marked(int id) { return cell(id).SpriteSelect_->gameObject().activeSelf(); }
    std::vector<int> MarkedCells() {
        std::vector<int> out;
        for (BtnKnifeInShop* c : shop().AllBtnKnifes_)
            if (c->SpriteSelect_->gameObject().activeSelf()) out.push_back(c->ID);
        return out;
    }
    std::string Text(const std::string& name) { return scene().Find(name)->GetComponent<engine::Label>()->text(); }
    std::string BarSprite() { return game().AllKnifeBar_.at(0)->spriteName(); }
    /// Starts again from a profile with these coins and owned knives.
    void Rebuild(int coins, const std::string& weapons) {
        Build(1234, false, [=] {
            Prefs::SetInt("Coin", coins);
            Prefs::SetString("WeaponUnlock", weapons);
        });
    }
    void OpenShop() {
        if (Active("PnlDailyBonus")) Click("BtnUnActiveDailyBonus");   // due on a fresh profile
        Click("BtnShowShopKnife");
        ASSERT_TRUE(Active("PnlShopKnife"));
    }
    /// A player's swipe across the pages: `pages` viewport widths to the left (negative: right).
    void Swipe(float pages) {
        const engine::Vec2 from{200 * (pages > 0 ? 1.0f : -1.0f), -60};
        const engine::Vec2 to{from.x - 400 * (pages > 0 ? 1.0f : -1.0f), -60};
        for (int n = 0; n < int(std::abs(pages) + 0.5f); ++n) {
            input_->InjectPointerDown(from);
            Frames(1);
            for (int i = 1; i <= 8; ++i) {
                input_->InjectPointerMove(from + (to - from) * (float(i) / 8.0f));
                Frames(1);
            }
            input_->InjectPointerUp(to);
            Frames(1);
            Seconds(1.0);
        }
    }
    engine::GameObject& Preview(int id) { return *scene().Find("KnifeShowInShop/KnifeShow" + std::to_string(id)); }
};

TEST_F(Shop, AFreshProfileShowsNoKnivesOwnedAndCellOneChosen) {
    // Built at launch, before anyone opens the shop: the bars show the knife in use already.
    ASSERT_EQ(shop().AllBtnKnifes_.size(), 60u);
    EXPECT_FALSE(Active("PnlShopKnife"));
    EXPECT_EQ(BarSprite(), "Knife1");
    EXPECT_EQ(MarkedCells(), std::vector<int>{1});
    OpenShop();
    EXPECT_EQ(Text("TxtNumKnifeHave"), "0/60");
    EXPECT_EQ(Text("TxtCoin"), "-250");
    for (int id = 1; id <= 60; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(scene().Find("BtnKnife" + std::to_string(id)), nullptr);
        EXPECT_EQ(cell(id).Lock_, id != 1);
        EXPECT_EQ(cell(id).TxtVip_->gameObject().activeSelf(), cell(id).IsVip_);
        EXPECT_EQ(cell(id).SpriteKnife_->spriteName(), id == 1 ? "Knife1" : "Knife" + std::to_string(id) + "Lock");
    }
    EXPECT_TRUE(Preview(1).activeInHierarchy());
    EXPECT_NE(Preview(1).GetComponentInChildren<engine::MeshRenderer>(), nullptr);
}

TEST_F(Shop, AStoredChoiceOfAKnifeNotOwnedFallsBackToTheStartingKnife) {
    for (const int stored : {13, 99}) {
        SCOPED_TRACE(stored);
        engine::LogCapture log;
        Build(1234, false, [stored] { Prefs::SetInt("CurrentWeapon", stored); });
        EXPECT_EQ(func().CurrentWeapon(), 1);
        EXPECT_EQ(MarkedCells(), std::vector<int>{1});
        EXPECT_EQ(BarSprite(), "Knife1");
        EXPECT_EQ(game().chosenKnife.ID, 1);
        EXPECT_TRUE(log.Contains("is not an owned knife of the shop"));
    }
}

TEST_F(Shop, ClickingAnOwnedKnifeChoosesItAndALockedOneOnlyPreviewsIt) {
    Rebuild(0, "1-5");
    OpenShop();
    Click("BtnKnife7");
    EXPECT_EQ(func().CurrentWeapon(), 1);
    EXPECT_EQ(BarSprite(), "Knife1");
    EXPECT_EQ(MarkedCells(), std::vector<int>{});   // a locked knife takes the mark away, shows none
    EXPECT_TRUE(Preview(7).activeSelf());
    EXPECT_FALSE(Preview(1).activeSelf());
    auto* part = Preview(7).GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->material(), cell(7).Material_[1]);

    Click("BtnKnife5");
    EXPECT_EQ(func().CurrentWeapon(), 5);
    EXPECT_EQ(BarSprite(), "Knife5");
    EXPECT_EQ(MarkedCells(), std::vector<int>{5});
    EXPECT_NE(Preview(5).GetComponentInChildren<engine::MeshRenderer>()->material(), cell(5).Material_[1]);
    // The next run throws the chosen knife.
    Click("BtnCloseShop");
    StartRun();
    ASSERT_NE(game().KnifeCurrent_, nullptr);
    EXPECT_EQ(game().chosenKnife.ID, 5);
    EXPECT_EQ(game().KnifeCurrent_->gameObject().prefabName(), "Knife5");
}

TEST_F(Shop, CentringAPageSetsItsPriceAndPoolPastTheListNoDraw) {
    Rebuild(0, "1");
    OpenShop();
    const int prices[] = {250, 500, 500, 1000};
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        Swipe(1);
        EXPECT_EQ(shop().centredPage(), page);
        EXPECT_EQ(shop().CoinMustPay, prices[page - 1]);
        EXPECT_EQ(Text("TxtCoin"), "-" + std::to_string(prices[page - 1]));
        EXPECT_TRUE(Active("PageDots/PageDot" + std::to_string(page)));
        EXPECT_FALSE(Active("PageDots/PageDot" + std::to_string(page - 1)));
    }
    Swipe(1);   // there is no page past the last
    EXPECT_EQ(shop().centredPage(), 4);
    EXPECT_EQ(&shop().TranParentRandom_->transform(), &shop().AllGridParents_[4]->transform());
    // A sixth page offers no draw: both buttons go.
    shop().SetCoinMustGetWeapon(5, &shop().AllGridParents_[4]->gameObject());
    EXPECT_FALSE(Active("BtnUnLock"));
    EXPECT_FALSE(Active("BtnWatchVideo"));
    EXPECT_EQ(shop().CoinMustPay, 1000);
}

TEST_F(Shop, ADrawWithTheExactPriceTakesEveryCoinAndAwardsALockedKnifeOfThePage) {
    Rebuild(500, "1");
    OpenShop();
    Swipe(1);
    ASSERT_EQ(shop().CoinMustPay, 250);
    Click("BtnUnLock");
    EXPECT_TRUE(shop().drawRunning());
    EXPECT_TRUE(Active("BoxChan"));
    EXPECT_EQ(func().Coin(), 250);
    // The cover takes every press while the roulette runs.
    for (const char* button : {"BtnUnLock", "BtnCloseShop", "BtnKnife14", "BtnUnLockVip", "BtnPack1"}) {
        auto info = scene().GetSystem<engine::UiSystem>()->FindButton(button);
        EXPECT_FALSE(info.clickable) << button;
    }
    Seconds(3.5);
    EXPECT_FALSE(shop().drawRunning());
    EXPECT_FALSE(Active("BoxChan"));
    const std::vector<int> owned = func().Weapon();
    ASSERT_EQ(owned.size(), 2u);
    const int won = owned[1];
    EXPECT_TRUE(won >= 13 && won <= 22) << won;   // page 1, not a VIP knife (23, 24)
    EXPECT_EQ(func().CurrentWeapon(), won);
    EXPECT_EQ(MarkedCells(), std::vector<int>{won});
    EXPECT_FALSE(cell(won).Lock_);
    EXPECT_EQ(BarSprite(), "Knife" + std::to_string(won));
    EXPECT_EQ(Text("TxtNumKnifeHave"), "1/60");

    // Exactly the price: the draw runs and leaves nothing; then too few coins shows the toast.
    Click("BtnUnLock");
    Seconds(3.5);
    EXPECT_EQ(func().Coin(), 0);
    EXPECT_EQ(func().Weapon().size(), 3u);
    // Too few coins: the toast in the player's language, and nothing else.
    for (const auto& [language, text] : {std::pair{"en", "Not enough coins!"}, std::pair{"zh", "金币不足！"}}) {
        engine::Localization::SetLanguage(language);
        Click("BtnUnLock");
        EXPECT_FALSE(shop().drawRunning());
        EXPECT_EQ(func().Weapon().size(), 3u);
        const auto& toasts = engine::PlatformServices::Current().toasts();
        ASSERT_FALSE(toasts.empty());
        EXPECT_EQ(toasts.back().text, text);
    }
}

TEST_F(Shop, APageWithOneLockedKnifeAwardsItAtOnceAndStillBlinksFourTimes) {
    Rebuild(300, "1-2-3-4-5-6-8-9-10");   // page 0 keeps 7 locked (11 and 12 are VIP)
    OpenShop();
    Click("BtnUnLock");
    EXPECT_EQ(func().CurrentWeapon(), 7);   // no roulette: awarded in the click's frame
    EXPECT_TRUE(ShopRules::Owns(func().Weapon(), 7));
    int blinks = 0;
    bool was = Marked(7);
    while (shop().drawRunning()) {
        Frames(1);
        if (Marked(7) && !was) ++blinks;
        was = Marked(7);
    }
    EXPECT_EQ(blinks, 4);
    EXPECT_TRUE(Marked(7));
    EXPECT_EQ(func().Coin(), 50);

    // Now every knife of the page a draw may pick is owned: nothing happens, nothing is paid.
    Click("BtnUnLock");
    EXPECT_FALSE(shop().drawRunning());
    EXPECT_EQ(func().Coin(), 50);
}

TEST_F(Shop, ClosingTheShopDuringADrawStillGivesThePaidKnife) {
    Rebuild(250, "1");
    OpenShop();
    Click("BtnUnLock");
    Frames(10);
    shop().gameObject().SetActive(false);
    EXPECT_EQ(func().Coin(), 0);
    EXPECT_EQ(func().Weapon().size(), 2u);
    EXPECT_EQ(func().CurrentWeapon(), func().Weapon()[1]);
    OpenShop();
    EXPECT_FALSE(Active("BoxChan"));
    EXPECT_EQ(Text("TxtNumKnifeHave"), "1/60");
}

TEST_F(Shop, APackOwnsOnlyTheKnivesThatWereNewAndIsRecorded) {
    Rebuild(0, "1-5-9");   // pack 1 holds 5, 9 and 14
    OpenShop();
    auto& pack = *scene().Find("BtnPack1")->GetComponent<BtnPack>();
    pack.OnDonePurchase("knife_pack_1_099");
    EXPECT_EQ(func().Weapon(), (std::vector<int>{1, 5, 9, 14}));
    EXPECT_EQ(Text("TxtNumKnifeHave"), "3/60");
    EXPECT_FALSE(cell(14).Lock_);
    EXPECT_EQ(func().CurrentWeapon(), 1);   // a pack changes no choice
    EXPECT_EQ(func().Pack(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(Active("BtnPack1/Offer"));
    pack.OnDonePurchase("knife_pack_1_099");   // bought again: nothing climbs
    EXPECT_EQ(Text("TxtNumKnifeHave"), "3/60");
}

TEST_F(Shop, VipPurchaseOwnsEveryVipKnifeOnceAndReLockingTakesThemBack) {
    Rebuild(0, "1-11-11");   // a stored list with a repeat counts once
    OpenShop();
    EXPECT_EQ(Text("TxtNumKnifeHave"), "1/60");
    // Today's bridge has no payment layer: a purchase that never completes changes nothing.
    Click("BtnUnLockVip");
    EXPECT_EQ(func().IsVip(), -1);
    EXPECT_TRUE(cell(12).Lock_);

    shop().OnVipPurchased("knife_3d_vip_599");
    shop().OnVipPurchased("knife_3d_vip_599");
    EXPECT_EQ(Text("TxtNumKnifeHave"), "10/60");
    EXPECT_EQ(func().IsVip(), 1);
    EXPECT_EQ(func().CurrentWeapon(), 11);
    EXPECT_EQ(MarkedCells(), std::vector<int>{11});
    EXPECT_EQ(BarSprite(), "Knife11");
    for (int id : {11, 12, 23, 24, 35, 36, 47, 48, 59, 60}) {
        EXPECT_FALSE(cell(id).Lock_) << id;
        EXPECT_FALSE(cell(id).TxtVip_->gameObject().activeSelf()) << id;
    }

    shop().LockVip();
    EXPECT_EQ(func().Weapon(), std::vector<int>{1});
    EXPECT_EQ(func().IsVip(), -1);
    EXPECT_EQ(func().CurrentWeapon(), 1);
    EXPECT_EQ(MarkedCells(), std::vector<int>{1});
    EXPECT_EQ(BarSprite(), "Knife1");
    EXPECT_TRUE(cell(11).Lock_);
    EXPECT_TRUE(cell(11).TxtVip_->gameObject().activeSelf());
    EXPECT_EQ(Text("TxtNumKnifeHave"), "0/60");
}

}  // namespace
}  // namespace menus
