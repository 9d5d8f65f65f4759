#pragma once
// The apple: a glossy red skin (slightly squat, darker towards the bottom), a stem and a leaf,
// built as two halves so that a cut shows both pale insides (cream flesh, a star-shaped core
// and seeds). Half 0 is the side y >= 0 with the stem and leaf on top; half 1 is the side y <= 0
// (half 0 turned 180 degrees about x). Each half's cut face lies in y = 0. World units at scale 1.
// Parameters: assets/art/apple.json. Meshes and materials are made once and shared. Main thread.
#include <filesystem>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/storage/Result.h"

namespace engine {
class GameObject;
}

namespace scene::art {

struct AppleStyle {
    float radius = 0.4f;
    float squash = 0.9f;                ///< height / width of the skin
    engine::Color skin = engine::Color::Hex(0xd62828);
    engine::Color skinTop = engine::Color::Hex(0xff6a3d);    ///< blush towards the stem
    engine::Color skinBottom = engine::Color::Hex(0x8e1414);
    engine::Color flesh = engine::Color::Hex(0xf8ecc8);
    engine::Color fleshEdge = engine::Color::Hex(0xe8e3a0);  ///< just under the skin
    engine::Color core = engine::Color::Hex(0xe6d29a);
    engine::Color seed = engine::Color::Hex(0x5d3a1a);
    engine::Color leaf = engine::Color::Hex(0x43a047);
    engine::Color leafDark = engine::Color::Hex(0x2e7d32);
    engine::Color stem = engine::Color::Hex(0x6d4c41);
    float gloss = 0.9f, shininess = 90;

    static engine::Result<AppleStyle> Load(const std::filesystem::path& file);
};

/// Everything an apple prefab draws with (the same members a prefab's own apple art has).
struct AppleParts {
    engine::MeshPtr shell0, cap0, shell1, cap1;   ///< skins and cut faces of the two halves
    engine::MeshPtr leaf, stem;                   ///< in half 0's frame
    std::vector<engine::Vec3> hull0, hull1;       ///< convex hull points of each half (colliders)
    engine::MaterialPtr skin, flesh, green, brown;
};

/// Builds the apple's meshes and materials.
AppleParts MakeAppleParts(const AppleStyle& style);

/// Adds the visible parts of half `index` (0 or 1) under `half`: its skin (a MeshRenderer on
/// `half` itself), "Inside" (the cut face) and, for half 0, "Stem" and "Leaf".
void BuildAppleHalf(engine::GameObject& half, int index, const AppleParts& parts);

}  // namespace scene::art
