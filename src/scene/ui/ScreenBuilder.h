#pragma once
// ScreenObjects: builds screen layouts (ScreenLayout) into the scene and finds what they made by
// object name. Each button is bound to the handler its layout names, from an engine::UiActions
// registry that the owning components filled beforehand; a layout that names a handler the
// registry lacks is refused before anything is built, with an error naming the file, the JSON
// path and the handler. Objects are created in layout order (later siblings draw on top at equal
// depth); each object's own components are added, then its active flag applied, then its
// children built. Main thread only.
//
//   ui::ScreenObjects screens;
//   if (auto built = screens.Build(scene, canvas.transform(), layout, actions); !built) ...
//   engine::Label* score = screens.Get<engine::Label>("TxtScore");
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/Result.h"
#include "engine/ui/UiActions.h"
#include "scene/ui/ScreenLayout.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace scene::ui {

/// An error naming the first button of `layout` whose handler `actions` lacks.
engine::Result<void> CheckBindings(const ScreenLayout& layout, const engine::UiActions& actions);

class ScreenObjects {
public:
    /// Builds every object of `layout` under `parent`, binding buttons through `actions`.
    /// Nothing is built when a handler is missing.
    engine::Result<void> Build(engine::Scene& scene, engine::Transform& parent, const ScreenLayout& layout,
                               const engine::UiActions& actions);

    /// Builds one object of `layout` (and its children) under `parent`: a template a screen
    /// copies at run time, such as a shop cell. Its name and its descendants' are found like the
    /// others (the first built keeps a name). Nothing is built when a handler is missing.
    engine::Result<engine::GameObject*> BuildOne(engine::Scene& scene, engine::Transform& parent,
                                                 const ScreenLayout& layout, const LayoutNode& node,
                                                 const engine::UiActions& actions);

    /// The first object built with `name` (in build order), or nullptr.
    engine::GameObject* Find(std::string_view name) const;
    /// Component `T` of the first object named `name`, or nullptr.
    template <class T>
    T* Get(std::string_view name) const {
        engine::GameObject* go = Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    /// As Get, and appends `name` to `missing` when there is no such object or component, so
    /// that a caller can report every missing reference at once.
    template <class T>
    T* Require(std::string_view name, std::vector<std::string>& missing) const {
        T* found = Get<T>(name);
        if (!found) missing.emplace_back(name);
        return found;
    }
    engine::GameObject* RequireObject(std::string_view name, std::vector<std::string>& missing) const;

private:
    std::map<std::string, engine::GameObject*, std::less<>> byName_;
};

}  // namespace scene::ui
