#pragma once
// Members the game adds to the automation `state` line. Each member is a name and a function
// that returns the member's value as JSON text (an object, a number, a quoted string, ...), so
// that game code need not depend on a JSON library. The registry is a scene system: it lives
// and dies with its scene. A member named like a built-in key ("frame", "prefs", ...) replaces
// nothing: built-ins win and the clash is logged. Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"   // SceneSystem

namespace engine {

class StateRegistry : public SceneSystem {
public:
    using Producer = std::function<std::string()>;

    /// The registry of `scene`, added to it on first use.
    static StateRegistry& Of(Scene& scene);

    /// Adds (or replaces) member `name`; `producer` is called each time a state line is written
    /// and must return valid JSON text (invalid text is written as null, with a Warn line).
    void AddStateMember(std::string name, Producer producer);
    void RemoveStateMember(const std::string& name);
    /// Members in the order they were first added.
    const std::vector<std::pair<std::string, Producer>>& members() const { return members_; }

private:
    std::vector<std::pair<std::string, Producer>> members_;
};

/// Shorthand for StateRegistry::Of(scene).AddStateMember(name, producer).
inline void AddStateMember(Scene& scene, std::string name, StateRegistry::Producer producer) {
    StateRegistry::Of(scene).AddStateMember(std::move(name), std::move(producer));
}

}  // namespace engine
