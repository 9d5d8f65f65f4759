#pragma once
// Knife: a physical knife. Held at the hand position, thrown by an impulse, and decided by its
// first solid contact: a wheel surface ("Wall") makes it stick and counts as a landing; another
// knife ("Knife") throws it off and loses the run; anything else is consumed and decides nothing.
// Passing through an apple ("Coin", a trigger) cuts the apple and pays 2 coins. Knives are also
// pre-placed in wheels and fall out when a wheel breaks. Every knife comes from the pool and goes
// back to it. Main thread only; contacts arrive from the physics step.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
class TweenPosition;
class TweenRotation;
class TweenScale;
}  // namespace engine

namespace gameplay {

class Knife : public engine::Component {
public:
    /// Weapon number this template stands for (compared with the profile's `CurrentWeapon`).
    int ID = 0;
    engine::Rigidbody* rigi_ = nullptr;        ///< looked up on first use
    engine::Collider* collider_ = nullptr;     ///< the solid collider; looked up on first use
    engine::GameObject* Trail_ = nullptr;      ///< streak behind a flying knife (optional child)
    /// Set when the knife's one contact has been handled, when it sticks and when it is placed;
    /// cleared by the throw. Contacts are ignored while set.
    bool IsHitWall_ = false;
    bool IsHitKnife_ = false;                  ///< the knife has struck a knife
    engine::AudioSource* audioSource_ = nullptr;
    std::vector<engine::AudioClipPtr> AllAudioClip;   ///< [0] throw, [1] stick, [2] clash
    std::string EffectHitKnife_;               ///< prefab of the clash sparks
    engine::GameObject* Knife_ = nullptr;      ///< the visible model (child)
    engine::TweenScale* tweenScaleKnife_ = nullptr;
    engine::TweenRotation* tweenRotationKnife_ = nullptr;
    engine::TweenPosition* tweenPositionKnife_ = nullptr;

    /// Prepares the knife to be held: collider on, kinematic, local Euler (0, 0, 180), rotation
    /// frozen. Gravity is left as it was.
    void ResetKnife();
    /// Throws the knife with an impulse of (0, -1, 0) × `Force` in world space and lowers the
    /// knife count of the current wheel.
    void Shot(float Force);
    /// Prepares a knife placed in a wheel: kinematic, no gravity, contacts ignored.
    void SpawnWhenSetAngle();
    /// Sticks the knife under `parent` (it turns with it).
    void Stop(engine::Transform* parent);
    /// Drops the knife out of a breaking wheel; it returns to the pool 2 s later.
    void Down();
    /// Returns the knife to the pool 2 s of game time from now (only while it is active).
    void Recycle();
    /// The slow shot's model animation (scale and rotation keep their own durations).
    void AnimSlow_(const engine::Vec3& scaleFrom, const engine::Vec3& ScaleTo, const engine::Vec3& RotaFrom,
                   const engine::Vec3& RotaTo, const engine::Vec3& PosiFrom, const engine::Vec3& PosiTo,
                   float PosiDuration);

    /// Contacts that begin in the same physics step are ordered by where along the flight they
    /// happened, and the earliest decides: the knife is held where it is at once and the
    /// decision runs in Update of the same frame.
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    /// Decides a pending contact (see OnCollisionEnter).
    void Update() override;

    /// True while the knife is flying: thrown, and its contact not yet handled.
    bool flying() const { return !IsHitWall_ && rigi_ && !isKinematic(); }

private:
    /// The earliest contact of the step in which the flight ended, waiting for Update.
    struct PendingContact {
        bool active = false;
        std::int64_t step = 0;          ///< physics step it began in
        float along = 0;                ///< position of the contact along the flight direction
        enum class Kind { Knife, Wall, Other } kind = Kind::Other;
        engine::Vec3 point{0, 0, 0};
        engine::Transform* wallParent = nullptr;
    };
    void Decide(const PendingContact& contact);
    PendingContact pending_;

    void LookUp();
    bool isKinematic() const;
    void PlaySound(std::size_t index);
    engine::Routine Recycle_();
    engine::Routine RecyCle(float time, engine::GameObject* gb);
    bool lookedUp_ = false;
};

}  // namespace gameplay
