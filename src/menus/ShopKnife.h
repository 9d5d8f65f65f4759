#pragma once
// ShopKnife: the knife shop's controller. It builds the 60 cells (five pages of twelve) when its
// object first becomes active, which the scene does at launch, so that the chosen knife is on
// the knife bar from the first run; it previews the knife last clicked, drawn or bought; it runs
// the paid random draw among the locked knives of the centred page (a roulette of 20 draws and
// four blinks under a cover that takes every press), the VIP purchase and its re-lock, and the
// unlocks of packs. The rules themselves are ShopRules; this applies them to the scene.
//
// Single instance (`instance_`), set when it wakes. The scene builder fills the references before
// the shop's object first becomes active. Coins change only through the main menu's coin adder;
// purchases go through the studio bridge, whose completions arrive on the main thread. Times are
// seconds of game time. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Pool.h"     // PrefabBuilder
#include "menus/ShopRules.h"

namespace engine {
class GameObject;
class Grid;
class Label;
class ScrollView;
}  // namespace engine

namespace gameplay {
class GamePlayCTl;
class MenuLink;
}  // namespace gameplay

namespace menus {

class BtnKnifeInShop;

class ShopKnife : public engine::Component {
public:
    static ShopKnife* instance_;

    /// Builds one cell (an object carrying BtnKnifeInShop) under the given page grid.
    engine::PrefabBuilder cellTemplate;
    std::vector<BtnKnifeInShop*> AllBtnKnifes_;         ///< in weapon number order
    std::vector<engine::Grid*> AllGridParents_;         ///< one grid per page, in page order
    engine::ScrollView* scrollView = nullptr;           ///< dragging a cell scrolls it
    BtnKnifeInShop* CurentBtnShop_ = nullptr;           ///< marked and previewed cell
    engine::Label* TxtNumKnifeHave_ = nullptr;          ///< "N/60"
    /// Parent of the preview models; each child carries an ID (and a ShopKnifePreview).
    engine::GameObject* KnifeShowInShop_ = nullptr;
    engine::Label* TxtCoin_ = nullptr;                  ///< "-<price>" on the draw button
    int CoinMustPay = 250;                              ///< the draw's price, coins
    engine::GameObject* TranParentRandom_ = nullptr;    ///< the page the draw picks from
    engine::GameObject* BoxChan_ = nullptr;             ///< cover shown while a draw runs
    /// The run controller: its hand gets the chosen knife and its bars the knife's picture.
    gameplay::GamePlayCTl* gamePlayCTl_ = nullptr;
    engine::GameObject* BtnUnLock_ = nullptr;
    engine::GameObject* BtnWatchVideo_ = nullptr;
    /// Draw prices per page and the roulette's timing.
    ShopTuning tuning;
    /// The coin adder (the main menu).
    gameplay::MenuLink* mainMenu = nullptr;

    /// Claims `instance_` and builds the cells (CreateKnife).
    void Awake() override;
    void OnDestroy() override;
    /// A draw cut short by the shop closing is finished at once: paid coins always buy a knife.
    void OnDisable() override;

    /// Creates the 60 cells from the weapon shop table, marks and previews the chosen knife,
    /// lays the pages out and writes the counter.
    void CreateKnife();
    /// Moves the mark to `btnKnifeInShop` and previews knife `id`; an owned knife also goes to
    /// the run's hand and its picture `spriteName` to the knife bars.
    void ShowInform(const std::string& spriteName, int id, BtnKnifeInShop* btnKnifeInShop);
    /// Page `i` (0-based) is centred: its price and pool, or no draw past the price list.
    void SetCoinMustGetWeapon(int i, engine::GameObject* trans);
    /// The draw button.
    void ClickUnlockRandom();
    /// Owns knife `ID` (no change of choice or mark).
    void UnlockWithID(int ID);
    /// The video button: a rewarded video that pays tuning.videoCoins coins.
    void WatchVideo();
    /// The VIP button: buys every VIP knife.
    void UnLockVip();
    /// Completion of the VIP purchase: every VIP knife owned, the first one chosen.
    void OnVipPurchased(const std::string& productId);
    /// Takes every VIP knife back (the VIP purchase undone).
    void LockVip();
    /// Writes the owned-knife counter.
    void WriteCounter();

    /// The page last centred (0 until a drag centres one).
    int centredPage() const { return centredPage_; }
    /// True from a paid draw's start until its blinks end.
    bool drawRunning() const { return drawRunning_; }
    /// The state line's "shop" member: {"page", "drawPrice", "drawRunning", "drawOffered",
    /// "owned", "selected"}.
    std::string StateJson() const;

    /// The cell of weapon `id` (the last one, if several), or nullptr.
    BtnKnifeInShop* CellOf(int id) const;

private:
    engine::Routine Draw(std::vector<BtnKnifeInShop*> pool, std::vector<int> draws);
    /// Gives the winner of a draw: owned, marked, chosen, previewed.
    void Award(BtnKnifeInShop* winner);
    std::string SpriteOf(int id) const;

    /// Reads nullptr once the shop is gone (for purchase completions that arrive late).
    std::shared_ptr<ShopKnife*> self_ = std::make_shared<ShopKnife*>(this);
    engine::RoutineHandle draw_;
    BtnKnifeInShop* pendingWinner_ = nullptr;   ///< the paid draw's winner, until awarded
    int centredPage_ = 0;
    bool drawRunning_ = false;
    bool drawOffered_ = true;
    bool built_ = false;
};

}  // namespace menus
