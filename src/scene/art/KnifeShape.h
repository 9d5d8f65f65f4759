#pragma once
// The geometry and surface colours of one knife design, shared by its 3D model and its shop
// icon so that both show the same knife. Everything is in "design space": world units, x across
// the knife (the cutting edge on the +x side), y along it, y = 0 where the blade leaves the
// guard, the blade towards +y and the handle towards -y. Pure CPU; any thread.
#include <vector>

#include "engine/core/Math.h"
#include "scene/art/KnifeDesign.h"

namespace scene::art {

/// One flat part of a knife: its outline (counter-clockwise, simple) and its thickness.
struct KnifePart {
    std::vector<engine::Vec2> outline;
    float thickness = 0.1f;   ///< world units, across the flat face
    float bevel = 0.02f;      ///< rounded-off edge width, world units
};

class KnifeShape {
public:
    /// Sizes of the standard knife (a design's factors scale them), world units.
    static constexpr float kBladeLength = 1.15f;
    static constexpr float kBladeHalfWidth = 0.14f;
    static constexpr float kHandleLength = 0.72f;
    static constexpr float kHandleHalfWidth = 0.085f;

    KnifeShape(const KnifeDesign& design, const BladeMaterial& material);

    const KnifeDesign& design() const { return design_; }
    const BladeMaterial& material() const { return material_; }

    const KnifePart& blade() const { return blade_; }
    /// The guard's parts (none for guard "none"; a bar and two finials for "cross").
    const std::vector<KnifePart>& guard() const { return guard_; }
    const KnifePart& handle() const { return handle_; }
    /// Empty outline for pommel "none".
    const KnifePart& pommel() const { return pommel_; }

    float tipY() const { return tipY_; }              ///< the blade's point
    float buttY() const { return buttY_; }            ///< the far end of the handle or pommel
    float halfWidth() const { return halfWidth_; }    ///< widest point of any part from x = 0
    float maxThickness() const { return maxThickness_; }

    /// Surface colours at a design-space point of each part. `shaded` adds the fake lighting
    /// a flat icon needs (the 3D model is lit by the renderer and takes them unshaded).
    engine::Color BladeColor(const engine::Vec2& p, bool shaded) const;
    engine::Color GuardColor(const engine::Vec2& p, bool shaded) const;
    engine::Color HandleColor(const engine::Vec2& p, bool shaded) const;
    engine::Color PommelColor(const engine::Vec2& p, bool shaded) const;

private:
    void BuildBlade();
    void BuildGuard();
    void BuildHandle();
    void BuildPommel();
    /// 0 at the spine, 1 at the cutting edge, for a point of the blade.
    float BladeAcross(const engine::Vec2& p) const;

    KnifeDesign design_;
    BladeMaterial material_;
    KnifePart blade_;
    std::vector<KnifePart> guard_;
    KnifePart handle_;
    KnifePart pommel_;
    std::vector<float> spineX_, edgeX_;   ///< blade sides sampled evenly from base to tip
    float bladeLength_ = 1, bladeHalf_ = 0.1f;
    float guardTop_ = 0, handleTop_ = 0, handleBottom_ = 0, handleHalf_ = 0.08f;
    float tipY_ = 0, buttY_ = 0, halfWidth_ = 0, maxThickness_ = 0;
};

/// Removes points that add nothing to a polygon (repeats, nearly straight runs), so that
/// triangulation never meets zero-area ears.
std::vector<engine::Vec2> SimplifyOutline(const std::vector<engine::Vec2>& points, float tolerance = 1e-5f);

}  // namespace scene::art
