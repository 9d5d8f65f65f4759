/*
 * Lets a drag move the shop's pages freely and settles them afterwards. A drag's start switches
 * centring off and cancels the pending wait; its end starts a new one, after which the centred
 * page is matched against the container's children and passed to the dots and the shop.
 * CoroScroll_ ties these steps together.
 */
#include "menus/ScrollViewCTL.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CenterOnChild.h"
#include "engine/ui/ScrollView.h"
#include "menus/ShopKnife.h"

namespace menus {

void ScrollViewCTL::Awake() {
    // Both live under this object, so the handlers never outlive it.
    if (ScrollView_) {
        ScrollView_->onDragStarted.push_back([this] { StartDrag_(); });
        ScrollView_->onDragFinished.push_back([this] { OnDragEnd_(); });
    }
    if (centerOnChild_) centerOnChild_->onFinished.push_back([this] { DoneSpring_(); });
}

void ScrollViewCTL::StartDrag_() {
    if (centerOnChild_) centerOnChild_->SetEnabled(false);
    StopRoutine(CoroScroll_);
    CoroScroll_ = {};
}

void ScrollViewCTL::OnDragEnd_() { CoroScroll_ = StartRoutine(Delay()); }

engine::Routine ScrollViewCTL::Delay() {
    co_await engine::WaitSeconds{settleSeconds};
    // The wait is over, so a later drag has nothing left to stop.
    CoroScroll_ = {};
    if (!centerOnChild_) co_return;
    centerOnChild_->SetEnabled(true);
    engine::GameObject* centred = centerOnChild_->centeredObject();
    engine::Transform& pages = centerOnChild_->transform();
    for (std::size_t i = 0; i < pages.childCount(); ++i) {
        engine::GameObject& page = pages.GetChild(i).gameObject();
        // Dots pair with pages by index; a centred page without a dot still reaches the shop.
        engine::GameObject* dot = i < AllDot_.size() ? AllDot_[i] : nullptr;
        if (&page == centred) {
            if (dot) dot->SetActive(true);
            if (shopKnife) shopKnife->SetCoinMustGetWeapon(int(i), &page);
        } else if (dot) {
            dot->SetActive(false);
        }
    }
}

}  // namespace menus
