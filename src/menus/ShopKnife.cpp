/*
 * Builds the shop's knife cells from the data tables and moves knives between locked, owned and
 * chosen. CreateKnife fills AllBtnKnifes_, which the unlocking and VIP steps walk later. The owned
 * list and the choice are stored through Func and the cells mirror them, so a change has to reach
 * both. A draw takes its price and page from SetCoinMustGetWeapon, its pool and numbers from
 * ClickUnlockRandom, and its pace from the Draw routine, which ends in Award. drawRunning_ and
 * pendingWinner_ carry enough state for OnDisable to finish a draw that was cut short.
 */
#include "menus/ShopKnife.h"

#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/l10n/Localization.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/ID.h"
#include "gameplay/MenuLink.h"
#include "menus/BtnKnifeInShop.h"
#include "menus/MainMenu.h"
#include "menus/ShopKnifePreview.h"
#include "sdk/utils/Toast.h"
#include "services/BridgeController.h"

namespace menus {

ShopKnife* ShopKnife::instance_ = nullptr;

using gameplay::Func;

namespace {
void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void ShopKnife::Awake() {
    instance_ = this;
    CreateKnife();
}

// The ad and purchase callbacks hold copies of self_, so the null written through it tells a late
// answer that this shop is gone. instance_ is cleared only while it still points here, so that
// another shop that has taken the place keeps it.
void ShopKnife::OnDestroy() {
    *self_ = nullptr;
    if (instance_ == this) instance_ = nullptr;
}

void ShopKnife::OnDisable() {
    // Deactivating the shop stops its routines; a draw that had taken the coins still gives
    // its knife, at once, and the cover goes.
    if (!drawRunning_) return;
    drawRunning_ = false;
    // Set only between the payment and the award. A draw stopped during its blinking has already
    // given the knife, so only the mark, the cover and the counter are put right.
    if (pendingWinner_) Award(pendingWinner_);
    pendingWinner_ = nullptr;
    if (CurentBtnShop_) CurentBtnShop_->ShowSpriteSelect(true);
    SetActive(BoxChan_, false);
    WriteCounter();
}

std::string ShopKnife::SpriteOf(int id) const {
    if (!Func::instance) return {};
    return Func::instance->NodeWeaponShop(id)["NameSprite"].AsString();
}

void ShopKnife::CreateKnife() {
    if (built_) return;
    // Set before the checks, so a set-up that fails is not tried again.
    built_ = true;
    if (!Func::instance || !cellTemplate || AllGridParents_.empty()) {
        engine::Log::Error("Knife shop: no data tables, cell template or page grids; the shop is empty");
        return;
    }
    const Func& func = *Func::instance;
    const int current = func.CurrentWeapon();
    for (int n = 1; n <= ShopRules::kKnives; ++n) {
        // Knife numbers start at 1 and page indexes at 0, hence the + 1 in the error text below. A
        // missing grid ends the whole loop, and the cells built so far stay.
        const std::size_t page = std::size_t(ShopRules::PageOf(n));
        if (page >= AllGridParents_.size() || !AllGridParents_[page]) {
            engine::Log::Error("Knife shop: no grid for page " + std::to_string(page + 1));
            break;
        }
        engine::GameObject& cellObject = cellTemplate(scene(), &AllGridParents_[page]->transform());
        cellObject.SetActive(true);
        auto* cell = cellObject.GetComponent<BtnKnifeInShop>();
        assert(cell && "the shop's cell template must carry a BtnKnifeInShop");
        if (!cell) continue;
        AllBtnKnifes_.push_back(cell);
        const engine::JsonValue entry = func.NodeWeaponShop(n);
        // The ID comes from the table entry and need not equal n. Later lookups go by this ID; n
        // only picks the entry and the page and names the object.
        const int id = Func::ReadInt(entry, "ID");
        const std::string nameSprite = entry["NameSprite"].AsString();
        // Only the number 1 marks a VIP knife; a missing or non-numeric field leaves it an
        // ordinary one.
        cell->IsVip_ = entry["Vip"].IsNumber() && entry["Vip"].AsDouble() == 1.0;
        cell->SetData(id, this, nameSprite, scrollView);
        cellObject.SetName("BtnKnife" + std::to_string(n));
        if (id == current) {
            CurentBtnShop_ = cell;
            cell->ShowSpriteSelect(true);
            ShowInform(nameSprite, id, cell);
        }
    }
    // A stored choice that names no knife the player owns (a damaged profile) falls back to the
    // starting knife, so that the run always has a knife and the bars a picture.
    if ((!CurentBtnShop_ || CurentBtnShop_->Lock_) && !AllBtnKnifes_.empty()) {
        engine::Log::Warn("Knife shop: the chosen knife " + std::to_string(current) +
                          " is not an owned knife of the shop; the starting knife is chosen");
        BtnKnifeInShop* first = CellOf(ShopRules::kStartingKnife);
        if (!first) first = AllBtnKnifes_.front();
        if (CurentBtnShop_) CurentBtnShop_->ShowSpriteSelect(false);
        Func::instance->SetCurrentWeapon(first->ID);
        // Has to come before ShowInform, which hands a knife to the gameplay only when the stored
        // list already owns it.
        if (first->Lock_) UnlockWithID(first->ID);
        CurentBtnShop_ = first;
        first->ShowSpriteSelect(true);
        ShowInform(first->NameSprite_, first->ID, first);
    }
    for (engine::Grid* grid : AllGridParents_)
        if (grid) {
            grid->SetEnabled(true);
            grid->Reposition();
        }
    WriteCounter();
}

void ShopKnife::WriteCounter() {
    if (TxtNumKnifeHave_ && Func::instance) TxtNumKnifeHave_->SetText(ShopRules::CounterText(Func::instance->Weapon()));
}

// Should two cells share an ID, the last one is returned. Null means that no cell carries it.
BtnKnifeInShop* ShopKnife::CellOf(int id) const {
    BtnKnifeInShop* found = nullptr;
    for (BtnKnifeInShop* cell : AllBtnKnifes_)
        if (cell->ID == id) found = cell;
    return found;
}

// Makes a cell the current one, takes the mark off the previous cell and switches the preview to
// the model with this ID. It does not mark the new cell: the callers here do that themselves,
// before or after.
void ShopKnife::ShowInform(const std::string& spriteName, int id, BtnKnifeInShop* btnKnifeInShop) {
    if (btnKnifeInShop != CurentBtnShop_ && CurentBtnShop_) CurentBtnShop_->ShowSpriteSelect(false);
    CurentBtnShop_ = btnKnifeInShop;
    // A knife that is not owned changes only the preview; the run's knife and the bar keep the
    // last owned choice.
    if (Func::instance && ShopRules::Owns(Func::instance->Weapon(), id) && gamePlayCTl_) {
        // The run's hand takes knives from the gameplay's templates, one per weapon number.
        for (const gameplay::Template& t : gamePlayCTl_->knifeTemplates)
            if (t.ID == id) gamePlayCTl_->chosenKnife = t;
        gamePlayCTl_->SetSpriteKnifeBar(spriteName);
    }
    if (!KnifeShowInShop_) return;
    engine::Transform& parent = KnifeShowInShop_->transform();
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        engine::GameObject& child = parent.GetChild(i).gameObject();
        auto* childId = child.GetComponent<gameplay::ID>();
        assert(childId && "every preview model carries an ID");
        if (childId && childId->ID_ == id) {
            child.SetActive(true);
            if (auto* preview = child.GetComponent<ShopKnifePreview>(); preview && btnKnifeInShop)
                preview->SetLook(btnKnifeInShop->Mate_());
        } else {
            child.SetActive(false);
        }
    }
}

// A page without a positive price only hides the two buttons. CoinMustPay and TranParentRandom_
// then keep the values of the last page that offered a draw, so drawOffered_ tells whether they
// belong to the centred page.
void ShopKnife::SetCoinMustGetWeapon(int i, engine::GameObject* trans) {
    centredPage_ = i;
    const int price = ShopRules::DrawPrice(tuning, i);
    drawOffered_ = price > 0;
    if (drawOffered_) {
        if (TxtCoin_) TxtCoin_->SetText(ShopRules::PriceText(price));
        TranParentRandom_ = trans;
        CoinMustPay = price;
    }
    SetActive(BtnUnLock_, drawOffered_);
    SetActive(BtnWatchVideo_, drawOffered_);
}

void ShopKnife::ClickUnlockRandom() {
    if (drawRunning_ || !Func::instance) return;   // the cover takes presses; code may still call
    if (Func::instance->Coin() < CoinMustPay) {
        Pivra::Utils::Toast::ShowMessage(engine::Localization::Get("coins not enough!"));
        return;
    }
    // The draw's waits count game time, so with the time scale at 0 the roulette would never
    // advance.
    scene().time().SetTimeScale(1);
    // The pool holds the cells on the offered page that are neither VIP nor owned yet.
    std::vector<BtnKnifeInShop*> pool;
    if (TranParentRandom_) {
        engine::Transform& page = TranParentRandom_->transform();
        const std::vector<int> owned = Func::instance->Weapon();
        for (std::size_t i = 0; i < page.childCount(); ++i)
            if (auto* cell = page.GetChild(i).gameObject().GetComponent<BtnKnifeInShop>())
                if (!cell->IsVip_ && !ShopRules::Owns(owned, cell->ID)) pool.push_back(cell);
    }
    // The numbers are indexes into the pool, all drawn before the animation starts. The last one
    // names the winner, so the routine only plays out a result already settled.
    std::vector<int> draws = ShopRules::Roulette(int(pool.size()), tuning, scene().random());
    draw_ = StartRoutine(Draw(std::move(pool), std::move(draws)));
    if (mainMenu) mainMenu->CheckIfEnoughMoneyToBuyKnife();
}

engine::Routine ShopKnife::Draw(std::vector<BtnKnifeInShop*> pool, std::vector<int> draws) {
    // Leaves before the payment, so a page with nothing left to win costs no coins. It also guards
    // the draws.back() index below.
    if (pool.empty()) {
        StopAllRoutines();
        co_return;
    }
    drawRunning_ = true;
    // Fixed before the coins are taken, so that from the payment on OnDisable always has a knife
    // to give.
    pendingWinner_ = pool[std::size_t(draws.back())];
    SetActive(BoxChan_, true);
    if (mainMenu) mainMenu->SetCoin(-CoinMustPay);
    if (CurentBtnShop_) CurentBtnShop_->ShowSpriteSelect(false);
    // A single candidate needs no roulette and is awarded at once.
    if (pool.size() > 1) {
        // With three cells and draws 0, 2, 1 the mark visits the first, the third and then the
        // second cell, which wins. Each step rewrites the mark on the whole pool, so just one cell
        // is lit.
        for (int lit : draws) {
            co_await engine::WaitSeconds{tuning.rouletteStep};
            for (std::size_t i = 0; i < pool.size(); ++i) pool[i]->ShowSpriteSelect(int(i) == lit);
        }
    }
    BtnKnifeInShop* winner = pendingWinner_;
    // Emptied before the award so that OnDisable cannot give the same knife again. No wait lies
    // between the two steps, so the shop's routines cannot be stopped there with the knife still
    // owed.
    pendingWinner_ = nullptr;
    Award(winner);
    co_await engine::WaitSeconds{tuning.blinkSeconds};
    // The mark goes off and on once per blink and ends on. The pause after the last blink is left
    // out: 3 blinks at 0.2 s take six waits, 1.2 s in all, counting the one before the loop.
    for (int blink = 1; blink <= tuning.blinks; ++blink) {
        if (CurentBtnShop_) CurentBtnShop_->ShowSpriteSelect(false);
        co_await engine::WaitSeconds{tuning.blinkSeconds};
        if (CurentBtnShop_) CurentBtnShop_->ShowSpriteSelect(true);
        if (blink != tuning.blinks) co_await engine::WaitSeconds{tuning.blinkSeconds};
    }
    // ClickUnlockRandom accepts a new draw only from here on, not from the moment of the award.
    drawRunning_ = false;
    SetActive(BoxChan_, false);
    WriteCounter();
}

// Gives the winner and makes it the chosen knife. The counter is left to the callers: both the
// routine and OnDisable write it when they finish.
void ShopKnife::Award(BtnKnifeInShop* winner) {
    if (!winner || !Func::instance) return;
    Func& func = *Func::instance;
    std::vector<int> owned = func.Weapon();
    ShopRules::AddOwned(owned, winner->ID);
    // Stored before ShowInform reads the list back; otherwise the new knife would count as not
    // owned and would not reach the run.
    func.SetWeapon(owned);
    if (BtnKnifeInShop* cell = CellOf(winner->ID)) {
        CurentBtnShop_ = cell;
        cell->ShowSpriteSelect(true);
    }
    func.SetCurrentWeapon(winner->ID);
    winner->SetUnlock();
    ShowInform(SpriteOf(winner->ID), winner->ID, winner);
}

// Adds the knife to the stored list and opens its cells, but leaves the chosen knife as it is.
void ShopKnife::UnlockWithID(int ID) {
    if (!Func::instance) return;
    std::vector<int> owned = Func::instance->Weapon();
    ShopRules::AddOwned(owned, ID);
    Func::instance->SetWeapon(owned);
    for (BtnKnifeInShop* cell : AllBtnKnifes_)
        if (cell->ID == ID) cell->SetUnlock();
    WriteCounter();
}

void ShopKnife::WatchVideo() {
    auto* bridge = Tessaro::Bridge::BridgeController::instance;
    if (!bridge) return;
    bridge->ShowRewardedAd([self = self_] {
        if (ShopKnife* shop = *self; shop && shop->mainMenu) shop->mainMenu->SetCoin(shop->tuning.videoCoins);
    });
}

void ShopKnife::UnLockVip() {
    auto* bridge = Tessaro::Bridge::BridgeController::instance;
    if (!bridge) {
        engine::Log::Warn("Knife shop: no studio bridge; the VIP knives cannot be bought");
        return;
    }
    bridge->PurchaseProduct(std::string(ShopRules::kVipProductId), [self = self_](const std::string& productId) {
        if (ShopKnife* shop = *self) shop->OnVipPurchased(productId);
    });
}

// Opens every VIP cell and chooses the first of them in shop order. The product id is not looked
// at, since UnLockVip asks for one product only.
void ShopKnife::OnVipPurchased(const std::string&) {
    if (!Func::instance) return;
    Func& func = *Func::instance;
    std::vector<int> owned = func.Weapon();
    if (CurentBtnShop_) CurentBtnShop_->ShowSpriteSelect(false);
    BtnKnifeInShop* first = nullptr;
    for (BtnKnifeInShop* cell : AllBtnKnifes_) {
        if (!cell->IsVip_) continue;
        ShopRules::AddOwned(owned, cell->ID);
        cell->SetUnlock();
        if (!first) {
            first = cell;
            CurentBtnShop_ = cell;
            cell->ShowSpriteSelect(true);
            func.SetCurrentWeapon(cell->ID);
        }
    }
    // The loop gathers the additions in a local list; they must be stored before ShowInform below
    // asks whether the first VIP knife is owned.
    func.SetWeapon(owned);
    func.SetIsVip(1);
    if (MainMenu::instance_) MainMenu::instance_->HidePnlVip();
    if (first) ShowInform(SpriteOf(first->ID), first->ID, first);
    WriteCounter();
}

// The reverse of a VIP purchase: the VIP knives leave the owned list and their cells lock. The
// chosen knife changes only when it is one of those removed.
void ShopKnife::LockVip() {
    if (!Func::instance || AllBtnKnifes_.empty()) return;
    Func& func = *Func::instance;
    std::vector<int> owned = func.Weapon();
    BtnKnifeInShop* firstCell = AllBtnKnifes_.front();
    for (BtnKnifeInShop* cell : AllBtnKnifes_) {
        if (!cell->IsVip_) continue;
        ShopRules::RemoveOwned(owned, cell->ID);
        func.SetWeapon(owned);   // so that the knife shown next is judged on the new list
        cell->Setlock();
        if (func.CurrentWeapon() == cell->ID) {
            func.SetCurrentWeapon(ShopRules::kStartingKnife);
            // The bars show the starting knife's own picture, not its silhouette.
            ShowInform(SpriteOf(ShopRules::kStartingKnife), ShopRules::kStartingKnife, firstCell);
            // Marked after ShowInform, which clears the previous cell's mark but sets none.
            firstCell->ShowSpriteSelect(true);
        }
    }
    func.SetWeapon(owned);
    // The flag is stored as 1 or -1, like the settings toggles, not as 1 or 0.
    func.SetIsVip(-1);
    if (MainMenu::instance_) MainMenu::instance_->HidePnlVip();
    WriteCounter();
}

// A selected value of 0 means that no cell is current. drawPrice is the last price offered and
// should be read together with drawOffered, because it outlives a move to a page without a draw.
std::string ShopKnife::StateJson() const {
    const int selected = CurentBtnShop_ ? CurentBtnShop_->ID : 0;
    const int owned = Func::instance ? ShopRules::CountOwned(Func::instance->Weapon()) : 0;
    return "{\"page\":" + std::to_string(centredPage_) + ",\"drawPrice\":" + std::to_string(CoinMustPay) +
           ",\"drawRunning\":" + (drawRunning_ ? "true" : "false") + ",\"drawOffered\":" +
           (drawOffered_ ? "true" : "false") + ",\"owned\":" + std::to_string(owned) +
           ",\"selected\":" + std::to_string(selected) + ",\"cells\":" + std::to_string(AllBtnKnifes_.size()) + "}";
}

}  // namespace menus
