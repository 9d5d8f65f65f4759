/*
 * Answers the menu's questions from plain values: each function works from its arguments and the
 * tuning constants and keeps no state, so storing and drawing are left to the caller.
 */
#include "menus/MenuRules.h"

#include <fmt/format.h>

#include "menus/MenuTuning.h"

namespace menus {

RunEndRecord RecordRunEnd(gameplay::Mode mode, int stage, int score, const BestValues& before) {
    RunEndRecord r;
    r.bests = before;
    if (mode == gameplay::Mode::Normal) {
        r.stageTerm = "Stage";
        r.stageShown = stage;
        // Stage and score are judged apart: with bests of 5 and 40, a run ending at stage 5 with
        // 41 beats only the score.
        r.stageBeaten = before.stageBest < stage;
        r.scoreBeaten = before.scoreBest < score;
        if (r.stageBeaten) r.bests.stageBest = stage;
        if (r.scoreBeaten) r.bests.scoreBest = score;
    } else {
        r.stageTerm = "Level";
        r.stageShown = before.level;
        r.challengeScoreBeaten = before.scoreBestChallenges < score;
        if (r.challengeScoreBeaten) r.bests.scoreBestChallenges = score;
    }
    return r;
}

std::string BestText(const std::string& localizedTerm, int value) {
    return localizedTerm + ": " + std::to_string(value);
}

bool BackKeyOpensExit(const std::string& channel, bool anyScreenOverMenu) {
    return channel == kEveryScreenBackChannel || !anyScreenOverMenu;
}

engine::Color BuyCoinsTint(int coins) {
    if (coins >= tuning::kBuyCoinsThreshold) return {1, 1, 1, 1};
    const float g = tuning::kDisabledGrey;
    return {g, g, g, 1};
}

std::string SettingTermAtSetup(int stored) { return stored == -1 ? "Off" : "On"; }

// 1 gives "Off" and -1, and -1 gives "On" and 1, so two clicks restore the setting.
SettingClick ClickSetting(int v) { return {v == 1 ? "Off" : "On", -v}; }

float SmoothFrameTime(float smoothed, float unscaledSeconds) {
    // From 0.020 s, a frame of 0.030 s moves the value to 0.021 s.
    return smoothed + (unscaledSeconds - smoothed) * tuning::kFrameTimeSmoothing;
}

std::string FrameTimeText(float smoothedSeconds) {
    // Written as a negated test so that NaN is caught along with zero and negatives, before the
    // division.
    if (!(smoothedSeconds > 0)) return "0.0 ms (0 fps)";
    return fmt::format("{:.1f} ms ({:.0f} fps)", smoothedSeconds * 1000.0f, 1.0f / smoothedSeconds);
}

int FrameTimeBand(int screenHeight) { return screenHeight / tuning::kFpsBandDivisor; }

}  // namespace menus
