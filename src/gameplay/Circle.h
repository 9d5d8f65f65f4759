#pragma once
// Circle: one target wheel. A physical object made of pieces, turning about its local y on a
// rotation tween, carrying pre-placed knives and apples, counting down the knives it still needs
// (Health) and breaking apart when the count reaches zero. Spawned from the pool, configured by
// SpawnCircle, moved up the wheel column by its position tween and returned to the pool 3 s after
// it breaks or at once when a run is reset.
//
// Frames: the wheel's face is its local x-z plane; knives and apples sit at Func::GetPosiKnife
// positions on it. Its intact pieces carry the "Wall" colliders, so a landed knife becomes a
// child of the wheel itself. Main thread only.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"   // TweenStyle

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace gameplay {

class Coin;
class Knife;

/// One physical piece of a wheel and its rest pose (authored with the template).
struct PartCircle {
    engine::GameObject* part = nullptr;
    engine::Vec3 Position{0, 0, 0};    ///< rest local position
    engine::Rigidbody* Rigi_ = nullptr;
    engine::Vec3 Rotation_{0, 0, 0};   ///< rest local Euler angles, degrees
};

class Circle : public engine::Component {
public:
    /// Look number of the template; boss looks use 1 to 20.
    int ID = 0;
    /// Knives still to land before the wheel breaks.
    int Health = 1;
    std::string EffectHit_;                        ///< prefab of the sparks at each landing
    engine::ParticleSystem* EffectBreak_ = nullptr;   ///< burst at the break (optional)
    std::string NameBoss;                          ///< shown on the stage label during a boss turn
    std::vector<PartCircle> partCircles_;          ///< the intact wheel
    std::vector<PartCircle> PartBreak1_;           ///< first set of broken pieces
    std::vector<PartCircle> PartBreak2_;           ///< second set
    std::vector<Knife*> AllKnifes_;                ///< pre-placed and landed knives, in order of arrival
    engine::TweenRotation* tweenRotation_ = nullptr;
    engine::TweenPosition* tweenPosition_ = nullptr;
    bool IsHaveData_ = false;
    std::vector<Coin*> AllCoin_;
    engine::AudioSource* AudioSource = nullptr;    ///< plays the break sound
    std::vector<engine::AudioClipPtr> AllAudioClip_;   ///< [0] the break sound
    std::vector<engine::GameObject*> ALlParticle_;     ///< sparks spawned by this wheel
    engine::Color color_;                          ///< start colour of the sparks
    engine::TweenScale* tweenScale_ = nullptr;     ///< the pulse at each landing

    /// Configures a freshly spawned wheel (not turning yet). `Heath` knives break it; the
    /// rotation runs from the authored start angles to (0, `y`, 0) over `duration` seconds shaped
    /// by `animationCurve` in `style`; its pieces and apples go to render layer `layer`; knives of
    /// `knifeTemplate` (a prefab) are placed at the angles `angle` and apples of `appleTemplate`
    /// at the angles `AngleCoin`.
    void SpawnCircle(int Heath, const engine::AnimationCurve& animationCurve, float duration, int layer, float y,
                     const std::vector<int>& angle, const std::string& knifeTemplate,
                     const std::vector<int>& AngleCoin, const std::string& appleTemplate, engine::TweenStyle style);
    /// Starts the rotation from its beginning.
    void RoateCircle();
    /// Moves the wheel from where it is to local position `to` (the authored move duration).
    void MoveTween(const engine::Vec3& to);
    /// Makes EndTween the one handler of the end of the move.
    void SetEndTween();
    /// Arrival of the new current wheel: knife in hand, turning, normal time, normal camera.
    void EndTween();
    /// A thrown knife has landed at world point `Posi`.
    void TakeKnife(Knife* knife, const engine::Vec3& Posi);
    /// Returns the wheel, its knives, its apples and its sparks to the pool (run reset).
    void ResetCircle();

    /// True from the last landing until the wheel is back in the pool.
    bool broken() const { return broken_; }

private:
    engine::Routine DelayBreak(float delay);
    engine::Routine Recycle();
    void BreakCircle_();
    void ResetCircle_(int layer);
    bool broken_ = false;
};

}  // namespace gameplay
