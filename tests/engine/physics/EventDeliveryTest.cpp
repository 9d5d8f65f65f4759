// Delivery of physics events after the step: every component of both objects hears of it, and
// handlers may change the world (destroy, reload, reparent, switch bodies and colliders) safely.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsFixture.h"

namespace {

using wgtest::BodyType;
using wgtest::EventLog;
using wgtest::PhysicsScene;

struct Counter : engine::Component {
    int collisions = 0, triggers = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++collisions; }
    void OnTriggerEnter(engine::Collider&) override { ++triggers; }
};

// A box thrown at a kinematic wall, with a trigger on the way; each object carries two
// listening components besides its colliders and bodies.
struct Throw {
    PhysicsScene ps;
    engine::GameObject& wall = ps.Box("Wall", {0, 0, 0}, {4, 0.2f, 1}, BodyType::Kinematic);
    engine::GameObject& box = ps.Box("Box", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, BodyType::Dynamic);
    Throw() {
        wall.AddComponent<Counter>();
        box.AddComponent<Counter>();
        PhysicsScene::Body(box).SetVelocity({0, -30, 0});
    }
};

TEST(EventDelivery, ReachesEveryComponentOfBothObjects) {
    Throw t;
    auto& zone = t.ps.Sphere("Zone", {0, 1.5f, 0}, 0.3f, BodyType::Static);
    zone.GetComponent<engine::SphereCollider>()->SetTrigger(true);
    zone.AddComponent<Counter>();
    t.ps.Step(12);
    EXPECT_EQ(t.box.GetComponent<Counter>()->collisions, 1);
    EXPECT_EQ(t.box.GetComponent<Counter>()->triggers, 1);
    EXPECT_EQ(t.wall.GetComponent<Counter>()->collisions, 1);
    EXPECT_EQ(zone.GetComponent<Counter>()->triggers, 1);
    EXPECT_EQ(PhysicsScene::Log(t.box).Collisions("Wall"), 1);
    EXPECT_EQ(PhysicsScene::Log(t.wall).Collisions("Box"), 1);
    EXPECT_EQ(PhysicsScene::Log(zone).Triggers("Box"), 1);
}

// What the first side's handler does, and whether the second side still hears of the contact.
TEST(EventDelivery, HandlersMayChangeTheWorld) {
    enum class Act { DestroyOther, DestroySelf, DisableOwnCollider, StickToOther, DeactivateSelf, ReloadScene };
    struct Case { Act act; bool wallHears; };
    const Case cases[] = {{Act::DestroyOther, false}, {Act::DestroySelf, true},   {Act::DisableOwnCollider, true},
                          {Act::StickToOther, true},  {Act::DeactivateSelf, true}, {Act::ReloadScene, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.act));
        Throw t;
        engine::Scene& scene = t.ps.scene;
        PhysicsScene::Log(t.box).onCollision = [&](const engine::Collision& col) {
            switch (c.act) {
            case Act::DestroyOther: scene.Destroy(*col.gameObject); break;
            case Act::DestroySelf: scene.Destroy(t.box); break;
            case Act::DisableOwnCollider: t.box.GetComponent<engine::BoxCollider>()->SetEnabled(false); break;
            case Act::StickToOther:
                PhysicsScene::Body(t.box).SetKinematic(true);
                t.box.transform().SetParent(&col.gameObject->transform(), true);
                break;
            case Act::DeactivateSelf: t.box.SetActive(false); break;
            case Act::ReloadScene: scene.Load([](engine::Scene& s) { s.CreateObject("Fresh"); }); break;
            }
        };
        t.ps.Step(12);
        if (c.act == Act::ReloadScene) {
            EXPECT_NE(scene.Find("Fresh"), nullptr);
            EXPECT_EQ(scene.Find("Wall"), nullptr);
            t.ps.Step(5);
            continue;
        }
        EXPECT_EQ(PhysicsScene::Log(t.box).Collisions("Wall"), 1);
        EXPECT_EQ(t.box.GetComponent<Counter>()->collisions, 1);   // after the log, still told
        EXPECT_EQ(t.wall.GetComponent<Counter>()->collisions, c.wallHears ? 1 : 0);
        const engine::Vec3 at = t.box.transform().position();
        scene.RunFrame(1.0 / 60);   // frame end frees what was destroyed
        t.ps.Step(10);
        if (c.act == Act::StickToOther) {
            EXPECT_EQ(t.box.transform().position(), at);   // stays where it stuck
            t.wall.transform().Translate({1, 0, 0});
            t.ps.Step();
            EXPECT_NEAR(PhysicsScene::Body(t.box).position().x, at.x + 1, 1e-4f);
        }
        if (c.act == Act::DisableOwnCollider) {
            EXPECT_LT(t.box.transform().position().y, -0.5f);   // flies on through the wall
        }
    }
}

}  // namespace
