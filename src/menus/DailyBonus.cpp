/*
 * Draws one daily cell from the stored opening count and claimed list, and turns a click into a
 * payment. The rules are asked once, in Start, so later changes to the stored count do not redraw
 * the cell. Click stores the claim first, then pays and closes the panel through the main menu.
 */
#include "menus/DailyBonus.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiCollider.h"
#include "gameplay/Func.h"
#include "menus/DailyBonusRules.h"
#include "menus/MainMenu.h"

namespace menus {

using gameplay::Func;

void DailyBonus::Start() {
    if (Func* f = Func::instance) {
        // With CountDaily 1, cells 0 and 1 are reached; if 0 is already in the claimed list, only
        // cell 1 is claimable.
        const DailyCellState s = DailyCell(ID, f->CountDaily(), f->DailyID());
        if (s.claimable) {
            if (thisSprite_) thisSprite_->SetSpriteName(spriteUnLock_);
            if (collider) collider->SetEnabled(true);
            if (content) {
                std::vector<engine::Sprite*> sprites;
                content->GetComponentsInChildren(sprites, true);
                for (engine::Sprite* sprite : sprites) sprite->SetColor({1, 1, 1, 1});
            }
        }
        if (s.reached && DaySprite_) DaySprite_->SetSpriteName(DayUnLock_);
    }
    if (TxtCoinGet_) TxtCoinGet_->SetText(std::to_string(CoinGet) + " " + engine::Localization::Get("Coins"));
}

void DailyBonus::Click() {
    Func* f = Func::instance;
    if (!f) return;
    f->SetDailyID(ClaimDailyCell(f->DailyID(), ID));
    if (DaySprite_) DaySprite_->SetSpriteName(DayLock_);
    if (MainMenu* menu = MainMenu::instance_) {
        menu->SetCoin(CoinGet);
        menu->UnActiveDailyBonus_();
    }
}

}  // namespace menus
