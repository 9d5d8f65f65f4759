#pragma once
// ScrollViewCTL: follows the shop's page scroll. While a drag runs the pages move freely; 0.2 s
// of game time after the drag ends the centring behaviour is switched back on, which brings the
// nearest page to the middle, and the shop learns which page is centred (its draw price and
// pool) and that page's dot lights up. Sits on the scroll view's object. Main thread only.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class CenterOnChild;
class GameObject;
class ScrollView;
}  // namespace engine

namespace menus {

class ShopKnife;

class ScrollViewCTL : public engine::Component {
public:
    engine::ScrollView* ScrollView_ = nullptr;
    engine::CenterOnChild* centerOnChild_ = nullptr;   ///< on the page container
    std::vector<engine::GameObject*> AllDot_;          ///< one dot per page, in page order
    ShopKnife* shopKnife = nullptr;
    engine::RoutineHandle CoroScroll_;                 ///< the pending settle
    /// Seconds of game time between a drag's end and the centring.
    float settleSeconds = 0.2f;

    /// Subscribes to the scroll view's drags and the centring's end.
    void Awake() override;
    /// A drag began: no centring, no pending settle.
    void StartDrag_();
    /// A drag ended: the settle routine starts.
    void OnDragEnd_();
    /// The centring spring came to rest (nothing to do).
    void DoneSpring_() {}

private:
    engine::Routine Delay();
};

}  // namespace menus
