#pragma once
// Autoplay: the game playing itself (the attract mode, and our soak test). It starts a run from
// the start panel, throws through the same input path as a player when the landing point is clear
// of stuck knives (and, at a small seeded rate, without looking, so that it loses now and then),
// declines or takes the continue offer, leaves the boss panel and starts the next run when one
// ends. A screen that stops game time over the run (an ad shown by the SDK) is answered once it
// has been looked at. Decisions draw from the scene's random source, so a seed replays the same
// games.
// Main thread only.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class GameObject; }

namespace gameplay {

class GamePlayCTl;

class Autoplay : public engine::Component {
public:
    GamePlayCTl* game = nullptr;
    engine::GameObject* startPanel = nullptr;    ///< the main menu's start screen
    std::function<void()> playNormal;             ///< the menu's Play
    std::function<void()> playChallenges;         ///< the menu's Challenges
    std::function<void()> replay;                 ///< the end panel's Replay
    /// Answers a screen that covers the game and stops its time (an SDK ad or payment screen) as
    /// a player would; false when there is none to answer. Unset: nothing is answered.
    std::function<bool()> answerCover;

    float errorRate = 0.04f;        ///< share of throws made without looking
    float takeContinue = 0.5f;      ///< chance to ask for the continue video
    float takeMultiplier = 0.3f;    ///< chance to ask for the multiplier video
    float thinkSeconds = 0.12f;     ///< pause after a knife is in hand, seconds of game time
    float clearDegrees = 14;        ///< free angle needed each side of the landing point
    float wheelRadius = 2.1f;       ///< world units, to time the knife's flight
    float challengesShare = 0.2f;   ///< share of runs started in Challenges mode
    float giveUpSeconds = 4;        ///< a wheel with no clear landing this long gets a blind throw
    float lookSeconds = 1;          ///< time spent looking at a panel before answering it

    /// Throws taken since start, and how many were taken without looking.
    int throws = 0;
    int blindThrows = 0;

    void Update() override;

    /// True when no stuck knife of the current wheel will be within `clearDegrees` of the landing
    /// point when a knife thrown now arrives.
    bool LandingClear() const;

private:
    void Act(const std::function<void()>& action);
    float waited_ = 0;          ///< game seconds in the current situation
    float stoodStill_ = 0;      ///< real seconds that game time has not moved
    int situation_ = -1;        ///< what was seen last frame, so that waits start over on a change
    bool decided_ = false;      ///< the current panel has been answered
    bool blind_ = false;        ///< the knife in hand goes without looking
    float lastAngle_ = 0;       ///< screen angle of a wheel reference point last frame, degrees
    float angularSpeed_ = 0;    ///< degrees per second on screen
    const void* lastWheel_ = nullptr;
};

}  // namespace gameplay
