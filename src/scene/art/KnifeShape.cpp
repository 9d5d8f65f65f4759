/*
 * Turns a knife design and a blade material into outlines for the blade, guard, handle and pommel,
 * and works out the surface colour at a point of each part. The constructor builds the parts from
 * the blade downwards, and that order matters: the guard takes its width from the blade's side
 * tables, the handle starts where the guard ends, and the pommel hangs from the handle's bottom.
 * It then measures the finished outlines for the overall extents. The colour methods only read
 * what was built, so they give the same answer for the same point whenever they are called.
 */
#include "scene/art/KnifeShape.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/render/MeshBuilder.h"   // SignedArea
#include "scene/art/ArtMath.h"

namespace scene::art {

using engine::Color;
using engine::Vec2;

namespace {

// Sampling of the blade outline; a serrated tooth is 0.06125 of the length, so it gets about ten
// of these steps.
constexpr int kBladeSamples = 160;
constexpr int kSideSamples = 64;

// Kinds with two cutting edges, which BladeColor lights from the middle outwards instead of from
// spine to edge. A new kind with mirrored sides in Sides belongs here too.
bool Symmetric(const std::string& kind) {
    return kind == "double" || kind == "dagger" || kind == "needle" || kind == "wavy" || kind == "leaf" ||
           kind == "spear";
}

/// Blade width and length factors of each outline kind (a cleaver is broad, a needle thin).
std::pair<float, float> KindScale(const std::string& kind) {
    if (kind == "cleaver") return {1.55f, 0.86f};
    if (kind == "needle") return {0.8f, 1.1f};
    if (kind == "machete") return {0.95f, 1.08f};
    if (kind == "spear") return {1.0f, 1.05f};
    if (kind == "leaf") return {1.0f, 0.95f};
    return {1.0f, 1.0f};
}

/// The blade's two sides at fraction t (0 at the base, 1 at the point) in units of the blade's
/// half width: first the spine (-x) side, then the edge (+x) side. Both meet at t = 1.
std::pair<float, float> Sides(const std::string& kind, float t, bool teeth) {
    // Clamps the base at 0 because std::pow of a negative number with a fractional exponent is
    // NaN. The machete branch, for one, computes its k before testing t, so the base there can be
    // negative.
    const auto pw = [](float v, float e) { return std::pow(std::max(v, 0.0f), e); };
    if (kind == "curved") {
        const float left = t < 0.65f ? -1.0f : -1.0f + 0.3f * pw((t - 0.65f) / 0.35f, 2);
        // At t = 1 the cubic terms leave -0.7, the same value the left side reaches with -1 + 0.3,
        // which closes the point.
        const float right = (1 + 0.3f * std::sin(0.9f * kPi * t)) * (1 - t * t * t) - 0.7f * t * t * t;
        return {left, right};
    }
    if (kind == "tanto") {
        const float left = -1.0f + 0.1f * t;
        const float right = t < 0.76f ? 1.0f : 1.0f - 1.9f * (t - 0.76f) / 0.24f;
        return {left, right};
    }
    if (kind == "cleaver") {
        // The square root makes the edge fall fastest right after t = 0.9, giving a blunt front: a
        // quarter of the way in, half of the 2.072 drop is already done. The drop starts from
        // 1.072, the value of the first piece at 0.9, and ends on the spine at -1.
        const float right = t < 0.9f ? 1.0f + 0.08f * t : (1.072f) - 2.072f * std::sqrt((t - 0.9f) / 0.1f);
        return {-1.0f, right};
    }
    if (kind == "double") {
        const float r = (1 - 0.08f * t) * (t < 0.5f ? 1.0f : 1.0f - pw((t - 0.5f) / 0.5f, 1.6f));
        return {-r, r};
    }
    if (kind == "dagger") {
        const float r = pw(1 - t, 0.85f) * (1 + 0.12f * std::sin(kPi * t));
        return {-r, r};
    }
    if (kind == "machete") {
        const float left = t < 0.9f ? -1.0f : -1.0f + 0.6f * (t - 0.9f) / 0.1f;
        // The edge's value at t = 0.82, so the belly and the falling tip join without a step. From
        // there k runs from 0 to 1 and brings the edge to -0.4, where the spine side also ends.
        const float top = 1 + 0.45f * 0.82f;
        const float k = pw((t - 0.82f) / 0.18f, 1.3f);
        const float right = t < 0.82f ? 1 + 0.45f * t : top * (1 - k) - 0.4f * k;
        return {left, right};
    }
    if (kind == "bowie") {
        const float u = (t - 0.5f) / 0.5f;
        // The sine bulge is 0 at both ends of the tip section, so the edge still starts it at 1
        // and finishes at 1 - 1.35 = -0.35, matching the spine's -1 + 0.65.
        const float right = t < 0.5f ? 1.0f : 1 + 0.1f * std::sin(kPi * u) - 1.35f * pw(u, 2.5f);
        const float left = t < 0.62f ? -1.0f : -1.0f + 0.65f * pw((t - 0.62f) / 0.38f, 0.8f);
        return {left, right};
    }
    if (kind == "scimitar") {
        // The centre line bends towards the spine with the square of t while the width h shrinks
        // to 0, so the point lies at -1.3 half widths, outside the base's own width.
        const float c = -1.3f * t * t;
        const float h = (1 + 0.35f * std::sin(0.9f * kPi * t)) * pw(1 - t, 0.55f);
        return {c - 0.75f * h, c + h};
    }
    if (kind == "needle") {
        const float r = 0.5f * pw(1 - t, 0.9f);
        return {-r, r};
    }
    if (kind == "wavy") {
        // The centre line swings through 1.6 sine periods, fading out towards the tip so that the
        // point lands on x = 0.
        const float c = 0.45f * std::sin(3.2f * kPi * t) * (1 - t);
        const float h = pw(1 - t, 0.6f);
        return {c - h, c + h};
    }
    if (kind == "leaf") {
        const float h = (0.7f + 0.75f * std::sin(kPi * pw(t, 0.8f))) * pw(1 - t, 0.45f);
        return {-h, h};
    }
    if (kind == "spear") {
        // A narrow neck up to t = 0.3, then a head that widens to 1.35 at s = 0.35 (t = 0.545) and
        // narrows in a straight line to 0.
        float h = 0.38f;
        if (t >= 0.3f) {
            const float s = (t - 0.3f) / 0.7f;
            h = s < 0.35f ? 0.38f + (1.35f - 0.38f) * s / 0.35f : 1.35f * (1 - s) / 0.65f;
        }
        return {-h, h};
    }
    // straight and serrated: a straight spine, the edge sweeping up to a point near the spine.
    const float left = t < 0.84f ? -1.0f : -1.0f + 0.45f * pw((t - 0.84f) / 0.16f, 1.5f);
    // Both sides end at -0.55: 1 - 1.55 here and -1 + 0.45 on the spine.
    float right = t < 0.58f ? 1.0f : 1.0f - 1.55f * pw((t - 0.58f) / 0.42f, 2.2f);
    // The toothed stretch of 0.49 holds exactly eight teeth of 0.06125. Within each one the edge
    // recedes by up to 0.28 and then jumps back out.
    if (teeth && kind == "serrated" && t > 0.06f && t < 0.55f) right -= 0.28f * Fract((t - 0.06f) / 0.06125f);
    return {left, right};
}

// Gives an outline the form KnifePart promises. Builders may list their points in either
// direction, since a negative signed area reverses them here.
std::vector<Vec2> Normalised(std::vector<Vec2> pts) {
    pts = SimplifyOutline(pts);
    if (engine::MeshBuilder::SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    return pts;
}

/// A rectangle with rounded corners, counter-clockwise.
std::vector<Vec2> RoundRect(Vec2 lo, Vec2 hi, float radius) {
    // A radius above half the shorter side would push the corner centres past each other and make
    // the outline cross itself.
    radius = std::min({radius, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f});
    std::vector<Vec2> pts;
    const Vec2 centres[4] = {{hi.x - radius, lo.y + radius}, {hi.x - radius, hi.y - radius},
                             {lo.x + radius, hi.y - radius}, {lo.x + radius, lo.y + radius}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= 6; ++k) {
            // The centres start at the lower right, so corner 0 sweeps from -90 to 0 degrees in 15
            // degree steps and each following corner starts a quarter turn later.
            const float a = (c - 1) * kPi * 0.5f + k * kPi / 12;
            pts.push_back(centres[c] + Vec2(std::cos(a), std::sin(a)) * radius);
        }
    return Normalised(pts);
}

// The start point is not repeated at the end, as outlines here close implicitly.
std::vector<Vec2> Ellipse(Vec2 centre, Vec2 radii, int segments = 40) {
    std::vector<Vec2> pts;
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments;
        pts.push_back(centre + Vec2(std::cos(a) * radii.x, std::sin(a) * radii.y));
    }
    return pts;
}

}  // namespace

std::vector<Vec2> SimplifyOutline(const std::vector<Vec2>& points, float tolerance) {
    std::vector<Vec2> out;
    // Repeats go first, including a last point equal to the first, so the straightness test below
    // starts from distinct neighbours.
    for (const Vec2& p : points)
        if (out.empty() || glm::length(p - out.back()) > 1e-6f) out.push_back(p);
    while (out.size() > 1 && glm::length(out.front() - out.back()) <= 1e-6f) out.pop_back();
    // Removing a point gives its neighbours new neighbours, which may line up in turn, so passes
    // go on until one removes nothing. A triangle is never reduced further.
    bool changed = true;
    while (changed && out.size() > 3) {
        changed = false;
        for (std::size_t i = 0; i < out.size() && out.size() > 3; ++i) {
            const Vec2& a = out[(i + out.size() - 1) % out.size()];
            const Vec2& b = out[i];
            const Vec2& c = out[(i + 1) % out.size()];
            const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            // The cross product divided by the length of a-c is the distance of b from that line,
            // so tolerance is a distance in the outline's units. Comparing products avoids
            // dividing by zero when a and c coincide; such a folded-back spike is removed as well.
            if (std::abs(cross) <= tolerance * glm::length(c - a)) {
                // The next point slides into slot i and is passed over by ++i; the extra pass that
                // changed asks for picks it up. The references a, b and c must not be used after
                // this erase.
                out.erase(out.begin() + std::ptrdiff_t(i));
                changed = true;
            }
        }
    }
    return out;
}

KnifeShape::KnifeShape(const KnifeDesign& design, const BladeMaterial& material) : design_(design), material_(material) {
    BuildBlade();
    BuildGuard();
    BuildHandle();
    BuildPommel();
    halfWidth_ = 0;
    maxThickness_ = 0;
    // An absent part still carries KnifePart's default thickness of 0.1, so thickness counts only
    // when there is an outline.
    const auto take = [&](const KnifePart& part) {
        for (const Vec2& p : part.outline) halfWidth_ = std::max(halfWidth_, std::abs(p.x));
        if (!part.outline.empty()) maxThickness_ = std::max(maxThickness_, part.thickness);
    };
    take(blade_);
    for (const KnifePart& g : guard_) take(g);
    take(handle_);
    take(pommel_);
    // Starts far below any real blade so that the first point replaces it; buttY_ does the same
    // from above. An empty pommel adds no points, which leaves the handle's end as the butt.
    tipY_ = -1e9f;
    for (const Vec2& p : blade_.outline) tipY_ = std::max(tipY_, p.y);
    buttY_ = 1e9f;
    for (const Vec2& p : handle_.outline) buttY_ = std::min(buttY_, p.y);
    for (const Vec2& p : pommel_.outline) buttY_ = std::min(buttY_, p.y);
}

void KnifeShape::BuildBlade() {
    const auto [kw, kl] = KindScale(design_.blade);
    // With design factors of 1, a cleaver gets 0.14 * 1.55 = 0.217 half width and, on the next
    // line, 1.15 * 0.86 = 0.989 length.
    bladeHalf_ = kBladeHalfWidth * design_.bladeWidth * kw;
    bladeLength_ = kBladeLength * design_.bladeLength * kl;
    std::vector<Vec2> right, left;
    for (int i = 0; i <= kBladeSamples; ++i) {
        const float t = float(i) / kBladeSamples;
        const auto [l, r] = Sides(design_.blade, t, true);
        right.push_back({r * bladeHalf_, t * bladeLength_});
        // The sides meet at the last sample, so only the right side adds the point.
        if (i < kBladeSamples) left.push_back({l * bladeHalf_, t * bladeLength_});
    }
    std::vector<Vec2> outline;
    // Runs from the spine's base across to the edge's base, up the edge to the point and back down
    // the spine. The loop stops at 1 because left[0] already opened the outline.
    outline.push_back(left.front());
    outline.insert(outline.end(), right.begin(), right.end());
    for (int i = int(left.size()) - 1; i >= 1; --i) outline.push_back(left[i]);
    blade_.outline = Normalised(outline);
    blade_.thickness = 0.055f;
    blade_.bevel = 0.022f;
    // One entry more than there are intervals, so BladeAcross can read i + 1 in the last one. The
    // tables are filled without teeth, which keeps the colour bands straight along a serrated
    // edge.
    spineX_.resize(kSideSamples + 1);
    edgeX_.resize(kSideSamples + 1);
    for (int i = 0; i <= kSideSamples; ++i) {
        const auto [l, r] = Sides(design_.blade, float(i) / kSideSamples, false);
        spineX_[i] = l * bladeHalf_;
        edgeX_[i] = r * bladeHalf_;
    }
}

// Adds the guard's parts and sets where the handle begins. A name that matches no branch adds
// nothing and leaves height at 0.
void KnifeShape::BuildGuard() {
    const std::string& g = design_.guard;
    float height = 0;
    // The wider of the blade's two sides at its base, read from the tables BuildBlade filled. Only
    // the bolster follows it; the other guards have fixed widths.
    const float baseHalf = std::max(std::abs(spineX_.front()), std::abs(edgeX_.front()));
    if (g == "bolster") {
        height = 0.07f;
        // Reaches 0.005 above y = 0, so it overlaps the blade's base and leaves no seam.
        guard_.push_back({RoundRect({-baseHalf - 0.015f, -height}, {baseHalf + 0.015f, 0.005f}, 0.018f), 0.09f, 0.02f});
    } else if (g == "bar") {
        height = 0.075f;
        guard_.push_back({RoundRect({-0.25f, -height}, {0.25f, 0.0f}, 0.03f), 0.12f, 0.02f});
    } else if (g == "round") {
        height = 0.12f;
        guard_.push_back({Normalised(Ellipse({0, -0.06f}, {0.19f, 0.06f})), 0.12f, 0.025f});
    } else if (g == "cross") {
        height = 0.06f;
        guard_.push_back({RoundRect({-0.26f, -height}, {0.26f, 0.0f}, 0.02f), 0.11f, 0.02f});
        // The finials' inner ends lie at 0.29 - 0.052 = 0.238, inside the bar's end at 0.26, so
        // they join up with it.
        for (float side : {-1.0f, 1.0f})
            guard_.push_back({Normalised(Ellipse({side * 0.29f, -0.03f}, {0.052f, 0.052f}, 28)), 0.12f, 0.025f});
    } else if (g == "wing") {
        height = 0.07f;
        std::vector<Vec2> pts;
        // Traces the lower edge from left to right, rounds the right tip, and comes back along the
        // upper edge to the left tip. In the middle the wing spans -0.07 to 0; at x = 0.3 it has
        // risen to 0.03 and 0.09.
        for (int i = 0; i <= 20; ++i) {
            const float x = -0.3f + 0.6f * i / 20;
            pts.push_back({x, -0.07f + 0.1f * std::pow(std::abs(x) / 0.3f, 2.5f)});
        }
        pts.push_back({0.34f, 0.115f});
        for (int i = 20; i >= 0; --i) {
            const float x = -0.3f + 0.6f * i / 20;
            pts.push_back({x, 0.09f * std::pow(std::abs(x) / 0.3f, 2.2f)});
        }
        pts.push_back({-0.34f, 0.115f});
        guard_.push_back({Normalised(pts), 0.11f, 0.02f});
    } else if (g == "crescent") {
        height = 0.08f;
        std::vector<Vec2> pts;
        const Vec2 c(0, 0.18f);
        // The outer arc bottoms out at 0.18 - 0.26 = -0.08, which is why height is 0.08. The inner
        // arc is walked backwards to close the shape and stops 6 degrees short at each end.
        for (int i = 0; i <= 24; ++i) {
            const float a = engine::Rad(200.0f + 140.0f * i / 24);
            pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * 0.26f);
        }
        for (int i = 24; i >= 0; --i) {
            const float a = engine::Rad(206.0f + 128.0f * i / 24);
            pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * 0.19f);
        }
        guard_.push_back({Normalised(pts), 0.11f, 0.02f});
    }
    guardTop_ = 0;
    // The handle is tucked 0.01 up into the guard to hide the joint: a bolster 0.07 deep gives a
    // top at -0.06. Without a guard the handle starts at 0.
    handleTop_ = -height + (height > 0 ? 0.01f : 0.0f);
}

