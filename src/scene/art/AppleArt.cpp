/*
 * Turns a style read from JSON into the meshes, materials and hull points of an apple cut in two,
 * and hangs them on game objects. AppleStyle::Load supplies the checked values, MakeAppleParts
 * builds the geometry from them, and BuildAppleHalf attaches the parts for one half. Shapes are
 * modelled around the origin with the cut at y = 0 and the top along +y. The lower half is the
 * finished upper shell turned over and recoloured, so a change to the upper shape carries over to
 * both.
 */
#include "scene/art/AppleArt.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>   // rotate, translate

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "scene/art/ArtMath.h"
#include "scene/art/ArtReader.h"

namespace scene::art {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

engine::Result<AppleStyle> AppleStyle::Load(const std::filesystem::path& file) {
    // Problems collect in the reader and are tested once at the end, so a partly read style is not
    // returned as a success.
    ArtReader r(file.filename().string());
    const engine::JsonValue j = r.Open(file);
    AppleStyle s;
    s.radius = r.Number(j["radius"], "radius", s.radius);
    s.squash = r.Number(j["squash"], "squash", s.squash);
    // Skin and Flipped divide by the radius and by radius × squash; a zero in either would spoil
    // normals and colours.
    if (s.radius <= 0 || s.squash < 0.5f || s.squash > 1.5f) r.Fail("radius", "must be positive, squash 0.5..1.5");
    s.skin = r.Colour(j["skin"], "skin", s.skin);
    s.skinTop = r.Colour(j["skinTop"], "skinTop", s.skinTop);
    s.skinBottom = r.Colour(j["skinBottom"], "skinBottom", s.skinBottom);
    s.flesh = r.Colour(j["flesh"], "flesh", s.flesh);
    s.fleshEdge = r.Colour(j["fleshEdge"], "fleshEdge", s.fleshEdge);
    s.core = r.Colour(j["core"], "core", s.core);
    s.seed = r.Colour(j["seed"], "seed", s.seed);
    s.leaf = r.Colour(j["leaf"], "leaf", s.leaf);
    s.leafDark = r.Colour(j["leafDark"], "leafDark", s.leafDark);
    s.stem = r.Colour(j["stem"], "stem", s.stem);
    s.gloss = r.Number(j["gloss"], "gloss", s.gloss);
    s.shininess = r.Number(j["shininess"], "shininess", s.shininess);
    if (!r.ok()) return engine::Result<AppleStyle>::Fail(r.error());
    return engine::Result<AppleStyle>::Ok(s);
}

namespace {

/// The cut face: cream flesh, greener under the skin, a five-pointed core with seeds.
engine::TexturePtr FleshTexture(const AppleStyle& s, int size = 128) {
    auto tex = std::make_shared<engine::Texture>(size, size);
    tex->wrap = engine::TextureWrap::Clamp;
    const ValueNoise noise(7);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to -1..1 across the face: with size 128, x = 0 gives u = -0.992
            // and x = 127 gives 0.992. The texture's corners lie beyond r = 1, outside the round
            // face.
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(u * u + v * v), th = std::atan2(v, u);
            Color c = Mix(s.flesh, s.fleshEdge, Smooth(0.6f, 0.95f, r));
            c = Scale(c, 0.97f + noise.At(u * 20, v * 20) * 0.06f);
            // The core's edge swings between radius 0.11 and 0.29, with its five tips at 0, 72,
            // 144, 216 and 288 degrees.
            const float star = 0.2f + 0.09f * std::cos(5 * th);
            c = Mix(c, s.core, 1 - Smooth(star - 0.02f, star + 0.02f, r));
            for (int k = 0; k < 5; ++k) {
                const float a = 2 * kPi * k / 5;
                const Vec2 centre(std::cos(a) * 0.17f, std::sin(a) * 0.17f);
                // Turns the offset by -a, so d.x runs outward along the seed's own direction. The
                // seed is an ellipse with half-axes 0.075 outward and 0.04 across, and e is 1 on
                // its edge. Seed 0 spans 0.095 to 0.245 from the centre, inside its core tip at
                // 0.29.
                const Vec2 d = glm::mat2(std::cos(-a), std::sin(-a), -std::sin(-a), std::cos(-a)) * (Vec2(u, v) - centre);
                const float e = std::sqrt(d.x * d.x / (0.075f * 0.075f) + d.y * d.y / (0.04f * 0.04f));
                c = Mix(c, s.seed, 1 - Smooth(0.85f, 1.05f, e));
            }
            // Mixed in last, so the skin rim covers the flesh and also fills the corners outside
            // the circle.
            c = Mix(c, s.skin, Smooth(0.93f, 0.97f, r));
            // Keeps the face opaque whatever the mixing and scaling did to alpha.
            c.a = 1;
            tex->SetPixel(x, y, c);
        }
    tex->MarkChanged();
    return tex;
}

/// The half-sphere shell made squat, coloured by height (blush on top, darker below).
engine::MeshPtr Skin(const engine::MeshPtr& shell, const AppleStyle& s) {
    // Works on a copy, leaving the round shell as it was.
    auto m = std::make_shared<engine::Mesh>(*shell);
    const float a = s.radius, b = s.radius * s.squash;
    for (engine::MeshVertex& v : m->vertices) {
        const Vec3 n = v.position / s.radius;
        v.position = Vec3(n.x * a, n.y * b, n.z * a);
        // A squashed surface needs its normals divided by the axis lengths, not scaled with the
        // positions. With radius 1 and squash 0.9, the point (0.6, 0.8, 0) moves to (0.6, 0.72,
        // 0), while its normal leans up along (0.6, 0.889, 0) before normalizing.
        v.normal = glm::normalize(Vec3(n.x / a, n.y / b, n.z / a));
        const float h = n.y;   // 0 at the cut, 1 at the top
        v.color = Mix(s.skin, s.skinTop, Smooth(0.55f, 1.0f, h) * 0.55f);
    }
    m->MarkChanged();
    return m;
}

// A half turn about x sends (x, y, z) to (x, -y, -z). Being a rotation and not a mirror, it keeps
// the triangle winding, so outer faces stay outer. Recolouring replaces the top's blush; the cap
// skips it because its colours come from the flesh texture.
engine::MeshPtr Flipped(const engine::MeshPtr& mesh, const AppleStyle& s, bool recolour) {
    auto m = std::make_shared<engine::Mesh>();
    m->Append(*mesh, glm::rotate(engine::Mat4(1.0f), glm::radians(180.0f), Vec3(1, 0, 0)));
    if (recolour)
        for (engine::MeshVertex& v : m->vertices) {
            const float h = -v.position.y / (s.radius * s.squash);   // 1 at the bottom
            v.color = Mix(s.skin, s.skinBottom, Smooth(0.2f, 1.0f, h) * 0.8f);
        }
    return m;
}

}  // namespace

