#pragma once
// GamePlayCTl: the single gameplay controller. It plays one run: resets the play field, puts a
// knife in hand, throws it when the screen is tapped, keeps the column of six wheels (the one
// being played and the five to come), counts stages and turns, keeps the score and moves the
// column on when a wheel breaks. It also owns the end of a run (the one continue offer with its
// countdown, the end panel), the boss turns (intro, banner, boss panel with its coin award and
// multiplier video) and the run's heads-up display (score, stage label, stage dots, knife bars).
//
// The run's rules (its state, transitions and random draws) are `rules`, a RunRules that knows
// no scene; this component asks it what happens and applies the outcome to the scene. The
// state fields named after the run's contract (Score, Stage_, Turn_, HeathBar, ...) are views of
// `rules`. The scene builder creates the component and fills every scene reference below before
// the first frame (Start asserts it); the main menu sets `ModeGame` and calls StartGame. Wheels, knives, apples and effects come from `pool` and go back to it.
// Units: positions are the pool root's local units (the wheel column runs along its -y), UI
// positions canvas pixels, times seconds of game time. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"          // TweenStyle
#include "engine/storage/Json.h"        // JsonValue
#include "gameplay/Mode.h"
#include "gameplay/RunRules.h"

namespace engine {
class AudioSource;
class UiActions;
class Camera;
class GameObject;
class Grid;
class Label;
class Light;
class Pool;
class Sprite;
}  // namespace engine

namespace gameplay {

class CameraFl;
class Circle;
class Knife;
class MenuLink;

/// A template of the pool: the prefab's name and the number it carries (weapon or look).
struct Template {
    std::string prefab;
    int ID = 0;
};

class GamePlayCTl : public engine::Component {
public:
    /// One rotation pattern of a wheel.
    struct CircleDataRotation {
        engine::AnimationCurve animationCurve_ = engine::AnimationCurve::Linear();   ///< easing of one pass
        float AngleTo = 360;     ///< end angle about the wheel's axis, degrees
        float Duration = 5;      ///< seconds of one pass
        engine::TweenStyle Style = engine::TweenStyle::Loop;
    };

    /// The single instance; set before the first frame (Awake), cleared when destroyed.
    static GamePlayCTl* instance_;

    /// The rules of the run: state, transitions, random draws.
    RunRules rules;

    // --- the run's state, as the run's contract names it: views of `rules` ----------------
    Mode& ModeGame = rules.mode;                   ///< written by the main menu before StartGame
    int& Score = rules.score;
    int& Stage_ = rules.stage;
    int& Turn_ = rules.turn;
    int& HeathBar = rules.heathBar;                ///< knives still to throw at the current wheel
    int& layer = rules.layer;                      ///< render layer of the next wheel created
    bool& IsContinue_ = rules.isContinue;
    int& CoinUCanGet_ = rules.coinUCanGet;
    int& XCoin_ = rules.xCoin;
    int& runsEnded = rules.runsEnded;              ///< runs that reached the end panel since launch

    // --- run flow: templates, the knife in hand, the column, scene references --------------
    engine::Pool* pool = nullptr;                  ///< where wheels, knives, apples and effects live
    std::string appleTemplate;                     ///< prefab of apples
    Template defaultKnife;                         ///< knives pre-placed on wheels
    engine::Vec3 handPosition{0, 0, 0};            ///< the default knife template's position
    Template chosenKnife;                          ///< knives put in the player's hand
    std::vector<Template> knifeTemplates;          ///< one per weapon
    Knife* KnifeCurrent_ = nullptr;                ///< the knife in hand or in flight
    bool isHaveKnife_ = false;                     ///< from a throw until the next knife is in hand
    std::vector<Template> wheelTemplates;          ///< [0] the ordinary wheel, then the boss looks
    Circle* CircleCurrent_ = nullptr;
    std::vector<Circle*> AllCircles;               ///< the column: current first
    std::vector<CircleDataRotation> TurnNormal_;
    std::vector<CircleDataRotation> TurnBoss_;
    engine::Label* TxtScore_ = nullptr;
    engine::Label* TxtStage_ = nullptr;
    std::vector<int> AngleApple_;
    engine::JsonValue node;                        ///< data record of the wheel created last
    Circle* circle = nullptr;                      ///< the wheel created last
    CameraFl* cameraFl_ = nullptr;
    engine::TweenScale* tweenScaleAllMap_ = nullptr;
    engine::GameObject* Coc = nullptr;             ///< hidden by the slow shot
    bool AnimSlow_ = false;                        ///< arms the slow shot
    engine::GameObject* LightEffect_ = nullptr;    ///< object of the hit light
    engine::Light* lightEffect = nullptr;          ///< the hit light itself
    engine::Camera* mainCamera = nullptr;
    MenuLink* mainMenu = nullptr;
    float throwForce = 75;

