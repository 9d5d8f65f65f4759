#pragma once
// FrameSignature: one 64-bit value standing for everything a frame would draw: the drawable size,
// every active camera (clear, colours, glow, projection, eye), light, visible mesh renderer
// (mesh and texture versions, material, colours, flash, world matrix) and live particle, the
// atlas version and every UI item (pictures by id: a new picture gets a new id). Two frames with the same signature
// draw the same pixels, so the renderer can skip the second one. Main thread only.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Scene;
class SpriteAtlas;
struct UiDrawList;

/// The signature of the frame `scene` would draw now with the UI lists `ui` and `immediate`,
/// at `drawable` pixels, sprites from `atlas`.
std::uint64_t FrameSignature(const Scene& scene, const UiDrawList& ui, const UiDrawList& immediate,
                             glm::ivec2 drawable, const SpriteAtlas& atlas);

}  // namespace engine
