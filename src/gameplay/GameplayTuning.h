#pragma once
// The gameplay layer's tuning numbers, each in one place with its unit. Values the scene may
// change without code live in assets/ (scene.json, ui/); these are the run's own constants that
// the rules and their views share.
//
// Frames: "pool-root units" are the local units of the object pool's root, whose +y points at
// the camera, so the wheel column is a stack in depth along its y. "Canvas pixels" are the UI's
// 720 x 1280 reference canvas, origin at the centre, +y up.
#include "engine/core/Math.h"

namespace gameplay {

/// The rules of a run.
struct RunTuning {
    static constexpr int kTurnsPerCycle = 5;        ///< the last turn of a cycle is the boss turn
    static constexpr int kColumnLength = 6;         ///< wheels in the column: the current and five to come
    static constexpr int kFirstLayer = 9;           ///< render layers of wheels: 9 to 13, wrapping
    static constexpr int kLastLayer = 13;
    static constexpr int kBossCoinsMin = 5;         ///< coins awarded for a boss
    static constexpr int kBossCoinsMax = 8;
    static constexpr int kMultiplierMin = 2;        ///< multiplier the boss panel's video offers
    static constexpr int kMultiplierMax = 4;
    static constexpr float kEndPanelDelay = 0.5f;   ///< seconds of game time from a last loss to the end panel
    static constexpr float kHitLightSeconds = 0.2f; ///< seconds of game time the hit light stays on
    static constexpr float kBannerSeconds = 1.2f;   ///< the boss-defeated banner rests this long before leaving
    static constexpr float kBossPanelDelay = 2.5f;  ///< seconds from a boss wheel's break to its panel
    static constexpr float kIntroSeconds = 2.5f;    ///< the boss-fight intro stays this long
    static constexpr float kSlowShotTimeScale = 0.2f;
    static constexpr float kSlowShotForce = 50;
};

/// Where things stand in the play field (pool-root units) and how the camera sees it.
struct FieldTuning {
    static constexpr float kWheelScale = 300;       ///< local scale of every wheel under the pool root
    static constexpr float kColumnTopY = 1;         ///< y of the current wheel
    static constexpr float kColumnSpacing = 5;      ///< y from one wheel of the column to the next
    static constexpr float kCameraHalfHeight = 7.5f;   ///< the orthographic camera's half-height, world units
    static constexpr float kFixedStep = 0.016666668f;  ///< seconds of one physics step (1/60)
    static constexpr float kKnifePlane = 0.004169774f; ///< wheel-local height of the knives stuck in a wheel
    static constexpr float kApplePlane = 0.00271f;     ///< wheel-local height of the apples on a wheel
    static constexpr int kKnifeLayer = 8;              ///< render layer of knives (wheels use 9 to 13)
    static constexpr int kBrokenLayer = 20;            ///< render layer of broken pieces; collides with nothing
};

/// The run's heads-up display: what moves at run time (canvas pixels).
struct HudTuning {
    static constexpr float kBarXRightHanded = 51.00006f;   ///< x of both knife bars, left-hand layout off
    static constexpr float kBarXLeftHanded = 674;          ///< x of both knife bars, left-hand layout on
    static constexpr float kBarCellScale = 0.25f;          ///< local scale of a bar cell's knife sprite
    inline static const engine::Vec3 kBossDotRest{120, 0, 0};   ///< the boss dot between boss turns
    inline static const engine::Vec3 kBossDotBoss{50, 0, 0};    ///< the boss dot during a boss turn
    inline static const engine::Vec3 kBannerIn{-469, 1049, 0};  ///< the boss-defeated banner: from
    inline static const engine::Vec3 kBannerRest{-73, 362, 0};  ///< where it rests
    inline static const engine::Vec3 kBannerOut{544, -707, 0};  ///< where it leaves to
};

}  // namespace gameplay