void KnifeShape::BuildHandle() {
    const std::string& h = design_.handle;
    // The nominal half width stays unscaled whatever the profile; the pommel sizes and
    // HandleColor's cross position rely on it.
    handleHalf_ = kHandleHalfWidth;
    const float length = kHandleLength * design_.handleLength;
    handleBottom_ = handleTop_ - length;
    const int n = 48;
    std::vector<Vec2> right, left;
    for (int i = 0; i <= n; ++i) {
        const float s = float(i) / n;
        // Half widths of the two sides, equal unless the handle is a "grip", whose finger waves
        // change only the edge side.
        float l = handleHalf_, r = handleHalf_;
        // Tapered runs from 1.12 down to 0.82 of the nominal width, swell from 0.86 at the ends to
        // 1.18 in the middle, and grip waves between 0.95 and 1.15.
        if (h == "tapered") l = r = handleHalf_ * (1.12f - 0.3f * s);
        else if (h == "swell") l = r = handleHalf_ * (0.86f + 0.32f * std::sin(kPi * s));
        else if (h == "grip") r = handleHalf_ * (0.95f + 0.2f * (0.5f + 0.5f * std::cos(2 * kPi * (4 * s * 0.9f + 0.05f))));
        const float y = handleTop_ - s * length;
        right.push_back({r, y});
        left.push_back({-l, y});
    }
    // Ends: chamfered (octagon) or softly rounded corners. Side samples inside a chamfer are
    // left out, so the outline never doubles back on itself.
    const float cut = h == "octagon" ? 0.04f : 0.022f;
    // Only the octagon cuts its top corners; the others meet the guard at full width.
    const float topCut = h == "octagon" ? cut : 0.0f;
    const auto inside = [&](const Vec2& q) { return q.y > handleBottom_ + cut && q.y < handleTop_ - topCut; };
    std::vector<Vec2> pts;
    // Walks counter-clockwise from the bottom left: along the bottom, up the right side, across
    // the top and down the left.
    pts.push_back({left.back().x + cut, handleBottom_});
    pts.push_back({right.back().x - cut, handleBottom_});
    pts.push_back({right.back().x, handleBottom_ + cut});
    // Samples were stored from top to bottom, so the climb up the right side reads them backwards.
    // The first and last are skipped because the corner points replace them.
    for (int i = n - 1; i >= 1; --i)
        if (inside(right[i])) pts.push_back(right[i]);
    if (h == "octagon") {
        pts.push_back({right.front().x, handleTop_ - cut});
        pts.push_back({right.front().x - cut, handleTop_});
        pts.push_back({left.front().x + cut, handleTop_});
        pts.push_back({left.front().x, handleTop_ - cut});
    } else {
        pts.push_back(right.front());
        pts.push_back(left.front());
    }
    for (int i = 1; i < n; ++i)
        if (inside(left[i])) pts.push_back(left[i]);
    pts.push_back({left.back().x, handleBottom_ + cut});
    handle_.outline = Normalised(pts);
    handle_.thickness = 0.15f;
    handle_.bevel = 0.045f;
}

