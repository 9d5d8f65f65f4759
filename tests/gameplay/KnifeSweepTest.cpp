// Physics decides every throw: against a stationary wheel holding one stuck knife at a known
// angle, a thrown knife must clash exactly when its path crosses the stuck knife and land
// otherwise, and never end with neither.
#include <algorithm>
#include <cmath>

#include "GameFixture.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/Coin.h"
#include "scene/Prefabs.h"

namespace gameplay::testing {

namespace {

using engine::Vec2;

/// Clips a convex polygon to the strip |x| <= half.
std::vector<Vec2> ClipToStrip(std::vector<Vec2> poly, float half) {
    for (const float side : {-1.0f, 1.0f}) {
        std::vector<Vec2> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            const float dp = half - side * p.x, dq = half - side * q.x;   // >= 0 inside
            if (dp >= 0) out.push_back(p);
            if ((dp >= 0) != (dq >= 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        poly = std::move(out);
    }
    return poly;
}

}  // namespace

TEST_F(GameFixture, ThousandThrowsClashExactlyWhenThePathCrossesAKnife) {
    StartRun();
    Circle& wheel = *game().CircleCurrent_;
    wheel.tweenRotation_->SetEnabled(false);
    wheel.transform().SetLocalEulerAngles({0, 0, 0});
    auto recycle = [this](engine::GameObject& go) {
        go.transform().SetParent(&pool().root(), true);
        pool().Recycle(go);
    };
    for (Knife* k : wheel.AllKnifes_) recycle(k->gameObject());
    for (Coin* c : wheel.AllCoin_) recycle(c->gameObject());
    wheel.AllKnifes_.clear();
    wheel.AllCoin_.clear();
    wheel.Health = 1 << 30;
    Frames(2);

    const float radius = 0.0085f;   // where "PosiKnife" puts knives, wheel-local units
    engine::Random rng(2024);
    int decided = 0, clashes = 0, landings = 0, neither = 0, wrong = 0;
    for (int throwIndex = 0; throwIndex < 1150; ++throwIndex) {
        const float a = rng.Value() < 0.7f ? rng.Range(-16.0f, 16.0f) : rng.Range(-70.0f, 70.0f);
        engine::GameObject& stuckObject = pool().Spawn(scene::KnifePrefab(0), &wheel.transform(), {0, 0, 0});
        stuckObject.transform().SetLocalScale(engine::Vec3(1.0f / 300.0f));
        const float rad = glm::radians(a);
        stuckObject.transform().SetLocalPosition({-radius * std::sin(rad), 0.004169774f, radius * std::cos(rad)});
        stuckObject.transform().SetLocalEulerAngles({0, -a, 180});
        Knife& stuck = *stuckObject.GetComponent<Knife>();
        stuck.SpawnWhenSetAngle();
        wheel.AllKnifes_.push_back(&stuck);
        game().IsContinue_ = true;
        Frames(1);

        // Where the two knives are, seen on the screen plane.
        std::vector<Vec2> stuckBox;
        for (const Vec2 c : {Vec2(-0.2f, -0.45f), Vec2(0.2f, -0.45f), Vec2(0.2f, 1.3f), Vec2(-0.2f, 1.3f)}) {
            const engine::Vec3 w = stuckObject.transform().TransformPoint({c.x, 0, c.y});
            stuckBox.push_back({w.x, w.y});
        }
        // The rising knife (0.4 wide) meets the stuck one at the lowest point of it inside its
        // path, unless it reaches the wheel's rim first; closer calls than 0.05 are not judged.
        const engine::Vec3 centre = wheel.transform().position();
        const float rimY = centre.y + 2.1f;
        const std::vector<Vec2> inPath = ClipToStrip(stuckBox, 0.2f);
        float margin = 0;
        bool expectClash = false;
        if (inPath.empty()) {
            float nearest = 1e9f;
            for (const Vec2& p : stuckBox) nearest = std::min(nearest, std::abs(p.x) - 0.2f);
            margin = nearest;
        } else {
            float lowest = -1e9f;
            for (const Vec2& p : inPath) lowest = std::max(lowest, p.y);
            expectClash = lowest > rimY;
            margin = std::abs(lowest - rimY);
        }

        Knife* thrown = game().KnifeCurrent_;
        Tap();
        for (int f = 0; f < 90 && !thrown->IsHitWall_; ++f) Frames(1);
        const bool clashed = thrown->IsHitKnife_;
        const bool landed = thrown->IsHitWall_ && !clashed && thrown->transform().parent() == &wheel.transform();
        if (!clashed && !landed) ++neither;
        if (margin > 0.05f) {
            ++decided;
            if (expectClash != clashed || (!expectClash && !landed)) {
                ++wrong;
                ADD_FAILURE() << "angle " << a << " margin " << margin << (expectClash ? " clash expected:" : " landing expected:") << (clashed ? " clashed" : landed ? " landed" : " neither");
            }
        }
        clashes += clashed;
        landings += landed;

        // Back to a clean wheel and a knife in hand.
        wheel.AllKnifes_.erase(std::remove(wheel.AllKnifes_.begin(), wheel.AllKnifes_.end(), &stuck),
                               wheel.AllKnifes_.end());
        recycle(stuckObject);
        if (landed) {
            wheel.AllKnifes_.erase(std::remove(wheel.AllKnifes_.begin(), wheel.AllKnifes_.end(), thrown),
                                   wheel.AllKnifes_.end());
            recycle(thrown->gameObject());
        } else {
            if (game().CoroTimeCoutDown_) game().StopRoutine(game().CoroTimeCoutDown_);
            game().CoroTimeCoutDown_ = {};
            game().CancelInvoke();
            game().PnlContinue_->SetActive(false);
            game().InstantiateKnife();
        }
        if (wrong > 10) break;
    }
    EXPECT_GE(decided, 1000);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(neither, 0);
    EXPECT_GT(clashes, 200);
    EXPECT_GT(landings, 200);
}

}  // namespace gameplay::testing
