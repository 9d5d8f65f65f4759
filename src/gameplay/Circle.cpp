/*
 * Takes one pooled target wheel from setup to its return. SpawnCircle stores the tween settings,
 * restores the pieces and attaches knives and apples; the arrival handler from SetEndTween then
 * hands out a knife and starts the rotation. TakeKnife lowers Health, and the last landing leads
 * through a delayed routine to BreakCircle_, which throws the pieces, schedules the recycling and
 * calls for the next turn. ResetCircle is the immediate way back to the pool. The knife, apple and
 * spark lists link these steps, since breaking and cleanup both work from them.
 */
#include "gameplay/Circle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/CameraFl.h"
#include "gameplay/Coin.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/GameplayTuning.h"
#include "gameplay/WheelBreak.h"
#include "gameplay/Knife.h"

namespace gameplay {

namespace {
engine::Pool* ThePool() { return GamePlayCTl::instance_ ? GamePlayCTl::instance_->pool : nullptr; }

/// Scale that gives a child of `parent` the world size it has under the pool root.
engine::Vec3 UndoScale(const engine::Transform& parent, const engine::Vec3& templateScale) {
    const engine::Vec3 s = parent.localScale();
    // A wheel scaled by 2 gives a child of scale 1 a local scale of 0.5, which is 1 again in the
    // world. No component of the parent's scale may be zero.
    return {templateScale.x / s.x, templateScale.y / s.y, templateScale.z / s.z};
}
}  // namespace

void Circle::SpawnCircle(int Heath, const engine::AnimationCurve& animationCurve, float duration, int layer, float y,
                         const std::vector<int>& angle, const std::string& knifeTemplate,
                         const std::vector<int>& AngleCoin, const std::string& appleTemplate,
                         engine::TweenStyle style) {
    Health = Heath;
    broken_ = false;
    if (tweenRotation_) {
        tweenRotation_->curve = animationCurve;
        tweenRotation_->style = style;
        tweenRotation_->duration = duration;
        tweenRotation_->to = {0, y, 0};
        // Held still until RoateCircle enables it, which happens when the wheel arrives.
        tweenRotation_->SetEnabled(false);
    }
    // A wheel from the pool may still carry the arrival handler of an interrupted run.
    if (tweenPosition_) {
        tweenPosition_->ClearOnFinished();
        tweenPosition_->SetEnabled(false);
    }
    ResetCircle_(layer);
    // Recycle leaves AllKnifes_ filled after a break, so pointers from the wheel's last use must
    // be dropped before new knives are added.
    AllKnifes_.clear();
    AllCoin_.clear();
    engine::Pool* pool = ThePool();
    Func* func = Func::instance;
    // Without the pool or the tables the wheel is still configured, but carries no knives or
    // apples.
    if (!pool || !func) return;
    for (int a : angle) {
        const engine::Vec3 p = func->GetPosiKnife(a);
        engine::GameObject& go = pool->Spawn(knifeTemplate, &transform(), p);
        go.transform().SetLocalScale(UndoScale(transform(), go.transform().localScale()));
        // Only x and z come from the table; the height off the face is the fixed knife plane.
        go.transform().SetLocalPosition({p.x, FieldTuning::kKnifePlane, p.z});
        go.transform().SetLocalEulerAngles({0, float(-a), 180});
        if (Knife* knife = go.GetComponent<Knife>()) {
            knife->SpawnWhenSetAngle();
            AllKnifes_.push_back(knife);
        }
    }
    for (int a : AngleCoin) {
        engine::GameObject& go = pool->Spawn(appleTemplate, &transform(), {0, 0, 0});
        go.transform().SetLocalScale(UndoScale(transform(), go.transform().localScale()));
        Coin* apple = go.GetComponent<Coin>();
        if (apple) apple->SpawnCoin();
        const engine::Vec3 p = func->GetPosiKnife(a);
        go.transform().SetLocalPosition({p.x, FieldTuning::kApplePlane, p.z});
        if (apple) AllCoin_.push_back(apple);
        go.SetLayerRecursively(layer);
        go.transform().SetLocalEulerAngles({90, 0, 0});
    }
}

// Undoes what a break did to the pieces: physics moved them and they changed layer. They become
// kinematic again so that they hold their rest pose, and only the intact set is left showing.
void Circle::ResetCircle_(int layer) {
    IsHaveData_ = true;
    auto rest = [layer](std::vector<PartCircle>& set, bool active) {
        for (PartCircle& piece : set) {
            if (!piece.part) continue;
            piece.part->SetLayerRecursively(layer);
            piece.part->transform().SetLocalPosition(piece.Position);
            piece.part->transform().SetLocalEulerAngles(piece.Rotation_);
            if (piece.Rigi_) piece.Rigi_->SetKinematic(true);
            piece.part->SetActive(active);
        }
    };
    rest(partCircles_, true);
    rest(PartBreak1_, false);
    rest(PartBreak2_, false);
    transform().SetLocalEulerAngles({0, 0, 0});
}

void Circle::RoateCircle() {
    if (!tweenRotation_) return;
    tweenRotation_->ResetToBeginning();
    tweenRotation_->SetEnabled(true);
    tweenRotation_->PlayForward();
}

void Circle::MoveTween(const engine::Vec3& to) {
    if (!tweenPosition_) return;
    tweenPosition_->from = transform().localPosition();
    tweenPosition_->to = to;
    tweenPosition_->ResetToBeginning();
    tweenPosition_->SetEnabled(true);
}

void Circle::SetEndTween() {
    if (!tweenPosition_) return;
    // Clearing first keeps a repeated call from stacking handlers, which would run EndTween twice
    // and ask for two knives.
    tweenPosition_->ClearOnFinished();
    tweenPosition_->AddOnFinished([this] { EndTween(); });
}

void Circle::EndTween() {
    GamePlayCTl* game = GamePlayCTl::instance_;
    if (game) game->InstantiateKnife();
    RoateCircle();
    // Later moves of this wheel must not count as another arrival.
    if (tweenPosition_) tweenPosition_->ClearOnFinished();
    // Time scale, physics step and zoom go back together, so that nothing changed during the
    // previous wheel carries over to this one.
    scene().time().SetTimeScale(1.0f);
    scene().time().SetFixedDeltaTime(FieldTuning::kFixedStep);
    if (game && game->mainCamera) game->mainCamera->orthographicSize = FieldTuning::kCameraHalfHeight;
}

// Counts the landing, then either asks for the next knife or starts the break. With Health 2, the
// first landing leaves 1 and brings a new knife; the second leaves 0 and breaks the wheel.
void Circle::TakeKnife(Knife* knife, const engine::Vec3& Posi) {
    AllKnifes_.push_back(knife);
    Health -= 1;
    GamePlayCTl* game = GamePlayCTl::instance_;
    if (Health > 0) {
        if (game) game->InstantiateKnife();
    } else {
        // Set before the delay, so broken() already holds while the break is pending. The wait
        // lets the rest of this method, sparks and hit effect included, run before the wheel comes
        // apart.
        broken_ = true;
        StartRoutine(DelayBreak(0.001f));
    }
    if (engine::Pool* pool = ThePool(); pool && !EffectHit_.empty()) {
        // The sparks hang under the pool root, not the wheel, so they do not turn with it; the
        // world point is therefore converted to the root's space.
        engine::GameObject& sparks = pool->Spawn(EffectHit_, &pool->root(), pool->root().InverseTransformPoint(Posi));
        sparks.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        if (auto* ps = sparks.GetComponent<engine::ParticleSystem>()) {
            ps->settings.startColor = color_;
            ps->Play();
        }
        ALlParticle_.push_back(&sparks);
    }
    if (tweenScale_) {
        tweenScale_->ResetToBeginning();
        tweenScale_->SetEnabled(true);
    }
    if (game) game->HitEffect();
}

engine::Routine Circle::DelayBreak(float delay) {
    co_await engine::WaitSeconds{delay};
    BreakCircle_();
}

void Circle::BreakCircle_() {
    for (Knife* knife : AllKnifes_)
        if (knife) knife->Down();
    if (GamePlayCTl::SoundOn() && AudioSource && !AllAudioClip_.empty()) AudioSource->PlayOneShot(AllAudioClip_[0]);
    if (EffectBreak_) EffectBreak_->Play();
    GamePlayCTl* game = GamePlayCTl::instance_;
    // Stops the camera from following a knife once the wheel is gone.
    if (game && game->cameraFl_) game->cameraFl_->Target_ = nullptr;
    for (PartCircle& piece : partCircles_)
        if (piece.part) piece.part->SetActive(false);
    // The draw picks one of the two sets and the motion of its pieces. It uses the scene's random
    // source, so the same seed gives the same break. Entries in draw.pieces go by index with the
    // chosen set.
    const WheelBreakDraw draw = DrawWheelBreak(scene().random(), PartBreak1_.size(), PartBreak2_.size());
    std::vector<PartCircle>& pieces = draw.set == 1 ? PartBreak1_ : PartBreak2_;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        PartCircle& piece = pieces[i];
        if (!piece.part) continue;
        piece.part->SetActive(true);
        if (piece.Rigi_) {
            // Must come before the spin and the impulse, because a kinematic body does not respond
            // to forces.
            piece.Rigi_->SetKinematic(false);
            piece.Rigi_->SetAngularVelocity(draw.pieces[i].angularVelocity);
            piece.Rigi_->AddForce(draw.pieces[i].impulse, engine::ForceMode::Impulse);
        }
        piece.part->SetLayerRecursively(FieldTuning::kBrokenLayer);
    }
    for (Coin* apple : AllCoin_)
        if (apple) apple->Down();
    if (tweenRotation_) tweenRotation_->SetEnabled(false);
    StartRoutine(Recycle());
    // The next turn starts at once, while these pieces are still falling; Recycle collects them 3
    // seconds later.
    if (game) game->NextTurn();
}