// Needs handleBottom_ and handleHalf_ from BuildHandle. The shapes start slightly above the
// handle's bottom so that the two overlap, and an unmatched name leaves an empty part.
void KnifeShape::BuildPommel() {
    const std::string& p = design_.pommel;
    const float b = handleBottom_;
    const float hw = handleHalf_;
    if (p == "ball") {
        pommel_ = {Normalised(Ellipse({0, b - 0.045f}, {0.075f, 0.075f}, 36)), 0.15f, 0.04f};
    } else if (p == "cap") {
        pommel_ = {RoundRect({-hw * 1.3f, b - 0.06f}, {hw * 1.3f, b + 0.02f}, 0.028f), 0.16f, 0.035f};
    } else if (p == "spike") {
        pommel_ = {Normalised({{-hw * 1.2f, b + 0.02f}, {-hw * 1.2f, b - 0.025f}, {0, b - 0.15f}, {hw * 1.2f, b - 0.025f},
                               {hw * 1.2f, b + 0.02f}}),
                   0.14f, 0.03f};
    } else if (p == "ring") {
        const Vec2 c(0, b - 0.07f);
        std::vector<Vec2> pts;
        // The ring is an open C, because one simple outline cannot hold a hole. It leaves 28
        // degrees free on each side of straight up, and its outer ends rise about 0.005 above the
        // handle's bottom, so the handle covers the top of the opening.
        const float gap = 28.0f;
        for (int i = 0; i <= 32; ++i) {
            const float a = engine::Rad(90.0f + gap + (360.0f - 2 * gap) * i / 32);
            pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * 0.085f);
        }
        // The inner arc goes back the other way and stops 6 degrees short at each end, so the
        // outline closes without crossing.
        for (int i = 32; i >= 0; --i) {
            const float a = engine::Rad(90.0f + gap + 6 + (360.0f - 2 * gap - 12) * i / 32);
            pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * 0.052f);
        }
        pommel_ = {Normalised(pts), 0.1f, 0.02f};
    } else {
        pommel_ = {};
    }
}

