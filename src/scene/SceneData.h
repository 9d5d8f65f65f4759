#pragma once
// The scene-set values of the game, read from assets/scene.json: the rotation patterns, the apple
// angle list, tween durations, the knife bar's cell count, the play field's lights, the
// knife trail and the tuning of the throw, physics and autoplay. (The looks of wheels, knives, apples, effects and sounds are art: assets/art/.) Loaded once at start; a file that is missing, is not JSON or
// lacks a member is reported naming the member, and the game does not start.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"          // Color
#include "engine/storage/Result.h"
#include "gameplay/Func.h"             // DataLimitsContext
#include "menus/ShopRules.h"           // ShopTuning

namespace scene {

/// One keyframe of an easing curve: time 0..1, value, incoming and outgoing slopes.
struct CurveKey { float time = 0, value = 0, inTangent = 0, outTangent = 0; };

/// One rotation pattern of a wheel.
struct PatternData {
    std::string name;
    std::vector<CurveKey> curve;
    float angleTo = 360;     ///< degrees about the wheel's axis
    float duration = 5;      ///< seconds of one pass
    int style = 1;           ///< 0 Once, 1 Loop, 2 PingPong
};

struct TweenSettings {
    float moveDuration = 0.4f;     ///< seconds a wheel takes to move one place up the column
    float pulseDuration = 0.12f;   ///< the wheel's pulse at a landing
    float pulseScale = 1.035f;
    float knifeSlowScaleDuration = 0.75f;
    float knifeSlowRotationDuration = 0.75f;
    float fieldScaleDuration = 2.0f;
    float menuWheelSeconds = 9.0f;   ///< one turn of the start screen's wheel
};

struct PhysicsSettings {
    float gravity = 24;            ///< world units / s², along +y (down the screen)
    float knifeMass = 2;
    float pieceMass = 90;
    float appleHalfMass = 0.6f;
};

struct AutoplaySettings {
    float errorRate = 0.04f;       ///< share of throws made without looking
    float takeContinue = 0.5f;     ///< chance to ask for the continue video
    float takeMultiplier = 0.3f;   ///< chance to ask for the boss multiplier video
    float thinkSeconds = 0.12f;    ///< shortest pause between throws
    float clearDegrees = 14;       ///< free angle needed each side of the landing point
    float challengesShare = 0.2f;  ///< share of runs started in Challenges mode
    float giveUpSeconds = 4;       ///< a wheel that offers no clear landing this long gets a blind throw
    float lookSeconds = 1;         ///< time spent looking at a panel before answering it
};

/// One directional light of the play field.
struct LightData {
    engine::Vec3 euler{0, 0, 0};   ///< degrees; the light shines along the object's local +z
    float intensity = 1;
    engine::Color color{1, 1, 1, 1};
};

/// The play field's lights. The wheel's face is lit by the renderer's ambient light plus these,
/// so their sum decides whether the wood's rings read or wash out; the hit light adds to the
/// current wheel alone for the short flash of a landing.
struct LightingSettings {
    LightData sun{{-28, 22, 0}, 0.55f, {1, 1, 1, 1}};
    LightData fill{{30, -40, 0}, 0.18f, {1, 1, 1, 1}};
    LightData hit{{-10, 0, 0}, 0.35f, engine::Color::Hex(0xffe2a8)};
};

/// The play field's background: the camera's vertical gradient, whose bottom turns wine while a
/// boss wheel is in play.
struct BackgroundSettings {
    engine::Color top = engine::Color::Hex(0x1d1b3f);          ///< deep indigo
    engine::Color bottom = engine::Color::Hex(0x3b1f4e);       ///< plum
    engine::Color bossBottom = engine::Color::Hex(0x4a1626);   ///< wine, during boss turns
};

/// Where the screens keep their longest texts (canvas pixels). Not read from scene.json: the
/// screen layouts (assets/ui/) are their home, and GameAssets copies them here when it loads.
struct TextLayoutSettings {
    float titleY = 0;              ///< height of the start panel's title on the canvas
    float titleMaxWidth = 0;       ///< the title is scaled down when it is wider than this
    float stageMaxWidth = 0;       ///< the stage label (long boss names) shrinks to fit this
};

/// The knife's trail: particles laid along the path the knife covered in each frame.
struct TrailSettings {
    float spacing = 0.05f;         /// world units between the particles of one frame's path
    int maxPerFrame = 40;          ///< at most this many per frame (a teleport draws no streak)
};

/// The knife shop: its rules' tuning and the 3D preview of the selected knife.
struct ShopSettings {
    menus::ShopTuning tuning;
    float pageSettleSeconds = 0.2f;  ///< game seconds from a drag's end to the page's centring
    float nextPageDrag = 80;         ///< canvas px: a longer drag always leaves its page
    float previewScale = 1.5f;       ///< world units per model unit of the preview knife
    float previewDepth = 6;          ///< world units in front of the camera
    float previewTurnSeconds = 7;    ///< one slow turn, real time
};

/// One cell of the daily bonus panel: its id (claimable once the panel has opened more than
/// `id` times) and the coins it pays.
struct DailyCellData {
    int id = 0;
    int coins = 0;
};

/// The menu's content: the daily bonus cells, in the order shown (their look is in
/// assets/ui/daily.json).
struct MenuSettings {
    std::vector<DailyCellData> dailyCells{{0, 50}, {1, 80}, {2, 120}, {3, 160}, {4, 250}};
};

struct SceneData {
    std::vector<PatternData> normalPatterns;
    std::vector<PatternData> bossPatterns;
    std::vector<int> appleAngles;
    TweenSettings tweens;
    int knifeBarCells = 12;          ///< cells of each knife bar; the HUD layout must hold as many
    float throwForce = 75;
    PhysicsSettings physics;
    AutoplaySettings autoplay;
    LightingSettings lights;
    BackgroundSettings background;
    TextLayoutSettings text;
    TrailSettings trail;
    ShopSettings shop;
    MenuSettings menu;
};

/// Reads assets/scene.json. The error names the member that is missing or malformed.
engine::Result<SceneData> LoadSceneData(const std::filesystem::path& file);

/// The scene's side of the data limits: pattern counts, apple angles and bar cells from `data`,
/// and the look numbers of the wheel templates after the ordinary wheel.
gameplay::DataLimitsContext LimitsContext(const SceneData& data, const std::vector<int>& lookIds);

}  // namespace scene
