#pragma once
// ScrollView: a window onto content larger than itself, moved by dragging.
//
// Set-up: the scroll view's object carries a Widget (or a Sprite as its background) whose
// rectangle is the viewport; everything under the object is clipped to that rectangle, for
// drawing and for pointer presses. The content is one direct child (the first child unless set)
// whose local position the scroll view moves. Drags reach the scroll view through a UiCollider
// on its own object or through DragScrollView on the objects inside (the cells).
//
// Motion, all in real time so that it works while the game is paused or slowed:
//   - while dragged, the content follows the pointer along the allowed axes, with half the
//     movement once it is pulled past its bounds;
//   - on release it keeps the drag's velocity as momentum, which dies away exponentially;
//   - when it rests (or hits) outside its bounds it springs back: content larger than the
//     viewport must cover it; smaller content aligns to the viewport's left (or top) edge;
//   - with an enabled CenterOnChild on the content, a release instead springs to the nearest
//     page (CenterOnChild.h).
// Pressing stops any motion. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;
class CenterOnChild;

class ScrollView : public Component {
public:
    enum class Movement { Horizontal, Vertical, Free };
    /// A handle that reads nullptr once the scroll view is freed (for the objects that point at
    /// it: drag handles, centring behaviours).
    using Handle = std::shared_ptr<ScrollView*>;

    ScrollView();
    explicit ScrollView(Movement movement);
    ~ScrollView() override;

    Movement movement() const { return movement_; }
    void SetMovement(Movement m) { movement_ = m; }
    /// Exponential decay rate of momentum, per second of real time (default 6).
    float momentumDamping() const { return momentumDamping_; }
    void SetMomentumDamping(float rate) { momentumDamping_ = rate; }
    /// Rate at which springs close the remaining distance, per second (default 13).
    float springStrength() const { return springStrength_; }
    void SetSpringStrength(float rate) { springStrength_ = rate; }
    /// Whether the content springs back inside its bounds (default on).
    bool restrictWithinBounds() const { return restrictWithinBounds_; }
    void SetRestrictWithinBounds(bool on) { restrictWithinBounds_ = on; }

    /// The moved child; the first child when none was set. nullptr without children.
    Transform* content() const;
    /// Sets the moved child; it must be a direct child of the scroll view (asserted).
    void SetContent(Transform* content);

    /// Raised when a press on the scroll view (or a drag handle) turns into a drag.
    std::vector<std::function<void()>> onDragStarted;
    /// Raised on the release that ends a drag, before momentum or centring begin.
    std::vector<std::function<void()>> onDragFinished;

    bool isDragging() const { return dragging_; }
    /// True while the content moves by momentum or a spring.
    bool isMoving() const;
    /// Velocity of the content, local canvas pixels per second of real time.
    Vec2 momentum() const { return momentum_; }
    /// How far the momentum would still carry the content, local canvas pixels.
    Vec2 MomentumTravel() const;
    /// Pointer movement since the drag began, local canvas pixels along the allowed axes.
    Vec2 dragTravel() const { return dragTravel_; }

    /// Moves the content smoothly to `localPosition` (its local position), then calls `onArrive`.
    /// `rate` is the spring rate per second (0: springStrength). Stops momentum. Ignored while
    /// the content is dragged. A press or
    /// another spring cancels it (`onArrive` is then not called); deactivating the scroll view
    /// puts the content at the target at once, without the call.
    void SpringTo(Vec2 localPosition, std::function<void()> onArrive = {}, float rate = 0);
    /// Stops momentum and springs where the content is.
    void StopMotion();
    /// Springs the content back inside its bounds if it is outside them.
    void RestrictWithinBounds();
    /// How far the content must move (local canvas pixels) to be inside its bounds.
    Vec2 ConstrainOffset() const;
    /// Centre of the viewport in the scroll view's local space.
    Vec2 ViewportCenter() const;
    /// Position of `t`'s origin in the scroll view's local space (t must be below the scroll view).
    Vec2 LocalPointOf(const Transform& t) const;

    Handle handle() const { return handle_; }

    // Driven by the UI system's pointer handling; canvas deltas in canvas pixels.
    /// The pointer went down on the scroll view or a drag handle: motion stops.
    void Press();
    /// The press became a drag (raises onDragStarted).
    void BeginDrag();
    /// The pointer moved by `canvasDelta` while dragging.
    void Drag(Vec2 canvasDelta);
    /// The drag's release (raises onDragFinished, then momentum or centring).
    void EndDrag();
    /// A press released without dragging: resumes settling if the press had stopped motion.
    void ReleaseWithoutDrag();

    /// Advances momentum and springs by the frame's real time; estimates the drag velocity.
    void Update() override;
    /// Ends motion at once (a spring's content is put at its target).
    void OnDisable() override;

private:
    friend class CenterOnChild;
    Vec2 AllowedAxes() const;
    Vec2 CanvasToLocal(Vec2 canvasDelta) const;
    bool ContentBounds(Vec2& lo, Vec2& hi) const;
    void Settle();

    Handle handle_;
    Movement movement_ = Movement::Horizontal;
    float momentumDamping_ = 6;
    float springStrength_ = 13;
    bool restrictWithinBounds_ = true;
    Transform* content_ = nullptr;
    CenterOnChild* centering_ = nullptr;   ///< registered while that behaviour is enabled

    bool dragging_ = false;
    bool interrupted_ = false;     ///< a press stopped motion that had not finished
    Vec2 momentum_{0, 0};
    Vec2 frameDrag_{0, 0};         ///< drag movement not yet folded into the velocity
    Vec2 dragTravel_{0, 0};
    float lastDt_ = 1.0f / 60.0f;  ///< real seconds of the last frame seen while dragging
    bool springing_ = false;
    float springRate_ = 13;
    Vec2 springTarget_{0, 0};
    std::function<void()> onArrive_;
};

}  // namespace engine
