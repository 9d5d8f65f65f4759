/*
 * Holds the extra state-line members in a vector searched by name, so names stay unique and
 * BuildStateLine meets them in the order they were first added.
 */
#include "engine/platform/StateRegistry.h"

#include <algorithm>
#include <memory>

namespace engine {

StateRegistry& StateRegistry::Of(Scene& scene) {
    if (auto* registry = scene.GetSystem<StateRegistry>()) return *registry;
    return scene.AddSystem(std::make_unique<StateRegistry>());
}

void StateRegistry::AddStateMember(std::string name, Producer producer) {
    for (auto& [existing, p] : members_)
        if (existing == name) {
            // Overwriting in place keeps the member's position in that order.
            p = std::move(producer);
            return;
        }
    members_.emplace_back(std::move(name), std::move(producer));
}

void StateRegistry::RemoveStateMember(const std::string& name) {
    std::erase_if(members_, [&](const auto& m) { return m.first == name; });
}

}  // namespace engine
