#pragma once
// The main menu's small rules, apart from its screens: what a run's end does to the best
// values, when the back key opens the exit dialog, when the menu asks for an interstitial, the
// buy-coins tint, the settings toggles' meaning, and the frame-time overlay's arithmetic.
// Pure functions over plain values; main thread only.
#include <string>

#include "engine/core/Math.h"   // Color
#include "gameplay/Mode.h"

namespace menus {

// --- best values ---------------------------------------------------------------------------

/// The best values the menu shows.
struct BestValues {
    int stageBest = 0;              ///< best stage in Normal mode
    int scoreBest = 0;              ///< best score in Normal mode
    int scoreBestChallenges = 0;    ///< best score in Challenges mode
    int level = 1;                  ///< the challenge level (shown, never "beaten")
};

/// What the end of a run writes.
struct RunEndRecord {
    std::string stageTerm;          ///< "Stage" (Normal) or "Level" (Challenges)
    int stageShown = 0;             ///< the stage passed in (Normal) or the challenge level
    BestValues bests;               ///< the best values after the run
    bool stageBeaten = false;       ///< Normal: stage > stageBest
    bool scoreBeaten = false;       ///< Normal: score > scoreBest
    bool challengeScoreBeaten = false;   ///< Challenges: score > scoreBestChallenges
};

/// The end of a run in `mode` at `stage` with `score`. A best changes only when strictly
/// beaten; in Challenges the level is shown instead of the stage passed in.
RunEndRecord RecordRunEnd(gameplay::Mode mode, int stage, int score, const BestValues& before);

/// "<term>: <value>", the form of the menu's best-value labels.
std::string BestText(const std::string& localizedTerm, int value);

// --- screen flow ----------------------------------------------------------------------------

/// The channel on which the back key opens the exit dialog from every screen.
inline constexpr const char* kEveryScreenBackChannel = "xiaomi";

/// Whether the back key opens the SDK's exit dialog: always on the "xiaomi" channel, otherwise
/// only on the bare main menu (no run, end, gift, shop, daily bonus or settings panel open).
bool BackKeyOpensExit(const std::string& channel, bool anyScreenOverMenu);

/// Whether the menu asks for an interstitial (entering a run from the menu, going home,
/// closing settings or the shop): never on the "oppo" channel.
inline bool MenuAsksInterstitial(bool isOppo) { return !isOppo; }

/// The buy-coins button's tint for a balance of `coins`: white at kBuyCoinsThreshold or more,
/// grey below.
engine::Color BuyCoinsTint(int coins);

// --- settings ----------------------------------------------------------------------------

/// The setting a toggle of the settings panel switches.
enum class TypeButton : int { Sound = 0, Vibration = 1, LeftHand = 2 };

/// The term a toggle shows for a stored value at set-up: "Off" for -1, "On" otherwise.
std::string SettingTermAtSetup(int stored);

/// What a click on a toggle does to a stored value `v`: the term shown after the click ("Off"
/// when v is 1, "On" otherwise) and the value stored (-v).
struct SettingClick {
    std::string term;
    int stored = 0;
};
SettingClick ClickSetting(int v);

// --- frame-time overlay --------------------------------------------------------------------

/// The smoothed frame time after a frame of `unscaledSeconds` (factor 0.1).
float SmoothFrameTime(float smoothed, float unscaledSeconds);
/// "12.3 ms (81 fps)" for a smoothed frame time in seconds; "0.0 ms (0 fps)" for 0 or less.
std::string FrameTimeText(float smoothedSeconds);
/// The overlay's font size and band height for a screen `screenHeight` pixels high.
int FrameTimeBand(int screenHeight);

}  // namespace menus
