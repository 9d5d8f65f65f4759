/*
 * Answers two questions for an automation run by asking the scene's UiSystem: where a named button
 * can be clicked, and what the UI shows right now. Both functions look the system up on each call
 * and return a plain value, so a scene without a UI gives a failed target with a reason, or an
 * empty state. Nothing is clicked here.
 */
#include "engine/platform/AutomationUi.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Automation.h"
#include "engine/render/TextMetrics.h"   // StripTextTags
#include "engine/ui/UiSystem.h"

namespace engine {

ClickTarget FindClickTarget(Scene& scene, const std::string& nameOrPath) {
    ClickTarget target;
    UiSystem* ui = scene.GetSystem<UiSystem>();
    if (!ui) {
        target.reason = fmt::format("no button named \"{}\" (the scene has no UI)", nameOrPath);
        return target;
    }
    // The tests go from the most basic obstacle to the most specific, and the first that applies
    // gives the reason: a button both inactive and not clickable is reported as inactive.
    const UiSystem::ButtonInfo info = ui->FindButton(nameOrPath);
    if (!info.button) {
        target.reason = fmt::format("no button named \"{}\"", nameOrPath);
    } else if (!info.active) {
        target.reason = fmt::format("button \"{}\" is inactive", nameOrPath);
    } else if (!info.clickable) {
        target.reason = info.reason.empty() ? fmt::format("button \"{}\" is not clickable", nameOrPath)
                                            : fmt::format("button \"{}\" is not clickable: {}", nameOrPath, info.reason);
    } else {
        target.ok = true;
        target.canvasPoint = info.center;
    }
    return target;
}

UiState CollectUiState(Scene& scene) {
    UiState state;
    if (UiSystem* ui = scene.GetSystem<UiSystem>()) {
        ui->ActivePanels(state.panels);
        ui->ActiveLabels(state.labels);
        ui->ClickableButtons(state.buttons);
        if (const GameObject* focused = ui->focusedObject()) state.focus = focused->name();
        // What a player reads: the bold markers are not part of the text.
        for (auto& [name, text] : state.labels) text = StripTextTags(text);
    }
    return state;
}

}  // namespace engine
