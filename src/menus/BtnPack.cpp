/*
 * Sells one knife pack through the studio bridge and keeps the sale in Func, which holds both the
 * owned knives and the bought packs. Click only starts the purchase; ownership changes in the
 * completion. Start and the completion both end in HideOffer, so a bought pack looks the same
 * after a restart.
 */
#include "menus/BtnPack.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "gameplay/Func.h"
#include "menus/ShopKnife.h"
#include "menus/ShopRules.h"
#include "services/BridgeController.h"

namespace menus {

using gameplay::Func;

void BtnPack::Start() {
    if (Func::instance && ShopRules::Owns(Func::instance->Pack(), ID)) HideOffer();
}

// Completions waiting in the bridge hold copies of this shared cell, so clearing it tells them the
// button is gone.
void BtnPack::OnDestroy() { *self_ = nullptr; }

void BtnPack::HideOffer() {
    if (transform().childCount() > 0) transform().GetChild(0).gameObject().SetActive(false);
}

void BtnPack::Click() {
    auto* bridge = Tessaro::Bridge::BridgeController::instance;
    if (!bridge) {
        engine::Log::Warn("Knife shop: no studio bridge; pack " + std::to_string(ID) + " cannot be bought");
        return;
    }
    bridge->PurchaseProduct(ShopRules::PackProductId(ID), [self = self_](const std::string& productId) {
        if (BtnPack* button = *self) button->OnDonePurchase(productId);
    });
}

void BtnPack::OnDonePurchase(const std::string&) {
    if (!Func::instance) return;
    Func& func = *Func::instance;
    const std::vector<int> knives = func.AllKnifePackShop(ID);
    if (knives.empty()) engine::Log::Error("Knife shop: pack " + std::to_string(ID) + " has no knives in the pack table");
    for (int id : knives) {
        if (ShopKnife::instance_) {
            ShopKnife::instance_->UnlockWithID(id);
        } else {
            // Without a shop instance the stored list is copied, extended and written back for
            // each knife.
            std::vector<int> owned = func.Weapon();
            ShopRules::AddOwned(owned, id);
            func.SetWeapon(owned);
        }
    }
    std::vector<int> packs = func.Pack();
    ShopRules::AddOwned(packs, ID);
    func.SetPack(packs);
    HideOffer();
}

}  // namespace menus
