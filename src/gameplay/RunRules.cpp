/*
 * Changes the run's counters and flags and returns what happened, leaving the caller to act on it.
 * Reset must precede a new run, and OpenBossPanel must precede PayMultiplier, which pays from the
 * values drawn there.
 */
#include "gameplay/RunRules.h"

#include "engine/core/Random.h"

namespace gameplay {

void RunRules::Reset() {
    SetScore(0);
    stage = 1;
    turn = 1;
    isContinue = true;
    layer = RunTuning::kFirstLayer;
}

void RunRules::SetScore(int value) {
    if (value == 0) score = 0;
    else score += value;
}

void RunRules::AdvanceLayer() {
    if (++layer > RunTuning::kLastLayer) layer = RunTuning::kFirstLayer;
}

// From stage 5, turn 5, this gives stage 6, turn 1, finishedTurn 5 and wrapped true.
RunRules::StageStep RunRules::AdvanceStage() {
    StageStep step;
    stage += 1;
    step.finishedTurn = turn;
    turn += 1;
    if (turn > RunTuning::kTurnsPerCycle) {
        turn = 1;
        step.wrapped = true;
        step.raiseLevel = mode == Mode::Challenges;
    }
    return step;
}

RunRules::Loss RunRules::Lose() {
    if (!isContinue) return Loss::EndRun;
    isContinue = false;
    return Loss::OfferContinue;
}

void RunRules::OpenBossPanel(engine::Random& random) {
    multiplierPaid_ = false;
    coinUCanGet = random.Range(RunTuning::kBossCoinsMin, RunTuning::kBossCoinsMax);
    xCoin = random.Range(RunTuning::kMultiplierMin, RunTuning::kMultiplierMax);
}

std::optional<RunRules::MultiplierPay> RunRules::PayMultiplier() {
    if (multiplierPaid_) return std::nullopt;
    multiplierPaid_ = true;
    // bossSequence_ is copied before it is cleared, so the caller learns whether the panel was
    // still open. An award of 6 at multiplier 3 pays 18.
    MultiplierPay pay{coinUCanGet * xCoin, bossSequence_};
    bossSequence_ = false;
    return pay;
}

ContinueCountdown::Step ContinueCountdown::Advance() {
    time_ -= kStep;
    fill_ -= 1.0f / (kSeconds / kStep);
    Step step;
    // Exact comparison works because multiples of 0.5 are exact in a float: 13 reaches 11 on the
    // fourth step.
    step.showDecline = time_ == kDeclineAt;
    step.wholeSecond = time_ == float(int(time_));
    step.fill = fill_;
    return step;
}

}  // namespace gameplay
