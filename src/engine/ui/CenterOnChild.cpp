/*
 * Scrolls a ScrollView's content so that one child of this object comes to rest at the viewport
 * centre. Recenter picks the active child nearest to where the momentum would end, or its
 * neighbour after a long enough drag, and hands it to Center, which starts the spring and tells
 * the onCenter handlers; onFinished handlers run from the spring's callback. The ScrollView points
 * back here through centering_, which is set while enabled and cleared on disable or destruction.
 */
#include "engine/ui/CenterOnChild.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

// The spring callback shares ownership of self_, so it can outlive this component; nulling the
// pointer inside makes a late callback do nothing.
CenterOnChild::~CenterOnChild() {
    *self_ = nullptr;
    if (ScrollView* sv = scrollView(); sv && sv->centering_ == this) sv->centering_ = nullptr;
}

// The search starts at the parent, not at this object, and keeps a handle so that later calls can
// skip the walk.
ScrollView* CenterOnChild::FindScrollView() {
    if (ScrollView* sv = scrollView()) return sv;
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (ScrollView* sv = t->gameObject().GetComponent<ScrollView>()) {
            scroll_ = sv->handle();
            return sv;
        }
    }
    return nullptr;
}

GameObject* CenterOnChild::centeredObject() const {
    // Checked against the live children by address, so a page freed since is never returned.
    for (Transform* child : transform().children())
        if (&child->gameObject() == centered_) return centered_;
    return nullptr;
}

void CenterOnChild::OnEnable() {
    ScrollView* sv = FindScrollView();
    if (!sv) return;   // Recenter reports it when it is needed
    sv->centering_ = this;
    Recenter(false);
}

void CenterOnChild::OnDisable() {
    // Another CenterOnChild may have taken over the view since, and its registration must stay.
    if (ScrollView* sv = scrollView(); sv && sv->centering_ == this) sv->centering_ = nullptr;
}

void CenterOnChild::Recenter() { Recenter(false); }

void CenterOnChild::Recenter(bool afterDrag) {
    ScrollView* sv = FindScrollView();
    if (!sv) {
        Log::Warn("CenterOnChild " + gameObject().name() + " has no ScrollView above it");
        return;
    }
    if (isActiveAndEnabled()) sv->centering_ = this;
    const Vec2 axes = sv->AllowedAxes();
    const Vec2 view = sv->ViewportCenter();
    // Where the content would come to rest if its momentum ran out on its own.
    const Vec2 travel = sv->MomentumTravel() * axes;

    Transform* best = nullptr;
    int bestIndex = -1, count = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        // Multiplying by the axes ignores distance along a locked direction: with axes (1, 0) an
        // offset of (30, 400) counts as (30, 0), so d is 900.
        const Vec2 offset = (view - (sv->LocalPointOf(*child) + travel)) * axes;
        const float d = glm::dot(offset, offset);
        // The strict comparison keeps the earlier child on a tie. bestIndex counts active children
        // only, matching the walk that looks up the neighbour below.
        if (d < bestDistance) {
            bestDistance = d;
            best = child;
            bestIndex = count;
        }
        ++count;
    }
    if (!best) return;

    // Only a drag that leaves its starting page nearest needs this push; if another page is
    // already nearest, that one wins. With a threshold of 50, a horizontal drag of -80 on page 2
    // selects page 3. Past the first or last page the nearest one stays.
    if (afterDrag && nextPageThreshold_ > 0 && &best->gameObject() == dragStartPage_) {
        const Vec2 drag = sv->dragTravel();
        const bool horizontal = axes.x != 0 && (axes.y == 0 || std::fabs(drag.x) >= std::fabs(drag.y));
        const float along = horizontal ? drag.x : drag.y;
        if (std::fabs(along) > nextPageThreshold_) {
            // Content pulled left (or up) brings the next page in; pages run along +x or -y.
            const int step = (horizontal ? along < 0 : along > 0) ? 1 : -1;
            const int target = bestIndex + step;
            if (target >= 0 && target < count) {
                int i = 0;
                for (Transform* child : transform().children()) {
                    if (!child->gameObject().activeSelf()) continue;
                    if (i++ == target) {
                        best = child;
                        break;
                    }
                }
            }
        }
    }
    Center(*best);
}

void CenterOnChild::CenterOn(Transform& child) {
    if (child.parent() != &transform()) {
        Log::Warn("CenterOnChild " + gameObject().name() + ": " + child.gameObject().name() + " is not one of its pages");
        return;
    }
    if (!FindScrollView()) {
        Log::Warn("CenterOnChild " + gameObject().name() + " has no ScrollView above it");
        return;
    }
    Center(child);
}

void CenterOnChild::Center(Transform& child) {
    ScrollView* sv = scrollView();
    Transform* content = sv ? sv->content() : nullptr;
    if (!content) return;
    const Vec2 axes = sv->AllowedAxes();
    const Vec3 pos = content->localPosition();
    // The content moves by the gap between the page and the view centre: with the content at x
    // -100, the page at 300 and the centre at 0, the target is -400.
    const Vec2 target = Vec2(pos.x, pos.y) + (sv->ViewportCenter() - sv->LocalPointOf(child)) * axes;
    centered_ = &child.gameObject();
    std::shared_ptr<CenterOnChild*> self = self_;
    sv->SpringTo(target, [self] { if (*self) (*self)->SpringFinished(); }, springStrength_);
    // The index and the copy let a handler change the list. centered_ is read again for each
    // handler, so if one centres another page, the handlers after it receive the newer page.
    for (std::size_t i = 0; i < onCenter.size(); ++i) {
        std::function<void(GameObject&)> fn = onCenter[i];
        if (fn && centered_) fn(*centered_);
    }
}

void CenterOnChild::SpringFinished() {
    for (std::size_t i = 0; i < onFinished.size(); ++i) {
        std::function<void()> fn = onFinished[i];
        if (fn) fn();
    }
}

}  // namespace engine
