/*
 * Moves a content child behind a viewport by drag, by spring or by momentum, in that order of
 * priority. A pointer gesture runs Press, BeginDrag, Drag and EndDrag, or Press and
 * ReleaseWithoutDrag when no drag followed; Update advances the motion once per frame in real
 * time. On release an enabled CenterOnChild chooses the resting place, otherwise Settle springs
 * the content back into bounds once momentum is gone. Content positions, bounds and momentum are
 * all in the scroll view's local space.
 */
#include "engine/ui/ScrollView.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CenterOnChild.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// Time constant of the velocity estimate while dragging, real seconds: short enough that a
// pause before releasing leaves no momentum, long enough to smooth uneven frames.
constexpr float kVelocitySmoothing = 0.05f;
// Momentum below this speed (canvas pixels per second) stops.
constexpr float kRestSpeed = 5.0f;
// A spring this close to its target (canvas pixels) has arrived.
constexpr float kArrived = 0.5f;
// Offsets smaller than this are float noise, not out of bounds.
constexpr float kBoundsSlack = 0.01f;

Vec2 Xy(const Vec3& v) { return {v.x, v.y}; }

void SetXy(Transform& t, Vec2 p) {
    const Vec3 old = t.localPosition();
    t.SetLocalPosition({p.x, p.y, old.z});
}

void CallAll(const std::vector<std::function<void()>>& handlers) {
    // By index with a copy: a handler may add handlers.
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        // Adding a handler may reallocate the vector and destroy the function being run, hence the
        // copy. The size is read again each round, so added handlers are called too.
        std::function<void()> fn = handlers[i];
        if (fn) fn();
    }
}

// Grows lo..hi by the widget rectangles of t and its descendants, expressed in the space of
// `parent`. An inactive object hides its whole subtree. Until `any` is true, lo and hi hold
// nothing meaningful, so the first rectangle replaces them instead of being merged.
void Extend(const Transform& t, const CanvasXform& parent, bool& any, Vec2& lo, Vec2& hi) {
    const GameObject& go = t.gameObject();
    if (!go.activeSelf()) return;
    const CanvasXform xf = parent.Child(t);
    if (const Widget* w = go.GetComponent<Widget>()) {
        Vec2 l, h;
        w->LocalRect(l, h);
        const UiRect r = xf.Bounds(l, h);
        const Vec2 rl = r.center - r.size * 0.5f, rh = r.center + r.size * 0.5f;
        lo = any ? glm::min(lo, rl) : rl;
        hi = any ? glm::max(hi, rh) : rh;
        any = true;
    }
    for (const Transform* child : t.children()) Extend(*child, xf, any, lo, hi);
}

// Climbs to root and combines the transforms on the way back. The root counts as identity, so
// results are in its local space and its own position and scale play no part. Returns false when t
// is not under root.
bool LocalXformOf(const Transform& t, const Transform& root, CanvasXform& xf) {
    if (&t == &root) {
        xf = {};
        return true;
    }
    if (!t.parent()) return false;
    CanvasXform above;
    if (!LocalXformOf(*t.parent(), root, above)) return false;
    xf = above.Child(t);
    return true;
}

}  // namespace

ScrollView::ScrollView() : handle_(std::make_shared<ScrollView*>(this)) {}

ScrollView::ScrollView(Movement movement) : ScrollView() { movement_ = movement; }

// Holders of the handle share this pointer cell, so clearing it lets them notice that the view is
// gone.
ScrollView::~ScrollView() { *handle_ = nullptr; }

Transform* ScrollView::content() const {
    const auto& children = transform().children();
    // Compared by address only, so a freed content is never dereferenced.
    for (Transform* c : children)
        if (c == content_) return c;
    // Used when no content was set, or when the one set is no longer a direct child.
    return children.empty() ? nullptr : children.front();
}

void ScrollView::SetContent(Transform* content) {
    assert((!content || content->parent() == &transform()) && "scroll view content must be a direct child");
    content_ = content;
}

bool ScrollView::isMoving() const { return springing_ || momentum_.x != 0 || momentum_.y != 0; }

Vec2 ScrollView::MomentumTravel() const {
    if (momentumDamping_ <= 0) return {0, 0};
    // Sums the exponential decay applied in Update: 900 pixels per second with damping 9 travels
    // about 100 pixels. Without damping that sum has no limit, so zero is returned above.
    return momentum_ / momentumDamping_;
}