    // --- run end, continue, boss, display ------------------------------------------------
    std::vector<engine::GameObject*> AllDots_;     ///< five stage dots; [4] the boss dot
    engine::GameObject* GridParent_ = nullptr;     ///< the knife bar (a Grid)
    engine::GameObject* GridParentDF_ = nullptr;   ///< the outline bar
    std::vector<engine::Sprite*> AllKnifeBar_;
    std::vector<engine::Sprite*> AllKnifeBarDF_;
    std::vector<engine::TweenPosition*> tweenPositionsTxt;
    std::vector<engine::TweenPosition*> LeftRighttweenPositions;
    std::vector<engine::TweenRotation*> LeftRighttweenRotation;
    std::vector<engine::TweenScale*> LeftRighttweenScale;
    engine::TweenPosition* tweenPositionKnifeDefeated_ = nullptr;
    engine::TweenLetters* tweenLettersKnifeDefeated_ = nullptr;
    engine::GameObject* BtnNoThank_ = nullptr;
    engine::Label* TxtScoreNow_ = nullptr;
    engine::GameObject* PnlContinue_ = nullptr;
    engine::GameObject* PnlEndGame_ = nullptr;
    engine::Sprite* CircleCountDown_ = nullptr;
    engine::RoutineHandle CoroTimeCoutDown_;
    engine::AudioSource* audioSource_ = nullptr;
    engine::AudioClipPtr SoundTik_, SoundTok_, SoundBossFi_, SoundBossDf_;
    engine::GameObject* PnlBossDF_ = nullptr;
    engine::Label* TxtCoinUGet_ = nullptr;
    engine::Label* TxtXCoin_ = nullptr;
    engine::GameObject* BtnXCoin = nullptr;
    /// Colours of the stage label: between boss turns and during them.
    engine::Color labelColor{1, 1, 1, 1};
    engine::Color bossColor{1, 0, 0, 1};

    /// Claims `instance_`.
    void Awake() override;
    /// Asserts that the scene builder set every scene reference.
    void Start() override;
    void OnDestroy() override;
    /// The throw: a pointer press in this frame with a knife in hand throws it. Read late in the
    /// frame, so that a knife put in hand earlier in the same frame takes the tap.
    void LateUpdate() override;

    /// Starts a run in `ModeGame`: reset, the chosen knife in hand, a column of six wheels, the
    /// first turning, the knife bars filled, the hit light on its layer, the banner asked for.
    void StartGame();
    /// Clears the previous run: score, stage, turn, labels, dots, the continue offer, the column.
    void ResetGame();
    /// Puts a new knife of the chosen template in hand, at the hand position.
    void InstantiateKnife();
    /// Chooses and creates one wheel at pool-root position `vector` for `turn`; returns it.
    Circle* InstantiateCircle(const engine::Vec3& vector, int turn);
    /// A knife landed at world point `pos`: the current wheel takes it, the score grows by 1.
    void TakeKnife(Knife* knife, const engine::Vec3& pos);
    /// Switches the hit light on for 0.2 s of game time.
    void HitEffect();
    /// The current wheel has broken: the next turn, or the boss-defeated sequence.
    void NextTurn();
    /// 0 resets the score; any other value is added. The score label follows.
    void SetScore(int score);
    /// Advances stage and turn, marks the stage dots, raises the challenge level on a wrap.
    void SetStage();
    /// One knife fewer to throw at the current wheel (the knife bar follows).
    void SetHeathBar();
    /// The slow shot, once per arming (`AnimSlow_`); bound to the end of a tween.
    void ShotSlowWhenEndTween();
    /// Switches the hit light off.
    void HideLightEffect();

    /// A thrown knife struck a knife: the continue offer, or the end of the run.
    void Lose();
    /// Registers the run panels' button handlers by name (NoThank, WacthVideoToContinue,
    /// XCoinWatchVideo, ContinueBossDF) for the screen layouts to bind.
    void BindActions(engine::UiActions& actions);
    /// The decline button: ends the run now.
    void NoThank();
    /// The continue button: asks for a rewarded video whose reward continues the run.
    void WacthVideoToContinue();
    /// Shows the end panel, records the results through the menu, asks for an interstitial.
    void ShowPnlEndGame();
    /// The multiplier button: asks for a rewarded video whose reward multiplies the boss coins.
    void XCoinWatchVideo();
    /// The boss panel's continue button: an interstitial, then the next wheel.
    void ContinueBossDF();
    /// The boss-fight intro at the start of a boss turn (2.5 s).
    void EffectBossFight();
    /// Puts the atlas sprite `nameSprite` on every cell of both knife bars.
    void SetSpriteKnifeBar(const std::string& nameSprite);
    /// Shows the last `Heath` cells of the knife bar (all of them when it has fewer).
    void SetHeathKnifeBar(int Heath);
    /// The same on the outline bar.
    void SetHeathDFBar(int heath);
    /// Back to the stage dots of the first turn of a cycle.
    void ResetDot();

    /// Starts moving the column on after `time` seconds (the routine DelayNextTurn_).
    void StartDelayNextTurn(float time);
    /// True when `value` equals 1 in the profile's `Sound` (sounds are on).
    static bool SoundOn();
    /// Plays `clip` once on the controller's source when sounds are on.
    void PlaySound(const engine::AudioClipPtr& clip);
    /// True while the boss-defeated banner or panel is running (between the break and the move).
    bool bossSequence() const { return rules.bossSequence(); }
    /// What the continue video pays: the knife lost in the clash back, and a knife in hand.
    void ContinueReward();
    /// What the multiplier video pays: the boss coins times the multiplier, then the next wheel.
    void XCoinReward();

private:
    engine::Routine DelayNextTurn_(float time);
    engine::Routine TimeCountDown_();
    engine::Routine enableBossDefeated();
    engine::Routine UnEnable_();
    void BossDefeated_();
    void ActivePnlBossDF_();
    void MarkDots(int finishedTurn);
    void WrapDots();
    void SetStageLabel(const std::string& text, const engine::Color& color);
    void RestrictHitLight();
    void CollectBarCells();
};

}  // namespace gameplay
