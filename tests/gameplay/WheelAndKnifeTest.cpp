#include <cmath>

#include "GameFixture.h"
#include "engine/core/Pool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformServices.h"
#include "gameplay/Coin.h"
#include "scene/Prefabs.h"

namespace gameplay::testing {

class WheelAndKnife : public GameFixture {
protected:
    /// The current wheel held still at rest angle, with nothing on it, needing `health` knives.
    Circle& StillWheel(int health) {
        Circle& wheel = *game().CircleCurrent_;
        wheel.tweenRotation_->SetEnabled(false);
        wheel.transform().SetLocalEulerAngles({0, 0, 0});
        for (Knife* k : wheel.AllKnifes_) Recycle(k->gameObject());
        for (Coin* c : wheel.AllCoin_) Recycle(c->gameObject());
        wheel.AllKnifes_.clear();
        wheel.AllCoin_.clear();
        wheel.Health = health;
        game().HeathBar = health;
        return wheel;
    }
    void Recycle(engine::GameObject& go) {
        go.transform().SetParent(&pool().root(), true);
        pool().Recycle(go);
    }
    /// A knife stuck at `angle` degrees from the landing point.
    Knife& StickAt(Circle& wheel, float angle) {
        engine::GameObject& go = pool().Spawn(scene::KnifePrefab(0), &wheel.transform(), {0, 0, 0});
        go.transform().SetLocalScale(engine::Vec3(1.0f / 300.0f));
        const float rad = angle * 3.14159265f / 180.0f;
        go.transform().SetLocalPosition({-0.0085f * std::sin(rad), 0.004169774f, 0.0085f * std::cos(rad)});
        go.transform().SetLocalEulerAngles({0, -angle, 180});
        Knife& knife = *go.GetComponent<Knife>();
        knife.SpawnWhenSetAngle();
        wheel.AllKnifes_.push_back(&knife);
        return knife;
    }
};

TEST_F(WheelAndKnife, AClashLosesTheRunButNotTheWheelsHealth) {
    StartRun();
    Circle& wheel = StillWheel(4);
    StickAt(wheel, 0);
    Frames(1);
    const int plays = audio_->plays;
    Knife* thrown = game().KnifeCurrent_;
    ThrowAndSettle();
    EXPECT_TRUE(thrown->IsHitKnife_);
    EXPECT_EQ(wheel.Health, 4);
    EXPECT_EQ(game().HeathBar, 3);   // the bar dropped at the throw
    EXPECT_EQ(game().Score, 0);
    EXPECT_FALSE(thrown->collider_->enabled());
    EXPECT_GE(audio_->plays - plays, 2);   // the throw and the clash
    Seconds(0.6);
    EXPECT_TRUE(Active("UI/PnlContinue"));
    Seconds(2.5);
    EXPECT_FALSE(thrown->gameObject().activeSelf());   // back in the pool 2 s after the clash
}

TEST_F(WheelAndKnife, OnlyTheFirstContactDecides) {
    StartRun();
    Circle& wheel = StillWheel(5);
    Knife* thrown = game().KnifeCurrent_;
    ThrowAndSettle();
    ASSERT_EQ(thrown->transform().parent(), &wheel.transform());
    EXPECT_EQ(game().Score, 1);
    // A later touch of a knife does not lose a knife that has landed.
    Knife& other = StickAt(wheel, 90);
    engine::Collision touch;
    touch.gameObject = &other.gameObject();
    touch.transform = &other.transform();
    touch.collider = other.collider_;
    touch.contacts.push_back({thrown->transform().position(), {0, 1, 0}, 0, nullptr, nullptr});
    thrown->OnCollisionEnter(touch);
    Frames(40);
    EXPECT_FALSE(thrown->IsHitKnife_);
    EXPECT_TRUE(game().IsContinue_);
    EXPECT_FALSE(Active("UI/PnlContinue"));
}

TEST_F(WheelAndKnife, ApplesPayTwoCoinsEachAndFlyApart) {
    StartRun();
    Circle& wheel = StillWheel(5);
    std::vector<Coin*> apples;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& go = pool().Spawn("Apple", &wheel.transform(), {0, 0, 0});
        Coin* apple = go.GetComponent<Coin>();
        apple->SpawnCoin();
        apples.push_back(apple);
    }
    Knife* knife = game().KnifeCurrent_;
    const int coins = func().Coin();
    for (Coin* apple : apples) knife->OnTriggerEnter(*apple->collider);
    EXPECT_EQ(func().Coin() - coins, 4);
    for (Coin* apple : apples) {
        EXPECT_FALSE(apple->collider->enabled());
        EXPECT_EQ(apple->transform().parent(), &pool().root());
        for (auto* half : apple->Part_) EXPECT_FALSE(half->isKinematic());
    }
    // A real throw through an apple at the landing point cuts it on the way in.
    engine::GameObject& go = pool().Spawn("Apple", &wheel.transform(), {0, 0, 0});
    Coin* onPath = go.GetComponent<Coin>();
    onPath->SpawnCoin();
    go.transform().SetLocalPosition({0, 0.00271f, 0.0085f});
    go.transform().SetLocalEulerAngles({90, 0, 0});
    wheel.AllCoin_.push_back(onPath);
    Frames(1);
    const int before = func().Coin();
    ThrowAndSettle();
    EXPECT_EQ(func().Coin() - before, 2);
    EXPECT_FALSE(onPath->collider->enabled());
    EXPECT_EQ(game().Score, 1);   // apples pay coins, not score
}

