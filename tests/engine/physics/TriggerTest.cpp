// Trigger colliders: each entry reported once to both sides, again after leaving and coming
// back, and never skipped by a fast body.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace {

using engine::Vec3;
using wgtest::BodyType;
using wgtest::PhysicsScene;

engine::GameObject& MakeTrigger(PhysicsScene& ps, const Vec3& at, float radius) {
    auto& go = ps.Sphere("Zone", at, radius, BodyType::Static);
    go.GetComponent<engine::SphereCollider>()->SetTrigger(true);
    return go;
}

// A body moves into a trigger, stays inside, leaves, and comes back: two entries, each reported
// once to the body and once to the trigger. Triggers push nothing.
TEST(Trigger, EnterReportedOncePerEntry) {
    PhysicsScene ps;
    auto& zone = MakeTrigger(ps, {0, 0, 0}, 1.0f);
    auto& ball = ps.Sphere("Ball", {-3, 0, 0}, 0.2f, BodyType::Dynamic);
    auto& rb = PhysicsScene::Body(ball);
    rb.SetVelocity({3, 0, 0});
    ps.Step(60);   // in at about 0.6 s, inside until 1 s
    EXPECT_EQ(PhysicsScene::Log(ball).Triggers("Zone"), 1);
    EXPECT_EQ(PhysicsScene::Log(zone).Triggers("Ball"), 1);
    ps.Step(60);   // out the other side
    EXPECT_NEAR(ball.transform().position().x, 3.0f, 0.01f);   // not slowed
    rb.SetVelocity({-3, 0, 0});
    ps.Step(120);   // back through and out
    EXPECT_EQ(PhysicsScene::Log(ball).Triggers("Zone"), 2);
    EXPECT_EQ(PhysicsScene::Log(zone).Triggers("Ball"), 2);
    EXPECT_EQ(PhysicsScene::Log(ball).Collisions(), 0);
    // Put inside (a teleport is an entry too); standing still there reports nothing more.
    rb.SetVelocity({0, 0, 0});
    ball.transform().SetPosition({0, 0, 0});
    ps.Step(30);
    EXPECT_EQ(PhysicsScene::Log(ball).Triggers("Zone"), 3);
    ps.Step(30);
    EXPECT_EQ(PhysicsScene::Log(ball).Triggers("Zone"), 3);
}

// A fast knife-sized box passes two small triggers and stops on a wall behind them within one
// step: both triggers are entered, in the order passed, and the wall is hit.
TEST(Trigger, FastBodyEntersEveryTriggerOnItsWay) {
    for (float speed : {20.0f, 75.0f, 750.0f}) {
        SCOPED_TRACE(speed);
        PhysicsScene ps;
        ps.Box("Wall", {0, -3, 0}, {4, 0.1f, 1}, BodyType::Kinematic);
        MakeTrigger(ps, {0, 1, 0}, 0.15f).SetName("Near");
        MakeTrigger(ps, {0.1f, -1, 0}, 0.15f).SetName("Far");
        auto& knife = ps.Box("Knife", {0, 5, 0}, {0.1f, 0.6f, 0.05f}, BodyType::Dynamic);
        PhysicsScene::Body(knife).SetVelocity({0, -speed, 0});
        ps.Step(int(8 / speed * 60) + 3);
        const auto& log = PhysicsScene::Log(knife);
        ASSERT_EQ(log.Triggers(), 2);
        EXPECT_EQ(log.entries[0].other, "Near");
        EXPECT_EQ(log.entries[1].other, "Far");
        EXPECT_EQ(log.Collisions("Wall"), 1);
    }
}

// A trigger that is switched off is not entered; a trigger on a kinematic body turns into a
// solid wall when made solid.
TEST(Trigger, DisabledOrSolidChangesTakeEffect) {
    PhysicsScene ps;
    auto& zone = MakeTrigger(ps, {0, 0, 0}, 0.5f);
    auto& collider = *zone.GetComponent<engine::SphereCollider>();
    collider.SetEnabled(false);
    auto& ball = ps.Sphere("Ball", {-2, 0, 0}, 0.1f, BodyType::Dynamic);
    PhysicsScene::Body(ball).SetVelocity({4, 0, 0});
    ps.Step(60);
    EXPECT_TRUE(PhysicsScene::Log(ball).entries.empty());

    collider.SetEnabled(true);
    collider.SetTrigger(false);
    PhysicsScene::Body(ball).SetVelocity({-4, 0, 0});
    ps.Step(60);
    EXPECT_EQ(PhysicsScene::Log(ball).Collisions("Zone"), 1);
    EXPECT_EQ(PhysicsScene::Log(ball).Triggers(), 0);
    EXPECT_GT(ball.transform().position().x, 0.55f);   // stopped on its far side
}

}  // namespace
