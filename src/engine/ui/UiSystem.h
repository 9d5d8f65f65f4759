#pragma once
// UiSystem: the scene's UI. Each frame it reads the pointer (Input::Current()) at the input step,
// finds what the pointer is over and drives buttons and scroll views; at the render step it hands
// the renderer the frame's draw items (IUiProvider). It knows the active Canvas roots (they
// register themselves) and walks their trees each frame, remembering only which UI components
// each object carries.
//
// Pointer handling: a press goes to the topmost object under the pointer that has an enabled
// UiCollider, among objects active in the hierarchy and not clipped away by a scroll view;
// topmost means highest depth, then later in hierarchy order. A press that moves more than
// dragThreshold canvas pixels becomes a drag: it goes to the object's scroll view (its own, or
// through a DragScrollView) and never clicks. A release without drag inside the pressed object's
// area clicks its Button.
//
// Keyboard: Tab, Shift+Tab and the arrow keys move a focus among the buttons a click could press
// now (ClickableButtons), by the rule of ChooseFocus; a ring (focusRing) is drawn round the
// focused one. While a button has focus, Enter and Space press it like a pointer (pressed look
// while held, a click on release) and no longer tap the pointer. Focus appears only with the
// first navigation key and is dropped by a pointer press or when its button stops being
// clickable; Enter and Space then tap again. Escape is left to the back key's handlers.
//
// The scene builder adds it (after the input system, so that input is fresh when it polls) and
// registers it with the renderer as a UI provider; components find it with
// scene.GetSystem<UiSystem>(). Main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/ScrollView.h"

namespace engine {

class Button;
class Canvas;
class Input;
class Transform;
struct UiNodeState;
struct UiNodeParts;

class UiSystem : public SceneSystem, public IUiProvider {
public:
    /// The UI of `scene`; adopts the canvases already enabled in it.
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    /// Movement in canvas pixels after which a press becomes a drag (default 16).
    float dragThreshold = 16;

    /// The look of the keyboard focus: a frame of `thickness` canvas pixels drawn `gap` pixels
    /// outside the focused button's hit area. The game sets it from its theme.
    struct FocusRing {
        Color color{1, 1, 1, 1};
        float thickness = 4;
        float gap = 4;
    };
    FocusRing focusRing;

    /// Hit-tests the pointer of Input::Current() and delivers presses, drags and clicks.
    void PollInput(Scene&) override;
    /// Appends the frame's items of every active canvas to `out`. Allocates nothing once the
    /// UI stops changing: widgets append with AddQuad and AddText, which reuse the storage of
    /// the items the list held before it was cleared.
    void BuildUi(UiDrawList& out) override;
    /// Forgets a freed object (a press or hover on it ends).
    void OnObjectDestroyed(GameObject& object) override;
    /// Forgets a freed component (canvases unregister).
    void OnComponentDestroyed(Component& component) override;

    /// Topmost pressable object at a canvas point, from the current layout; nullptr if none.
    GameObject* HitTest(Vec2 canvasPoint);
    /// The object the pointer went down on and has not yet come up (nullptr otherwise).
    GameObject* pressedObject() const { return pressed_; }
    /// The pressable object under a free pointer (mouse hover), nullptr when none.
    GameObject* hoveredObject() const { return hovered_; }
    /// The button object with keyboard focus, nullptr when none.
    GameObject* focusedObject() const { return focus_; }

    /// A button found for automation.
    struct ButtonInfo {
        Button* button = nullptr;
        bool active = false;        ///< the object is active in the hierarchy
        bool clickable = false;     ///< a press at `center` would click it now
        std::string reason;         ///< why not clickable ("" when clickable)
        Vec2 center{0, 0};          ///< canvas centre of its hit area
    };
    /// The button whose object is named `nameOrPath`, or whose path ends with it ("A/B").
    /// Among several matches an active, clickable one is preferred. `button` is nullptr (and
    /// `reason` says so) when no object of that name carries a Button.
    ButtonInfo FindButton(std::string_view nameOrPath);

    /// Appends the object names of the buttons a press would click now (active, enabled, with
    /// an enabled hit area on screen and nothing covering its centre), in hierarchy order.
    void ClickableButtons(std::vector<std::string>& out);
    /// Appends the names of the active panels under active canvases, in hierarchy order.
    void ActivePanels(std::vector<std::string>& out) const;
    /// Appends (object name, text) of every active label under active canvases, in hierarchy
    /// order. Texts are as set, "[b]" tags included (StripTextTags gives what a player reads).
    void ActiveLabels(std::vector<std::pair<std::string, std::string>>& out) const;
    /// Re-resolves the term of every label under the canvases, inactive ones included.
    void RelocalizeLabels();

    // Called by Canvas.
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);

private:
    struct Hittable;   // a pressable object found by the last layout (UiSystem.cpp)
    struct CachedParts;

    void Layout();
    /// Whether and where a press would click `button` now (FindButton's answer for one button).
    ButtonInfo Describe(Button& button);
    /// The buttons a press would click now, in hierarchy order, from the current layout.
    void Clickable(std::vector<ButtonInfo>& out);
    /// Moves, drops or presses with the keyboard focus (after the pointer's handling).
    void PollFocus(Input& input);
    void DropFocus();
    void EmitFocusRing(UiDrawList& out) const;
    /// The UI components of an object, remembered while its component list stays the same.
    const UiNodeParts& PartsOf(const GameObject& object);
    int Visit(Transform& t, const UiNodeState& parent, UiDrawList* draw, bool collect);
    GameObject* TopmostAt(Vec2 p) const;
    bool InsideArea(GameObject& object, Vec2 p) const;
    ScrollView* DragTargetOf(GameObject& object) const;
    /// The scroll view the current press drags, while it is active and enabled.
    ScrollView* dragScroll() const;
    void SetHovered(GameObject* object);
    void BeginPress(Vec2 p);
    void MovePress(Vec2 p);
    void EndPress(Vec2 p, bool mayClick);

    Scene* scene_;
    std::vector<Canvas*> canvases_;
    std::vector<Hittable> hittables_;
    // Finding an object's UI components takes a dynamic_cast per component; the walk over the
    // UI does it twice a frame for every object, so the answers are kept per object.
    std::unordered_map<const GameObject*, CachedParts> parts_;
    std::size_t order_ = 0;

    GameObject* pressed_ = nullptr;
    GameObject* hovered_ = nullptr;
    ScrollView::Handle dragScroll_;
    Vec2 pressPos_{0, 0};
    Vec2 lastPos_{0, 0};
    Vec2 lastPointer_{0, 0};      ///< pointer position at the last poll
    bool dragging_ = false;

    GameObject* focus_ = nullptr;      ///< the button with keyboard focus
    GameObject* keyPressed_ = nullptr; ///< the focused button while Enter or Space holds it down
    std::vector<ButtonInfo> clickable_;   ///< scratch for PollFocus, kept to avoid reallocating
};

}  // namespace engine
