#pragma once
// BtnPack: a knife pack's button in the shop. A click buys the pack's product through the studio
// bridge; the granted purchase owns the pack's knives (each knife once, however many of them the
// player had), records the pack and hides the button's first child (the part that offers it).
// A purchase that fails or is cancelled never completes, so nothing changes. Main thread only.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace menus {

class BtnPack : public engine::Component {
public:
    int ID = 0;   ///< pack number, 1..4 (another number buys the "default" product)

    /// Hides the offer when the pack was bought before.
    void Start() override;
    void OnDestroy() override;
    /// The button: buys the pack's product.
    void Click();
    /// Completion of the pack's purchase: its knives owned, the pack recorded, the offer hidden.
    void OnDonePurchase(const std::string& productId);

private:
    void HideOffer();
    /// Reads nullptr once the button is gone (for completions that arrive late).
    std::shared_ptr<BtnPack*> self_ = std::make_shared<BtnPack*>(this);
};

}  // namespace menus
