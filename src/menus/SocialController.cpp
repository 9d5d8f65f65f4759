/*
 * Saves a picture of the rendered frame to a cache file from a routine, which logs the outcome and
 * gives up at the first step that fails.
 */
#include "menus/SocialController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Files.h"

namespace menus {

void SocialController::ShareGame() { StartRoutine(TakeSSAndShare()); }

engine::Routine SocialController::TakeSSAndShare() {
    co_await engine::EndOfFrame{};
    auto* renderer = scene().GetSystem<engine::RenderSystem>();
    if (!renderer) {
        engine::Log::Warn("ShareGame: nothing renders this scene; no screenshot saved");
        co_return;
    }
    const std::vector<std::uint8_t> png = renderer->EncodeFramePng();
    if (png.empty()) co_return;   // the renderer said why
    const auto path = engine::Files::TemporaryCachePath() / kSharedImageName;
    // The bytes go out in a single call, and a failure ends the routine here, so the counter below
    // counts saved pictures and not attempts.
    if (auto written = engine::Files::WriteAllBytes(path, png); !written) {
        engine::Log::Error("ShareGame: " + written.error());
        co_return;
    }
    ++sharesSaved_;
    engine::Log::Info("ShareGame: saved " + path.string());
}

}  // namespace menus
