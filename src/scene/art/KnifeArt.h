#pragma once
// The knives' looks: the 3D model of each design (blade, guard, handle, pommel as extruded,
// bevelled meshes with their materials) and its shop icon, both drawn from the same KnifeShape so
// that the shop shows the knife the player throws. Meshes, textures and materials are made once
// per design and shared by every model built from it. Build, BuildModel and PartsOf are main
// thread only; PaintIcon and Metrics read only immutable data and may run on any threads at once
// (worker threads paint icons while the main thread builds models).
//
// The model's frame (the knife's "Model" object): the blade points along local -z with its point
// at z = KnifeMetrics::tipZ (settings "model.tipZ", -0.7 by default, so that a collider starting
// a quarter of the blade behind the point leaves the point sunk in the wood), the knife's flat
// faces look along local +y and -y, the cutting edge is on the -x side (so a knife turned 180
// degrees about z, as a held or placed knife is, shows it on the right as its icon does), and
// the handle reaches back to z = KnifeMetrics::buttZ. With the knife held at local Euler
// (0, 0, 180) under a parent whose local +y looks at the camera, the blade points up the screen
// (the throw direction), and a knife placed in a wheel at Euler (0, -a, 180) points at the
// wheel's centre. World units at scale 1.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "scene/art/KnifeDesign.h"
#include "scene/art/KnifeShape.h"

namespace engine {
class GameObject;
class Scene;
class SpriteAtlas;
class Transform;
}  // namespace engine

namespace scene::art {

/// Sizes of a built model in its own frame, world units; for colliders and placement. Every
/// model's length (buttZ - tipZ) lies within the settings' minLength..maxLength.
struct KnifeMetrics {
    float tipZ = -0.7f;        ///< the point
    float buttZ = 1.3f;        ///< the far end of the handle (or pommel)
    float halfWidth = 0.25f;   ///< widest part (usually the guard) from the centre line, along x
    float halfThickness = 0.08f;   ///< along y
    float bladeHalfWidth = 0.14f;  ///< the blade alone, at its base
    float guardZ = 0.45f;      ///< where the blade leaves the guard
    float scale = 1;           ///< the factor the design was scaled by to fit the length range
};

/// Sprite names of one knife's two icons in the atlas.
struct KnifeIconName {
    int id = 0;                ///< weapon number
    std::string sprite;        ///< the unlocked icon ("Knife7"); the locked one is sprite + "Lock"
};

/// Model and icon settings from assets/art/knives.json ("model" and "icon").
struct KnifeArtSettings {
    float tipZ = -0.7f;                     ///< local z of the point in the model frame
    /// A model whose design is shorter or longer than this is scaled (as a whole) to fit, so
    /// that every knife matches the one collider size the knife prefab gives it.
    float minLength = 1.95f, maxLength = 2.0f;
    int iconWidth = 96, iconHeight = 288;   ///< pixels; the shop shows icons at half size
    int iconPadding = 12;                   ///< pixels kept free round the knife (shadow, halo)
    float outline = 1.6f;                   ///< icon outline width, pixels
    engine::Color lockedFill = engine::Color::Hex(0x171329);
    engine::Color lockedRim = engine::Color::Hex(0x3a3458);
    engine::Color shadow = engine::Color(0, 0, 0, 0.35f);
    int bladeTextureWidth = 64, bladeTextureHeight = 256;
    int handleTextureWidth = 64, handleTextureHeight = 128;
    float guardSpecular = 0.8f, guardShininess = 90, guardMetallic = 0.6f;
    float handleSpecular = 0.25f, handleShininess = 24;
    float glowStrength = 0.22f;             ///< how much of a VIP glow colour the blade emits

    /// Reads the "model" and "icon" members of knives.json (absent members keep the defaults).
    static engine::Result<KnifeArtSettings> Load(const std::filesystem::path& file);
};

class KnifeArt {
public:
    /// The catalog must outlive this object.
    KnifeArt(const KnifeCatalog& catalog, KnifeArtSettings settings = {});
    ~KnifeArt();

    const KnifeCatalog& catalog() const { return catalog_; }
    const KnifeArtSettings& settings() const { return settings_; }

    /// Adds the knife model of weapon `id` (the default knife when it has no design) under
    /// `model`: children "Blade", "Guard" (when the design has one), "Handle" and "Pommel" (when
    /// it has one), each with a MeshRenderer, on `model`'s layer. Returns the blade's object.
    engine::GameObject& Build(engine::GameObject& model, int id);
    /// A new object "Model" under `parent` holding the model of weapon `id` (as Build).
    engine::GameObject& BuildModel(engine::Scene& scene, engine::Transform* parent, int id);
    KnifeMetrics Metrics(int id) const;
    /// The shared meshes and materials of a design (built on first use).
    struct Parts {
        engine::MeshPtr blade, guard, handle, pommel;   ///< guard and pommel may be null
        engine::MaterialPtr bladeMaterial, guardMaterial, handleMaterial, pommelMaterial;
    };
    const Parts& PartsOf(int id);

    /// Paints the icon of weapon `id` into `rgba` (`width` × `height`, RGBA8, row 0 at the
    /// top): the knife point up, or its dark silhouette when `locked`.
    void PaintIcon(int id, bool locked, std::uint8_t* rgba, int width, int height) const;
    /// Adds both icons of every knife in `names` to `atlas` (sprite and sprite + "Lock"), at the
    /// settings' icon size. Call before the atlas is built, and keep this object alive until
    /// it is (the atlas paints through it).
    void RegisterIcons(engine::SpriteAtlas& atlas, const std::vector<KnifeIconName>& names) const;

private:
    const KnifeCatalog& catalog_;
    KnifeArtSettings settings_;
    std::map<int, Parts> parts_;
};

}  // namespace scene::art
