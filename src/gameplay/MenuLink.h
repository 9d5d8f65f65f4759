#pragma once
// What the run asks of the main menu. The menu implements it and hands itself to the gameplay
// controller; the gameplay layer sits below the menus and so knows the menu only through this.
// Main thread only.

namespace gameplay {

class MenuLink {
public:
    virtual ~MenuLink() = default;
    /// The run ended at `stage` with `score`: write the end panel and the best values.
    virtual void SetEndGame(int stage, int score) = 0;
    /// Adds `coin` (may be negative) to the profile's coins. Every coin change goes through here.
    virtual void SetCoin(int coin) = 0;
    /// Refreshes whatever shows whether a knife can be bought.
    virtual void CheckIfEnoughMoneyToBuyKnife() = 0;
    /// Plays the button click sound unless sound is off.
    virtual void PlaySoundButton_() = 0;
};

}  // namespace gameplay