engine::Routine Circle::Recycle() {
    co_await engine::WaitSeconds{3.0f};
    engine::Pool* pool = ThePool();
    if (!pool) co_return;
    for (engine::GameObject* sparks : ALlParticle_) pool->Recycle(*sparks);
    // Cut apples are here too: Coin::Cut moves them out of the wheel but not out of this list.
    for (Coin* apple : AllCoin_) pool->Recycle(apple->gameObject());
    ALlParticle_.clear();
    AllCoin_.clear();
    pool->Recycle(gameObject());
}

void Circle::ResetCircle() {
    engine::Pool* pool = ThePool();
    if (pool) {
        for (Knife* knife : AllKnifes_) {
            // Knives and apples leave the wheel before they are recycled, so they are no longer
            // its children when the wheel itself goes back.
            knife->transform().SetParent(&pool->root(), true);
            pool->Recycle(knife->gameObject());
        }
        for (Coin* apple : AllCoin_) {
            apple->transform().SetParent(&pool->root(), true);
            pool->Recycle(apple->gameObject());
        }
        // The sparks too: a wheel that never broke has no return routine to take them back, and
        // left out they would stay spawned for good.
        for (engine::GameObject* sparks : ALlParticle_) pool->Recycle(*sparks);
        pool->Recycle(gameObject());
    }
    AllKnifes_.clear();
    AllCoin_.clear();
    ALlParticle_.clear();
}

}  // namespace gameplay
