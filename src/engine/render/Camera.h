#pragma once
// Camera: the orthographic camera the world is seen through. Its object's position is the eye;
// with no rotation it looks along world +z with world -y up on screen (so world +x is screen
// right). `orthographicSize` is half the visible height in world units and can change at any
// time. Cameras draw in ascending `depth`; each draws the objects whose layer is in its culling
// mask. Main thread only.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClear {
    Gradient,      ///< vertical gradient gradientTop -> gradientBottom (the game's background)
    SolidColor,    ///< backgroundColor
    Picture,       ///< backgroundPicture stretched to cover the screen (gradient if none)
    DepthOnly,     ///< keeps what earlier cameras drew
};

class Camera : public Component {
public:
    float orthographicSize = 7.5f;      ///< half-height of the view, world units
    float nearClip = 0.1f;              ///< world units in front of the eye
    float farClip = 100.0f;
    int depth = 0;                      ///< draw order among cameras
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClear clear = CameraClear::Gradient;
    Color backgroundColor = Color::Hex(0x1d1b3f);
    Color gradientTop = Color::Hex(0x1d1b3f);      ///< default: deep indigo (a game sets its own)
    Color gradientBottom = Color::Hex(0x3b1f4e);   ///< default: plum
    TexturePtr backgroundPicture;
    /// A soft round light over the gradient (behind the wheel); alpha is its strength, 0 = none.
    Color glowColor = Color(1.0f, 0.8f, 1.0f, 0.14f);
    Vec2 glowCenter{0.5f, 0.58f};   ///< viewport point, 0..1 from the bottom-left
    float glowRadius = 0.5f;        ///< fraction of the screen height

    /// World to view (eye) space.
    Mat4 ViewMatrix() const;
    /// View to clip space for a viewport of `aspect` = width / height.
    Mat4 ProjectionMatrix(float aspect) const;
    /// Where a world point lands on screen: x, y in 0..1 from the bottom-left; z is the depth
    /// in world units in front of the eye.
    Vec3 WorldToViewport(const Vec3& world, float aspect) const;
    /// The world point on the plane at `depth` units in front of the eye under a viewport point.
    Vec3 ViewportToWorld(const Vec2& viewport, float depth, float aspect) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
