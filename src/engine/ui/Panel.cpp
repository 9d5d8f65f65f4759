/*
 * Reads the owning object's name on each call, storing no copy.
 */
#include "engine/ui/Panel.h"

#include "engine/core/GameObject.h"

namespace engine {

const std::string& Panel::name() const { return gameObject().name(); }

}  // namespace engine
