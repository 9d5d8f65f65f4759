/*
 * Builds the play field's objects piece by piece in code and registers each builder under a prefab
 * name. Registration only stores small callbacks; meshes, sounds and effects are fetched from the
 * shared assets when a prefab is actually built. Each builder creates a root, adds bodies,
 * colliders and sounds, and hands pointers to them to the gameplay component on that root, which
 * therefore relies on its children staying alive. Tweens are attached switched off, and spare
 * parts such as broken pieces and the knife's trail start inactive.
 */
#include "scene/Prefabs.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/Circle.h"
#include "gameplay/Coin.h"
#include "gameplay/ID.h"
#include "gameplay/Knife.h"
#include "scene/GameAssets.h"
#include "scene/TrailStreak.h"

namespace scene {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vec3;

// The same function names the prefab when it is registered and the object when it is built, so the
// two cannot drift apart: look 0 gives "Wheel", look 3 gives "Boss3".
std::string WheelPrefab(int look) { return look == 0 ? "Wheel" : "Boss" + std::to_string(look); }
std::string KnifePrefab(int id) { return id == 0 ? "KnifeDefault" : "Knife" + std::to_string(id); }

namespace {

/// Ease-out for the move up the column, and a quick bump (0 -> 1 -> 0) for the landing pulse.
engine::AnimationCurve EaseOut() { return engine::AnimationCurve({{0, 0, 0, 2.4f}, {1, 1, 0, 0}}); }
// The curve ends at 0, so a tween that follows it finishes where it began. For the wheel's pulse,
// a scale factor of 1.1 would mean 300 to 330 at 0.3 of the time and back to 300.
engine::AnimationCurve Bump() { return engine::AnimationCurve({{0, 0, 0, 6}, {0.3f, 1, 0, 0}, {1, 0, 0, 0}}); }

// Switches a freshly added component off and returns it, so that a prefab can carry a tween that
// waits to be enabled.
template <class T>
T& Disabled(T& component) {
    component.SetEnabled(false);
    return component;
}

// Builds one wheel look: the root with its gameplay component and three tweens, then the intact
// pieces, the two broken sets and the burst. All pieces hang under the scaled root, so their
// positions and collider sizes are in wheel-local units.
GameObject& BuildWheel(Scene& scene, Transform* parent, int look, GameAssets& assets) {
    const SceneData& data = assets.data;
    const art::WheelParts& art = assets.wheels->Parts(look);
    const art::WheelLook* lookData = assets.wheels->Look(look);
    GameObject& root = scene.CreateObject(WheelPrefab(look), parent);
    root.transform().SetLocalScale(Vec3(gameplay::FieldTuning::kWheelScale));
    root.SetLayer(gameplay::RunTuning::kFirstLayer);
    auto& circle = root.AddComponent<gameplay::Circle>();
    circle.ID = look;
    // A look without an entry is allowed here and simply gets an empty name.
    circle.NameBoss = lookData ? lookData->name : "";
    circle.EffectHit_ = "HitSparks";
    circle.color_ = assets.effects->Get("hitSparks").startColor;
    circle.AudioSource = &root.AddComponent<engine::AudioSource>();
    circle.AllAudioClip_ = {assets.Sound("break")};
    circle.tweenRotation_ = &Disabled(root.AddComponent<engine::TweenRotation>());
    auto& move = Disabled(root.AddComponent<engine::TweenPosition>());
    move.duration = data.tweens.moveDuration;
    move.curve = EaseOut();
    circle.tweenPosition_ = &move;
    auto& pulse = Disabled(root.AddComponent<engine::TweenScale>());
    pulse.from = Vec3(gameplay::FieldTuning::kWheelScale);
    pulse.to = Vec3(gameplay::FieldTuning::kWheelScale) * data.tweens.pulseScale;
    pulse.duration = data.tweens.pulseDuration;
    pulse.curve = Bump();
    circle.tweenScale_ = &pulse;

    // The intact pieces come first: the first child carries the layer the hit light follows.
    auto addPieces = [&](const std::vector<art::MeshPiece>& set, const char* prefix, bool intact,
                         std::vector<gameplay::PartCircle>& out) {
        // Makes one object per mesh piece and records it in `out` in the same order, so index i in
        // the gameplay list is piece i of the set.
        for (std::size_t i = 0; i < set.size(); ++i) {
            GameObject& piece = scene.CreateObject(prefix + std::to_string(i), &root.transform());
            piece.SetLayer(gameplay::RunTuning::kFirstLayer);
            // The pieces are modelled round y = 0; the wood stands at its axis offset.
            const Vec3 rest = set[i].centroid + Vec3(0, assets.wheels->settings().axisOffset, 0);
            piece.transform().SetLocalPosition(rest);
            piece.AddComponent<engine::MeshRenderer>(set[i].mesh, art.face);
            // Kinematic bodies ignore gravity and pushes, so the pieces keep their place in the
            // wheel until something releases them.
            auto& body = piece.AddComponent<engine::Rigidbody>();
            body.SetMass(data.physics.pieceMass);
            body.SetKinematic(true);
            body.SetAngularDrag(0.2f);
            if (intact) {
                piece.SetTag("Wall");
                if (i == 0) {
                    // One round surface for the whole wheel, carried by the first piece.
                    auto& wall = piece.AddComponent<engine::CylinderCollider>();
                    // Under the root's scale of 300 the surface is 0.007 * 300 = 2.1 world units
                    // in radius and 0.012 * 300 = 3.6 high.
                    wall.SetRadius(kWheelRadius);
                    wall.SetHeight(kWallHeight);
                    // The collider's centre is given in the piece's own frame. A piece resting at
                    // (0.002, 0.001, 0) gets the centre (-0.002, -0.001, 0), and the two add up to
                    // the wheel's origin.
                    wall.SetCenter(-rest);   // centred on the wheel, wherever the wood is
                }
            } else {
                // Broken pieces are built along with the wheel but stay hidden, and they carry
                // neither the "Wall" tag nor a collider.
                piece.SetActive(false);
            }
            // The rest position is stored beside the piece, which gives the gameplay code its
            // place in the whole wheel even after the piece has moved.
            out.push_back({&piece, rest, &body, {0, 0, 0}});
        }
    };
    addPieces(art.intact, "Piece", true, circle.partCircles_);
    addPieces(art.broken1, "BreakA", false, circle.PartBreak1_);
    addPieces(art.broken2, "BreakB", false, circle.PartBreak2_);

    // Made after the pieces so that it does not become the root's first child. The shared burst
    // effect is tinted with this look's own chips.
    GameObject& burst = scene.CreateObject("BreakBurst", &root.transform());
    circle.EffectBreak_ = &burst.AddComponent<engine::ParticleSystem>(
        art::EffectLibrary::Tinted(assets.effects->Get("breakBurst"), art.chips));
    return root;
}

// Builds a knife as a root that holds body, collider and sound, with the visible model and the
// trail as children. The model can thus be scaled and turned by its tweens without changing the
// collider.
GameObject& BuildKnife(Scene& scene, Transform* parent, int id, GameAssets& assets) {
    const SceneData& data = assets.data;
    GameObject& root = scene.CreateObject(KnifePrefab(id), parent);
    root.SetTag("Knife");
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(data.physics.knifeMass);
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.SetSize({kKnifeColliderWidth, 0.3f, kKnifeColliderBack - kKnifeColliderFront});
    // The box lies off the root's origin: it is 1.3 - (-0.45) = 1.75 long and centred at (1.3 -
    // 0.45) / 2 = 0.425, which makes it run from -0.45 to 1.3.
    box.SetCenter({0, 0, (kKnifeColliderBack + kKnifeColliderFront) * 0.5f});
    auto& knife = root.AddComponent<gameplay::Knife>();
    knife.ID = id;
    knife.rigi_ = &body;
    knife.collider_ = &box;
    knife.audioSource_ = &root.AddComponent<engine::AudioSource>();
    knife.AllAudioClip = {assets.Sound("throw"), assets.Sound("stick"), assets.Sound("clash")};
    knife.EffectHitKnife_ = "ClashSparks";
    GameObject& model = assets.knives->BuildModel(scene, &root.transform(), id);
    model.AddComponent<gameplay::ID>(id);
    auto& scale = Disabled(model.AddComponent<engine::TweenScale>());
    scale.duration = data.tweens.knifeSlowScaleDuration;
    auto& rotation = Disabled(model.AddComponent<engine::TweenRotation>());
    rotation.duration = data.tweens.knifeSlowRotationDuration;
    // Unlike the scale and rotation tweens, this one gets no duration here, so whoever enables it
    // has to set it up.
    Disabled(model.AddComponent<engine::TweenPosition>());
    knife.Knife_ = &model;

    GameObject& trail = scene.CreateObject("Trail", &root.transform());
    // The trail starts behind the middle of the knife, towards the handle, whose end is at 1.3.
    trail.transform().SetLocalPosition({0, 0, 0.9f});
    auto& streak = trail.AddComponent<TrailStreak>();
    streak.particles = &trail.AddComponent<engine::ParticleSystem>(assets.effects->Get("knifeTrail"));
    streak.spacing = data.trail.spacing;
    streak.maxPerFrame = data.trail.maxPerFrame;
    trail.SetActive(false);
    knife.Trail_ = &trail;
    // Has to come after the model and the trail are attached, or they would miss the knives'
    // layer.
    root.SetLayerRecursively(kKnifeLayer);
    return root;
}

// Builds the apple with one trigger sphere on the root for the whole fruit and two halves that
// have bodies and hulls of their own.
GameObject& BuildApple(Scene& scene, Transform* parent, GameAssets& assets) {
    const art::AppleParts& art = assets.apple;
    GameObject& root = scene.CreateObject("Apple", parent);
    root.SetTag("Coin");
    auto& apple = root.AddComponent<gameplay::Coin>();
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.SetRadius(0.55f);
    trigger.SetTrigger(true);
    apple.collider = &trigger;
    apple.audioSource_ = &root.AddComponent<engine::AudioSource>();
    apple.audioSource_->SetClip(assets.Sound("cut"));
    // Hull, body and picture of a half share one index, so `Part_[i]` and `meshColliders[i]`
    // belong to the same half. Keep the two lists in step.
    const std::vector<Vec3>* hulls[2] = {&art.hull0, &art.hull1};
    for (int i = 0; i < 2; ++i) {
        GameObject& half = scene.CreateObject("Half" + std::to_string(i), &root.transform());
        auto& body = half.AddComponent<engine::Rigidbody>();
        body.SetMass(assets.data.physics.appleHalfMass);
        body.SetKinematic(true);
        auto& hull = half.AddComponent<engine::MeshCollider>();
        hull.SetPoints(*hulls[i]);
        hull.SetTrigger(true);
        art::BuildAppleHalf(half, i, art);
        apple.Part_.push_back(&body);
        apple.meshColliders.push_back(&hull);
    }
    root.SetLayerRecursively(9);
    return root;
}

// The object's name and its effect settings come in separately because they are spelled
// differently, as in "HitSparks" and "hitSparks".
GameObject& BuildSparks(Scene& scene, Transform* parent, const char* name, const engine::ParticleSettings& s) {
    GameObject& root = scene.CreateObject(name, parent);
    root.AddComponent<engine::ParticleSystem>(s);
    return root;
}

}  // namespace

// The callbacks run long after this function has returned, so they capture a plain pointer to the
// assets and never the local reference.
void RegisterPrefabs(GameAssets& assets) {
    engine::Prefabs& prefabs = assets.prefabs;
    GameAssets* a = &assets;
    for (const auto& [look, data] : assets.wheels->looks()) {
        // Copied into a plain variable because a lambda cannot portably capture a structured
        // binding before C++20.
        const int id = look;
        prefabs.Register(WheelPrefab(id), [a, id](Scene& s, Transform* parent) -> GameObject& {
            return BuildWheel(s, parent, id, *a);
        });
    }
    // Both ends are included: id 0 is the default knife and 1 to 60 are the numbered ones.
    for (int id = 0; id <= 60; ++id)
        prefabs.Register(KnifePrefab(id), [a, id](Scene& s, Transform* parent) -> GameObject& {
            return BuildKnife(s, parent, id, *a);
        });
    prefabs.Register("Apple", [a](Scene& s, Transform* parent) -> GameObject& { return BuildApple(s, parent, *a); });
    // The effect is looked up at each build, not at registration.
    prefabs.Register("HitSparks", [a](Scene& s, Transform* parent) -> GameObject& {
        return BuildSparks(s, parent, "HitSparks", a->effects->Get("hitSparks"));
    });
    prefabs.Register("ClashSparks", [a](Scene& s, Transform* parent) -> GameObject& {
        return BuildSparks(s, parent, "ClashSparks", a->effects->Get("clashSparks"));
    });
}

}  // namespace scene
