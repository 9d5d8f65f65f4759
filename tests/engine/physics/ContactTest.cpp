// Solid contacts: found whatever the speed, reported once per touch to both sides, and never for
// colliders that are switched off or on ignored layers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "PhysicsFixture.h"

namespace {

using engine::Vec3;
using wgtest::BodyType;
using wgtest::PhysicsScene;

// A small box thrown with a fixed impulse of 75 (lighter boxes fly faster) at a thin kinematic
// bar 6 units away, at several points along the bar up to clipping its very end. Each throw must
// report the bar once, and a box that meets the bar squarely must end up on the near side of it.
TEST(Contact, FastBoxNeverTunnelsThroughThinBar) {
    const float speeds[] = {5, 30, 75, 150, 375, 750, 1500};          // world units per second
    const float offsets[] = {0.0f, 0.37f, 1.0f, 1.63f, 1.9f, 2.02f};  // bar half-length is 2
    for (float speed : speeds)
        for (float x : offsets) {
            SCOPED_TRACE("speed " + std::to_string(speed) + " offset " + std::to_string(x));
            PhysicsScene ps;
            auto& bar = ps.Box("Bar", {0, 0, 0}, {4, 0.05f, 0.5f}, BodyType::Kinematic);
            auto& box = ps.Box("Box", {x, 6, 0}, {0.1f, 0.3f, 0.1f}, BodyType::Dynamic);
            PhysicsScene::Body(box).SetMass(75.0f / speed);
            PhysicsScene::Body(box).AddForce({0, -75, 0}, engine::ForceMode::Impulse);
            const int steps = int(6.0f / speed * 60.0f) + 4;
            ps.Step(steps);
            auto& log = PhysicsScene::Log(box);
            ASSERT_EQ(log.Collisions("Bar"), 1);
            EXPECT_EQ(PhysicsScene::Log(bar).Collisions("Box"), 1);
            const auto* hit = log.First(false);
            EXPECT_NEAR(hit->point.y, 0.025f, 0.05f);
            EXPECT_NEAR(hit->relativeVelocity.y, -speed, 0.01f * speed);
            if (x < 1.95f) {   // square on the bar (not clipping its rounded end): stopped there
                EXPECT_GT(hit->normal.y, 0.99f);   // pushes the box back towards +y
                EXPECT_GT(box.transform().position().y, 0.1f) << "box passed the bar";
            }
        }
}

// Just beside the end of the bar the same throws must report nothing.
TEST(Contact, FastBoxBesideBarReportsNothing) {
    for (float speed : {75.0f, 750.0f}) {
        PhysicsScene ps;
        ps.Box("Bar", {0, 0, 0}, {4, 0.05f, 0.5f}, BodyType::Kinematic);
        auto& box = ps.Box("Box", {2.08f, 6, 0}, {0.1f, 0.3f, 0.1f}, BodyType::Dynamic);
        PhysicsScene::Body(box).SetMass(75.0f / speed);
        PhysicsScene::Body(box).AddForce({0, -75, 0}, engine::ForceMode::Impulse);
        ps.Step(30);
        EXPECT_EQ(PhysicsScene::Log(box).Collisions(), 0) << speed;
        EXPECT_LT(box.transform().position().y, -1.0f) << speed;
    }
}

// A ball falling on a floor reports once while it rests, and again after it was lifted off and
// dropped again; the event reaches components on both objects.
TEST(Contact, ReportedOncePerTouchToBothSides) {
    PhysicsScene ps;
    auto& floor = ps.Box("Floor", {0, 1, 0}, {10, 1, 10}, BodyType::Static);
    auto& ball = ps.Sphere("Ball", {0, -1, 0}, 0.5f, BodyType::Dynamic);
    PhysicsScene::Body(ball).SetUseGravity(true);   // gravity is +y: towards the floor
    ps.Step(120);
    EXPECT_EQ(PhysicsScene::Log(ball).Collisions("Floor"), 1);
    EXPECT_EQ(PhysicsScene::Log(floor).Collisions("Ball"), 1);
    const auto* e = PhysicsScene::Log(ball).First(false);
    EXPECT_LT(e->normal.y, -0.9f);   // the floor pushes the ball up the screen (−y)
    EXPECT_NEAR(ball.transform().position().y, 0.0f, 0.02f);

    ball.transform().SetPosition({0, -2, 0});
    PhysicsScene::Body(ball).SetVelocity({0, 0, 0});
    ps.Step(120);
    EXPECT_EQ(PhysicsScene::Log(ball).Collisions("Floor"), 2);
    EXPECT_EQ(PhysicsScene::Log(floor).Collisions("Ball"), 2);
}

// Every way of switching a collider off keeps it out of contacts; switching it on again brings
// it back.
TEST(Contact, SwitchedOffColliderMakesNoContact) {
    enum class Off { ColliderDisabled, ObjectInactive, DetectCollisionsOff, IgnoredLayers };
    for (Off off : {Off::ColliderDisabled, Off::ObjectInactive, Off::DetectCollisionsOff, Off::IgnoredLayers}) {
        SCOPED_TRACE(int(off));
        PhysicsScene ps;
        auto& wall = ps.Box("Wall", {0, 0, 0}, {4, 0.2f, 1}, BodyType::Kinematic);
        auto& box = ps.Box("Box", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, BodyType::Dynamic);
        const std::size_t bodies = ps.world.bodyCount();
        switch (off) {
        case Off::ColliderDisabled: wall.GetComponent<engine::BoxCollider>()->SetEnabled(false); break;
        case Off::ObjectInactive: wall.SetActive(false); break;
        case Off::DetectCollisionsOff: PhysicsScene::Body(box).SetDetectCollisions(false); break;
        case Off::IgnoredLayers:
            wall.SetLayer(8);
            box.SetLayer(9);
            ps.world.IgnoreLayerCollision(8, 9);
            break;
        }
        if (off == Off::ObjectInactive) {
            EXPECT_LT(ps.world.bodyCount(), bodies);
        }
        PhysicsScene::Body(box).SetVelocity({0, -60, 0});
        ps.Step(10);
        EXPECT_EQ(PhysicsScene::Log(box).Collisions(), 0);
        EXPECT_EQ(PhysicsScene::Log(wall).Collisions(), 0);
        EXPECT_LT(box.transform().position().y, -3.0f);

        switch (off) {
        case Off::ColliderDisabled: wall.GetComponent<engine::BoxCollider>()->SetEnabled(true); break;
        case Off::ObjectInactive: wall.SetActive(true); break;
        case Off::DetectCollisionsOff: PhysicsScene::Body(box).SetDetectCollisions(true); break;
        case Off::IgnoredLayers: ps.world.IgnoreLayerCollision(8, 9, false); break;
        }
        box.transform().SetPosition({0, 3, 0});
        PhysicsScene::Body(box).SetVelocity({0, -60, 0});
        ps.Step(10);
        EXPECT_EQ(PhysicsScene::Log(box).Collisions("Wall"), 1);
        EXPECT_GT(box.transform().position().y, 0.0f);
    }
}

// Colliders on children of a rigidbody move with it as one compound body, and contacts on them
// also reach the rigidbody's object.
TEST(Contact, ChildCollidersFormOneBody) {
    PhysicsScene ps;
    ps.Box("Floor", {0, 2, 0}, {10, 1, 10}, BodyType::Static);
    auto& body = ps.Object("Body", {0, 0, 0}, BodyType::Dynamic);
    PhysicsScene::Body(body).SetUseGravity(true);
    PhysicsScene::Body(body).SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto& left = ps.Box("Left", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Static, &body.transform());
    auto& right = ps.Box("Right", {1, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, BodyType::Static, &body.transform());
    EXPECT_EQ(left.GetComponent<engine::BoxCollider>()->attachedRigidbody(), &PhysicsScene::Body(body));
    ps.Step(90);
    // The lower child ("Right", 0.5 further down the screen) lands and holds the whole body.
    EXPECT_EQ(PhysicsScene::Log(right).Collisions("Floor"), 1);
    EXPECT_EQ(PhysicsScene::Log(left).Collisions("Floor"), 0);
    EXPECT_EQ(PhysicsScene::Log(body).Collisions("Floor"), 1);
    EXPECT_NEAR(right.transform().position().y, 1.25f, 0.02f);
    EXPECT_NEAR(left.transform().position().y, 0.75f, 0.02f);
}

// Every collider kind works as a fast thrown body and as a thin target.
TEST(Contact, EveryShapeKindCollides) {
    // A knife blade outline at two depths: a convex hull.
    const std::vector<Vec3> blade = {{-0.08f, -0.3f, -0.02f}, {0.08f, -0.3f, -0.02f}, {0.0f, 0.35f, -0.02f},
                                     {-0.08f, -0.3f, 0.02f},  {0.08f, -0.3f, 0.02f},  {0.0f, 0.35f, 0.02f}};
    enum class Kind { Box, Sphere, Cylinder, Hull };
    for (Kind thrown : {Kind::Box, Kind::Sphere, Kind::Cylinder, Kind::Hull})
        for (Kind target : {Kind::Box, Kind::Cylinder, Kind::Hull}) {
            SCOPED_TRACE(std::to_string(int(thrown)) + " at " + std::to_string(int(target)));
            PhysicsScene ps;
            auto& wall = ps.Object("Wall", {0, 0, 0}, BodyType::Kinematic);
            switch (target) {
            case Kind::Box: wall.AddComponent<engine::BoxCollider>().SetSize({4, 0.05f, 1}); break;
            case Kind::Cylinder: {   // a thin disc lying across the path
                auto& c = wall.AddComponent<engine::CylinderCollider>();
                c.SetRadius(2);
                c.SetHeight(0.05f);
                break;
            }
            default: {
                wall.transform().SetLocalEulerAngles({0, 0, 90});   // the blade lies across the path
                wall.AddComponent<engine::MeshCollider>().SetPoints(blade);
                break;
            }
            }
            auto& body = ps.Object("Body", {0, 6, 0}, BodyType::Dynamic);
            switch (thrown) {
            case Kind::Box: body.AddComponent<engine::BoxCollider>().SetSize({0.1f, 0.3f, 0.1f}); break;
            case Kind::Sphere: body.AddComponent<engine::SphereCollider>().SetRadius(0.05f); break;
            case Kind::Cylinder: {
                auto& c = body.AddComponent<engine::CylinderCollider>();
                c.SetRadius(0.05f);
                c.SetHeight(0.3f);
                break;
            }
            case Kind::Hull: body.AddComponent<engine::MeshCollider>().SetPoints(blade); break;
            }
            PhysicsScene::Body(body).SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
            PhysicsScene::Body(body).SetVelocity({0, -750, 0});
            ps.Step(3);
            EXPECT_EQ(PhysicsScene::Log(body).Collisions("Wall"), 1);
            EXPECT_GT(body.transform().position().y, 0.0f);
        }
}

// A collider's size follows its object's scale, also when the scale changes at run time.
TEST(Contact, ShapeFollowsScale) {
    PhysicsScene ps;
    ps.Box("Floor", {0, 1, 0}, {10, 1, 10}, BodyType::Static);
    auto& ball = ps.Sphere("Ball", {0, -2, 0}, 0.5f, BodyType::Dynamic);
    ball.transform().SetLocalScale({2, 2, 2});
    PhysicsScene::Body(ball).SetUseGravity(true);
    ps.Step(120);
    EXPECT_NEAR(ball.transform().position().y, -0.5f, 0.02f);   // radius 1 on the floor's top at 0.5
    ball.transform().SetLocalScale({1, 1, 1});
    ps.Step(60);
    EXPECT_NEAR(ball.transform().position().y, 0.0f, 0.02f);
}

// Hull shapes are kept and reused by their points and scale: one built again from the same
// points has the size a fresh build gives, and other points or another scale get their own.
TEST(Contact, HullBuiltAgainKeepsItsPointsAndScale) {
    const auto cube = [](float half) {
        std::vector<Vec3> points;
        for (float x : {-half, half})
            for (float y : {-half, half})
                for (float z : {-half, half}) points.push_back({x, y, z});
        return points;
    };
    struct Case { float half, scale; };
    for (const Case c : {Case{0.5f, 1}, Case{0.5f, 2}, Case{0.5f, 1}, Case{0.25f, 1}, Case{0.5f, 2}}) {
        SCOPED_TRACE("half " + std::to_string(c.half) + " scale " + std::to_string(c.scale));
        PhysicsScene ps;
        ps.Box("Floor", {0, 1, 0}, {10, 1, 10}, BodyType::Static);   // its top at y = 0.5
        auto& block = ps.Object("Block", {0, -2, 0}, BodyType::Dynamic);
        block.transform().SetLocalScale(Vec3(c.scale));
        block.AddComponent<engine::MeshCollider>().SetPoints(cube(c.half));
        PhysicsScene::Body(block).SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        PhysicsScene::Body(block).SetUseGravity(true);
        ps.Step(150);
        EXPECT_NEAR(block.transform().position().y, 0.5f - c.half * c.scale, 0.02f);
    }
}

// The first bodies' hulls may be made ahead on worker threads (PollInput before the first
// step): the run is the very one a world making them itself gives. Each run on a thread of its
// own, whose hull caches start empty.
TEST(Contact, HullsMadeAheadGiveTheSameRun) {
    const std::vector<Vec3> blade = {{-0.1f, -0.6f, -0.05f}, {0.1f, -0.6f, -0.05f}, {0.0f, 0.7f, 0.0f},
                                     {-0.1f, -0.6f, 0.05f},  {0.1f, -0.6f, 0.05f},  {0.03f, 0.2f, 0.04f}};
    const auto run = [&](bool ahead) {
        std::vector<float> pose;
        std::thread([&] {
            PhysicsScene ps;
            ps.Box("Floor", {0, 1, 0}, {10, 1, 10}, BodyType::Static);
            auto& piece = ps.Object("Piece", {0, -2, 0}, BodyType::Dynamic);
            piece.transform().SetEulerAngles({30, 10, 50});
            piece.transform().SetLocalScale({1.5f, 1, 2});
            piece.AddComponent<engine::MeshCollider>().SetPoints(blade);
            PhysicsScene::Body(piece).SetUseGravity(true);
            if (ahead) ps.world.PollInput(ps.scene);
            ps.Step(90);
            const Vec3 p = piece.transform().position();
            const engine::Quat q = piece.transform().rotation();
            pose = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
        }).join();
        return pose;
    };
    const std::vector<float> own = run(false);
    EXPECT_EQ(run(true), own);
    EXPECT_NE(own[1], -2.0f) << "it fell";
}

}  // namespace
