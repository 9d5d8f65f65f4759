#pragma once
// GameAssets: owns what the built scene shares for its whole life: the scene data, the screen
// layouts, the art (knife
// designs and models, wheel looks, apple, effects, sounds), the prefabs and the object pool.
// Lives on the scene's "Game" object; reached with Of(scene). Main thread only.
#include <filesystem>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Pool.h"
#include "engine/storage/ArtCache.h"
#include "engine/storage/Result.h"
#include "scene/FacePreloads.h"
#include "scene/Hud.h"         // Screens
#include "scene/SceneData.h"
#include "scene/art/AppleArt.h"
#include "scene/art/EffectLibrary.h"
#include "scene/art/KnifeArt.h"
#include "scene/art/SoundBank.h"
#include "scene/art/WheelLook.h"

namespace scene {

class GameAssets : public engine::Component {
public:
    /// Baked art kept between launches (<cache>/art), and the key of the art data it was baked
    /// from. First, so that it outlives the painters of everything below.
    std::unique_ptr<engine::ArtCache> artCache;
    std::uint64_t artKey = 0;
    SceneData data;
    Screens screens;   ///< the theme and the screen layouts of assets/ui/
    std::unique_ptr<art::KnifeCatalog> knifeCatalog;
    std::unique_ptr<art::KnifeArt> knives;
    std::unique_ptr<art::WheelArtLibrary> wheels;
    art::AppleParts apple;
    std::unique_ptr<art::EffectLibrary> effects;
    std::unique_ptr<art::SoundBank> sounds;
    engine::Prefabs prefabs;
    std::unique_ptr<engine::Pool> pool;

    /// Reads scene.json, the screens under ui/ and everything under art/ from `assets` and opens
    /// the art cache; the error names the file and member at fault.
    engine::Result<void> Load(const std::filesystem::path& assets);
    /// A sound by name (nullptr for an unknown one).
    engine::AudioClipPtr Sound(const char* name) const;
    /// Fills one deferred wheel face a frame (WheelArtLibrary::SetDeferFaces): after the
    /// frame's updates and routines, where wheels are spawned, and before it is drawn. Filled
    /// faces go to the GPU ahead of their wheels as FacePreloads paces them.
    void LateUpdate() override;

    /// The assets of a scene built by BuildGame, or nullptr.
    static GameAssets* Of(const engine::Scene& scene);

private:
    FacePreloads facePreloads_;
};

}  // namespace scene