TEST_F(WheelAndKnife, SoundOffPlaysNothing) {
    func().SetSound(-1);
    StartRun();
    Circle& wheel = StillWheel(1);
    Frames(1);
    const int plays = audio_->plays;
    ThrowAndSettle();
    Frames(5);   // landing, break
    EXPECT_TRUE(wheel.broken());
    game().Lose();
    Seconds(3);   // countdown ticks
    EXPECT_EQ(audio_->plays, plays);
}

TEST_F(WheelAndKnife, AWheelOfHealthOneBreaksAndGoesBackToThePool) {
    StartRun();
    Circle& wheel = StillWheel(1);
    engine::GameObject& apple = pool().Spawn("Apple", &wheel.transform(), {0, 0, 0});
    apple.GetComponent<Coin>()->SpawnCoin();
    apple.transform().SetLocalPosition({0.0085f, 0.00271f, 0});
    wheel.AllCoin_.push_back(apple.GetComponent<Coin>());
    Frames(1);
    Knife* thrown = game().KnifeCurrent_;
    ThrowAndSettle();
    Frames(2);
    ASSERT_TRUE(wheel.broken());
    EXPECT_FALSE(wheel.partCircles_[0].part->activeSelf());
    const auto& set = wheel.PartBreak1_[0].part->activeSelf() ? wheel.PartBreak1_ : wheel.PartBreak2_;
    for (const auto& piece : set) EXPECT_FALSE(piece.Rigi_->isKinematic());
    // Pieces after the first two get only the push down the screen.
    for (std::size_t i = 2; i < set.size(); ++i) {
        const engine::Vec3 v = set[i].Rigi_->velocity();
        EXPECT_NEAR(v.x, 0, 0.05f);
        EXPECT_NEAR(v.z, 0, 0.05f);
        EXPECT_GT(v.y, 0);
        EXPECT_EQ(set[i].part->layer(), scene::kBrokenLayer);
    }
    EXPECT_FALSE(thrown->rigi_->isKinematic());   // the landed knife falls out with the pieces
    EXPECT_EQ(game().CircleCurrent_ == &wheel, false);
    ASSERT_FALSE(wheel.ALlParticle_.empty());
    engine::GameObject* sparks = wheel.ALlParticle_[0];
    EXPECT_TRUE(WaitForKnife());   // the next wheel arrived and put a knife in hand
    // A run reset now leaves the falling wheel to its own return.
    game().StartGame();
    EXPECT_TRUE(wheel.gameObject().activeSelf());
    Seconds(3.1);
    EXPECT_FALSE(wheel.gameObject().activeSelf());
    EXPECT_FALSE(apple.activeSelf());
    EXPECT_FALSE(sparks->activeSelf());
    EXPECT_FALSE(thrown->gameObject().activeSelf());
}

TEST_F(WheelAndKnife, BothBrokenSetsAreUsed) {
    StartRun();
    int first = 0, second = 0;
    for (int n = 0; n < 24; ++n) {
        Circle* wheel = game().CircleCurrent_;
        BreakCurrent();
        Frames(1);
        (wheel->PartBreak1_[0].part->activeSelf() ? first : second) += 1;
        if (game().Stage_ % 5 == 0) {
            Seconds(2.6);
            game().ContinueBossDF();
        }
        ASSERT_TRUE(WaitForKnife(4));
    }
    EXPECT_GE(first, 5);
    EXPECT_GE(second, 5);
}

}  // namespace gameplay::testing

