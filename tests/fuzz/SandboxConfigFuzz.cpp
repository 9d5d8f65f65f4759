// The desktop SDK sandbox file (assets/sdk-sandbox.json or one given by a tester).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "sdk/desktop/SandboxConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    try {
        const auto config = Pivra::Desktop::SandboxConfig::Parse(fuzz::Text(data, size), "fuzz.json");
        (void)config.payPoints.size();
    } catch (const Pivra::Desktop::SandboxConfigError&) {
    }
    return 0;
}
