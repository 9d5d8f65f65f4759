// The throw in the game's own setup: a knife thrown up the screen at a turning wheel with knives
// stuck in it. Its first contact is the wheel or a stuck knife, exactly as the geometry says, at
// the throw's speed and at ten times it; a knife that sticks turns with the wheel.
#include <gtest/gtest.h>

#include <string>

#include "KnifeWheelRig.h"

namespace {

using engine::Vec3;
using wgtest::KnifeWheelRig;
using wgtest::PhysicsScene;

TEST(KnifeWheel, FirstContactIsWheelOrStuckKnifeAsGeometrySays) {
    const float angles[] = {0, 3, 6, 9, 12, 15, 20, 30, 60, 90, 180, -4, -8, -13, -25};
    for (float mass : {1.0f, 0.1f})
        for (float angle : angles) {
            SCOPED_TRACE("mass " + std::to_string(mass) + " angle " + std::to_string(angle));
            PhysicsScene ps;
            wgtest::KnifeWheelSettings settings;
            settings.knifeMass = mass;
            KnifeWheelRig rig(ps, settings);
            auto& stuck = rig.AddStuckKnife(angle);
            float margin = 0;
            const std::string expected = rig.ExpectedFirstTag(&margin);
            if (margin < 0.02f) continue;   // too close to call from the outline
            rig.Throw(75);
            ASSERT_TRUE(rig.StepUntilEvent());
            const auto& first = PhysicsScene::Log(*rig.knife).entries.front();
            EXPECT_FALSE(first.trigger);
            EXPECT_EQ(first.otherTag, expected);
            auto& other = expected == "Knife" ? stuck : *rig.piece;
            EXPECT_EQ(PhysicsScene::Log(other).Collisions("Knife"), 1);
            // The contact is on the near side of what was hit, not inside or beyond it.
            EXPECT_GT(first.point.y, settings.wheelCentre.y + settings.wheelRadius - 0.05f);
        }
}

// The game's landing: on "Wall" the knife sticks (made kinematic and a child of the wheel, from
// inside the contact handler); the wheel turns it to the top; the next knife lands on the bare
// rim; turned back, the first knife is in the way and the third knife clashes with it.
TEST(KnifeWheel, StuckKnifeTurnsWithWheelAndBlocksLaterThrows) {
    PhysicsScene ps;
    KnifeWheelRig rig(ps);
    auto stickOnWall = [&rig](engine::GameObject& knife) {
        PhysicsScene::Log(knife).onCollision = [&rig, &knife](const engine::Collision& c) {
            if (c.gameObject->CompareTag("Wall")) rig.Stick(knife);
        };
    };
    engine::GameObject& first = *rig.knife;
    stickOnWall(first);
    rig.Throw(75);
    ASSERT_TRUE(rig.StepUntilEvent());
    ps.Step(2);
    EXPECT_EQ(first.transform().parent(), &rig.wheel->transform());
    const Vec3 landed = first.transform().position();
    EXPECT_NEAR(landed.x, 0, 1e-3f);

    rig.TurnWheel(180);
    ps.Step();
    const Vec3 c = rig.s.wheelCentre;
    EXPECT_NEAR(PhysicsScene::Body(first).position().y, c.y - (landed.y - c.y), 1e-3f);

    engine::GameObject& second = rig.SpawnKnife();
    stickOnWall(second);
    rig.Throw(75);
    ASSERT_TRUE(rig.StepUntilEvent());
    EXPECT_EQ(PhysicsScene::Log(second).entries.front().otherTag, "Wall");
    EXPECT_EQ(PhysicsScene::Log(first).Collisions(), 1);   // only its own landing

    rig.TurnWheel(180);
    ps.Step();
    engine::GameObject& third = rig.SpawnKnife();
    rig.Throw(75);
    ASSERT_TRUE(rig.StepUntilEvent());
    EXPECT_EQ(PhysicsScene::Log(third).entries.front().other, "Knife");
    EXPECT_EQ(PhysicsScene::Log(first).Collisions("Piece"), 1);   // its landing
    EXPECT_EQ(PhysicsScene::Log(first).Collisions("Knife"), 1);   // then the clash
}

// An apple on the rim in the knife's path is entered before the knife lands behind it; apples
// are static triggers that turn with the wheel, so turning the wheel brings another into the path.
TEST(KnifeWheel, ApplesInThePathAreEnteredBeforeTheWheel) {
    for (float mass : {1.0f, 0.1f}) {
        SCOPED_TRACE(mass);
        PhysicsScene ps;
        wgtest::KnifeWheelSettings settings;
        settings.knifeMass = mass;
        KnifeWheelRig rig(ps, settings);
        rig.AddApple(0);
        rig.AddApple(90);   // not in the way
        rig.Throw(75);
        ps.Step(30);
        const auto& log = PhysicsScene::Log(*rig.knife);
        ASSERT_EQ(log.entries.size(), 2u);
        EXPECT_TRUE(log.entries[0].trigger);
        EXPECT_EQ(log.entries[0].other, "Apple0");
        EXPECT_EQ(log.entries[1].otherTag, "Wall");
        EXPECT_EQ(PhysicsScene::Log(*rig.apples[0]).Triggers("Knife"), 1);
        EXPECT_EQ(PhysicsScene::Log(*rig.apples[1]).Triggers(), 0);

        rig.knife->SetActive(false);   // out of the way, as the pool would
        rig.TurnWheel(-90);
        ps.Step();
        engine::GameObject& next = rig.SpawnKnife();
        rig.Throw(75);
        ps.Step(30);
        ASSERT_EQ(PhysicsScene::Log(next).entries.size(), 2u);
        EXPECT_EQ(PhysicsScene::Log(next).entries[0].other, "Apple1");
        EXPECT_EQ(PhysicsScene::Log(next).entries[1].otherTag, "Wall");
    }
}

}  // namespace
