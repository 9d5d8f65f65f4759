#pragma once
// RunRules: the rules of one run, apart from the scene. It holds the run's state (mode, score,
// stage, turn, the knives still to throw, the render layer of the next wheel, the one continue
// offer, the boss award) and its transitions, and draws the boss award from the random source
// it is given, so a seed gives the same run every time. It knows no scene object: GamePlayCTl
// asks it what happens and applies the outcome to the scene (labels, dots, panels, wheels).
//
// Numbers: `stage` counts wheels over the whole run from 1; `turn` is 1..5 within a cycle of
// five, 5 the boss turn; `layer` is the render layer 9..13 given to the next wheel created.
// Main thread only.
#include <optional>

#include "gameplay/GameplayTuning.h"
#include "gameplay/Mode.h"

namespace engine { class Random; }

namespace gameplay {

class RunRules {
public:
    /// What a lost throw leads to.
    enum class Loss { OfferContinue, EndRun };

    /// What finishing a turn did (SetStage).
    struct StageStep {
        int finishedTurn = 1;      ///< the turn just completed (before the increment)
        bool wrapped = false;      ///< the cycle of five turns ended; `turn` is 1 again
        bool raiseLevel = false;   ///< Challenges mode: the persisted level goes up by one
    };

    Mode mode = Mode::Normal;      ///< mode of the current run; kept from one run to the next
    int score = 0;                 ///< knives landed in this run
    int stage = 1;
    int turn = 1;
    int heathBar = 0;              ///< knives still to throw at the current wheel
    int layer = RunTuning::kFirstLayer;
    bool isContinue = true;        ///< the continue offer is still available in this run
    int coinUCanGet = 0;           ///< coins awarded for the boss of the open boss panel
    int xCoin = 0;                 ///< multiplier offered for it
    int runsEnded = 0;             ///< runs that reached the end panel since launch

    /// A new run: score 0, stage 1, turn 1, the continue offer back, layer 9. The mode stays.
    void Reset();
    /// 0 resets the score; any other value is added.
    void SetScore(int value);
    /// One layer on for the next wheel, wrapping from 13 to 9.
    void AdvanceLayer();
    /// A knife was thrown: one fewer to throw at the current wheel.
    void Throw() { heathBar -= 1; }
    /// A new current wheel needing `health` knives.
    void NewWheel(int health) { heathBar = health; }
    /// The wheel just broken was a boss wheel (the stage is a multiple of five).
    bool BrokeBoss() const { return stage % RunTuning::kTurnsPerCycle == 0; }
    /// The current turn is the boss turn.
    bool BossTurn() const { return turn >= RunTuning::kTurnsPerCycle; }
    /// Stage and turn advance; the cycle wraps after turn 5.
    StageStep AdvanceStage();

    /// A thrown knife struck a knife: the first loss of a run uses up the continue offer.
    Loss Lose();
    /// The continue video paid: the knife lost in the clash comes back.
    void Continue() { heathBar += 1; }
    /// The end panel was shown.
    void EndRun() { ++runsEnded; }

    /// A boss wheel broke: the banner and the boss panel run until the player goes on.
    void BossDefeated() { bossSequence_ = true; }
    /// True from a boss wheel's break until the player leaves the boss panel.
    bool bossSequence() const { return bossSequence_; }
    /// The boss panel opens: draws the coins awarded (5..8), then the multiplier (2..4).
    void OpenBossPanel(engine::Random& random);
    /// What the multiplier video pays.
    struct MultiplierPay {
        int coins = 0;        ///< award × multiplier
        bool moveOn = false;  ///< the boss panel was still open: the column moves on now
    };
    /// Pays the multiplier, once per boss panel (nullopt when it was paid already). Paid after
    /// the player went on, it pays the coins only.
    std::optional<MultiplierPay> PayMultiplier();
    /// The player leaves the boss panel without the video; the column moves on.
    void LeaveBossPanel() { bossSequence_ = false; }

private:
    bool bossSequence_ = false;
    bool multiplierPaid_ = false;
};

/// The continue offer's countdown: 13 s in steps of half a second, the ring emptying by 1/26 a
/// step, the decline button shown when 11 s remain, a tick on whole seconds and a tock between.
class ContinueCountdown {
public:
    static constexpr float kSeconds = 13;        ///< seconds on the clock when the panel opens
    static constexpr float kStep = 0.5f;         ///< seconds of game time between steps
    static constexpr float kDeclineAt = 11;      ///< remaining seconds when "No, thanks" appears
    static constexpr float kOpenDelay = 0.5f;    ///< seconds from the loss to the panel

    /// What one step shows.
    struct Step {
        bool showDecline = false;   ///< the decline button appears at this step
        bool wholeSecond = false;   ///< tick (true) or tock (false)
        float fill = 0;             ///< the ring's fill after the step
    };

    /// The clock has run out: the run ends.
    bool finished() const { return time_ <= 0; }
    float remaining() const { return time_; }
    float fill() const { return fill_; }
    /// Half a second passes.
    Step Advance();

private:
    float time_ = kSeconds;
    float fill_ = 1;
};

}  // namespace gameplay
