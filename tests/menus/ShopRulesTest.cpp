// The knife shop's rules without a scene: pages and prices, the draw's pool and roulette, and
// the owned list kept as a set even when a stored list holds repeats.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "menus/ShopRules.h"

namespace menus {
namespace {

TEST(ShopRules, PagesAndPrices) {
    const ShopTuning tuning;
    struct Case { int id, page; };
    for (const Case c : {Case{1, 0}, {12, 0}, {13, 1}, {24, 1}, {25, 2}, {48, 3}, {49, 4}, {60, 4}})
        EXPECT_EQ(ShopRules::PageOf(c.id), c.page) << "knife " << c.id;
    const int prices[] = {250, 250, 500, 500, 1000, 0};
    for (int page = 0; page < 6; ++page) EXPECT_EQ(ShopRules::DrawPrice(tuning, page), prices[page]) << "page " << page;
    EXPECT_EQ(ShopRules::PriceText(1000), "-1000");
}

TEST(ShopRules, DrawPoolHoldsTheLockedKnivesOfThePageThatAreNotVip) {
    std::vector<ShopKnifeInfo> page;
    for (int id = 13; id <= 24; ++id) page.push_back({id, "Knife" + std::to_string(id), id == 23 || id == 24});
    struct Case { std::vector<int> owned; std::vector<int> pool; };
    const Case cases[] = {
        {{1}, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
        {{1, 13, 15, 22, 15}, {14, 16, 17, 18, 19, 20, 21}},
        {{1, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}, {}},   // only the VIP knives are locked
    };
    for (const Case& c : cases) EXPECT_EQ(ShopRules::DrawPool(page, c.owned), c.pool);
}

TEST(ShopRules, RouletteMakesTwentyDrawsInThePoolAndRepeatsWithTheSeed) {
    const ShopTuning tuning;
    engine::Random a(7), b(7);
    const std::vector<int> draws = ShopRules::Roulette(5, tuning, a);
    ASSERT_EQ(draws.size(), 20u);
    for (int d : draws) EXPECT_TRUE(d >= 0 && d < 5) << d;
    EXPECT_EQ(ShopRules::Roulette(5, tuning, b), draws);

    // One knife needs no roulette and draws nothing; none gives nothing.
    engine::Random c(7);
    const std::uint64_t before = c.StateHash();
    EXPECT_EQ(ShopRules::Roulette(1, tuning, c), std::vector<int>{0});
    EXPECT_EQ(c.StateHash(), before);
    EXPECT_TRUE(ShopRules::Roulette(0, tuning, c).empty());
}

TEST(ShopRules, OwnedListIsASetWhateverWasStored) {
    std::vector<int> owned{1, 5, 5, 9};   // as an earlier version may have stored it
    EXPECT_EQ(ShopRules::CountOwned(owned), 2);
    EXPECT_EQ(ShopRules::CounterText(owned), "2/60");
    EXPECT_FALSE(ShopRules::AddOwned(owned, 9));
    EXPECT_TRUE(ShopRules::AddOwned(owned, 14));
    EXPECT_EQ(owned, (std::vector<int>{1, 5, 5, 9, 14}));
    EXPECT_TRUE(ShopRules::RemoveOwned(owned, 5));
    EXPECT_EQ(owned, (std::vector<int>{1, 9, 14}));
    EXPECT_FALSE(ShopRules::RemoveOwned(owned, 5));
    EXPECT_EQ(ShopRules::CounterText({1}), "0/60");
    EXPECT_EQ(ShopRules::CounterText({1, 1}), "0/60");
}

TEST(ShopRules, PackProducts) {
    const char* ids[] = {"default", "knife_pack_1_099", "knife_pack_2_199", "knife_pack_3_299", "knife_pack_1_499",
                         "default"};
    for (int pack = 0; pack <= 5; ++pack) EXPECT_EQ(ShopRules::PackProductId(pack), ids[pack]) << "pack " << pack;
}

}  // namespace
}  // namespace menus
