// Rigidbody motion: impulses, gravity, constraints, kinematic bodies following the hierarchy and
// dynamic bodies writing their pose back.
#include <gtest/gtest.h>

#include <cmath>

#include "KnifeWheelRig.h"
#include "PhysicsFixture.h"

namespace {

using engine::ForceMode;
using engine::RigidbodyConstraints;
using engine::Vec3;
using wgtest::BodyType;
using wgtest::PhysicsScene;

void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A held (kinematic) body that was being moved around, then made dynamic and given an impulse,
// moves at exactly impulse / mass: nothing of its kinematic motion is left over.
TEST(Rigidbody, ImpulseAfterKinematicMovesAsImpulseSays) {
    struct Case { float mass; Vec3 impulse; };
    for (const Case& c : {Case{1, {0, -75, 0}}, Case{0.2f, {0, -75, 0}}, Case{3, {4, 2, -1}}}) {
        PhysicsScene ps;
        auto& go = ps.Box("Knife", {0, 5, 0}, {0.2f, 1, 0.1f}, BodyType::Kinematic);
        auto& rb = PhysicsScene::Body(go);
        rb.SetMass(c.mass);
        for (int i = 0; i < 5; ++i) {   // carried sideways while held
            go.transform().Translate({0.3f, 0, 0});
            ps.Step();
        }
        rb.SetKinematic(false);
        rb.AddForce(c.impulse, ForceMode::Impulse);
        const Vec3 v = c.impulse / c.mass;
        ExpectNear(rb.velocity(), v, 1e-4f);
        const Vec3 start = go.transform().position();
        ps.Step(6);
        ExpectNear(rb.velocity(), v, 1e-3f);
        ExpectNear(go.transform().position(), start + v * (6.0f / 60.0f), 1e-3f * (1 + glm::length(v)));
    }
}

// Gravity points along +y by default, can be changed, and is off per body with useGravity.
TEST(Rigidbody, GravityPerBody) {
    PhysicsScene ps;
    EXPECT_EQ(ps.world.gravity(), Vec3(0, 9.81f, 0));
    auto& falling = ps.Sphere("Falling", {0, 0, 0}, 0.2f, BodyType::Dynamic);
    auto& floating = ps.Sphere("Floating", {5, 0, 0}, 0.2f, BodyType::Dynamic);
    PhysicsScene::Body(falling).SetUseGravity(true);
    ps.Step(60);
    EXPECT_NEAR(PhysicsScene::Body(falling).velocity().y, 9.81f, 0.01f);
    EXPECT_NEAR(falling.transform().position().y, 0.5f * 9.81f, 0.1f);
    EXPECT_EQ(floating.transform().position(), Vec3(5, 0, 0));
    ps.world.SetGravity({0, 0, -2});
    ps.Step(60);
    EXPECT_NEAR(PhysicsScene::Body(falling).velocity().z, -2.0f, 0.01f);
}

// Frozen axes neither move nor turn, whatever pushes the body.
TEST(Rigidbody, ConstraintsFreezeAxes) {
    PhysicsScene ps;
    auto& go = ps.Box("Box", {0, 0, 0}, {1, 1, 1}, BodyType::Dynamic);
    auto& rb = PhysicsScene::Body(go);
    rb.SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    rb.AddForce({10, 10, 10}, ForceMode::Impulse);
    rb.SetAngularVelocity({90, 90, 90});
    ps.Step(30);
    EXPECT_FLOAT_EQ(go.transform().position().x, 0);
    EXPECT_GT(go.transform().position().y, 4);
    EXPECT_GT(go.transform().position().z, 4);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0, 1e-4f);

    rb.SetConstraints(RigidbodyConstraints::None);
    rb.SetAngularDrag(0);
    rb.SetAngularVelocity({0, 90, 0});   // degrees per second
    ps.Step(60);
    EXPECT_NEAR(go.transform().eulerAngles().y, 90, 0.5f);
}

// A knife stuck in a turning wheel is where the wheel's rotation puts it after every step, both
// as the body reports its pose and as other bodies find it.
TEST(Rigidbody, KinematicChildFollowsTurningParent) {
    PhysicsScene ps;
    wgtest::KnifeWheelRig rig(ps);
    auto& stuck = rig.AddStuckKnife(0);
    const Vec3 local = stuck.transform().localPosition();
    for (int i = 1; i <= 24; ++i) {
        rig.TurnWheel(7.5f);
        ps.Step();
        const Vec3 expected = rig.wheel->transform().TransformPoint(Vec3(0)) +
                              rig.wheel->transform().TransformDirection(local);
        ExpectNear(PhysicsScene::Body(stuck).position(), expected, 1e-4f);
        const engine::Quat q = PhysicsScene::Body(stuck).rotation();
        EXPECT_NEAR(std::abs(glm::dot(q, stuck.transform().rotation())), 1.0f, 1e-5f);
    }
    // Turned by 180°, the knife points away from the hand: a ball sent at where it now is hits
    // it; a ball sent at where it was reaches the rim instead.
    const Vec3 now = stuck.transform().position();
    auto& there = ps.Sphere("There", now + Vec3(0, -1.5f, 0), 0.05f, BodyType::Dynamic);
    PhysicsScene::Body(there).SetVelocity({0, 6, 0});
    const Vec3 before = rig.wheel->transform().position() - (now - rig.wheel->transform().position());
    auto& was = ps.Sphere("Was", before + Vec3(0, 1.5f, 0), 0.05f, BodyType::Dynamic);
    PhysicsScene::Body(was).SetVelocity({0, -6, 0});
    ps.Step(40);
    EXPECT_EQ(PhysicsScene::Log(there).Collisions(stuck.name()), 1);
    EXPECT_EQ(PhysicsScene::Log(was).Collisions(stuck.name()), 0);
    EXPECT_EQ(PhysicsScene::Log(was).Collisions("Piece"), 1);
}

