/*
 * Loads the game's shared data and art, then, frame by frame, has waiting wheel faces filled and
 * passes them to the renderer. Load keeps a fixed order because later steps use earlier results:
 * the screens complete the scene data, and the knife art is built on the catalogue. It stops at
 * the first error and leaves what was already loaded in place, so the other members can be relied
 * on only after it succeeds.
 */
#include "scene/GameAssets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"   // faces uploaded ahead
#include "engine/storage/Files.h"
#include "scene/art/ArtVersion.h"

namespace scene {

// Searches by object name on each call and keeps no pointer, so a scene without a "Game" object
// gives nullptr.
GameAssets* GameAssets::Of(const engine::Scene& scene) {
    engine::GameObject* go = scene.Find("Game");
    return go ? go->GetComponent<GameAssets>() : nullptr;
}

engine::AudioClipPtr GameAssets::Sound(const char* name) const { return sounds ? sounds->Get(name) : nullptr; }

void GameAssets::LateUpdate() {
    if (!wheels) return;
    auto* renderer = scene().GetSystem<engine::RenderSystem>();
    // Runs before the renderer is checked, so pending faces are still worked through when nothing
    // is drawn; only the upload is skipped.
    const engine::TexturePtr face = wheels->FillPendingFace();
    if (!renderer || !renderer->drawsFrames()) return;
    // Has to come before Next: a face filled now makes Next hold everything back until a later
    // frame.
    facePreloads_.Filled(face);
    // Up ahead, though a wheel queued behind the current one is not drawn yet: the frame it
    // comes forward in then has only its meshes to send.
    if (const engine::TexturePtr next = facePreloads_.Next(renderer->framesDrawn())) renderer->Preload(next);
}

engine::Result<void> GameAssets::Load(const std::filesystem::path& assets) {
    using Fail = engine::Result<void>;
    auto sceneData = LoadSceneData(assets / "scene.json");
    if (!sceneData) return Fail::Fail(sceneData.error());
    data = std::move(sceneData).value();
    auto loadedScreens = LoadScreens(assets / "ui");
    if (!loadedScreens) return Fail::Fail(loadedScreens.error());
    screens = std::move(loadedScreens).value();
    const ui::LayoutNode* title = screens.Find("TxtTitle");
    const ui::LayoutNode* stage = screens.Find("TxtStage");
    if (!title || !stage || title->fitWidth <= 0 || stage->fitWidth <= 0)
        return Fail::Fail("ui: TxtTitle and TxtStage must be labels with a \"fitWidth\"");
    // The layout has the last word on these three values, replacing whatever the scene data held.
    data.text.titleY = title->pos.y;
    data.text.titleMaxWidth = title->fitWidth;
    data.text.stageMaxWidth = stage->fitWidth;
    const std::filesystem::path art = assets / "art";
    auto catalog = art::KnifeCatalog::Load(art / "knives.json");
    if (!catalog) return Fail::Fail(catalog.error());
    knifeCatalog = std::make_unique<art::KnifeCatalog>(std::move(catalog).value());
    auto knifeSettings = art::KnifeArtSettings::Load(art / "knives.json");
    if (!knifeSettings) return Fail::Fail(knifeSettings.error());
    knives = std::make_unique<art::KnifeArt>(*knifeCatalog, std::move(knifeSettings).value());
    auto wheelLooks = art::WheelArtLibrary::Load(art / "wheels.json");
    if (!wheelLooks) return Fail::Fail(wheelLooks.error());
    wheels = std::make_unique<art::WheelArtLibrary>(std::move(wheelLooks).value());
    artKey = art::ArtDataKey(assets);
    artCache = std::make_unique<engine::ArtCache>(engine::Files::TemporaryCachePath() / "art");
    // Needs both the wheels and the cache to exist; the cache is lent as a plain pointer and stays
    // owned here.
    wheels->SetCache(artCache.get(), artKey);
    auto appleStyle = art::AppleStyle::Load(art / "apple.json");
    if (!appleStyle) return Fail::Fail(appleStyle.error());
    apple = art::MakeAppleParts(*appleStyle);
    auto effectLibrary = art::EffectLibrary::Load(art / "effects.json");
    if (!effectLibrary) return Fail::Fail(effectLibrary.error());
    effects = std::make_unique<art::EffectLibrary>(std::move(effectLibrary).value());
    auto bank = art::SoundBank::Load(art / "sounds.json");
    if (!bank) return Fail::Fail(bank.error());
    sounds = std::make_unique<art::SoundBank>(std::move(bank).value());
    return Fail::Ok();
}

}  // namespace scene