float KnifeShape::BladeAcross(const Vec2& p) const {
    // Points beyond the base or the tip take the values of the nearest end. Halfway up, f is 32,
    // which reads entry 32 directly.
    const float f = Clamp01(p.y / bladeLength_) * kSideSamples;
    // At the tip f is 64; holding i at 63 makes k = 1, which reads the last entry without running
    // past it.
    const int i = std::min(int(f), kSideSamples - 1);
    const float k = f - i;
    const float spine = spineX_[i] + (spineX_[i + 1] - spineX_[i]) * k;
    const float edge = edgeX_[i] + (edgeX_[i + 1] - edgeX_[i]) * k;
    // The sides meet at the point, where the division would be by zero, so a vanishing width
    // counts as the middle.
    return edge - spine > 1e-5f ? Clamp01((p.x - spine) / (edge - spine)) : 0.5f;
}

Color KnifeShape::BladeColor(const Vec2& p, bool shaded) const {
    const float t = Clamp01(p.y / bladeLength_);
    const float a = BladeAcross(p);
    // Two-tone: dark spine, light edge; a double-edged blade is light on both edges.
    const float tone = Symmetric(design_.blade) ? std::abs(2 * a - 1) : a;
    // On a double-edged blade tone is 0 on the middle line and 1 at either edge. Even the darkest
    // spot keeps 12% of the light colour.
    Color c = Mix(material_.dark, material_.light, 0.12f + 0.88f * Smooth(0.0f, 1.0f, tone));
    if (design_.vip.enabled) {
        // The gradient runs from base to tip and takes over most of the colour, with 18% of the
        // material's two-tone left showing. Patterns and fuller are applied on top of it.
        const Color grad = Mix(design_.vip.from, design_.vip.to, Smooth(0.0f, 1.0f, t));
        c = Mix(Scale(grad, 0.72f + 0.4f * tone), c, 0.18f);
    }
    // The seed depends only on the design's id, so separate calls for neighbouring points, or for
    // the model and the icon, sample the same noise.
    const ValueNoise noise(unsigned(design_.id) * 7u + 3u);
    if (material_.pattern == "damascus") {
        // Bands across the blade, bent by a second sine and by noise; they darken the colour by at
        // most 13%.
        const float w = std::sin(p.y * 60 + std::sin(p.x * 70 + p.y * 9) * 1.6f + noise.Fbm(p.x * 9, p.y * 9, 2) * 4);
        c = Scale(c, 1.0f - 0.13f * (0.5f + 0.5f * w));
    } else if (material_.pattern == "crystal") {
        // Facets: a triangular lattice, each cell a slightly different brightness.
        const float a1 = p.x * 30 + p.y * 17, a2 = p.y * 34 - p.x * 15;
        const int i1 = int(std::floor(a1)), i2 = int(std::floor(a2));
        // Splits each lattice cell along its diagonal into two triangles: fractions 0.7 and 0.6
        // add up to 1.3, so that point is in the upper half. Doubling i1 below gives both halves
        // their own hash key.
        const int half = Fract(a1) + Fract(a2) > 1 ? 1 : 0;
        const float cell = noise.Hash(i1 * 2 + half, i2);
        c = Scale(c, 0.92f + 0.16f * cell);
    } else if (material_.pattern == "grain") {
        const float w = std::sin(p.x * 110 + noise.Fbm(p.x * 3, p.y * 5, 3) * 9);
        c = Scale(c, 1.0f - 0.1f * (0.5f + 0.5f * w));
    }
    // The limits in t match the points where end fades to 0, so the groove starts and stops
    // without a visible step. The bright lip sits just on the edge side of the dark groove.
    if (design_.fuller && t > 0.06f && t < 0.6f) {
        const float end = Smooth(0.06f, 0.1f, t) * (1 - Smooth(0.54f, 0.6f, t));
        const float groove = Smooth(0.22f, 0.26f, a) * (1 - Smooth(0.36f, 0.4f, a));
        const float lip = Smooth(0.38f, 0.41f, a) * (1 - Smooth(0.43f, 0.46f, a));
        c = Scale(c, 1.0f - 0.3f * groove * end + 0.18f * lip * end);
    }
    if (shaded) {
        // The flat icon fakes what the renderer's lights do for the model: a bright bevel along
        // the cutting edge, a darker spine line and one soft glint.
        const float bevel = Symmetric(design_.blade) ? Smooth(0.78f, 0.95f, tone) : Smooth(0.84f, 0.97f, a);
        c = Mix(c, Color(1, 1, 1, 1), 0.5f * bevel);
        // Darkens a single-edged blade by up to 22% at the spine, fading out by a = 0.07. With two
        // edges there is no spine to mark.
        if (!Symmetric(design_.blade)) c = Scale(c, 1.0f - 0.22f * (1 - Smooth(0.0f, 0.07f, a)));
        // A bell curve centred at 32% of the length, limited across the blade to a band that is
        // strongest between a = 0.62 and 0.72.
        const float glint =
            std::exp(-std::pow((t - 0.32f) / 0.09f, 2.0f)) * Smooth(0.42f, 0.62f, a) * (1 - Smooth(0.72f, 0.86f, a));
        c = Mix(c, Color(1, 1, 1, 1), 0.4f * glint);
    }
    c.a = 1;
    return c;
}

