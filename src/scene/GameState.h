#pragma once
// The game's member of the automation state line ("game"): mode, stage, turn, score, heathBar,
// knifeInHand, knife (the weapon number put in hand), wheelHealth, wheelKnives, runsEnded, the open run panels and the profile.
// Main thread only.
#include <string>

namespace gameplay { class GamePlayCTl; }

namespace scene {

/// The member's JSON text for the current state of `game`.
std::string GameStateJson(const gameplay::GamePlayCTl& game);

}  // namespace scene
