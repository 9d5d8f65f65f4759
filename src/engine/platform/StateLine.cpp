// The automation `state` line (declared in Automation.h).
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Automation.h"
#include "engine/platform/AutomationUi.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/StateRegistry.h"
#include "engine/storage/Prefs.h"

namespace engine {

namespace {

constexpr std::size_t kLogLines = 50;

// A float preference as the shortest decimal that reads back as the same float, so 0.1f shows
// as 0.1 rather than 0.10000000149011612.
double ShortestDouble(float value) { return std::stod(fmt::format("{}", value)); }

nlohmann::json PrefJson(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
    if (const auto* f = std::get_if<float>(&value)) {
        if (!std::isfinite(*f)) return nullptr;
        return ShortestDouble(*f);
    }
    return std::get<std::string>(value);
}

bool IsBuiltIn(const std::string& name) {
    for (const char* key : {"frame", "time", "realTime", "panels", "buttons", "focus", "labels", "prefs", "toasts", "log"})
        if (name == key) return true;
    return false;
}

}  // namespace

std::string BuildStateLine(Scene& scene, const PlatformServices& services) {
    using nlohmann::json;
    json state = json::object();
    state["frame"] = scene.time().frameCount();
    state["time"] = scene.time().time();
    state["realTime"] = scene.time().realtimeSinceStartup();

    UiState ui = CollectUiState(scene);
    state["panels"] = ui.panels;
    state["buttons"] = ui.buttons;
    state["focus"] = ui.focus.empty() ? json(nullptr) : json(ui.focus);
    json labels = json::object();
    for (auto& [name, text] : ui.labels) labels[name] = text;
    state["labels"] = std::move(labels);

    json prefs = json::object();
    for (const PrefEntry& entry : Prefs::Entries()) prefs[entry.key] = PrefJson(entry.value);
    state["prefs"] = std::move(prefs);

    json toasts = json::array();
    for (const ToastRecord& toast : services.toasts()) toasts.push_back(toast.text);
    state["toasts"] = std::move(toasts);
    state["log"] = Log::Recent(kLogLines);
    state["game"] = json::object();

    if (auto* registry = scene.GetSystem<StateRegistry>()) {
        for (const auto& [name, producer] : registry->members()) {
            if (IsBuiltIn(name)) {
                Log::Warn(fmt::format("State member \"{}\" clashes with a built-in key; ignored", name));
                continue;
            }
            json value = json::parse(producer(), nullptr, /*allow_exceptions=*/false);
            if (value.is_discarded()) {
                Log::Warn(fmt::format("State member \"{}\" is not valid JSON; written as null", name));
                value = nullptr;
            }
            state[name] = std::move(value);
        }
    }
    // Texts from the game (labels, keys, toasts, log lines) may hold bytes that are not UTF-8;
    // they are replaced rather than breaking the line.
    return state.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace engine
