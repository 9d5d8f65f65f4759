#pragma once
// What the automation reads from the UI toolkit: the active panels and label texts for the
// state line. (Button lookup for `click` is FindClickTarget in Automation.h.) Private to the
// platform folder. Main thread only.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Scene;

struct UiState {
    std::vector<std::string> panels;                             ///< names of active panels
    std::vector<std::pair<std::string, std::string>> labels;     ///< object name -> text
    std::vector<std::string> buttons;                            ///< names of clickable buttons
    std::string focus;                                           ///< the keyboard-focused button ("" if none)
};

UiState CollectUiState(Scene& scene);

}  // namespace engine
