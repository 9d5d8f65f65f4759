// Automation scripts, run against an empty headless scene. Frames are not run (time stands
// still), so a harness run ends after a bounded number of steps even for "wait 1e9".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Automation.h"
#include "engine/platform/PlatformServices.h"
#include "fuzz/FuzzSupport.h"

namespace {
struct Host : engine::AutomationHost {
    engine::Scene s;
    std::ostringstream out;
    engine::Scene& scene() override { return s; }
    engine::Input& input() override { return engine::Input::Current(); }
    std::ostream& output() override { return out; }
    bool Screenshot(const std::string&, std::string& error) override {
        error = "no screenshots here";
        return false;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static engine::PlatformServices services;
    engine::PlatformServices::SetCurrent(&services);
    Host host;
    engine::ScriptRunner runner(std::make_unique<std::istringstream>(std::string(fuzz::Text(data, size))), host);
    for (int step = 0; step < 2000; ++step)
        if (runner.Next() != engine::ScriptRunner::Step::RunFrame) break;
    return 0;
}
