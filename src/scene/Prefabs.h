#pragma once
// The prefabs of the play field, built from the game's art: the ordinary wheel ("Wheel") and the
// 20 boss looks ("Boss1" .. "Boss20"), the default knife ("KnifeDefault") and the 60 knives
// ("Knife1" .. "Knife60"), the apple ("Apple") and the sparks of a landing ("HitSparks") and of
// a clash ("ClashSparks"). A wheel look's pieces and material are made the first time it is
// built; the boss looks' faces are painted ahead on worker threads once the game has started.
//
// Sizes: wheels are wheel-local units (a wheel is scaled 300); knives, apples and effects are
// world units at scale 1. Main thread only.
#include <string>

#include "gameplay/GameplayTuning.h"

namespace scene {

class GameAssets;

/// Render layers of knives and of broken pieces (the gameplay tuning's).
inline constexpr int kKnifeLayer = gameplay::FieldTuning::kKnifeLayer;
inline constexpr int kBrokenLayer = gameplay::FieldTuning::kBrokenLayer;
/// Wheel-local radius of a wheel (its world radius is 300 times this).
inline constexpr float kWheelRadius = 0.007f;
/// Wheel-local height (along the wheel's axis) of the plane where the run places knives on a
/// wheel; the hand stands level with it, and the wood of the wheel's model must enclose it.
inline constexpr float kKnifePlane = gameplay::FieldTuning::kKnifePlane;
/// Height of the wheel's surface collider along its axis: deeper than the model, so that every
/// knife at the knives' depth meets it.
inline constexpr float kWallHeight = 0.012f;
/// The knife's solid collider in its own frame: 0.4 wide, 0.3 thick, from a quarter of the blade
/// behind the point (so that a knife stopping on the wood has its point sunk in it) to the end of
/// the handle. The same for every knife, so that every knife plays alike.
inline constexpr float kKnifeColliderWidth = 0.4f;
inline constexpr float kKnifeColliderFront = -0.45f;
inline constexpr float kKnifeColliderBack = 1.3f;

/// Registers every prefab above. `assets` must outlive the prefabs.
void RegisterPrefabs(GameAssets& assets);

/// Prefab names.
std::string WheelPrefab(int look);   ///< 0: the ordinary wheel
std::string KnifePrefab(int id);     ///< 0: the default knife

}  // namespace scene
