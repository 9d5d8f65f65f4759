#pragma once
// The knife shop's rules, apart from its view: which knives sit on which page, what a draw costs
// on each page, which knives a draw may pick, the roulette's draws, and how the owned-knife list
// changes when knives are awarded, bought or re-locked. Pure: the shop's components apply the
// outcomes to the scene, and the random source is passed in, so a seed gives the same draw.
//
// Owned lists are the profile's "WeaponUnlock" numbers. Lists written by earlier versions may
// hold the same number more than once; every rule here treats such a list as the set it means:
// additions skip numbers already there, removals take out every copy, counts count each knife
// once. Main thread only (no state is shared).
#include <string>
#include <string_view>
#include <vector>

namespace engine { class Random; }

namespace menus {

/// One knife of the shop, from the weapon shop table.
struct ShopKnifeInfo {
    int id = 0;                  ///< weapon number, 1..kKnives
    std::string nameSprite;      ///< the unlocked icon; the locked one is nameSprite + "Lock"
    bool vip = false;            ///< unlocked only by the VIP purchase
};

/// Tuning of the shop (assets/scene.json "shop"; the defaults are the game's own values).
struct ShopTuning {
    /// Draw price per page, coins; a page past the end of this list offers no draw.
    std::vector<int> drawPrices{250, 250, 500, 500, 1000};
    float rouletteStart = 1.0f;      ///< the roulette's timer, seconds before it stops
    float rouletteStep = 0.05f;      ///< seconds between two roulette draws
    float blinkSeconds = 0.25f;      ///< each half of a blink of the winner's mark
    int blinks = 4;                  ///< blinks of the winner's mark after a draw
    int videoCoins = 50;             ///< coins the shop's rewarded video pays
};

class ShopRules {
public:
    static constexpr int kKnives = 60;        ///< cells of the shop, weapon numbers 1..60
    static constexpr int kPerPage = 12;       ///< cells per page (3 columns, 4 rows)
    static constexpr int kPages = kKnives / kPerPage;
    static constexpr int kStartingKnife = 1;  ///< every profile owns it; the counter leaves it out

    /// Page (0-based) of weapon `id`: 1..12 on page 0, 13..24 on page 1, ...
    static int PageOf(int id) { return (id - 1) / kPerPage; }

    /// Draw price on `page`, or 0 when the page offers no draw (past the price list).
    static int DrawPrice(const ShopTuning& tuning, int page);
    /// "-" followed by the price: the draw button's label.
    static std::string PriceText(int price) { return "-" + std::to_string(price); }

    /// The knives a draw may pick among `pageKnives` (in page order): not owned, not VIP.
    static std::vector<int> DrawPool(const std::vector<ShopKnifeInfo>& pageKnives, const std::vector<int>& owned);

    /// The roulette over a pool of `poolSize` knives: the pool index lit by each draw, in order;
    /// the last is the winner. One draw every rouletteStep while the timer (counted down in
    /// single precision from rouletteStart) stays above 0, which is 20 draws with the defaults.
    /// A pool of one needs no roulette: the result is {0} and nothing is drawn from `random`.
    /// Empty for an empty pool.
    static std::vector<int> Roulette(int poolSize, const ShopTuning& tuning, engine::Random& random);

    /// True when `owned` holds `id`.
    static bool Owns(const std::vector<int>& owned, int id);
    /// Appends `id` unless `owned` holds it already; true when it was new.
    static bool AddOwned(std::vector<int>& owned, int id);
    /// Removes every copy of `id`; true when there was one.
    static bool RemoveOwned(std::vector<int>& owned, int id);
    /// Knives owned besides the starting knife, each counted once.
    static int CountOwned(const std::vector<int>& owned);
    /// The counter: CountOwned followed by "/60" ("0/60" for a fresh profile).
    static std::string CounterText(const std::vector<int>& owned);

    /// Product id a pack button buys: packs 1..4 have their own, any other pack "default".
    static std::string PackProductId(int packId);
    /// The VIP purchase's product id.
    static constexpr std::string_view kVipProductId = "knife_3d_vip_599";
};

}  // namespace menus
