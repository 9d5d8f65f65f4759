#pragma once
// Material: how a surface looks. Shared by the mesh renderers that use it (std::shared_ptr), so
// editing a material changes every object drawn with it; per-object colour changes go through
// MeshRenderer::SetColor instead. Main thread only.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Material {
    Color color;                  ///< multiplied with the texture and the vertex colours
    TexturePtr texture;           ///< nullptr: plain colour
    bool lit = true;              ///< false: drawn at full colour, lights ignored
    /// Alpha-blended and drawn after every opaque object, back to front. Implied when the
    /// final colour's alpha is below 1.
    bool transparent = false;
    float specular = 0;           ///< strength of the highlight 0..1 (metal ~1, wood ~0.1)
    float shininess = 32;         ///< highlight tightness (Blinn-Phong exponent); 200+ for polished steel
    float metallic = 0;           ///< 0..1: reflects a studio-like environment tinted by the colour
    Color emission = Color(0, 0, 0, 1);   ///< added after lighting (glows); alpha unused
    bool doubleSided = false;     ///< draw back faces too (thin cards)
};

using MaterialPtr = std::shared_ptr<Material>;

/// A new material with the given colour (convenience).
inline MaterialPtr MakeMaterial(const Color& color, bool lit = true) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->lit = lit;
    return m;
}

}  // namespace engine
