#pragma once
// Coin: an apple on a wheel. A knife passing through it (its collider is a trigger) cuts it in two
// halves that fly apart; the apple pays 2 coins (paid by the knife). Apples come from the pool and
// return to it with their wheel. Main thread only.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class Collider;
class MeshCollider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace gameplay {

class Coin : public engine::Component {
public:
    engine::Collider* collider = nullptr;              ///< the trigger; looked up if missing
    engine::AudioSource* audioSource_ = nullptr;       ///< plays the cut sound
    std::vector<engine::Rigidbody*> Part_;             ///< the two halves
    std::vector<engine::MeshCollider*> meshColliders;  ///< the halves' colliders

    /// Prepares the apple on a wheel: whole, halves at rest, every collider a trigger.
    void SpawnCoin();
    /// Cuts the apple; `transf` is the knife. The halves fly apart and the apple leaves its wheel.
    void Cut(engine::Transform* transf);
    /// Drops the apple out of a breaking wheel.
    void Down();
};

}  // namespace gameplay
