#include "menus/BtnKnifeInShop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "gameplay/Func.h"
#include "menus/ShopKnife.h"
#include "menus/ShopRules.h"

namespace menus {

void BtnKnifeInShop::SetData(int id, ShopKnife* shopKnife, const std::string& nameSprite, engine::ScrollView* scroll) {
    shopKnife_ = shopKnife;
    ID = id;
    Lock_ = !(gameplay::Func::instance && ShopRules::Owns(gameplay::Func::instance->Weapon(), id));
    NameSprite_ = nameSprite;
    ShowIcon();
    if (SpriteKnife_) {
        // The icons are baked at their pixel size; a cell shows them at half of it. The size
        // comes from the bake settings, as most icons reach the atlas after the cells exist.
        SpriteKnife_->SetSize(iconPixelSize);
        SpriteKnife_->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    }
    if (dragScrollView_) dragScrollView_->SetScrollView(scroll);
    if (TxtVip_) TxtVip_->gameObject().SetActive(IsVip_ && Lock_);
}

void BtnKnifeInShop::Click() {
    if (!shopKnife_) return;
    if (!Lock_) {
        if (gameplay::Func::instance) gameplay::Func::instance->SetCurrentWeapon(ID);
        ShowSpriteSelect(true);
    }
    shopKnife_->ShowInform(CurrentSprite(), ID, this);
}

void BtnKnifeInShop::ShowSpriteSelect(bool active) {
    if (SpriteSelect_) SpriteSelect_->gameObject().SetActive(active);
}

void BtnKnifeInShop::SetUnlock() {
    Lock_ = false;
    ShowIcon();
    if (IsVip_ && TxtVip_) TxtVip_->gameObject().SetActive(false);
}

void BtnKnifeInShop::Setlock() {
    Lock_ = true;
    ShowIcon();
    if (IsVip_ && TxtVip_) TxtVip_->gameObject().SetActive(true);
}

void BtnKnifeInShop::ShowIcon() {
    if (SpriteKnife_) SpriteKnife_->SetSpriteName(CurrentSprite());
}

}  // namespace menus