namespace gameplay::testing {

// The landing is decided by the physics of the frame, before its tap is read: a tap in the very
// frame in which the knife in flight lands throws the next knife.
TEST_F(WheelAndKnife, ATapInTheFrameOfALandingThrowsTheNextKnife) {
    StartRun();
    Circle& wheel = StillWheel(5);
    Frames(1);
    Knife* first = game().KnifeCurrent_;
    Tap();
    int flight = 0;
    while (!first->IsHitWall_ && flight < 90) { Frames(1); ++flight; }
    ASSERT_TRUE(first->IsHitWall_ && !first->IsHitKnife_);
    ASSERT_GT(flight, 1);
    wheel.transform().SetLocalEulerAngles({0, 90, 0});   // the landed knife out of the way
    Frames(1);

    Knife* second = game().KnifeCurrent_;
    ASSERT_NE(second, first);
    Tap();
    Frames(flight - 1);
    ASSERT_FALSE(second->IsHitWall_);
    Tap();   // seen in the frame in which the second knife lands
    EXPECT_TRUE(second->IsHitWall_);
    EXPECT_FALSE(second->IsHitKnife_);
    EXPECT_NE(game().KnifeCurrent_, second);
    EXPECT_TRUE(game().isHaveKnife_);   // the third knife is on its way
    EXPECT_EQ(game().HeathBar, 2);
}

}  // namespace gameplay::testing

namespace gameplay::testing {

TEST_F(WheelAndKnife, PreplacedKnivesDoNotCountAndFallWithTheThrownOnes) {
    StartRun();
    Circle& wheel = StillWheel(1);
    wheel.SpawnCircle(3, engine::AnimationCurve::Linear(), 5, 9, 360, {90, 270}, game().defaultKnife.prefab, {},
                      game().appleTemplate, engine::TweenStyle::Loop);
    ASSERT_EQ(wheel.AllKnifes_.size(), 2u);
    EXPECT_EQ(wheel.Health, 3);
    const std::vector<Knife*> placed = wheel.AllKnifes_;
    for (const Knife* k : placed) EXPECT_TRUE(k->IsHitWall_ && k->rigi_->isKinematic());
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        Land();
        Frames(1);
        EXPECT_EQ(wheel.Health, 3 - n);
        EXPECT_EQ(wheel.broken(), n == 3);
        EXPECT_EQ(game().isHaveKnife_, n == 3);   // a knife in hand until the last one lands
    }
    EXPECT_EQ(game().Score, 3);
    ASSERT_EQ(wheel.AllKnifes_.size(), 5u);
    for (const Knife* k : wheel.AllKnifes_) {
        EXPECT_FALSE(k->rigi_->isKinematic());
        EXPECT_FALSE(k->collider_->enabled());
    }
}

TEST_F(WheelAndKnife, ClashAndCutFollowSoundAndVibration) {
    struct Case { int sound, vibration; bool sounds; int vibrations; };
    for (const Case c : {Case{1, 1, true, 1}, Case{-1, 1, false, 1}, Case{1, -1, true, 0}, Case{0, 0, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "Sound " << c.sound << " Vibration " << c.vibration);
        Build(1234, false);
        StartRun();
        func().SetSound(c.sound);
        func().SetVibration(c.vibration);
        Circle& wheel = StillWheel(4);
        engine::GameObject& go = pool().Spawn("Apple", &wheel.transform(), {0, 0, 0});
        Coin* apple = go.GetComponent<Coin>();
        apple->SpawnCoin();
        wheel.AllCoin_.push_back(apple);
        StickAt(wheel, 0);
        Frames(1);
        const int plays = audio_->plays;
        const auto vibrations = engine::PlatformServices::Current().vibrateCount();
        game().KnifeCurrent_->OnTriggerEnter(*apple->collider);   // the cut
        Knife* thrown = game().KnifeCurrent_;
        ThrowAndSettle();                                         // the throw and the clash
        ASSERT_TRUE(thrown->IsHitKnife_);
        if (c.sounds) EXPECT_GE(audio_->plays - plays, 3);
        else EXPECT_EQ(audio_->plays - plays, 0);
        EXPECT_EQ(int(engine::PlatformServices::Current().vibrateCount() - vibrations), c.vibrations);
    }
}

TEST_F(GameFixture, TheThrownKnifeFollowsTheChosenWeapon) {
    struct Case { int weapon, thrown; };
    // A weapon without a template keeps the knife of the run before.
    for (const Case c : {Case{7, 7}, Case{60, 60}, Case{99, 60}, Case{1, 1}}) {
        func().SetCurrentWeapon(c.weapon);
        game().StartGame();
        ASSERT_NE(game().KnifeCurrent_, nullptr);
        EXPECT_EQ(game().KnifeCurrent_->ID, c.thrown) << "CurrentWeapon " << c.weapon;
    }
}

}  // namespace gameplay::testing
