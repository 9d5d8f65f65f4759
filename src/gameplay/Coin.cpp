/*
 * Prepares, cuts and drops a pooled apple made of two physical halves. SpawnCoin must run on each
 * reuse, since both Cut and Down switch off the main collider and release the halves to physics.
 */
#include "gameplay/Coin.h"

#include <glm/gtc/quaternion.hpp>   // quatLookAt

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GamePlayCTl.h"

namespace gameplay {

void Coin::SpawnCoin() {
    if (!collider) collider = gameObject().GetComponent<engine::Collider>();
    transform().SetLocalEulerAngles({0, 0, 0});
    if (collider) {
        collider->SetEnabled(true);
        collider->SetTrigger(true);
    }
    for (engine::Rigidbody* half : Part_)
        if (half) half->SetKinematic(true);
    for (engine::MeshCollider* mc : meshColliders)
        if (mc) mc->SetTrigger(true);
    // Puts the halves back together after an earlier cut or fall moved them.
    for (engine::Transform* child : transform().children()) {
        child->SetLocalPosition({0, 0, 0});
        child->SetLocalEulerAngles({0, -90, 90});
    }
}

void Coin::Cut(engine::Transform* transf) {
    engine::Vec3 f = transf ? transf->position() - transform().position() : engine::Vec3(0, 1, 0);
    const float len = glm::length(f);
    // With the knife at the apple's own position there is no direction to normalise, so straight
    // up is used.
    f = len > 1e-6f ? f / len : engine::Vec3(0, 1, 0);
    // Look along f with world up (0, 1, 0), unless f is nearly vertical.
    const engine::Vec3 up = std::abs(f.y) > 0.99f ? engine::Vec3(0, 0, 1) : engine::Vec3(0, 1, 0);
    transform().SetRotation(glm::quatLookAtLH(f, up));
    for (engine::Rigidbody* half : Part_)
        if (half) half->SetKinematic(false);
    // The halves get opposite impulses in the x-y plane. For f = (0, 1, 0), the first gets (0, -5,
    // 0) and the second (0, 5, 0).
    const engine::Vec3 v(5 * f.x, 5 * f.y, 0);
    engine::Random& random = scene().random();
    if (Part_.size() > 0 && Part_[0]) {
        Part_[0]->AddForce(-v, engine::ForceMode::Impulse);
        Part_[0]->SetAngularVelocity({0, random.Range(0.0f, 5.0f), 0});
    }
    if (Part_.size() > 1 && Part_[1]) {
        Part_[1]->AddForce(v, engine::ForceMode::Impulse);
        Part_[1]->SetAngularVelocity({0, random.Range(-5.0f, 0.0f), 0});
    }
    if (GamePlayCTl::SoundOn() && audioSource_) audioSource_->Play();
    // Off the wheel, the halves no longer turn with it.
    if (GamePlayCTl::instance_ && GamePlayCTl::instance_->pool)
        transform().SetParent(&GamePlayCTl::instance_->pool->root(), true);
    // Keeps another knife from hitting the same apple.
    if (collider) collider->SetEnabled(false);
}

void Coin::Down() {
    // As triggers, the falling halves do not push other bodies.
    for (engine::MeshCollider* mc : meshColliders)
        if (mc) mc->SetTrigger(true);
    if (collider) collider->SetEnabled(false);
    for (engine::Rigidbody* half : Part_)
        if (half) half->SetKinematic(false);
}

}  // namespace gameplay