Vec2 ScrollView::AllowedAxes() const {
    switch (movement_) {
        case Movement::Horizontal: return {1, 0};
        case Movement::Vertical: return {0, 1};
        case Movement::Free: return {1, 1};
    }
    return {1, 1};
}

Vec2 ScrollView::CanvasToLocal(Vec2 canvasDelta) const {
    UiNodeState node;
    if (!ResolveNode(gameObject(), node)) return canvasDelta;
    return node.xf.InverseVector(canvasDelta);
}

bool ScrollView::ContentBounds(Vec2& lo, Vec2& hi) const {
    const Transform* c = content();
    if (!c) return false;
    bool any = false;
    Extend(*c, CanvasXform{}, any, lo, hi);
    return any;
}

Vec2 ScrollView::ViewportCenter() const {
    const Widget* w = gameObject().GetComponent<Widget>();
    if (!w) return {0, 0};
    Vec2 lo, hi;
    w->LocalRect(lo, hi);
    return (lo + hi) * 0.5f;
}

Vec2 ScrollView::LocalPointOf(const Transform& t) const {
    CanvasXform xf;
    if (!LocalXformOf(t, transform(), xf)) return {0, 0};
    return xf.origin;
}

// Returns the shift that would bring the content back into bounds, and zero on axes that the
// movement mode locks. With a viewport of 0..100, content at 20..220 gives -20 and content at
// -150..50 gives 50. Smaller content at 30..80 gives -30 horizontally and 20 vertically, as it
// rests left or at the top.
Vec2 ScrollView::ConstrainOffset() const {
    const Widget* w = gameObject().GetComponent<Widget>();
    Vec2 blo, bhi;
    if (!w || !ContentBounds(blo, bhi)) return {0, 0};
    Vec2 vlo, vhi;
    w->LocalRect(vlo, vhi);
    const Vec2 axes = AllowedAxes();
    Vec2 d{0, 0};
    for (int k = 0; k < 2; ++k) {
        if (axes[k] == 0) continue;
        if (bhi[k] - blo[k] >= vhi[k] - vlo[k]) {
            // Larger content must cover the viewport.
            if (blo[k] > vlo[k]) d[k] = vlo[k] - blo[k];
            else if (bhi[k] < vhi[k]) d[k] = vhi[k] - bhi[k];
        } else {
            // Smaller content rests against the left or the top edge.
            d[k] = k == 0 ? vlo[k] - blo[k] : vhi[k] - bhi[k];
        }
        if (std::fabs(d[k]) < kBoundsSlack) d[k] = 0;
    }
    return d;
}

void ScrollView::SpringTo(Vec2 localPosition, std::function<void()> onArrive, float rate) {
    if (dragging_) return;   // the pointer holds the content; the release decides where it goes
    momentum_ = {0, 0};
    springing_ = true;
    springTarget_ = localPosition;
    // A rate of zero or less selects the view's own spring strength.
    springRate_ = rate > 0 ? rate : springStrength_;
    // Replaces the callback of a spring still running, which is then never called.
    onArrive_ = std::move(onArrive);
}

void ScrollView::StopMotion() {
    momentum_ = {0, 0};
    springing_ = false;
    // The pending callback is dropped without being called, because the target was not reached.
    onArrive_ = {};
}

void ScrollView::RestrictWithinBounds() {
    Transform* c = content();
    if (!c) return;
    const Vec2 d = ConstrainOffset();
    if (d.x == 0 && d.y == 0) return;
    SpringTo(Xy(c->localPosition()) + d);
}

void ScrollView::Press() {
    // Must be read before StopMotion clears the motion; ReleaseWithoutDrag relies on it.
    interrupted_ = isMoving();
    StopMotion();
    frameDrag_ = {0, 0};
    dragTravel_ = {0, 0};
}

void ScrollView::BeginDrag() {
    dragging_ = true;
    momentum_ = {0, 0};
    // Recorded before the handlers run, so a page they centre does not count as the starting page.
    if (centering_) centering_->dragStartPage_ = centering_->centered_;
    CallAll(onDragStarted);
}

