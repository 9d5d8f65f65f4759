#pragma once
// The game's throwing setup in miniature, for physics and gameplay tests: a wheel column root
// turned so that its local +y points at the camera (world −z), a wheel under it, a kinematic
// wooden piece on the wheel with a cylinder collider tagged "Wall" (axis along the wheel's local
// y, so the face is the screen plane), kinematic knives stuck at given angles (tag "Knife",
// children of the wheel), apple triggers on the rim (tag "Coin"), and a knife held at the hand
// position below the wheel (world +y is down the screen) that is thrown with an impulse along
// world −y.
//
// Angles are degrees about the wheel's axis; 0 points from the centre towards the hand.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace wgtest {

struct KnifeWheelSettings {
    engine::Vec3 wheelCentre{0, -2, 0};
    float wheelRadius = 1.6f;
    float wheelThickness = 0.4f;
    float knifeWidth = 0.16f;
    float knifeLength = 1.2f;
    float knifeThickness = 0.08f;
    float knifeEmbed = 0.25f;   ///< how deep a stuck knife sits in the wheel
    float handY = 5.0f;
    float knifeMass = 1.0f;
    float appleRadius = 0.25f;
};

struct KnifeWheelRig {
    PhysicsScene& ps;
    KnifeWheelSettings s;
    engine::GameObject* column = nullptr;
    engine::GameObject* wheel = nullptr;
    engine::GameObject* piece = nullptr;
    engine::GameObject* knife = nullptr;
    std::vector<engine::GameObject*> stuck;
    std::vector<engine::GameObject*> apples;

    explicit KnifeWheelRig(PhysicsScene& scene, KnifeWheelSettings settings = {}) : ps(scene), s(settings) {
        column = &ps.scene.CreateObject("Column");
        column->transform().SetPosition(s.wheelCentre);
        column->transform().SetLocalEulerAngles({-90, 0, 0});
        wheel = &ps.scene.CreateObject("Wheel", &column->transform());
        piece = &ps.Object("Piece", s.wheelCentre, BodyType::Kinematic, &wheel->transform());
        piece->SetTag("Wall");
        auto& cyl = piece->AddComponent<engine::CylinderCollider>();
        cyl.SetRadius(s.wheelRadius);
        cyl.SetHeight(s.wheelThickness);
        SpawnKnife();
    }

    /// A knife stuck in the wheel at `angle`, blade pointing outwards.
    engine::GameObject& AddStuckKnife(float angle) {
        const float d = s.wheelRadius - s.knifeEmbed + 0.5f * s.knifeLength;
        auto& k = ps.Object("Stuck" + std::to_string(stuck.size()), {0, 0, 0}, BodyType::Kinematic, &wheel->transform());
        k.SetTag("Knife");
        k.transform().SetLocalPosition(Radial(angle, d));
        k.transform().SetLocalEulerAngles({0, angle, 0});
        k.AddComponent<engine::BoxCollider>().SetSize({s.knifeWidth, s.knifeThickness, s.knifeLength});
        stuck.push_back(&k);
        return k;
    }

    /// An apple trigger on the rim at `angle` (a static collider turning with the wheel).
    engine::GameObject& AddApple(float angle) {
        auto& a = ps.Object("Apple" + std::to_string(apples.size()), {0, 0, 0}, BodyType::Static, &wheel->transform());
        a.SetTag("Coin");
        a.transform().SetLocalPosition(Radial(angle, s.wheelRadius + s.appleRadius));
        auto& sc = a.AddComponent<engine::SphereCollider>();
        sc.SetRadius(s.appleRadius);
        sc.SetTrigger(true);
        apples.push_back(&a);
        return a;
    }

    /// A fresh knife held at the hand: kinematic, rotation frozen, no gravity.
    engine::GameObject& SpawnKnife() {
        knife = &ps.Object("Knife", {s.wheelCentre.x, s.handY, s.wheelCentre.z}, BodyType::Kinematic);
        knife->SetTag("Knife");
        knife->AddComponent<engine::BoxCollider>().SetSize({s.knifeWidth, s.knifeLength, s.knifeThickness});
        auto& rb = PhysicsScene::Body(*knife);
        rb.SetMass(s.knifeMass);
        rb.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        return *knife;
    }

    /// Throws the held knife: dynamic, then an impulse of `impulse` along world −y.
    void Throw(float impulse) {
        auto& rb = PhysicsScene::Body(*knife);
        rb.SetKinematic(false);
        rb.AddForce({0, -impulse, 0}, engine::ForceMode::Impulse);
    }

    /// Sticks a knife where it is: kinematic, child of the wheel (what the game does on "Wall").
    void Stick(engine::GameObject& k) {
        PhysicsScene::Body(k).SetKinematic(true);
        k.transform().SetParent(&wheel->transform(), true);
    }

    void TurnWheel(float degrees) { wheel->transform().Rotate({0, degrees, 0}); }

    /// Steps until the knife's first physics event or `maxSteps`; true if one came.
    bool StepUntilEvent(int maxSteps = 120) {
        EventLog& log = PhysicsScene::Log(*knife);
        for (int i = 0; i < maxSteps && log.entries.empty(); ++i) ps.Step();
        return !log.entries.empty();
    }

    /// Wheel-local point at `radius` along `angle` on the face plane.
    static engine::Vec3 Radial(float angle, float radius) {
        const float a = angle * 0.017453292519943295f;
        return {radius * std::sin(a), 0, radius * std::cos(a)};
    }

    /// Tag of what a knife thrown straight up the screen meets first with the wheel unturned:
    /// "Knife" when a stuck knife reaches further towards the hand inside the thrown knife's
    /// strip than the rim does, else "Wall". `margin` receives how clear the call is (world units).
    std::string ExpectedFirstTag(float* margin = nullptr) const {
        const float halfW = 0.5f * s.knifeWidth;
        const float rimY = s.wheelCentre.y + s.wheelRadius;   // nearest rim point, at x = 0
        float best = -1e9f;
        const float d = s.wheelRadius - s.knifeEmbed + 0.5f * s.knifeLength;
        for (const engine::GameObject* k : stuck) {
            const float a = k->transform().localEulerAngles().y * 0.017453292519943295f;
            const engine::Vec2 u{std::sin(a), std::cos(a)}, v{std::cos(a), -std::sin(a)};
            const engine::Vec2 c{s.wheelCentre.x + d * u.x, s.wheelCentre.y + d * u.y};
            for (int i = 0; i <= 400; ++i)
                for (int j = 0; j <= 20; ++j) {
                    const float along = (float(i) / 400 - 0.5f) * s.knifeLength;
                    const float across = (float(j) / 20 - 0.5f) * s.knifeWidth;
                    const engine::Vec2 p = c + u * along + v * across;
                    if (std::abs(p.x - s.wheelCentre.x) <= halfW) best = std::max(best, p.y);
                }
        }
        if (margin) *margin = std::abs(best - rimY);
        return best > rimY ? "Knife" : "Wall";
    }
};

}  // namespace wgtest
