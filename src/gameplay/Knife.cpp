/*
 * Runs a knife from the hand to its end in a wheel or back in the pool. ResetKnife readies it and
 * Shot opens it to contacts; OnCollisionEnter then stores the earliest contact in pending_ and
 * freezes the body, and Update hands that contact to Decide, which sticks the knife, throws it off
 * or lets it fly on. IsHitWall_ is the gate they share: while it is set, contacts are dropped, and
 * only Shot clears it. Pooled objects are reused, so state left by one flight has to be undone
 * before the next.
 */
#include "gameplay/Knife.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/Coin.h"
#include "gameplay/Func.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/KnifeFlight.h"
#include "gameplay/MenuLink.h"

namespace gameplay {

using engine::RigidbodyConstraints;

// Component pointers are looked up again while they are null, but the tweens get a single try.
// lookedUp_ is set even when Knife_ is null, so the model must be assigned before the first call.
void Knife::LookUp() {
    if (!rigi_) rigi_ = gameObject().GetComponent<engine::Rigidbody>();
    if (!collider_) collider_ = gameObject().GetComponent<engine::Collider>();
    if (!audioSource_) audioSource_ = gameObject().GetComponent<engine::AudioSource>();
    if (!lookedUp_ && Knife_) {
        tweenRotationKnife_ = Knife_->GetComponent<engine::TweenRotation>();
        tweenScaleKnife_ = Knife_->GetComponent<engine::TweenScale>();
        tweenPositionKnife_ = Knife_->GetComponent<engine::TweenPosition>();
    }
    lookedUp_ = true;
}

bool Knife::isKinematic() const { return rigi_ && rigi_->isKinematic(); }

// Sound off, no audio source or an index past the clip list all mean silence, so a knife with
// fewer clips still works.
void Knife::PlaySound(std::size_t index) {
    if (!GamePlayCTl::SoundOn() || !audioSource_ || index >= AllAudioClip.size()) return;
    audioSource_->PlayOneShot(AllAudioClip[index]);
}

// Undoes what Down and a clash leave behind: the collider switched off and the rotation freeze
// lifted. Clearing pending_ keeps a contact from an earlier use from being decided in the next
// Update.
void Knife::ResetKnife() {
    LookUp();
    pending_ = {};
    if (collider_) collider_->SetEnabled(true);
    if (rigi_) rigi_->SetKinematic(true);
    transform().SetLocalEulerAngles({0, 0, 180});
    if (rigi_) rigi_->SetConstraints(RigidbodyConstraints::FreezeRotation);
}

void Knife::Shot(float Force) {
    LookUp();
    // Both flags must be down before the body moves, or OnCollisionEnter would ignore the contact
    // that ends this throw.
    IsHitWall_ = false;
    IsHitKnife_ = false;
    if (rigi_) {
        // A kinematic body does not respond to forces, so this has to come before the impulse.
        rigi_->SetKinematic(false);
        rigi_->AddForce(engine::Vec3(0, -1, 0) * Force, engine::ForceMode::Impulse);
    }
    if (GamePlayCTl::instance_) GamePlayCTl::instance_->SetHeathBar();
    PlaySound(0);
    if (Trail_) {
        Trail_->SetActive(true);
        if (auto* trail = Trail_->GetComponent<engine::ParticleSystem>()) {
            // Removes particles left from the previous flight before the streak starts again.
            trail->Clear();
            trail->Play();
        }
    }
}

void Knife::SpawnWhenSetAngle() {
    LookUp();
    pending_ = {};
    if (rigi_) {
        rigi_->SetKinematic(true);
        rigi_->SetUseGravity(false);
    }
    // Makes OnCollisionEnter return at once and flying() report false. The collider stays on, so a
    // thrown knife can still strike this one.
    IsHitWall_ = true;
    if (collider_) collider_->SetEnabled(true);
    if (Trail_) Trail_->SetActive(false);
}

// Gravity switched on here does not pull the knife while it is kinematic; it matters once the body
// is released.
void Knife::Stop(engine::Transform* parent) {
    if (rigi_) rigi_->SetKinematic(true);
    transform().SetParent(parent, true);
    if (rigi_) rigi_->SetUseGravity(true);
    IsHitWall_ = true;
    PlaySound(1);
}

// The body is made dynamic before it gets its spin and push, and the rotation freeze from
// ResetKnife is lifted so that it can tumble. With the collider off, the falling knife strikes
// nothing on its way.
void Knife::Down() {
    LookUp();
    if (rigi_) {
        const KnifeLaunch fall = DrawFall(scene().random());
        rigi_->SetKinematic(false);
        rigi_->SetAngularVelocity(fall.angularVelocity);
        rigi_->SetConstraints(RigidbodyConstraints::None);
        rigi_->AddForce(fall.impulse, engine::ForceMode::Impulse);
        rigi_->SetUseGravity(true);
    }
    if (collider_) collider_->SetEnabled(false);
    Recycle();
}

void Knife::Recycle() {
    if (gameObject().activeInHierarchy()) StartRoutine(Recycle_());
}

engine::Routine Knife::Recycle_() {
    co_await engine::WaitSeconds{2.0f};
    // The controller and its pool are tested after the wait, since either may have gone in those
    // two seconds.
    if (GamePlayCTl::instance_ && GamePlayCTl::instance_->pool) GamePlayCTl::instance_->pool->Recycle(gameObject());
}

// The wait is a fixed second. It ends before the two seconds of Recycle, which Decide starts at
// the same time for the knife that runs this routine.
engine::Routine Knife::RecyCle(float, engine::GameObject* gb) {
    co_await engine::WaitSeconds{1.0f};
    if (GamePlayCTl::instance_ && GamePlayCTl::instance_->pool && gb) GamePlayCTl::instance_->pool->Recycle(*gb);
}

// For each tween present, the end values are set before ResetToBeginning, so that the restart
// begins from the new ones. A missing tween is skipped and the others still play.
void Knife::AnimSlow_(const engine::Vec3& scaleFrom, const engine::Vec3& ScaleTo, const engine::Vec3& RotaFrom,
                      const engine::Vec3& RotaTo, const engine::Vec3& PosiFrom, const engine::Vec3& PosiTo,
                      float PosiDuration) {
    LookUp();
    if (tweenScaleKnife_) {
        tweenScaleKnife_->from = scaleFrom;
        tweenScaleKnife_->to = ScaleTo;
        tweenScaleKnife_->ResetToBeginning();
        tweenScaleKnife_->PlayForward();
    }
    if (tweenRotationKnife_) {
        tweenRotationKnife_->from = RotaFrom;
        tweenRotationKnife_->to = RotaTo;
        tweenRotationKnife_->ResetToBeginning();
        tweenRotationKnife_->PlayForward();
    }
    if (tweenPositionKnife_) {
        tweenPositionKnife_->from = PosiFrom;
        tweenPositionKnife_->to = PosiTo;
        tweenPositionKnife_->duration = PosiDuration;
        tweenPositionKnife_->ResetToBeginning();
        tweenPositionKnife_->PlayForward();
    }
}

void Knife::OnCollisionEnter(const engine::Collision& collision) {
    if (IsHitWall_) return;
    const auto* physics = scene().GetSystem<engine::PhysicsWorld>();
    // Without a physics world each contact counts as step 0, and only the position along the
    // flight orders them.
    const std::int64_t step = physics ? physics->stepCount() : 0;
    if (pending_.active && step > pending_.step) return;   // an earlier step's contact stands
    const engine::Vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts[0].point;
    engine::Vec3 direction = collision.relativeVelocity;
    // A relative velocity near zero cannot be normalized, so the throw direction stands in for it.
    direction = glm::length(direction) > 1e-4f ? glm::normalize(direction) : engine::Vec3(0, -1, 0);
    // A smaller projection means an earlier contact. With direction (0, -1, 0), contacts at y 2.0
    // and y 1.5 give -2.0 and -1.5, so the one at y 2.0 wins. On a tie, the contact reported first
    // stays.
    const float along = glm::dot(point, direction);
    if (pending_.active && along >= pending_.along) return;
    pending_.active = true;
    pending_.step = step;
    pending_.along = along;
    pending_.point = point;
    // The knife will hang under the parent of the object it touched, not under that object itself.
    pending_.wallParent = collision.transform ? collision.transform->parent() : nullptr;
    pending_.kind = !collision.gameObject ? PendingContact::Kind::Other
                    : collision.gameObject->CompareTag("Knife") ? PendingContact::Kind::Knife
                    : collision.gameObject->CompareTag("Wall") ? PendingContact::Kind::Wall
                                                               : PendingContact::Kind::Other;
    // Held where it touched, so that no later step of this frame carries it further.
    if (rigi_) rigi_->SetKinematic(true);
}

void Knife::Update() {
    if (!pending_.active) return;
    const PendingContact contact = pending_;
    // Cleared before the decision, so each stored contact is decided once.
    pending_ = {};
    Decide(contact);
}

void Knife::Decide(const PendingContact& contact) {
    if (IsHitWall_) return;
    // Set before the outcome is chosen, so it holds for all three. Even a knife that flies on
    // after touching something else takes no further contact until the next Shot.
    IsHitWall_ = true;
    GamePlayCTl* game = GamePlayCTl::instance_;
    const engine::Vec3 point = contact.point;
    if (contact.kind == PendingContact::Kind::Knife) {
        IsHitKnife_ = true;
        if (rigi_) {
            const KnifeLaunch clash = DrawClash(scene().random());
            // OnCollisionEnter left the body kinematic; it must be dynamic again for the spin and
            // impulse to act.
            rigi_->SetKinematic(false);
            rigi_->SetConstraints(RigidbodyConstraints::None);
            rigi_->SetAngularVelocity(clash.angularVelocity);
            rigi_->AddForce(clash.impulse, engine::ForceMode::Impulse);
        }
        // Keeps the thrown-off knife from striking anything more as it falls.
        if (collider_) collider_->SetEnabled(false);
        if (rigi_) rigi_->SetUseGravity(true);
        PlaySound(2);
        if (game && game->pool && !EffectHitKnife_.empty()) {
            // The contact point is in world space, while the sparks are placed relative to the
            // pool's root, hence the conversion.
            engine::GameObject& sparks = game->pool->Spawn(EffectHitKnife_, &game->pool->root(),
                                                           game->pool->root().InverseTransformPoint(point));
            if (auto* ps = sparks.GetComponent<engine::ParticleSystem>()) ps->Play();
            StartRoutine(RecyCle(1.0f, &sparks));
        }
        Recycle();
        if (game) game->Lose();
        if (Func::instance && Func::instance->Vibration() == 1) engine::PlatformServices::Current().Vibrate();
    } else if (contact.kind == PendingContact::Kind::Wall && !IsHitKnife_) {
        // The knife is at rest under the wheel before the controller takes it over.
        Stop(contact.wallParent);
        if (game) game->TakeKnife(this, point);
        if (Trail_) Trail_->SetActive(false);
    } else if (rigi_) {
        // Anything else is consumed: the knife is neither stuck nor lost, and flies on.
        rigi_->SetKinematic(false);
    }
}

// Leaves the flight state alone, so a knife can cut an apple and still go on to its deciding
// contact. Coins are paid only when a menu is linked, but the apple is cut either way.
void Knife::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Coin")) return;
    Coin* apple = other.gameObject().GetComponent<Coin>();
    if (!apple) return;
    if (GamePlayCTl::instance_ && GamePlayCTl::instance_->mainMenu) GamePlayCTl::instance_->mainMenu->SetCoin(2);
    apple->Cut(&transform());
}

}  // namespace gameplay