void ScrollView::Drag(Vec2 canvasDelta) {
    Transform* c = content();
    if (!dragging_ || !c) return;
    Vec2 local = CanvasToLocal(canvasDelta) * AllowedAxes();
    // Counts the full pointer travel, while frameDrag_ below takes the movement the content really
    // made after resistance.
    dragTravel_ += local;
    // The offset points back into bounds, so a drag of opposite sign leads further out: offset -20
    // and drag 10 moves the content by 5, while a drag of -10 keeps its full length.
    if (restrictWithinBounds_) {
        // Pulling further past the bounds meets resistance: the content follows at half speed.
        const Vec2 d = ConstrainOffset();
        for (int k = 0; k < 2; ++k)
            if (d[k] != 0 && local[k] * d[k] < 0) local[k] *= 0.5f;
    }
    SetXy(*c, Xy(c->localPosition()) + local);
    frameDrag_ += local;
}

void ScrollView::EndDrag() {
    if (!dragging_) return;
    // Cleared before the handlers and the settling below, because SpringTo ignores requests during
    // a drag.
    dragging_ = false;
    if (frameDrag_.x != 0 || frameDrag_.y != 0) {
        // Movement of the release frame itself, not yet folded in by Update.
        const float k = 1.0f - std::exp(-lastDt_ / kVelocitySmoothing);
        momentum_ = glm::mix(momentum_, frameDrag_ / lastDt_, k);
        frameDrag_ = {0, 0};
    }
    if (glm::length(momentum_) < kRestSpeed) momentum_ = {0, 0};
    CallAll(onDragFinished);
    if (centering_ && centering_->isActiveAndEnabled())
        centering_->Recenter(true);
    else
        Settle();
}

// A press that caught moving content has to send it on to a resting place, or it would stay where
// it was caught. A press on resting content changes nothing.
void ScrollView::ReleaseWithoutDrag() {
    if (!interrupted_) return;
    interrupted_ = false;
    if (centering_ && centering_->isActiveAndEnabled())
        centering_->Recenter(false);
    else
        Settle();
}

void ScrollView::Settle() {
    // With momentum left nothing happens yet; Update calls this again when it runs out.
    if (restrictWithinBounds_ && momentum_.x == 0 && momentum_.y == 0) RestrictWithinBounds();
}

void ScrollView::Update() {
    const float dt = time().unscaledDeltaTime();
    Transform* c = content();
    // A zero frame time would divide by zero in the velocity estimate below.
    if (dt <= 0 || !c) return;

    if (dragging_) {
        // The weight follows the frame time, so the smoothing does not depend on frame rate: a
        // frame of 0.05 s takes about 63 % of the new speed. Frames without movement pull the
        // estimate towards zero.
        const float k = 1.0f - std::exp(-dt / kVelocitySmoothing);
        momentum_ = glm::mix(momentum_, frameDrag_ / dt, k);
        frameDrag_ = {0, 0};
        lastDt_ = dt;
        return;
    }
    if (springing_) {
        const Vec2 pos = Xy(c->localPosition());
        // Covers a fixed share of the remaining distance per unit of time, so it does not
        // overshoot: rate 8 and 0.1 s cover about 55 %.
        Vec2 next = glm::mix(pos, springTarget_, 1.0f - std::exp(-springRate_ * dt));
        if (glm::length(springTarget_ - next) < kArrived) {
            // The approach alone would never quite arrive, so the last half pixel is a jump.
            SetXy(*c, springTarget_);
            springing_ = false;
            // The spring state is cleared before the call because the callback may start another
            // spring, whose callback would otherwise be wiped.
            std::function<void()> done = std::move(onArrive_);
            onArrive_ = {};
            if (done) done();
        } else {
            SetXy(*c, next);
        }
        return;
    }
    if (momentum_.x != 0 || momentum_.y != 0) {
        SetXy(*c, Xy(c->localPosition()) + momentum_ * dt);
        momentum_ *= std::exp(-momentumDamping_ * dt);
        bool outside = false;
        if (restrictWithinBounds_) {
            const Vec2 d = ConstrainOffset();
            for (int k = 0; k < 2; ++k)
                if (d[k] != 0) {
                    // Only the axis that left the bounds stops. In free movement the other one
                    // glides on, and the spring back waits until it has stopped too.
                    momentum_[k] = 0;
                    outside = true;
                }
        }
        if (glm::length(momentum_) < kRestSpeed) momentum_ = {0, 0};
        if (outside || (momentum_.x == 0 && momentum_.y == 0)) Settle();
    }
}

void ScrollView::OnDisable() {
    Transform* c = content();
    // Finishes a running spring at once, so the content is not left between two resting places.
    // Its callback is dropped, not called.
    if (springing_ && c) SetXy(*c, springTarget_);
    StopMotion();
    dragging_ = false;
    interrupted_ = false;
}

}  // namespace engine