AppleParts MakeAppleParts(const AppleStyle& s) {
    AppleParts p;
    const auto half = engine::MeshBuilder::HalfSphere(s.radius, 28, 10);
    p.shell0 = Skin(half.shell, s);
    // The squash changes y alone, so the flat cap at y = 0 still meets the rim of the squashed
    // shell.
    p.cap0 = half.cap;
    p.shell1 = Flipped(p.shell0, s, true);
    p.cap1 = Flipped(half.cap, s, false);
    // The hull points come from the finished shells, squash included; stem and leaf add none.
    for (const auto& v : p.shell0->vertices) p.hull0.push_back(v.position);
    for (const auto& v : p.shell1->vertices) p.hull1.push_back(v.position);

    const float top = s.radius * s.squash;
    // Stem: a thin, slightly leaning cylinder rising out of the top dimple.
    auto stem = engine::MeshBuilder::Cylinder(s.radius * 0.055f, s.radius * 0.42f, 10);
    p.stem = std::make_shared<engine::Mesh>();
    p.stem->Append(*stem, glm::rotate(glm::translate(engine::Mat4(1.0f), Vec3(0.0f, top + s.radius * 0.1f, 0.0f)),
                                      glm::radians(-12.0f), Vec3(0, 0, 1)));
    // Leaf: a pointed oval, darker along its middle vein.
    std::vector<Vec2> outline;
    const float len = s.radius * 0.75f, wid = s.radius * 0.24f;
    // The upper edge gives 17 points from base to tip, and the way back gives 15, skipping both
    // ends so that neither is doubled: 32 in all. The lower edge is 0.8 as wide; halfway along,
    // the edges lie at 0.875 and -0.7 of `wid`.
    for (int i = 0; i <= 16; ++i) {
        const float t = float(i) / 16;
        outline.push_back({t * len, std::sin(kPi * t) * wid * (1 - 0.25f * t)});
    }
    for (int i = 15; i >= 1; --i) {
        const float t = float(i) / 16;
        outline.push_back({t * len, -std::sin(kPi * t) * wid * 0.8f * (1 - 0.25f * t)});
    }
    auto leaf = engine::MeshBuilder::Extrude(outline, s.radius * 0.03f, s.radius * 0.01f);
    // Coloured before the leaf is placed, while y still measures the distance from the vein:
    // darkest at y = 0, plain leaf colour from half of `wid` outward.
    for (engine::MeshVertex& v : leaf->vertices)
        v.color = Mix(s.leaf, s.leafDark, 1 - Smooth(0.0f, wid * 0.5f, std::abs(v.position.y)));
    p.leaf = std::make_shared<engine::Mesh>();
    // The matrices apply to the vertices in reverse order: a 60 degree roll about the leaf's
    // length, then a 28 degree lift, then the move to the top of the apple.
    engine::Mat4 lm = glm::translate(engine::Mat4(1.0f), Vec3(s.radius * 0.04f, top + s.radius * 0.22f, 0));
    lm = glm::rotate(lm, glm::radians(28.0f), Vec3(0, 0, 1));
    lm = glm::rotate(lm, glm::radians(60.0f), Vec3(1, 0, 0));
    p.leaf->Append(*leaf, lm);

    // White, because the skin's colours are in its vertices, as the leaf's are, and the flesh's in
    // its texture. The stem's mesh is not painted, so its material carries the colour.
    p.skin = engine::MakeMaterial(Color(1, 1, 1, 1));
    p.skin->specular = s.gloss;
    p.skin->shininess = s.shininess;
    p.flesh = engine::MakeMaterial(Color(1, 1, 1, 1));
    p.flesh->texture = FleshTexture(s);
    p.flesh->specular = 0.15f;
    p.green = engine::MakeMaterial(Color(1, 1, 1, 1));
    p.green->specular = 0.3f;
    p.green->doubleSided = true;
    p.brown = engine::MakeMaterial(s.stem);
    return p;
}

// Index 0 builds the upper half with stem and leaf; any other value builds the lower one.
void BuildAppleHalf(engine::GameObject& half, int index, const AppleParts& parts) {
    engine::Scene& scene = half.scene();
    half.AddComponent<engine::MeshRenderer>(index == 0 ? parts.shell0 : parts.shell1, parts.skin);
    const auto child = [&](const char* name, const engine::MeshPtr& mesh, const engine::MaterialPtr& mat) {
        engine::GameObject& go = scene.CreateObject(name, &half.transform());
        // The layer is copied at this moment, so the half's own layer must be set before this
        // function is called.
        go.SetLayer(half.layer());
        go.AddComponent<engine::MeshRenderer>(mesh, mat);
    };
    child("Inside", index == 0 ? parts.cap0 : parts.cap1, parts.flesh);
    if (index == 0) {
        child("Stem", parts.stem, parts.brown);
        child("Leaf", parts.leaf, parts.green);
    }
}

}  // namespace scene::art
