/*
 * Turns a knife design into renderable meshes and materials, and separately into a flat icon, each
 * starting from a KnifeShape made on the spot from the catalog's design and material. For models,
 * PartsOf extrudes the outlines, paints the textures and caches the result in parts_, and Build
 * hangs objects that share it under a model. For icons, PaintIcon rasterises the same outlines in
 * layers and keeps its working state local. Metrics repeats the arithmetic of DesignToModel
 * without building meshes, so a change to that mapping has to be made in both.
 */
#include "scene/art/KnifeArt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "scene/art/ArtMath.h"
#include "scene/art/ArtReader.h"
#include "scene/art/IconRaster.h"

namespace scene::art {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

/// The factor that brings a design's length into the settings' range.
float FitScale(const KnifeShape& shape, const KnifeArtSettings& s) {
    // Measured from butt to point, and it must be above zero because it is the divisor. With the
    // default range 1.95..2.0, a design 2.4 long gives 2.0 / 2.4 = 0.833, one 1.5 long gives 1.95
    // / 1.5 = 1.3, and one inside the range gives 1.
    const float length = shape.tipY() - shape.buttY();
    return std::clamp(length, s.minLength, s.maxLength) / length;
}

/// Design space (x across, y along, extrusion along z) to the model frame (blade along -z,
/// faces along y), scaled by `k`, with the point at z = tipZ. Design x becomes model -x (and the
/// extrusion model -y, keeping the turn proper): a knife held turned 180 degrees about z then
/// shows the side its icon shows.
engine::Mat4 DesignToModel(const KnifeShape& shape, float tipZ, float k) {
    // glm matrices are filled by column, so each assignment says where one design axis lands. The
    // determinant is +k cubed, so triangles keep their winding; flipping the sign of a single axis
    // would turn the meshes inside out.
    engine::Mat4 m(1.0f);
    m[0] = engine::Vec4(-k, 0, 0, 0);
    m[1] = engine::Vec4(0, 0, -k, 0);
    m[2] = engine::Vec4(0, -k, 0, 0);
    // Design y ends up at z = tipZ + k * (tipY - y), which puts the point on tipZ whatever the
    // scale is.
    m[3] = engine::Vec4(0, 0, tipZ + k * shape.tipY(), 1);
    return m;
}

// Merges the parts into one mesh already in the model frame, so the child objects need no
// transform of their own. Null means nothing was extruded, and Build then leaves that child out.
engine::MeshPtr PartMesh(const std::vector<const KnifePart*>& parts, const engine::Mat4& toModel) {
    auto mesh = std::make_shared<engine::Mesh>();
    for (const KnifePart* p : parts) {
        // Fewer than three points enclose no area. A design without a pommel gets here with an
        // empty outline.
        if (p->outline.size() < 3) continue;
        const auto part = engine::MeshBuilder::Extrude(p->outline, p->thickness, p->bevel);
        mesh->Append(*part, toModel);
    }
    return mesh->indices.empty() ? nullptr : mesh;
}

/// Paints a part's surface over its outline's bounds, which is how Extrude lays out the UVs.
engine::TexturePtr PartTexture(const KnifePart& part, int w, int h,
                               const std::function<Color(const Vec2&)>& colour) {
    // The bounds start from the first point, so the outline must not be empty.
    Vec2 lo = part.outline[0], hi = part.outline[0];
    for (const Vec2& p : part.outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    auto tex = std::make_shared<engine::Texture>(w, h);
    tex->wrap = engine::TextureWrap::Clamp;
    // Samples at texel centres: with w = 64 the first column lies 0.5 / 64 of the way from lo.x to
    // hi.x. Row 0 is at the low end of design y, the end away from the point.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tex->SetPixel(x, y, colour(lo + (hi - lo) * Vec2((x + 0.5f) / w, (y + 0.5f) / h)));
    tex->MarkChanged();
    return tex;
}

Color Add(const Color& a, const Color& b, float k) {
    return {Clamp01(a.r + b.r * k), Clamp01(a.g + b.g * k), Clamp01(a.b + b.b * k), 1};
}

}  // namespace

// Each read passes the struct's default as its fallback, and problems gather in r while reading
// goes on. Only the test of r.ok() at the end decides between settings and an error.
engine::Result<KnifeArtSettings> KnifeArtSettings::Load(const std::filesystem::path& file) {
    ArtReader r(file.filename().string());
    const engine::JsonValue root = r.Open(file);
    KnifeArtSettings s;
    const engine::JsonValue m = root["model"], i = root["icon"];
    s.tipZ = r.Number(m["tipZ"], "model.tipZ", s.tipZ);
    s.minLength = r.Number(m["minLength"], "model.minLength", s.minLength);
    s.maxLength = r.Number(m["maxLength"], "model.maxLength", s.maxLength);
    // FitScale hands this range to std::clamp, whose behaviour is undefined when the lower bound
    // is above the upper. Equal bounds are accepted and bring every model to the same length.
    if (s.minLength <= 0 || s.maxLength < s.minLength) r.Fail("model.minLength", "must be positive and at most maxLength");
    s.bladeTextureWidth = r.Integer(m["bladeTextureWidth"], "model.bladeTextureWidth", s.bladeTextureWidth);
    s.bladeTextureHeight = r.Integer(m["bladeTextureHeight"], "model.bladeTextureHeight", s.bladeTextureHeight);
    s.handleTextureWidth = r.Integer(m["handleTextureWidth"], "model.handleTextureWidth", s.handleTextureWidth);
    s.handleTextureHeight = r.Integer(m["handleTextureHeight"], "model.handleTextureHeight", s.handleTextureHeight);
    s.guardSpecular = r.Number(m["guardSpecular"], "model.guardSpecular", s.guardSpecular);
    s.guardShininess = r.Number(m["guardShininess"], "model.guardShininess", s.guardShininess);
    s.guardMetallic = r.Number(m["guardMetallic"], "model.guardMetallic", s.guardMetallic);
    s.handleSpecular = r.Number(m["handleSpecular"], "model.handleSpecular", s.handleSpecular);
    s.handleShininess = r.Number(m["handleShininess"], "model.handleShininess", s.handleShininess);
    s.glowStrength = r.Number(m["glowStrength"], "model.glowStrength", s.glowStrength);
    s.iconWidth = r.Integer(i["width"], "icon.width", s.iconWidth);
    s.iconHeight = r.Integer(i["height"], "icon.height", s.iconHeight);
    s.iconPadding = r.Integer(i["padding"], "icon.padding", s.iconPadding);
    s.outline = r.Number(i["outline"], "icon.outline", s.outline);
    s.lockedFill = r.Colour(i["lockedFill"], "icon.lockedFill", s.lockedFill);
    s.lockedRim = r.Colour(i["lockedRim"], "icon.lockedRim", s.lockedRim);
    s.shadow = r.Colour(i["shadow"], "icon.shadow", s.shadow);
    if (s.tipZ < -3 || s.tipZ > 0) r.Fail("model.tipZ", "must be between -3 and 0");
    if (s.iconWidth < 16 || s.iconHeight < 16 || s.iconWidth > 1024 || s.iconHeight > 1024)
        r.Fail("icon", "width and height must be 16..1024 pixels");
    if (s.bladeTextureWidth < 4 || s.bladeTextureHeight < 4 || s.handleTextureWidth < 4 || s.handleTextureHeight < 4)
        r.Fail("model", "texture sizes must be at least 4 pixels");
    if (!r.ok()) return engine::Result<KnifeArtSettings>::Fail(r.error());
    return engine::Result<KnifeArtSettings>::Ok(s);
}

KnifeArt::KnifeArt(const KnifeCatalog& catalog, KnifeArtSettings settings) : catalog_(catalog), settings_(settings) {}
KnifeArt::~KnifeArt() = default;

const KnifeArt::Parts& KnifeArt::PartsOf(int id) {
    const KnifeDesign& design = catalog_.Design(id);
    // Looked up by design.id and not by the id asked for, so weapon numbers without a design share
    // the default knife's entry under 0.
    const auto found = parts_.find(design.id);
    if (found != parts_.end()) return found->second;
    const BladeMaterial& mat = catalog_.Material(design);
    const KnifeShape shape(design, mat);
    // The four meshes go through this one matrix, so scaling a design to fit cannot pull its parts
    // away from each other.
    const engine::Mat4 toModel = DesignToModel(shape, settings_.tipZ, FitScale(shape, settings_));
    Parts p;
    p.blade = PartMesh({&shape.blade()}, toModel);
    std::vector<const KnifePart*> guard;
    for (const KnifePart& g : shape.guard()) guard.push_back(&g);
    p.guard = PartMesh(guard, toModel);
    p.handle = PartMesh({&shape.handle()}, toModel);
    p.pommel = PartMesh({&shape.pommel()}, toModel);

    auto blade = std::make_shared<engine::Material>();
    blade->texture = PartTexture(shape.blade(), settings_.bladeTextureWidth, settings_.bladeTextureHeight,
                                 [&](const Vec2& q) { return shape.BladeColor(q, false); });
    blade->specular = mat.specular;
    blade->shininess = mat.shininess;
    blade->metallic = mat.metallic;
    blade->emission = mat.emission;
    // Added on top of the material's own emission and clamped per channel: a glow channel of 1.0
    // at the default strength 0.22 raises that channel by 0.22. The gradient style leaves emission
    // alone.
    if (design.vip.enabled && design.vip.style == "glow")
        blade->emission = Add(blade->emission, design.vip.glow, settings_.glowStrength);
    p.bladeMaterial = blade;

    // Makes a new material on each call, so guard and pommel can differ in colour while sharing
    // the three shine settings.
    const auto metal = [&](const Color& c) {
        auto m = engine::MakeMaterial(c);
        m->specular = settings_.guardSpecular;
        m->shininess = settings_.guardShininess;
        m->metallic = settings_.guardMetallic;
        return m;
    };
    p.guardMaterial = metal(design.guardColor);
    p.pommelMaterial = metal(design.pommelColor);
    auto handle = std::make_shared<engine::Material>();
    handle->texture = PartTexture(shape.handle(), settings_.handleTextureWidth, settings_.handleTextureHeight,
                                  [&](const Vec2& q) { return shape.HandleColor(q, false); });
    handle->specular = settings_.handleSpecular;
    handle->shininess = settings_.handleShininess;
    p.handleMaterial = handle;
    // Inserting into a std::map does not move its other entries, so references returned earlier
    // stay valid as further designs are added.
    return parts_.emplace(design.id, std::move(p)).first->second;
}

// Creates only scene objects; the meshes and materials come from PartsOf, so changing a material
// through one model changes the other models of that design too.
engine::GameObject& KnifeArt::Build(engine::GameObject& model, int id) {
    const Parts& p = PartsOf(id);
    engine::Scene& scene = model.scene();
    const auto add = [&](const char* name, const engine::MeshPtr& mesh,
                         const engine::MaterialPtr& material) -> engine::GameObject* {
        if (!mesh) return nullptr;
        engine::GameObject& go = scene.CreateObject(name, &model.transform());
        go.SetLayer(model.layer());
        go.AddComponent<engine::MeshRenderer>(mesh, material);
        return &go;
    };
    engine::GameObject* blade = add("Blade", p.blade, p.bladeMaterial);
    add("Guard", p.guard, p.guardMaterial);
    add("Handle", p.handle, p.handleMaterial);
    add("Pommel", p.pommel, p.pommelMaterial);
    // Relies on the blade having a mesh, which needs a blade outline of at least three points;
    // guard, handle and pommel may be missing.
    return *blade;
}

engine::GameObject& KnifeArt::BuildModel(engine::Scene& scene, engine::Transform* parent, int id) {
    engine::GameObject& model = scene.CreateObject("Model", parent);
    // Set before Build, which copies the model's layer to the children it creates.
    if (parent) model.SetLayer(parent->gameObject().layer());
    Build(model, id);
    return model;
}

// Works from a fresh KnifeShape and leaves parts_ alone, which is what lets it run beside a main
// thread that is filling the cache.
KnifeMetrics KnifeArt::Metrics(int id) const {
    const KnifeDesign& design = catalog_.Design(id);
    const KnifeShape shape(design, catalog_.Material(design));
    KnifeMetrics m;
    const float k = FitScale(shape, settings_);
    m.scale = k;
    m.tipZ = settings_.tipZ;
    m.buttZ = settings_.tipZ + k * (shape.tipY() - shape.buttY());
    m.halfWidth = k * shape.halfWidth();
    m.halfThickness = k * shape.maxThickness() * 0.5f;
    // Widest distance from the centre line among the blade's points at or below about y = 0, where
    // it meets the guard. Taking abs lets either side set the width.
    float base = 0;
    for (const Vec2& q : shape.blade().outline)
        if (q.y < 0.02f) base = std::max(base, std::abs(q.x));
    m.bladeHalfWidth = k * base;
    // The model z of design y = 0. With tipY 1.15, k = 1 and tipZ -0.7 it is 0.45.
    m.guardZ = settings_.tipZ + k * shape.tipY();
    return m;
}

// Needs room for width * height * 4 bytes in rgba. The size comes from the arguments, while
// padding, outline width and locked colours come from the settings.
void KnifeArt::PaintIcon(int id, bool locked, std::uint8_t* rgba, int width, int height) const {
    const KnifeDesign& design = catalog_.Design(id);
    const KnifeShape shape(design, catalog_.Material(design));
    IconRaster raster(width, height);
    const float pad = float(settings_.iconPadding);
    const float length = shape.tipY() - shape.buttY();
    // The tighter of the two fits wins. At 96 x 288 with padding 12, a design 2.0 long and 0.25 in
    // half width allows 264 / 2.0 = 132 by height and 72 / 0.5 = 144 by width, so 132 is used.
    const float scale = std::min((height - 2 * pad) / length, (width - 2 * pad) / (2 * shape.halfWidth()));
    // The pixel of design (0, 0), placed so that the middle of the length falls on the image
    // centre. At scale 132 with tipY 1.15 and buttY -0.85 it is y = 144 + 19.8 = 163.8, so the
    // point lands on row 12 and the butt on row 276.
    const Vec2 origin(width * 0.5f, height * 0.5f + (shape.tipY() + shape.buttY()) * 0.5f * scale);
    const auto toPixel = [&](const Vec2& q) { return Vec2(origin.x + q.x * scale, origin.y - q.y * scale); };
    // Must stay the exact inverse of toPixel, since the colour functions expect design coordinates
    // and the raster hands out pixel centres.
    const auto toDesign = [&](const Vec2& px) { return Vec2((px.x - origin.x) / scale, (origin.y - px.y) / scale); };
    const auto pixels = [&](const KnifePart& part) {
        std::vector<Vec2> out;
        for (const Vec2& q : part.outline) out.push_back(toPixel(q));
        return out;
    };

    // Painted bottom to top: blade, handle, pommel, guard (the guard caps both ends it joins).
    struct Layer {
        std::vector<std::vector<Vec2>> polys;
        std::function<Color(const Vec2&)> colour;
        Color rim;
    };
    const BladeMaterial& mat = catalog_.Material(design);
    std::vector<Layer> layers;
    layers.push_back({{pixels(shape.blade())}, [&](const Vec2& q) { return shape.BladeColor(q, true); },
                      Scale(design.vip.enabled ? Mix(design.vip.from, mat.dark, 0.5f) : mat.dark, 0.55f)});
    layers.push_back({{pixels(shape.handle())}, [&](const Vec2& q) { return shape.HandleColor(q, true); },
                      Scale(design.handleColor, 0.45f)});
    if (!shape.pommel().outline.empty())
        layers.push_back({{pixels(shape.pommel())}, [&](const Vec2& q) { return shape.PommelColor(q, true); },
                          Scale(design.pommelColor, 0.5f)});
    if (!shape.guard().empty()) {
        // Guard parts share one layer, so in the unlocked icon the fill of their union covers the
        // rims that would otherwise show where they overlap.
        Layer g{{}, [&](const Vec2& q) { return shape.GuardColor(q, true); }, Scale(design.guardColor, 0.5f)};
        for (const KnifePart& part : shape.guard()) g.polys.push_back(pixels(part));
        layers.push_back(std::move(g));
    }

    std::vector<std::vector<Vec2>> all;
    Mask silhouette(std::size_t(width) * height, 0.0f);
    std::vector<Mask> fills;
    for (const Layer& l : layers) {
        Mask m(silhouette.size(), 0.0f);
        for (const auto& poly : l.polys) {
            const Mask f = raster.Fill(poly);
            // Taking the maximum keeps overlapping parts within 0..1, where a sum could pass 1.
            for (std::size_t i = 0; i < m.size(); ++i) m[i] = std::max(m[i], f[i]);
            all.push_back(poly);
        }
        for (std::size_t i = 0; i < m.size(); ++i) silhouette[i] = std::max(silhouette[i], m[i]);
        fills.push_back(std::move(m));
    }

    const float rimWidth = settings_.outline;
    if (!locked && design.vip.enabled && design.vip.style == "glow") {
        // Ends the halo inside the padding: 12 pixels give a reach of 10.8.
        const float reach = pad * 0.9f;
        const auto dist = raster.EdgeDistance(all, reach);
        Mask halo(silhouette.size());
        for (std::size_t i = 0; i < halo.size(); ++i) {
            const float k = 1 - dist[i] / reach;
            // Falls off with the square of closeness: halfway to the reach k is 0.5 and the halo
            // 0.25, and at the reach it is 0. Distance is also small just inside an edge, so the
            // silhouette is masked out.
            halo[i] = (1 - silhouette[i]) * k * k;
        }
        raster.Paint(raster.Blur(halo, 1), design.vip.glow, 0.85f);
    }
    // Scales the shadow's offset with the icon: a height of 288 gives 4 pixels down and 2 to the
    // right, and small icons keep at least 2 down.
    const int drop = std::max(2, height / 70);
    raster.Paint(raster.Blur(raster.Shift(silhouette, drop / 2, drop), 2), settings_.shadow);

    for (std::size_t k = 0; k < layers.size(); ++k) {
        // The extra 1.5 meets the radius + 1 that Grow asks for, and also covers the locked fill
        // below, which needs distances up to half the rim plus 1.
        const auto dist = raster.EdgeDistance(layers[k].polys, rimWidth + 1.5f);
        const Mask grown = raster.Grow(fills[k], dist, rimWidth);
        if (locked) {
            raster.Paint(grown, settings_.lockedRim);
            Mask inner(fills[k].size());
            // Pulls the fill in from each edge so the rim colour still separates the parts of the
            // silhouette. With an outline of 1.6, a pixel 0.8 from an edge gets nothing, 1.3 gets
            // half and 1.8 gets full coverage.
            for (std::size_t i = 0; i < inner.size(); ++i)
                inner[i] = fills[k][i] * Clamp01(dist[i] - rimWidth * 0.5f);
            raster.Paint(inner, settings_.lockedFill);
        } else {
            // The rim goes down as a full grown shape and the fill covers its middle, leaving a
            // ring about rimWidth wide. Later layers hide the rims of earlier ones where they
            // overlap.
            raster.Paint(grown, layers[k].rim);
            raster.Paint(fills[k], [&](const Vec2& px) { return layers[k].colour(toDesign(px)); });
        }
    }
    raster.Store(rgba);
}

void KnifeArt::RegisterIcons(engine::SpriteAtlas& atlas, const std::vector<KnifeIconName>& names) const {
    const int w = settings_.iconWidth, h = settings_.iconHeight;
    for (const KnifeIconName& n : names) {
        // Copied for the lambdas, which may run after this loop and the names list are gone.
        const int id = n.id;
        atlas.Add(n.sprite, w, h, [this, id](std::uint8_t* px, int pw, int ph) { PaintIcon(id, false, px, pw, ph); });
        atlas.Add(n.sprite + "Lock", w, h, [this, id](std::uint8_t* px, int pw, int ph) { PaintIcon(id, true, px, pw, ph); });
    }
}

}  // namespace scene::art
