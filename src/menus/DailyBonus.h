#pragma once
// DailyBonus: one cell of the daily bonus panel. When the panel first opens in a launch (before
// the cell's first frame) a cell whose day has been reached shows its reached day badge, and,
// unclaimed, its unlocked picture and an enabled hit area; its amount label always shows
// "<CoinGet> <Coins>". A click claims it: its id joins the claimed list, the badge turns to the
// claimed one, the coins are paid through the main menu, and the panel closes.
//
// A cell that is not claimable must start with its hit area (UiCollider) disabled; nothing here
// disables it. Main thread only.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Label;
class Sprite;
class UiCollider;
}  // namespace engine

namespace menus {

class DailyBonus : public engine::Component {
public:
    int ID = 0;                          ///< claimable once CountDaily >= ID
    std::string spriteUnLock_;           ///< picture of a claimable cell
    std::string SpriteLock_;             ///< picture of a locked cell (shown from the start)
    std::string DayUnLock_;              ///< day badge of a reached day
    std::string DayLock_;                ///< day badge once claimed
    engine::Sprite* thisSprite_ = nullptr;
    engine::Sprite* DaySprite_ = nullptr;
    engine::UiCollider* collider = nullptr;
    /// The first child object: its sprites are tinted white when the cell becomes claimable.
    engine::GameObject* content = nullptr;
    int CoinGet = 0;
    engine::Label* TxtCoinGet_ = nullptr;

    void Start() override;
    /// The cell's button.
    void Click();
};

}  // namespace menus