Color KnifeShape::GuardColor(const Vec2& p, bool shaded) const {
    Color c = design_.guardColor;
    if (shaded) {
        // Light from above: v is 0 at y = -0.09 and 1 at y = 0.11, which takes the brightness from
        // 0.72 to 1.2 and also fades the highlight towards the bottom.
        const float v = Clamp01((p.y + 0.09f) / 0.2f);
        c = Scale(c, 0.72f + 0.48f * v);
        c = Mix(c, Color(1, 1, 1, 1), 0.25f * std::exp(-std::pow((p.x + 0.06f) / 0.05f, 2.0f)) * v);
    }
    c.a = 1;
    return c;
}

Color KnifeShape::HandleColor(const Vec2& p, bool shaded) const {
    Color c = design_.handleColor;
    const Color pc = design_.patternColor;
    const std::string& pat = design_.pattern;
    const float length = handleTop_ - handleBottom_;
    // s runs from 0 at the guard to 1 at the bottom. u is -1 and 1 at the nominal half width and
    // goes beyond that where the profile bulges.
    const float s = Clamp01((handleTop_ - p.y) / length);
    const float u = p.x / handleHalf_;
    // Positions within two sets of diagonal bands leaning opposite ways, each repeating every
    // 0.085 in y. Wrap and diamond combine both; spiral uses just the first.
    const float d1 = Fract((p.y + p.x * 0.9f) / 0.085f), d2 = Fract((p.y - p.x * 0.9f) / 0.085f);
    if (pat == "stripes") {
        // Based on s, so there are seven repeats whatever the handle's length, whereas the dots
        // and diagonals keep a fixed size in world units.
        const float f = Fract(s * 7 + 0.2f);
        c = Mix(c, pc, Smooth(0.0f, 0.04f, f) * (1 - Smooth(0.3f, 0.34f, f)));
    } else if (pat == "dots") {
        const float sp = 0.07f;
        const float row = std::round(p.y / sp);
        // Odd rows shift by half a spacing to stagger the dots. The absolute value matters because
        // rows on the handle are negative: y = -0.07 is row -1, which counts as odd.
        const float off = std::fmod(std::abs(row), 2.0f) < 0.5f ? 0.0f : sp * 0.5f;
        const float col = std::round((p.x - off) / sp);
        const float d = glm::length(Vec2(p.x - off - col * sp, p.y - row * sp));
        c = Mix(c, pc, 1 - Smooth(0.016f, 0.021f, d));
    } else if (pat == "wrap") {
        const bool b1 = d1 < 0.46f, b2 = d2 < 0.46f;
        const int cell = int(std::floor((p.y + p.x * 0.9f) / 0.085f)) + int(std::floor((p.y - p.x * 0.9f) / 0.085f));
        // Neighbouring crossings differ in parity, so the upper band alternates like a weave.
        // Testing against 0 also works for negative cells, whose odd remainders are -1.
        const bool firstOnTop = cell % 2 == 0;
        if (b1 && b2) c = firstOnTop ? pc : Scale(pc, 0.82f);
        else if (b1 || b2) c = Scale(pc, b1 ? 0.95f : 0.85f);
        else c = Scale(c, 0.7f);
    } else if (pat == "diamond") {
        // The smaller of d and 1 - d is the distance to the nearest line from either side, so a
        // line stays whole where the fraction wraps. Taking the larger of l1 and l2 keeps
        // crossings from being tinted twice.
        const float l1 = 1 - Smooth(0.05f, 0.09f, std::min(d1, 1 - d1));
        const float l2 = 1 - Smooth(0.05f, 0.09f, std::min(d2, 1 - d2));
        c = Mix(c, pc, std::max(l1, l2));
    } else if (pat == "rivets") {
        for (float k : {0.22f, 0.5f, 0.78f}) {
            const float d = glm::length(p - Vec2(0, handleTop_ - length * k));
            c = Mix(c, pc, 1 - Smooth(0.02f, 0.025f, d));
            if (shaded) {
                // The sparkle sits up and to the left of the rivet's centre, in line with the
                // light the handle shading assumes.
                const float spot = glm::length(p - Vec2(-0.007f, handleTop_ - length * k + 0.007f));
                c = Mix(c, Color(1, 1, 1, 1), 0.6f * (1 - Smooth(0.004f, 0.01f, spot)));
            }
        }
    } else if (pat == "spiral") {
        c = Mix(c, pc, Smooth(0.0f, 0.05f, d1) * (1 - Smooth(0.33f, 0.38f, d1)));
    } else if (pat == "grain") {
        const ValueNoise noise(unsigned(design_.id) + 11u);
        const float w = std::sin(p.x * 140 + noise.Fbm(p.x * 4, p.y * 6, 3) * 10);
        c = Mix(c, pc, 0.3f * (0.5f + 0.5f * w));
    }
    if (shaded) {
        // Shades the flat handle as if it were round and lit from the left: 1.18 at u = -0.3,
        // falling to 0.68 at u = 1.
        const float k = 0.68f + 0.5f * Clamp01(1 - (u + 0.3f) * (u + 0.3f) * 0.8f);
        c = Scale(c, k);
        c = Mix(c, Color(1, 1, 1, 1), 0.18f * std::exp(-std::pow((u + 0.4f) / 0.18f, 2.0f)));
    }
    c.a = 1;
    return c;
}

Color KnifeShape::PommelColor(const Vec2& p, bool shaded) const {
    Color c = design_.pommelColor;
    if (shaded) {
        // The brightest spot lies slightly left of the middle, just under the handle; brightness
        // falls from 1.2 there to 0.65 at a distance of 0.12.
        const Vec2 centre(-0.025f, handleBottom_ - 0.02f);
        const float d = glm::length(p - centre);
        c = Scale(c, 1.2f - 0.55f * Clamp01(d / 0.12f));
    }
    c.a = 1;
    return c;
}

}  // namespace scene::art
