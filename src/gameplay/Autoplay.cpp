/*
 * Plays the game by itself, answering its panels and tapping to throw knives. Each Update measures
 * the wheel's turning speed, classifies the current situation and acts once a waiting time has
 * passed. Entering a new situation resets waited_ and decided_, which keep most actions from
 * repeating. Throws go through injected pointer input, timed by LandingClear unless they are
 * blind.
 */
#include "gameplay/Autoplay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/Circle.h"
#include "gameplay/GamePlayCTl.h"
#include "gameplay/Knife.h"

namespace gameplay {

namespace {

enum Situation { kIdle, kStart, kThrowing, kContinue, kBoss, kEnd, kWaiting };

// Brings an angle into the range from -180 up to but not including 180: 190 becomes -170. fmod
// keeps the sign of its input, so -190 first gives -10 and needs the added turn to end at 170.
float Wrap(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

/// Angle on screen of a world point seen from the wheel's centre; 0 is straight down the screen,
/// where a thrown knife lands.
float ScreenAngle(const engine::Vec3& centre, const engine::Vec3& p) {
    return engine::Deg(std::atan2(p.x - centre.x, p.y - centre.y));
}

bool Active(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

}  // namespace

// Marks the situation as answered even when the callback is empty, and restarts the wait.
void Autoplay::Act(const std::function<void()>& action) {
    decided_ = true;
    waited_ = 0;
    if (action) action();
}

// Predicts where the wheel's knives will be when the thrown one arrives. A gap of 3 units at speed
// 30 takes 0.1 s, about 0.117 s with the lead; at 90 degrees per second the wheel turns 10.5, so a
// knife now at -10 ends at 0.5 and blocks the throw if clearDegrees is larger.
bool Autoplay::LandingClear() const {
    const Circle* wheel = game ? game->CircleCurrent_ : nullptr;
    if (!wheel || !game->KnifeCurrent_) return false;
    const engine::Vec3 centre = wheel->transform().position();
    const engine::Vec3 hand = game->KnifeCurrent_->transform().position();
    const engine::Rigidbody* body = game->KnifeCurrent_->rigi_;
    const float speed = game->throwForce / (body ? body->mass() : 1.0f);
    // The tap is read in the next frame, where the knife leaves: one frame of lead.
    const float flight = (std::abs(hand.y - centre.y) - wheelRadius) / std::max(speed, 1.0f) + 1.0f / 60.0f;
    const float turn = angularSpeed_ * flight;
    for (const Knife* knife : wheel->AllKnifes_) {
        if (!knife || !knife->gameObject().activeInHierarchy()) continue;
        if (std::abs(Wrap(ScreenAngle(centre, knife->transform().position()) + turn)) < clearDegrees) return false;
    }
    return true;
}

void Autoplay::Update() {
    if (!game) return;
    const float dt = time().deltaTime();
    // Game time stands still while a screen covers the run: nothing below would ever move on.
    stoodStill_ = dt > 0 ? 0 : stoodStill_ + time().unscaledDeltaTime();
    if (stoodStill_ > lookSeconds && answerCover) {
        // Reset first, so another attempt waits the full lookSeconds again.
        stoodStill_ = 0;
        if (answerCover()) return;
    }
    // Follow how fast the current wheel turns on screen.
    if (const Circle* wheel = game->CircleCurrent_) {
        const engine::Vec3 centre = wheel->transform().position();
        const float angle = ScreenAngle(centre, wheel->transform().TransformPoint({0, 0, 0.0085f}));
        // Wrapping the difference keeps the speed right across the seam: 179 to -179 counts as +2
        // degrees. A newly seen wheel has no earlier angle, so the previous speed stands for that
        // frame.
        if (lastWheel_ == wheel && dt > 0) angularSpeed_ = Wrap(angle - lastAngle_) / dt;
        lastAngle_ = angle;
        lastWheel_ = wheel;
    }

    Situation now = kIdle;
    // When several panels are active the first match wins, and a throw is considered only when
    // none of these is.
    if (Active(game->PnlEndGame_)) now = kEnd;
    else if (Active(game->PnlContinue_)) now = kContinue;
    else if (Active(game->PnlBossDF_)) now = kBoss;
    else if (Active(startPanel)) now = kStart;
    else if (game->KnifeCurrent_ && !game->isHaveKnife_) now = kThrowing;
    else now = kWaiting;
    if (now != situation_) {
        situation_ = now;
        waited_ = 0;
        decided_ = false;
        // Drawn once on entering the throwing situation, so errorRate applies per throw and not
        // per frame.
        blind_ = now == kThrowing && scene().random().Value() < errorRate;
    }
    waited_ += dt;
    engine::Random& random = scene().random();
    switch (now) {
    case kStart:
        if (waited_ > lookSeconds && !decided_) Act(random.Value() < challengesShare ? playChallenges : playNormal);
        break;
    case kEnd:
        if (waited_ > lookSeconds && !decided_) {
            const float roll = random.Value();
            // One roll splits three ways: with challengesShare 0.25, below 0.25 picks challenges,
            // below 0.5 normal, and the rest replay.
            Act(roll < challengesShare ? playChallenges : (roll < 2 * challengesShare ? playNormal : replay));
        }
        break;
    case kContinue:
        if (!decided_ && Active(game->BtnNoThank_) && waited_ > lookSeconds) {
            if (random.Value() < takeContinue) Act([this] { game->WacthVideoToContinue(); });
            else Act([this] { game->NoThank(); });
        }
        break;
    case kBoss:
        // Takes two steps, each after its own wait: first the optional multiplier, then closing
        // the panel. The second step repeats after every further wait while the panel stays open.
        if (waited_ > lookSeconds && !decided_) {
            if (random.Value() < takeMultiplier) game->XCoinWatchVideo();
            decided_ = true;
            waited_ = 0;
        } else if (decided_ && waited_ > lookSeconds && Active(game->PnlBossDF_)) {
            Act([this] { game->ContinueBossDF(); });
        }
        break;
    case kThrowing:
        if (waited_ >= thinkSeconds && !decided_) {
            // A wheel that never offers a clear landing gets a blind throw after a while.
            const bool blind = blind_ || waited_ > giveUpSeconds;
            if (blind || LandingClear()) {
                // Blocks further taps until the situation changes, so one knife gets one tap.
                decided_ = true;
                ++throws;
                blindThrows += blind;
                engine::Input& input = engine::Input::Current();
                input.InjectPointerDown({0, -150});
                input.InjectPointerUp({0, -150});
            }
        }
        break;
    default:
        break;
    }
}

}  // namespace gameplay
