/*
 * Turns the trees under the active canvases into draw items, and pointer and key input into calls
 * on buttons and scroll views. One recursive walk, Visit, serves both: Layout runs it to fill
 * hittables_, BuildUi runs it to emit. TopmostAt and Describe only read hittables_, so they answer
 * for the last Layout, and the entry points that need a current answer run Layout first. Within a
 * poll the pointer is handled before the keyboard, as a pointer press drops the focus. Presses,
 * hover and focus are held as raw object pointers, which the destroy hooks clear.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <climits>
#include <cstdint>   // SIZE_MAX

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/render/StandardSprites.h"   // the white sprite of the focus ring
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiCollider.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Widget.h"

namespace engine {

// A snapshot taken by Layout. It copies the map and the clip, so testing a point needs no second
// walk up the tree.
struct UiSystem::Hittable {
    GameObject* object;
    CanvasXform xf;
    Vec2 lo, hi;          ///< hit area in the object's local space
    bool clipped;
    UiRect clip;
    int depth;
    std::size_t order;    ///< hierarchy order: later is on top among equal depths
};

// Keyed by object address, so an entry must go when its object does: a new object could be given
// the same address.
struct UiSystem::CachedParts {
    UiNodeParts parts;
    std::size_t componentCount = 0;
};

namespace {

// Every active object of a canvas's tree, the canvas first; nested canvases are trees of their own.
template <class Fn>
void WalkActive(const Transform& t, Fn& fn, bool root = true) {
    const GameObject& go = t.gameObject();
    // Callers pass the canvas itself as root, so its own Canvas must not stop the walk. An
    // inactive object cuts off its whole subtree.
    if (!go.activeSelf() || (!root && go.GetComponent<Canvas>())) return;
    fn(go);
    for (const Transform* child : t.children()) WalkActive(*child, fn, false);
}

// A query without a slash must equal the object's name; one with a slash may be the tail of the
// path, cut at a slash. "A/B" matches "Root/A/B" but not "Root/XA/B", where the character before
// the tail is X.
bool PathMatches(const GameObject& go, std::string_view query) {
    if (query.find('/') == std::string_view::npos) return go.name() == query;
    const std::string path = go.Path();
    if (path == query) return true;
    return path.size() > query.size() && path.compare(path.size() - query.size(), query.size(), query) == 0 &&
           path[path.size() - query.size() - 1] == '/';
}

// Starts at the parent: a canvas on the object itself does not count, just as Layout visits a
// canvas's children and not the canvas.
const Canvas* CanvasAbove(const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(&scene) {
    // Canvases enabled before the system was added.
    scene.ForEachObject([this](GameObject& go) {
        if (Canvas* c = go.GetComponent<Canvas>(); c && c->isActiveAndEnabled()) RegisterCanvas(*c);
    });
}

// Swapping one component for another leaves the count equal; that case is covered by
// OnComponentDestroyed, which erases the entry. A count of 0 marks a fresh entry.
const UiNodeParts& UiSystem::PartsOf(const GameObject& object) {
    CachedParts& cached = parts_[&object];
    // Components are only ever added outside the destroy hooks, so a changed count is a change.
    if (cached.componentCount != object.components().size() || cached.componentCount == 0) {
        cached.parts = UiNodeParts::Of(object);
        cached.componentCount = object.components().size();
    }
    return cached.parts;
}

// Defined here because the containers of Hittable and CachedParts need the complete types to
// destroy their elements.
UiSystem::~UiSystem() = default;

void UiSystem::RegisterCanvas(Canvas& canvas) {
    // A second entry would have the canvas walked and drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
    // Kept in sorting order so that the hierarchy order of hit testing follows the draw order.
    auto at = std::upper_bound(canvases_.begin(), canvases_.end(), canvas.sortingOrder(),
                               [](int order, const Canvas* c) { return order < c->sortingOrder(); });
    // Equal orders keep their order of registration: with canvases at 0, 0 and 5, a new one at 0
    // goes in third place.
    canvases_.insert(at, &canvas);
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

// Returns the highest widget depth in the subtree, or INT_MIN when it holds no widget, so that a
// parent with a bare hit area can take its depth from it. Emitting and collecting are independent
// of each other.
int UiSystem::Visit(Transform& t, const UiNodeState& parent, UiDrawList* draw, bool collect) {
    GameObject& go = t.gameObject();
    if (!go.activeSelf()) return INT_MIN;
    const UiNodeParts parts = PartsOf(go);
    if (parts.canvas) return INT_MIN;   // drawn as a root of its own

    const UiNodeState node = ComposeNode(parent, t, parts);
    int maxDepth = INT_MIN;
    if (parts.widget) {
        // A disabled widget draws nothing, yet its depth still counts and its children are still
        // visited.
        if (draw && parts.widget->enabled()) parts.widget->Emit(node, *draw);
        maxDepth = node.depthBase + parts.widget->depth();
    }
    // Taken before the children are visited, so they get higher numbers and win over their parent
    // at equal depth.
    const std::size_t order = order_++;
    constexpr std::size_t kNoArea = SIZE_MAX;
    std::size_t ownArea = kNoArea;   // index of this node's own hit area, if it has one
    if (collect && parts.collider && parts.collider->enabled()) {
        Vec2 lo, hi;
        if (parts.collider->LocalArea(lo, hi)) {
            // An index and not a pointer, since the children push into the same vector and may
            // make it reallocate.
            ownArea = hittables_.size();
            hittables_.push_back({&go, node.xf, lo, hi, node.clipped, node.clip, maxDepth, order});
        }
    }
    const UiNodeState inherited = ChildState(node, parts);
    for (Transform* child : t.children()) maxDepth = std::max(maxDepth, Visit(*child, inherited, draw, collect));
    // An area without a widget of its own is as deep as the deepest widget it covers. Only this
    // node's own area: the areas its children added keep the depths of their own widgets.
    if (ownArea != kNoArea && !parts.widget)
        hittables_[ownArea].depth = maxDepth == INT_MIN ? node.depthBase : maxDepth;
    return maxDepth;
}

// The order count runs on from one canvas to the next, so at equal depth a canvas later in sorting
// order takes the press.
void UiSystem::Layout() {
    Canvas::RefreshVisibleSize();
    hittables_.clear();
    order_ = 0;
    for (Canvas* canvas : canvases_) {
        if (!canvas->isActiveAndEnabled()) continue;
        const UiNodeState root = CanvasRootState(*canvas);
        for (Transform* child : canvas->transform().children()) Visit(*child, root, nullptr, true);
    }
}

// Leaves hittables_ as the last Layout made it. The focus ring is added last and reads its depth
// from there.
void UiSystem::BuildUi(UiDrawList& out) {
    Canvas::RefreshVisibleSize();
    order_ = 0;
    for (Canvas* canvas : canvases_) {
        if (!canvas->isActiveAndEnabled()) continue;
        const UiNodeState root = CanvasRootState(*canvas);
        for (Transform* child : canvas->transform().children()) Visit(*child, root, &out, false);
    }
    EmitFocusRing(out);
}

GameObject* UiSystem::TopmostAt(Vec2 p) const {
    const Hittable* best = nullptr;
    for (const Hittable& h : hittables_) {
        // The clip is in canvas space, so it is tested before the point is mapped into the
        // object's space.
        if (h.clipped && !h.clip.Contains(p)) continue;
        Vec2 local;
        if (!h.xf.Inverse(p, local)) continue;
        if (local.x < h.lo.x || local.x > h.hi.x || local.y < h.lo.y || local.y > h.hi.y) continue;
        // An area at depth 5, order 9 beats one at depth 5, order 2, and both lose to depth 6,
        // order 1.
        if (!best || h.depth > best->depth || (h.depth == best->depth && h.order > best->order)) best = &h;
    }
    return best ? best->object : nullptr;
}

GameObject* UiSystem::HitTest(Vec2 canvasPoint) {
    Layout();
    return TopmostAt(canvasPoint);
}

// Resolves this one object afresh instead of using hittables_, so a release counts even where
// something else now covers the object.
bool UiSystem::InsideArea(GameObject& object, Vec2 p) const {
    const UiCollider* collider = object.GetComponent<UiCollider>();
    UiNodeState node;
    Vec2 lo, hi, local;
    if (!collider || !collider->LocalArea(lo, hi) || !ResolveNode(object, node)) return false;
    if (node.clipped && !node.clip.Contains(p)) return false;
    if (!node.xf.Inverse(p, local)) return false;
    // A pressed button is drawn smaller; the release counts against its size at rest.
    if (const Button* b = object.GetComponent<Button>()) local *= b->pressFactor();
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

ScrollView* UiSystem::DragTargetOf(GameObject& object) const {
    // A scroll view on the object itself takes precedence over one named by a DragScrollView.
    if (ScrollView* sv = object.GetComponent<ScrollView>()) return sv;
    if (const DragScrollView* d = object.GetComponent<DragScrollView>()) return d->scrollView();
    return nullptr;
}

void UiSystem::SetHovered(GameObject* object) {
    // Buttons are told only of changes, not once per poll. The hovered object need not carry a
    // Button.
    if (object == hovered_) return;
    if (hovered_)
        if (Button* b = hovered_->GetComponent<Button>()) b->SetHovered(false);
    hovered_ = object;
    if (hovered_)
        if (Button* b = hovered_->GetComponent<Button>()) b->SetHovered(true);
}

namespace {

bool NavigationKeyDown(const Input& input) {
    for (Key k : {Key::Tab, Key::Left, Key::Right, Key::Up, Key::Down})
        if (input.KeyDown(k)) return true;
    return false;
}

}  // namespace

void UiSystem::PollInput(Scene&) {
    Input& input = Input::Current();
    const Vec2 p = input.pointerCanvas();
    // A still pointer that is not pressing changes nothing, and without focus no key does but
    // the navigation keys: skip the walk over the UI.
    const bool idle = !input.pointerDown() && !input.pointerUp() && !pressed_ && p == lastPointer_ && !focus_ &&
                      !NavigationKeyDown(input);
    lastPointer_ = p;
    if (idle) return;
    Layout();

    if (input.pointerDown()) {
        DropFocus();
        // A new press while the old one is still open closes the old one without a click.
        if (pressed_) EndPress(p, false);
        BeginPress(p);
    }
    // Moves come before the release, so a long jump in the very frame of the release becomes a
    // drag and does not click.
    if (pressed_) MovePress(p);
    if (input.pointerUp() && pressed_) EndPress(p, true);

    // Nothing is hovered while the pointer is held. A click just delivered may have destroyed
    // objects; OnObjectDestroyed has then already taken them out of the hit list.
    SetHovered(input.pointerHeld() || pressed_ ? nullptr : TopmostAt(p));
    PollFocus(input);
}

// Reads the current hit list, so Layout must have run first.
void UiSystem::Clickable(std::vector<ButtonInfo>& out) {
    out.clear();
    auto collect = [&](const GameObject& go) {
        if (Button* b = go.GetComponent<Button>())
            if (ButtonInfo info = Describe(*b); info.clickable) out.push_back(std::move(info));
    };
    for (const Canvas* canvas : canvases_)
        if (canvas->isActiveAndEnabled()) WalkActive(canvas->transform(), collect);
}

void UiSystem::PollFocus(Input& input) {
    const bool navigate = NavigationKeyDown(input);
    if (!focus_ && !navigate) return;
    // Whether this frame's Enter or Space went down as a pointer tap (focus was not yet shown).
    const bool keysTapped = input.tapKeysTap();
    Clickable(clickable_);
    int at = -1;
    for (std::size_t i = 0; i < clickable_.size(); ++i)
        if (&clickable_[i].button->gameObject() == focus_) at = int(i);
    // The focused button has stopped being clickable, or there was no focus. A key press in
    // progress ends without a click.
    if (at < 0) DropFocus();

    if (navigate) {
        FocusMove move = FocusMove::Next;
        // One move per poll: Tab goes before the arrows, and Left before Right, Up and Down.
        if (input.KeyDown(Key::Tab)) move = input.KeyHeld(Key::Shift) ? FocusMove::Previous : FocusMove::Next;
        else if (input.KeyDown(Key::Left)) move = FocusMove::Left;
        else if (input.KeyDown(Key::Right)) move = FocusMove::Right;
        else if (input.KeyDown(Key::Up)) move = FocusMove::Up;
        else if (input.KeyDown(Key::Down)) move = FocusMove::Down;
        std::vector<Vec2> centers;
        centers.reserve(clickable_.size());
        for (const ButtonInfo& info : clickable_) centers.push_back(info.center);
        const int to = ChooseFocus(centers, at, move);
        // A negative or unchanged choice leaves the focus, and any key press on it, alone.
        if (to != at && to >= 0) {
            DropFocus();   // a key press in progress ends without a click
            // Must follow DropFocus, which clears focus_.
            focus_ = &clickable_[std::size_t(to)].button->gameObject();
        }
    }

    if (focus_) {
        // Not null: focus_ was found in, or just chosen from, the list of clickable buttons.
        Button* b = focus_->GetComponent<Button>();
        const bool down = input.KeyDown(Key::Enter) || input.KeyDown(Key::Space);
        const bool held = input.KeyHeld(Key::Enter) || input.KeyHeld(Key::Space);
        // Only a press begun while the key was not a tap (focus already shown) presses.
        if (down && !keyPressed_ && !keysTapped) {
            keyPressed_ = focus_;
            b->SetPressed(true);
        } else if (keyPressed_ && !held) {
            // Cleared before Click, whose handlers may destroy the button; b is not used
            // afterwards. A key that went down and up within one frame reaches this branch at the
            // next poll.
            keyPressed_ = nullptr;
            b->SetPressed(false);
            b->Click();   // still clickable: it kept the focus above
        }
    }
    // Enter and Space press the focused button, not the pointer, while focus is shown.
    input.SetTapKeysTap(focus_ == nullptr);
}

void UiSystem::DropFocus() {
    if (keyPressed_)
        if (Button* b = keyPressed_->GetComponent<Button>()) b->SetPressed(false);
    keyPressed_ = nullptr;
    focus_ = nullptr;
    Input::Current().SetTapKeysTap(true);
}

void UiSystem::EmitFocusRing(UiDrawList& out) const {
    if (!focus_ || focusRing.thickness <= 0) return;
    const UiCollider* collider = focus_->GetComponent<UiCollider>();
    UiNodeState node;
    Vec2 lo, hi;
    if (!collider || !collider->LocalArea(lo, hi) || !ResolveNode(*focus_, node)) return;
    // Drawn over the focused button's own items and anything at its depth.
    int depth = node.depthBase;
    for (const Hittable& h : hittables_)
        if (h.object == focus_) depth = h.depth;
    // The frame is upright round the corners of the area as laid out on the canvas.
    Vec2 min{0, 0}, max{0, 0};
    // All four corners are needed, because under rotation any of them can be the outermost.
    const Vec2 corners[4] = {lo, hi, {lo.x, hi.y}, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 c = node.xf.Apply(corners[i]);
        min = i == 0 ? c : glm::min(min, c);
        max = i == 0 ? c : glm::max(max, c);
    }
    // With gap 4 and thickness 4 the outset is 8: an area of 200 by 80 gets a ring of 216 by 96.
    // The left and right bars are 96 - 8 = 88 high, so they meet the top and bottom ones without
    // overlapping, which would show in a translucent colour.
    const float t = focusRing.thickness, outset = focusRing.gap + t;
    min -= Vec2(outset, outset);
    max += Vec2(outset, outset);
    const Vec2 size = max - min;
    const UiRect sides[4] = {
        {{(min.x + max.x) * 0.5f, max.y - t * 0.5f}, {size.x, t}},   // top
        {{(min.x + max.x) * 0.5f, min.y + t * 0.5f}, {size.x, t}},   // bottom
        {{min.x + t * 0.5f, (min.y + max.y) * 0.5f}, {t, size.y - 2 * t}},   // left
        {{max.x - t * 0.5f, (min.y + max.y) * 0.5f}, {t, size.y - 2 * t}},   // right
    };
    for (const UiRect& side : sides) {
        UiQuad& q = out.AddQuad();
        q.sprite = Sprites::kWhite;
        q.rect = side;
        q.color = focusRing.color;
        // The ring takes the button's clip, so it is cut off at the same edge as the button.
        q.clip = node.clipped;
        q.clipRect = node.clip;
        q.depth = depth + 1;
    }
}

void UiSystem::BeginPress(Vec2 p) {
    pressed_ = TopmostAt(p);
    pressPos_ = lastPos_ = p;
    dragging_ = false;
    // Cleared even when the press hits nothing, so no scroll view is carried over from an earlier
    // press.
    dragScroll_.reset();
    if (!pressed_) return;
    // A disabled button does not look pressed, but its object still takes the press and keeps it
    // from what lies below.
    if (Button* b = pressed_->GetComponent<Button>(); b && b->isEnabled()) b->SetPressed(true);
    if (ScrollView* sv = DragTargetOf(*pressed_); sv && sv->isActiveAndEnabled()) {
        // The handle is kept instead of the pointer, and dragScroll() looks through it anew at
        // each use. It then finds null, or an inactive view, and the drag goes nowhere.
        dragScroll_ = sv->handle();
        sv->Press();
    }
}

ScrollView* UiSystem::dragScroll() const {
    ScrollView* sv = dragScroll_ ? *dragScroll_ : nullptr;
    return sv && sv->isActiveAndEnabled() ? sv : nullptr;
}

void UiSystem::MovePress(Vec2 p) {
    const Vec2 delta = p - lastPos_;
    lastPos_ = p;
    if (!dragging_) {
        // Measured from the press point, not along the path. With a threshold of 16, an offset of
        // (10, 12) is about 15.6 and still a press; (12, 12) is about 17 and a drag.
        if (glm::length(p - pressPos_) <= dragThreshold) return;
        // The press has become a drag: it will not click.
        dragging_ = true;
        if (Button* b = pressed_->GetComponent<Button>()) b->SetPressed(false);
        if (ScrollView* sv = dragScroll()) {
            sv->BeginDrag();
            // Earlier moves were held back, so the whole offset is sent: after two moves of 10,
            // the second sends 20. The return below keeps that last 10 from being sent twice.
            sv->Drag(p - pressPos_);   // the content catches up with the pointer
        }
        return;
    }
    if (ScrollView* sv = dragScroll()) sv->Drag(delta);
}

void UiSystem::EndPress(Vec2 p, bool mayClick) {
    // The press state is copied and cleared before any call out, so handlers that run from here
    // find no press in progress.
    GameObject* object = pressed_;
    pressed_ = nullptr;
    ScrollView* sv = dragScroll();
    dragScroll_.reset();
    const bool dragged = dragging_;
    dragging_ = false;
    if (!object) return;

    Button* b = object->GetComponent<Button>();
    if (b) b->SetPressed(false);
    if (dragged) {
        if (sv) sv->EndDrag();
        return;
    }
    // Closes the Press sent by BeginPress when no drag followed.
    if (sv) sv->ReleaseWithoutDrag();
    // The object may have been deactivated since the press began. Click comes last because it may
    // destroy the object.
    if (mayClick && b && object->activeInHierarchy() && InsideArea(*object, p)) b->Click();
}

void UiSystem::OnObjectDestroyed(GameObject& object) {
    if (pressed_ == &object) {
        // The drag still ends properly for the scroll view it moved.
        if (ScrollView* sv = dragScroll(); sv && dragging_) sv->EndDrag();
        pressed_ = nullptr;
        dragScroll_.reset();
        dragging_ = false;
    }
    // Set directly: SetHovered would call into the button being destroyed.
    if (hovered_ == &object) hovered_ = nullptr;
    if (keyPressed_ == &object) keyPressed_ = nullptr;
    // keyPressed_ is already cleared for this object, so DropFocus does not look for a Button on
    // it.
    if (focus_ == &object) DropFocus();
    parts_.erase(&object);
    hittables_.erase(std::remove_if(hittables_.begin(), hittables_.end(),
                                    [&](const Hittable& h) { return h.object == &object; }),
                     hittables_.end());
}

void UiSystem::OnComponentDestroyed(Component& component) {
    // Drops the whole entry, which may point to the freed component; the next PartsOf looks the
    // parts up again.
    parts_.erase(&component.gameObject());
    if (auto* canvas = dynamic_cast<Canvas*>(&component)) UnregisterCanvas(*canvas);
}

// The first test that fails gives the reason, so the order matters: a clipped area is not a
// candidate in TopmostAt and would otherwise be reported as covered. Needs a current Layout.
UiSystem::ButtonInfo UiSystem::Describe(Button& b) {
    ButtonInfo info;
    info.button = &b;
    GameObject& go = b.gameObject();
    info.active = go.activeInHierarchy();
    const UiCollider* collider = b.collider();
    const Canvas* canvas = CanvasAbove(go);
    UiNodeState node;
    Vec2 lo, hi;
    if (!info.active) {
        info.reason = "inactive";
    } else if (!canvas || !canvas->isActiveAndEnabled() || !ResolveNode(go, node)) {
        info.reason = "not under an active canvas";
    } else if (!b.enabled()) {
        info.reason = "button disabled";
    } else if (!collider) {
        info.reason = "no hit area (UiCollider)";
    } else if (!collider->enabled()) {
        info.reason = "hit area disabled";
    } else if (!collider->LocalArea(lo, hi)) {
        info.reason = "hit area has no size";
    } else {
        info.center = node.xf.Apply((lo + hi) * 0.5f);
        // Canvas coordinates have their origin in the middle: with 720 visible across, x = 360 is
        // still on screen and 361 is not.
        const Vec2 half = Canvas::visibleSize() * 0.5f;
        GameObject* top = TopmostAt(info.center);
        if (node.clipped && !node.clip.Contains(info.center)) {
            info.reason = "clipped by a scroll view";
        } else if (std::abs(info.center.x) > half.x || std::abs(info.center.y) > half.y) {
            // Only the centre is tested. Another object's area on top of it counts as covering,
            // even that of the button's own child.
            info.reason = "off screen";
        } else if (top != &go) {
            info.reason = top ? "covered by " + top->Path() : "hit area has no size";
        } else {
            info.clickable = true;
        }
    }
    return info;
}

UiSystem::ButtonInfo UiSystem::FindButton(std::string_view nameOrPath) {
    Layout();
    ButtonInfo best;
    scene_->ForEachObject([&](GameObject& go) {
        Button* b = go.GetComponent<Button>();
        if (!b || !PathMatches(go, nameOrPath)) return;
        ButtonInfo info = Describe(*b);
        // No button ranks 0, an inactive one 1, an active one 2 and a clickable one 4, as
        // clickable implies active. The strict comparison keeps the first of equals.
        const auto rank = [](const ButtonInfo& i) { return i.button ? 1 + int(i.active) + 2 * int(i.clickable) : 0; };
        if (rank(info) > rank(best)) best = std::move(info);
    });
    if (!best.button) best.reason = "no button named " + std::string(nameOrPath);
    return best;
}

void UiSystem::ClickableButtons(std::vector<std::string>& out) {
    Layout();
    std::vector<ButtonInfo> buttons;
    Clickable(buttons);
    for (const ButtonInfo& info : buttons) out.push_back(info.button->gameObject().name());
}

// Goes by the active and enabled flags alone, so it needs no Layout, and panels off screen or
// covered are listed too.
void UiSystem::ActivePanels(std::vector<std::string>& out) const {
    auto collect = [&](const GameObject& go) {
        if (const Panel* p = go.GetComponent<Panel>(); p && p->enabled()) out.push_back(go.name());
    };
    for (const Canvas* canvas : canvases_)
        if (canvas->isActiveAndEnabled()) WalkActive(canvas->transform(), collect);
}

void UiSystem::ActiveLabels(std::vector<std::pair<std::string, std::string>>& out) const {
    auto collect = [&](const GameObject& go) {
        if (const Label* l = go.GetComponent<Label>(); l && l->enabled()) out.emplace_back(go.name(), l->text());
    };
    for (const Canvas* canvas : canvases_)
        if (canvas->isActiveAndEnabled()) WalkActive(canvas->transform(), collect);
}

void UiSystem::RelocalizeLabels() {
    // Goes through the scene's objects instead of WalkActive, which would pass over inactive
    // labels and leave them in the old language.
    scene_->ForEachObject([](GameObject& go) {
        for (const auto& c : go.components())
            if (auto* label = dynamic_cast<Label*>(c.get())) label->Relocalize();
    });
}

}  // namespace engine
