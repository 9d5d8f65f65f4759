/*
 * Installs the SDK clients for a desktop run: either none, or a sandbox built from its settings
 * file. The sandbox goes to the client factory and, in settling runs, also to a scene system that
 * holds up each frame's input until it is idle. The return value tells which backend really runs,
 * so it can be None although the sandbox was asked for.
 */
#include "sdk/desktop/DesktopSdk.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxConfig.h"
#include "sdk/desktop/SandboxUiPresenter.h"

namespace Pivra::Desktop {

namespace {

// Waits, before the frame's input, for the outcomes the sandbox has in hand.
class SandboxSettler : public engine::SceneSystem {
public:
    explicit SandboxSettler(std::shared_ptr<Sandbox> sandbox) : sandbox_(std::move(sandbox)) {}
    void PollInput(engine::Scene&) override { sandbox_->WaitIdle(); }

private:
    std::shared_ptr<Sandbox> sandbox_;
};

}  // namespace

ClientBackend UseDesktopSdk(std::string_view sdk, engine::Scene& scene, const std::filesystem::path& assetsDir,
                            const std::filesystem::path& dataDir, bool settleEachFrame) {
    if (sdk != "sandbox") {
        PivraClientFactory::UseNone();
        engine::Log::Info("SDK: none");
        return ClientBackend::None;
    }
    std::filesystem::path file = assetsDir / "sdk-sandbox.json";
    // The error-code overload does not throw: a data directory that cannot be examined counts as
    // having no copy.
    std::error_code ec;
    if (!dataDir.empty() && std::filesystem::is_regular_file(dataDir / "sdk-sandbox.json", ec))
        file = dataDir / "sdk-sandbox.json";
    try {
        auto presenter = std::make_shared<SandboxUiPresenter>(scene);
        auto sandbox = std::make_shared<Sandbox>(SandboxConfig::Load(file), presenter);
        // Reached only once the file has loaded, since Load throws first, so a bad file never
        // installs a sandbox.
        PivraClientFactory::UseSandbox(sandbox);
        if (settleEachFrame) scene.AddSystem(std::make_unique<SandboxSettler>(sandbox));
        engine::Log::Info(fmt::format("SDK: sandbox ({})", file.string()));
        return ClientBackend::Sandbox;
    } catch (const SandboxConfigError& e) {
        engine::Log::Error(fmt::format("SDK sandbox unusable, running without SDK clients: {}", e.what()));
        PivraClientFactory::UseNone();
        return ClientBackend::None;
    }
}

}  // namespace Pivra::Desktop
