#pragma once
// Light: a directional or point light. A light lights only objects whose render layer is in its
// culling mask (so the gameplay's hit light can flash the current wheel and nothing else).
// A directional light shines along its object's forward axis (local +z); a point light shines
// from its object's position and fades to nothing at `range` world units. Up to four lights
// reach any one object (directional first, then the nearest point lights). Main thread only.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    Light() = default;
    explicit Light(LightType type) : type(type) {}

    LightType type = LightType::Directional;
    Color color;                        ///< white by default
    float intensity = 1;                ///< multiplies the colour; 0 turns it off
    float range = 10;                   ///< point lights: world units to full fade
    std::uint32_t cullingMask = 0xFFFFFFFFu;   ///< bit n set: objects on layer n are lit

    /// True when objects on `layer` receive this light.
    bool Lights(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
