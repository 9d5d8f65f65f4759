/*
 * Turns a parsed screen layout into scene objects in two passes: the first walks the nodes and
 * refuses the layout if a button's handler is not registered, the second creates objects from
 * parent to child. Building relies on the check having passed, since it uses the handler it looks
 * up without testing it. Both ways of building add to one name map, which the lookups read, so
 * names from several layouts share a single space and the earliest built holds on to its name.
 */
#include "scene/ui/ScreenBuilder.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiCollider.h"
#include "engine/ui/Widget.h"
#include "scene/ui/FitWidth.h"

namespace scene::ui {

namespace {

engine::Result<void> CheckNode(const LayoutNode& n, const std::string& file, const engine::UiActions& actions) {
    if (!n.button.empty() && !actions.Find(n.button))
        return engine::Result<void>::Fail(file + ": " + n.path + ".button: no handler \"" + n.button +
                                          "\" is bound for this screen");
    // Children are checked in order after their parent, and the first failure stops the walk.
    for (const LayoutNode& child : n.children)
        if (auto r = CheckNode(child, file, actions); !r) return r;
    return engine::Result<void>::Ok();
}

/// A tween component of type `T` running from `from` to `to`.
template <class T, class V>
engine::Tween& Added(engine::GameObject& go, const V& from, const V& to) {
    // Returned as the base type so that AddTween can set the shared fields once for the different
    // kinds.
    T& tween = go.AddComponent<T>();
    tween.from = from;
    tween.to = to;
    return tween;
}

void AddTween(engine::GameObject& go, const TweenSpec& t) {
    engine::Tween* tween = nullptr;
    switch (t.kind) {
    case TweenKind::Position: tween = &Added<engine::TweenPosition>(go, t.from, t.to); break;
    case TweenKind::Rotation: tween = &Added<engine::TweenRotation>(go, t.from, t.to); break;
    case TweenKind::Scale: tween = &Added<engine::TweenScale>(go, t.from, t.to); break;
    case TweenKind::Color: tween = &Added<engine::TweenColor>(go, t.fromColor, t.toColor); break;
    case TweenKind::Fill: tween = &Added<engine::TweenFill>(go, t.fromFill, t.toFill); break;
    case TweenKind::Letters: {
        auto& letters = go.AddComponent<engine::TweenLetters>();
        letters.text = t.text;
        tween = &letters;
        break;
    }
    }
    tween->duration = t.duration;
    tween->delay = t.delay;
    tween->style = t.style;
    tween->curve = t.curve;
    tween->ignoreTimeScale = t.realTime;
    // Comes last, once the fields are filled in. With play off, the component stays on the object,
    // disabled, until other code enables it.
    tween->SetEnabled(t.play);
}

engine::GameObject& BuildNode(engine::Scene& scene, engine::Transform& parent, const LayoutNode& n,
                              const engine::UiActions& actions,
                              std::map<std::string, engine::GameObject*, std::less<>>& byName) {
    engine::GameObject& go = scene.CreateObject(n.name, &parent);
    // Recorded before the children are built, so a parent wins over a descendant of the same name.
    byName.emplace(n.name, &go);   // the first of a name stays
    go.transform().SetLocalPosition(n.pos);
    // Skipped at the defaults, which counts on a new object starting unrotated and at scale one.
    if (n.rotation != 0) go.transform().SetLocalEulerAngles({0, 0, n.rotation});
    if (n.scale != engine::Vec3(1, 1, 1)) go.transform().SetLocalScale(n.scale);
    if (n.panel) go.AddComponent<engine::Panel>(*n.panel);

    engine::Widget* widget = nullptr;
    switch (n.widget) {
    case WidgetKind::None: break;
    case WidgetKind::Rect:
        widget = &go.AddComponent<engine::Widget>();
        // A panel's own empty rectangle keeps the hit depth of its children their own.
        if (n.panel && !n.size) widget->SetSize({0, 0});
        break;
    case WidgetKind::Label: {
        auto& label = go.AddComponent<engine::Label>(n.label.text, n.label.fontSize);
        label.SetBold(n.label.bold);
        if (!n.label.term.empty()) label.SetTerm(n.label.term);
        label.SetAlignment(n.label.align);
        label.SetOutline(n.label.outline);
        if (n.label.outlineColor) label.SetOutlineColor(*n.label.outlineColor);
        label.SetShadow(n.label.shadow);
        if (n.label.maxWidth > 0) label.SetMaxWidth(n.label.maxWidth);
        widget = &label;
        break;
    }
    case WidgetKind::Sprite: {
        auto& sprite = go.AddComponent<engine::Sprite>(n.sprite.name);
        sprite.SetType(n.sprite.type);
        sprite.SetFillDirection(n.sprite.fill);
        sprite.SetFillAmount(n.sprite.fillAmount);
        widget = &sprite;
        break;
    }
    }
    // Settings common to the widget kinds; an absent size leaves the widget with the one it has.
    if (widget) {
        if (n.size) widget->SetSize(*n.size);
        widget->SetPivot(n.pivot);
        widget->SetDepth(n.depth);
        widget->SetColor(n.color);
        widget->SetAnchor(n.anchorX, n.anchorY);
    }
    if (n.hit) go.AddComponent<engine::UiCollider>(n.hit->size, n.hit->center);
    if (!n.button.empty()) go.AddComponent<engine::Button>(*actions.Find(n.button));
    if (n.grid) {
        auto& grid = go.AddComponent<engine::Grid>(n.grid->cell, n.grid->perLine, n.grid->arrangement);
        grid.SetPivot(n.grid->pivot);
        grid.SetHideInactive(n.grid->hideInactive);
    }
    if (n.fitWidth > 0) {
        auto& fit = go.AddComponent<FitWidth>();
        // The label was added by the switch above, so it is found here. If OnEnable has already
        // run by now, FitWidth saw no label and returned, leaving its first measurement to a later
        // LateUpdate.
        fit.label = go.GetComponent<engine::Label>();
        fit.maxWidth = n.fitWidth;
    }
    for (const TweenSpec& t : n.tweens) AddTween(go, t);
    if (!n.active) go.SetActive(false);
    for (const LayoutNode& child : n.children) BuildNode(scene, go.transform(), child, actions, byName);
    return go;
}

}  // namespace

engine::Result<void> CheckBindings(const ScreenLayout& layout, const engine::UiActions& actions) {
    for (const LayoutNode& n : layout.objects)
        if (auto r = CheckNode(n, layout.file, actions); !r) return r;
    return engine::Result<void>::Ok();
}

engine::Result<void> ScreenObjects::Build(engine::Scene& scene, engine::Transform& parent, const ScreenLayout& layout,
                                          const engine::UiActions& actions) {
    if (auto checked = CheckBindings(layout, actions); !checked) return checked;
    for (const LayoutNode& n : layout.objects) BuildNode(scene, parent, n, actions, byName_);
    return engine::Result<void>::Ok();
}

engine::Result<engine::GameObject*> ScreenObjects::BuildOne(engine::Scene& scene, engine::Transform& parent,
                                                            const ScreenLayout& layout, const LayoutNode& node,
                                                            const engine::UiActions& actions) {
    // Checks this node and its descendants, not the rest of the layout, whose file name is used
    // for the message. A second copy of a template does not replace the first in the name map, so
    // reach it through the returned pointer.
    if (auto checked = CheckNode(node, layout.file, actions); !checked)
        return engine::Result<engine::GameObject*>::Fail(checked.error());
    return engine::Result<engine::GameObject*>::Ok(&BuildNode(scene, parent, node, actions, byName_));
}

engine::GameObject* ScreenObjects::Find(std::string_view name) const {
    // The map's std::less<> compares a string_view with the stored names directly, so no temporary
    // string is made.
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

engine::GameObject* ScreenObjects::RequireObject(std::string_view name, std::vector<std::string>& missing) const {
    engine::GameObject* go = Find(name);
    // A name asked for twice is listed twice.
    if (!go) missing.emplace_back(name);
    return go;
}

}  // namespace scene::ui