// A dynamic body under a parent writes back its world pose as local values under that parent.
TEST(Rigidbody, DynamicBodyWritesBackUnderParent) {
    PhysicsScene ps;
    auto& parent = ps.scene.CreateObject("Parent");
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    auto& go = ps.Box("Piece", {1, 2, 3}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic, &parent.transform());
    PhysicsScene::Body(go).SetVelocity({0, 0, 6});
    ps.Step(30);
    ExpectNear(go.transform().position(), {1, 2, 6}, 1e-3f);
    ExpectNear(go.transform().localPosition(), {-3, 0, 0}, 1e-3f);   // world +z is the parent's −x

    // A dynamic body inside another, whichever got its Rigidbody first: each ends where its own
    // motion took it.
    auto& outer = ps.Box("Outer", {10, 0, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Static);
    auto& inner = ps.Box("Inner", {12, 0, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic, &outer.transform());
    auto& outerBody = outer.AddComponent<engine::Rigidbody>();
    outerBody.SetUseGravity(false);
    outerBody.SetVelocity({0, 0, 3});
    PhysicsScene::Body(inner).SetVelocity({3, 0, 0});
    ps.Step(30);
    ExpectNear(outer.transform().position(), {10, 0, 1.5f}, 1e-3f);
    ExpectNear(inner.transform().position(), {13.5f, 0, 0}, 1e-3f);
}

// The fixed step can change at run time; each FixedStep advances by exactly its dt.
TEST(Rigidbody, StepLengthFollowsFixedDeltaTime) {
    PhysicsScene ps;
    auto& go = ps.Sphere("Ball", {0, 0, 0}, 0.1f, BodyType::Dynamic);
    PhysicsScene::Body(go).SetVelocity({10, 0, 0});
    ps.scene.time().SetFixedDeltaTime(0.02f);
    ps.scene.RunFrame(0.1);   // five steps of 0.02 s
    EXPECT_NEAR(go.transform().position().x, 1.0f, 1e-4f);
    EXPECT_EQ(ps.world.stepCount(), 5);
    ps.scene.time().SetFixedDeltaTime(1.0f / 60.0f);
    ps.scene.RunFrame(1.0 / 60.0);
    EXPECT_NEAR(go.transform().position().x, 1.0f + 10.0f / 60.0f, 1e-4f);
    EXPECT_EQ(ps.world.stepCount(), 6);
}

// A collider becomes part of a Rigidbody added after it, and static again when the Rigidbody is
// switched off; a rigidbody with only a trigger still moves, passing through solids it reports.
TEST(Rigidbody, ColliderAttachmentFollowsRigidbody) {
    PhysicsScene ps;
    auto& floor = ps.Box("Floor", {0, 2, 0}, {10, 1, 10}, BodyType::Static);
    auto& box = ps.Box("Box", {0, 0, 0}, {1, 1, 1}, BodyType::Static);
    ps.Step(30);
    EXPECT_EQ(box.transform().position(), Vec3(0, 0, 0));
    auto& rb = box.AddComponent<engine::Rigidbody>();
    EXPECT_EQ(box.GetComponent<engine::BoxCollider>()->attachedRigidbody(), &rb);
    ps.Step(90);
    EXPECT_NEAR(box.transform().position().y, 1.0f, 0.02f);   // fell onto the floor's top at 1.5
    EXPECT_EQ(PhysicsScene::Log(box).Collisions("Floor"), 1);
    rb.SetEnabled(false);
    EXPECT_EQ(box.GetComponent<engine::BoxCollider>()->attachedRigidbody(), nullptr);
    const Vec3 rest = box.transform().position();
    auto& ball = ps.Sphere("Ball", {0, -3, 0}, 0.2f, BodyType::Dynamic);
    PhysicsScene::Body(ball).SetVelocity({0, 6, 0});
    ps.Step(60);
    EXPECT_EQ(PhysicsScene::Log(ball).Collisions("Box"), 1);   // the box is a static block now
    EXPECT_EQ(box.transform().position(), rest);   // and nothing moves it

    auto& half = ps.Sphere("Half", {3, 0, 0}, 0.3f, BodyType::Dynamic);
    half.GetComponent<engine::SphereCollider>()->SetTrigger(true);
    PhysicsScene::Body(half).SetUseGravity(true);
    ps.Step(90);
    EXPECT_GT(half.transform().position().y, 4.0f);   // fell through the floor
    EXPECT_EQ(PhysicsScene::Log(half).Triggers("Floor"), 1);
    EXPECT_EQ(PhysicsScene::Log(floor).Triggers("Half"), 1);
    EXPECT_EQ(PhysicsScene::Log(half).Collisions(), 0);
}

}  // namespace
