#pragma once
// BtnKnifeInShop: one cell of the knife shop. It shows the knife's icon (or its dark silhouette,
// the sprite "<name>Lock", while the knife is not owned), a selection mark, and a gold "VIP" badge
// on a locked VIP knife; a click chooses an owned knife or previews a locked one. Drags that start
// on the cell scroll the shop's pages. The cell template of the scene builds its objects; the
// shop calls SetData once, after which only SetUnlock and Setlock change the lock.
// Main thread only.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {
class DragScrollView;
class Label;
class ScrollView;
class Sprite;
}  // namespace engine

namespace menus {

class ShopKnife;

class BtnKnifeInShop : public engine::Component {
public:
    int ID = 0;                                   ///< weapon number
    engine::Sprite* SpriteSelect_ = nullptr;      ///< selection mark
    engine::Sprite* SpriteKnife_ = nullptr;       ///< the knife's picture
    engine::DragScrollView* dragScrollView_ = nullptr;
    ShopKnife* shopKnife_ = nullptr;
    /// The preview's look: [0] unlocked (nullptr: the knife's own materials), [1] locked.
    std::array<engine::MaterialPtr, 2> Material_;
    engine::Label* TxtVip_ = nullptr;             ///< "VIP" badge, shown while a VIP knife is locked
    std::string NameSprite_;                      ///< the unlocked icon's sprite name
    bool Lock_ = true;                            ///< the knife is not owned
    bool IsVip_ = false;
    /// Pixel size of the knife icons in the atlas (the picture is shown at half of it).
    engine::Vec2 iconPixelSize{96, 288};

    /// Fills the cell for weapon `id` of `shopKnife`: lock from the owned list, icon, badge, and
    /// drags handed to `scroll`. Set IsVip_ first.
    void SetData(int id, ShopKnife* shopKnife, const std::string& nameSprite, engine::ScrollView* scroll);
    /// The cell's button: an owned knife becomes the chosen one; every knife is previewed.
    void Click();
    void ShowSpriteSelect(bool active);
    /// Shows the knife as owned.
    void SetUnlock();
    /// Shows the knife as locked.
    void Setlock();
    /// The preview material for the current lock state (nullptr: the knife's own materials).
    const engine::MaterialPtr& Mate_() const { return Material_[Lock_ ? 1 : 0]; }
    /// The sprite shown now: NameSprite_, or NameSprite_ + "Lock" while locked.
    std::string CurrentSprite() const { return Lock_ ? NameSprite_ + "Lock" : NameSprite_; }

private:
    void ShowIcon();
};

}  // namespace menus
