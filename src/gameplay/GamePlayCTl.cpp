// The run flow: start and reset of a run, the knife in hand and the throw, the wheel column and
// the stage and turn counters, and the choice of each new wheel.
#include "gameplay/GamePlayCTl.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localization.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/ui/Label.h"
#include "gameplay/CameraFl.h"
#include "gameplay/Circle.h"
#include "gameplay/Func.h"
#include "gameplay/GameplayTuning.h"
#include "gameplay/Knife.h"
#include "gameplay/WheelSelection.h"
#include "services/BridgeController.h"

namespace gameplay {

GamePlayCTl* GamePlayCTl::instance_ = nullptr;

namespace {
/// The profile; the scene builder creates Func before the run controller.
Func& Profile() {
    // Func must have woken before this is called; the assert is the only check before the pointer
    // is dereferenced.
    assert(Func::instance && "GamePlayCTl: Func is created before the run starts");
    return *Func::instance;
}
}  // namespace

void GamePlayCTl::Awake() { instance_ = this; }

// Only checks the references and starts no run; that is StartGame's work.
void GamePlayCTl::Start() {
    // Every scene reference comes from the scene builder, which refuses to build a scene that
    // lacks one; the controller relies on them without guarding each use.
    assert(pool && TxtScore_ && TxtStage_ && GridParent_ && GridParentDF_ && "GamePlayCTl: HUD references unset");
    assert(LightEffect_ && lightEffect && mainCamera && mainMenu && cameraFl_ && tweenScaleAllMap_ &&
           "GamePlayCTl: play field references unset");
    assert(AllDots_.size() == 5 && PnlContinue_ && PnlEndGame_ && BtnNoThank_ && TxtScoreNow_ && CircleCountDown_ &&
           audioSource_ && PnlBossDF_ && TxtCoinUGet_ && TxtXCoin_ && BtnXCoin && tweenPositionKnifeDefeated_ &&
           tweenLettersKnifeDefeated_ && LeftRighttweenPositions.size() == LeftRighttweenRotation.size() &&
           LeftRighttweenPositions.size() == LeftRighttweenScale.size() && "GamePlayCTl: panel references unset");
}

void GamePlayCTl::OnDestroy() {
    // Clears the pointer only if it still refers to this object, so destroying an older controller
    // does not unhook a newer one.
    if (instance_ == this) instance_ = nullptr;
}

// Asks Func directly rather than through Profile(), so sound simply counts as off while no Func
// exists. Any stored value other than 1 is also off.
bool GamePlayCTl::SoundOn() { return Func::instance && Func::instance->Sound() == 1; }

void GamePlayCTl::PlaySound(const engine::AudioClipPtr& clip) {
    if (SoundOn() && clip) audioSource_->PlayOneShot(clip);
}

void GamePlayCTl::LateUpdate() {
    // Read after every Update and the frame's tweens: a knife put in hand in this frame (a
    // landing decided by the knife's Update, the next wheel's arrival) takes this frame's tap.
    if (engine::Input::Current().pointerDown() && !isHaveKnife_ && KnifeCurrent_) {
        // True means the knife has already been thrown. Setting it stops further taps from
        // throwing the same knife until InstantiateKnife clears it.
        isHaveKnife_ = true;
        KnifeCurrent_->Shot(throwForce);
        // The physics step of this frame has already run: the knife is carried one step along
        // its flight now, so that it is seen leaving on the very frame of the tap. Nothing lies
        // within a step of the hand, so no contact is skipped.
        if (const engine::Rigidbody* body = KnifeCurrent_->rigi_; body && !body->isKinematic()) {
            // Treats the throw force as an impulse, so speed is force divided by mass. For
            // example, a force of 30 on a mass of 1.5 gives 20 units per second, and a fixed step
            // of 0.02 seconds moves the knife 0.4 units down.
            const float speed = throwForce / body->mass();
            engine::Transform& t = KnifeCurrent_->transform();
            t.SetPosition(t.position() + engine::Vec3(0, -1, 0) * speed * scene().time().fixedDeltaTime());
        }
    }
}

void GamePlayCTl::SetStageLabel(const std::string& text, const engine::Color& color) {
    TxtStage_->SetText(text);
    TxtStage_->SetColor(color);
}

// Limits the light to the layer of the current wheel's first child: layer 9 gives the mask 1 << 9,
// which is 512. Without a wheel or a child the old mask stays. It has to be called again whenever
// CircleCurrent_ changes, as StartGame and DelayNextTurn_ do.
void GamePlayCTl::RestrictHitLight() {
    if (!CircleCurrent_ || CircleCurrent_->transform().childCount() == 0) return;
    lightEffect->cullingMask = 1u << CircleCurrent_->transform().GetChild(0).gameObject().layer();
}

// ResetGame has to come first, because it empties the column and clears CircleCurrent_, which the
// loop below relies on to recognise the first wheel.
void GamePlayCTl::StartGame() {
    ResetGame();
    const int weapon = Profile().CurrentWeapon();
    // If no template carries the stored weapon number, chosenKnife keeps its previous value.
    for (const Template& t : knifeTemplates)
        if (t.ID == weapon) {
            chosenKnife = t;
            break;
        }
    InstantiateKnife();
    for (int turn = 1; turn <= RunTuning::kColumnLength; ++turn) {
        // Wheels are stacked downwards from the top: with a top of 3 and a spacing of 5, turns 1,
        // 2 and 3 stand at 3, -2 and -7.
        const float y = FieldTuning::kColumnTopY - FieldTuning::kColumnSpacing * float(turn - 1);
        Circle* wheel = InstantiateCircle({0, y, 0}, turn);
        // The first wheel actually built becomes the current one. Failed wheels are not added, so
        // the column holds no null pointers and its front is the current wheel.
        if (!CircleCurrent_) CircleCurrent_ = wheel;
        if (wheel) AllCircles.push_back(wheel);
        rules.AdvanceLayer();
    }
    if (CircleCurrent_) {
        CircleCurrent_->RoateCircle();
        // The rules receive the wheel's health before the two bars are filled, the same order as
        // in DelayNextTurn_.
        rules.NewWheel(CircleCurrent_->Health);
    }
    SetHeathKnifeBar(HeathBar);
    SetHeathDFBar(HeathBar);
    RestrictHitLight();
    if (auto* bridge = Tessaro::Bridge::BridgeController::instance) bridge->ShowBannerAd();
}

void GamePlayCTl::ResetGame() {
    rules.Reset();
    TxtScore_->SetText(std::to_string(Score));
    if (ModeGame == Mode::Normal)
        SetStageLabel(engine::Localization::Get("Stage") + " " + std::to_string(Stage_), labelColor);
    else
        SetStageLabel(engine::Localization::Get("Level") + " " +
                          std::to_string(Profile().LevelCurrentModeChallenges()), labelColor);
    ResetDot();
    // The wheels are reset while the column still lists them; the clear below drops these
    // pointers.
    for (Circle* wheel : AllCircles) wheel->ResetCircle();
    CircleCurrent_ = nullptr;
    AllCircles.clear();
    const float x = Profile().LeftHand() == -1 ? HudTuning::kBarXRightHanded : HudTuning::kBarXLeftHanded;
    // The height comes from one bar and is applied to both, which keeps them at the same local
    // position whichever hand is chosen.
    const float y = GridParent_->transform().localPosition().y;
    GridParent_->transform().SetLocalPosition({x, y, 0});
    GridParentDF_->transform().SetLocalPosition({x, y, 0});
}

// Clears the thrown flag before anything can fail. If there is no template, KnifeCurrent_ becomes
// null and LateUpdate ignores taps.
void GamePlayCTl::InstantiateKnife() {
    isHaveKnife_ = false;
    if (chosenKnife.prefab.empty()) {
        // Never hand back the last knife: it is stuck in a wheel or flying off.
        engine::Log::Error("No knife template to put in hand");
        KnifeCurrent_ = nullptr;
        return;
    }
    engine::GameObject& go = pool->Spawn(chosenKnife.prefab, &pool->root(), handPosition);
    KnifeCurrent_ = go.GetComponent<Knife>();
    // The reset comes before the activation, so a knife reused by the pool does not go into the
    // hand in the state of its last throw.
    if (KnifeCurrent_) KnifeCurrent_->ResetKnife();
    go.SetActive(true);
}

// Gathers the mode, stage, turn and scene lists, lets ChooseWheel decide, then spawns and sets up
// the chosen wheel. Returns null when there are no templates or the spawned object has no Circle,
// and callers must allow for that.
Circle* GamePlayCTl::InstantiateCircle(const engine::Vec3& vector, int turn) {
    if (wheelTemplates.empty()) {
        engine::Log::Error("No wheel templates to build a wheel from");
        return nullptr;
    }
    WheelSelectionInput in;
    in.mode = ModeGame;
    in.stage = Stage_;
    in.turn = turn;
    for (const auto& p : TurnNormal_) in.normalDurations.push_back(p.Duration);
    for (const auto& p : TurnBoss_) in.bossDurations.push_back(p.Duration);
    in.appleAngles = AngleApple_;
    // The IDs are copied in template order, so choice.templateIndex can be used directly on
    // wheelTemplates.
    for (const Template& t : wheelTemplates) in.templateIds.push_back(t.ID);
    WheelChoice choice = ChooseWheel(in, Profile(), scene().random());

    Circle* wheel = nullptr;
    if (choice.boss && ModeGame == Mode::Normal) {
        // Every template carrying the look is spawned; the last one is the new wheel.
        const int look = wheelTemplates[std::size_t(choice.templateIndex)].ID;
        for (const Template& t : wheelTemplates)
            if (t.ID == look) wheel = pool->Spawn(t.prefab, &pool->root(), vector).GetComponent<Circle>();
    } else {
        wheel = pool->Spawn(wheelTemplates[std::size_t(choice.templateIndex)].prefab, &pool->root(), vector)
                    .GetComponent<Circle>();
    }
    node = choice.node;
    circle = wheel;
    if (!wheel) return nullptr;
    // The pattern list follows bossPattern, a separate flag from the `boss` one that decides how
    // the wheel is spawned.
    const auto& patterns = choice.bossPattern ? TurnBoss_ : TurnNormal_;
    // An index past the end of the list yields a default rotation instead of reading outside it.
    const CircleDataRotation pattern =
        choice.patternIndex < int(patterns.size()) ? patterns[std::size_t(choice.patternIndex)] : CircleDataRotation{};
    wheel->transform().SetLocalScale(engine::Vec3(FieldTuning::kWheelScale));
    // The duration comes from the choice, while the curve, target angle and style come from the
    // pattern.
    wheel->SpawnCircle(choice.health, pattern.animationCurve_, choice.duration, layer, pattern.AngleTo,
                       choice.knifeAngles, defaultKnife.prefab, choice.appleAngles, appleTemplate, pattern.Style);
    return wheel;
}

// The point is awarded even when there is no current wheel to take the knife.
void GamePlayCTl::TakeKnife(Knife* knife, const engine::Vec3& pos) {
    if (CircleCurrent_) CircleCurrent_->TakeKnife(knife, pos);
    SetScore(1);
}

void GamePlayCTl::HitEffect() {
    LightEffect_->SetActive(true);
    Invoke([this] { HideLightEffect(); }, RunTuning::kHitLightSeconds);
}

void GamePlayCTl::HideLightEffect() { LightEffect_->SetActive(false); }

void GamePlayCTl::SetScore(int score) {
    rules.SetScore(score);
    TxtScore_->SetText(std::to_string(Score));
}

void GamePlayCTl::SetHeathBar() {
    // The throw is counted first so that the bar shows the state after it.
    rules.Throw();
    SetHeathKnifeBar(HeathBar);
}

void GamePlayCTl::NextTurn() {
    // A broken boss takes its own path; any other wheel goes to the next turn with a zero delay,
    // though still through the routine.
    if (!rules.BrokeBoss()) StartDelayNextTurn(0);
    else BossDefeated_();
}

void GamePlayCTl::StartDelayNextTurn(float time) { StartRoutine(DelayNextTurn_(time)); }

// After the wait, moves the column up by one wheel: the remaining wheels take the place of the one
// ahead, the front is dropped, and a new wheel is added at the bottom.
engine::Routine GamePlayCTl::DelayNextTurn_(float time) {
    co_await engine::WaitSeconds{time};
    rules.AdvanceLayer();
    for (std::size_t i = 1; i < AllCircles.size(); ++i) {
        Circle* previous = AllCircles[i - 1];
        // Each wheel heads for the position of the one ahead, read after that one was given its
        // own tween, so this relies on MoveTween not moving a wheel at once. If the wheel ahead is
        // inactive, the top of the column is the target.
        const engine::Vec3 target = previous && previous->gameObject().activeInHierarchy()
                                        ? previous->transform().localPosition()
                                        : engine::Vec3(0, FieldTuning::kColumnTopY, 0);
        AllCircles[i]->MoveTween(target);
        // Only the wheel about to become current is marked for the end of its tween.
        if (i == 1) AllCircles[i]->SetEndTween();
    }
    // The old front is removed after the loop, because the second wheel needed its position as a
    // target.
    if (!AllCircles.empty()) AllCircles.erase(AllCircles.begin());
    CircleCurrent_ = AllCircles.empty() ? nullptr : AllCircles.front();
    RestrictHitLight();
    engine::Vec3 birth{0, -FieldTuning::kColumnSpacing, 0};
    if (!AllCircles.empty()) {
        // The new wheel appears one spacing below where the last one stands at this moment: -7
        // with a spacing of 5 gives -12.
        const engine::Vec3 last = AllCircles.back()->transform().localPosition();
        birth = {last.x, last.y - FieldTuning::kColumnSpacing, 0};
    }
    // Comes before InstantiateCircle, which chooses the new wheel from the stage and turn reached
    // by this step.
    SetStage();
    Circle* wheel = InstantiateCircle(birth, Turn_);
    if (ModeGame == Mode::Normal) {
        if (!rules.BossTurn()) {
            SetStageLabel(engine::Localization::Get("Stage") + " " + std::to_string(Stage_), labelColor);
        } else {
            // The name belongs to the wheel now at the front, not to the one just built at the
            // bottom.
            SetStageLabel(engine::Localization::Get("Boss") + ":" + (CircleCurrent_ ? CircleCurrent_->NameBoss : ""),
                          bossColor);
            EffectBossFight();
        }
    } else if (rules.BossTurn()) {
        EffectBossFight();
    }
    if (wheel) AllCircles.push_back(wheel);
    rules.NewWheel(CircleCurrent_ ? CircleCurrent_->Health : 0);
    SetHeathKnifeBar(HeathBar);
    SetHeathDFBar(HeathBar);
}

// The labels written here keep their present colour; DelayNextTurn_ sets the colour afterwards in
// Normal mode. The finished turn is marked before the dots wrap, and in the other mode the label
// changes only when a level is gained.
void GamePlayCTl::SetStage() {
    const RunRules::StageStep step = rules.AdvanceStage();
    if (ModeGame == Mode::Normal)
        SetStageLabel(engine::Localization::Get("Stage") + " " + std::to_string(Stage_), TxtStage_->color());
    MarkDots(step.finishedTurn);
    if (step.raiseLevel) {
        Func& profile = Profile();
        // The level is raised in the stored profile at once, and the label below reads the stored
        // value back.
        profile.SetLevelCurrentModeChallenges(profile.LevelCurrentModeChallenges() + 1);
        SetStageLabel(engine::Localization::Get("Level") + " " + std::to_string(profile.LevelCurrentModeChallenges()),
                      TxtStage_->color());
    }
    if (step.wrapped) WrapDots();
}

void GamePlayCTl::ShotSlowWhenEndTween() {
    if (!AnimSlow_) return;
    // Clearing the flag makes this a one-time effect: later calls return at once until it is set
    // again.
    AnimSlow_ = false;
    scene().time().SetTimeScale(RunTuning::kSlowShotTimeScale);
    if (!KnifeCurrent_) return;
    KnifeCurrent_->Shot(RunTuning::kSlowShotForce);
    cameraFl_->Target_ = &KnifeCurrent_->transform();
    KnifeCurrent_->AnimSlow_({10, 10, 10}, {1, 1, 1}, {10, 360, 0}, {0, 0, 0}, {0, 0, -2.19f}, {0, 0, 0}, 0.75f);
    tweenScaleAllMap_->from = {0.2f, 0.2f, 0.2f};
    tweenScaleAllMap_->to = {1, 1, 1};
    tweenScaleAllMap_->duration = 2.0f;
    // The tween is rewound after its new range and duration are set and before it is enabled, so
    // it plays from a scale of 0.2 up to 1.
    tweenScaleAllMap_->ResetToBeginning();
    tweenScaleAllMap_->SetEnabled(true);
    if (Coc) Coc->SetActive(false);
}

}  // namespace gameplay
