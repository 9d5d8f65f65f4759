#include <cmath>

#include "GameFixture.h"
#include "engine/core/Pool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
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
