#include "sdk/desktop/DesktopSdk.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "sdk/desktop/Sandbox.h"
#include "sdk/desktop/SandboxConfig.h"
#include "sdk/desktop/SandboxUiPresenter.h"

namespace Pivra::Desktop {

ClientBackend UseDesktopSdk(std::string_view sdk, engine::Scene& scene, const std::filesystem::path& assetsDir,
                            const std::filesystem::path& dataDir) {
    if (sdk != "sandbox") {
        PivraClientFactory::UseNone();
        engine::Log::Info("SDK: none");
        return ClientBackend::None;
    }
    std::filesystem::path file = assetsDir / "sdk-sandbox.json";
    std::error_code ec;
    if (!dataDir.empty() && std::filesystem::is_regular_file(dataDir / "sdk-sandbox.json", ec))
        file = dataDir / "sdk-sandbox.json";
    try {
        auto presenter = std::make_shared<SandboxUiPresenter>(scene);
        PivraClientFactory::UseSandbox(std::make_shared<Sandbox>(SandboxConfig::Load(file), presenter));
        engine::Log::Info(fmt::format("SDK: sandbox ({})", file.string()));
        return ClientBackend::Sandbox;
    } catch (const SandboxConfigError& e) {
        engine::Log::Error(fmt::format("SDK sandbox unusable, running without SDK clients: {}", e.what()));
        PivraClientFactory::UseNone();
        return ClientBackend::None;
    }
}

}  // namespace Pivra::Desktop
