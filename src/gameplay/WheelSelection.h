#pragma once
// The choice of one new wheel: its look, health, rotation pattern and speed, pre-placed knives
// and apples. A wheel is chosen when it is created (five wheels before it is played), from the
// stage number at that moment. Pure: it reads the data tables and draws from the random source
// it is given, so a seed gives the same column every time. Main thread only.
#include <vector>

#include "engine/storage/Json.h"   // JsonValue
#include "gameplay/Mode.h"

namespace engine { class Random; }

namespace gameplay {

class Func;

/// What the selection reads besides the tables.
struct WheelSelectionInput {
    Mode mode = Mode::Normal;
    int stage = 1;                           ///< the run's stage when the wheel is created (`Stage_`)
    int turn = 1;                            ///< 1..6 at the start of a run, then the run's turn (`Turn_`)
    std::vector<float> normalDurations;      ///< `Duration` of each normal rotation pattern
    std::vector<float> bossDurations;        ///< `Duration` of each boss rotation pattern
    std::vector<int> appleAngles;            ///< the apple angle list (degrees)
    std::vector<int> templateIds;            ///< `ID` of every wheel template; entry 0 is the ordinary wheel
};

struct WheelChoice {
    bool boss = false;                       ///< the turn is a multiple of 5
    int health = 1;
    bool bossPattern = false;                ///< the pattern comes from the boss list
    int patternIndex = 0;                    ///< index into the normal or boss pattern list
    float duration = 5;                      ///< seconds of one pass, after adjustment
    std::vector<int> knifeAngles;
    std::vector<int> appleAngles;
    int templateIndex = 0;                   ///< the template the new wheel is built from
    int templatesSpawned = 1;                ///< templates spawned for it (boss looks: every match)
    engine::JsonValue node;                  ///< the data record used (null in Challenges ordinary)
};

/// Chooses a wheel as the run flow's InstantiateCircle does.
WheelChoice ChooseWheel(const WheelSelectionInput& input, const Func& func, engine::Random& random);

/// The pattern duration `D` used for a wheel created at stage `S` in Normal mode.
float AdjustedDuration(int S, float D);

/// The random apples of an ordinary wheel: none for about 70 % of wheels, else up to 3 angles of
/// `appleAngles` that no knife and no other apple takes.
std::vector<int> RandomApples(const std::vector<int>& appleAngles, const std::vector<int>& knifeAngles,
                              engine::Random& random);

}  // namespace gameplay
