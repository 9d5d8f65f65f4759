/*
 * Folds the state a frame is drawn from into one StateHash and returns its value. The drawable
 * size and atlas version go in first, then the scene's cameras, lights, mesh renderers and
 * particles from RenderRegistry, then the two UI lists, with the Add helpers breaking compound
 * values into fields. Disabled or invisible objects and empty particle systems are skipped. A new
 * property that affects drawing has to be added here too, or a change to it alone leaves the
 * signature as it was.
 */
#include "engine/render/FrameSignature.h"

#include "engine/core/GameObject.h"
#include "engine/core/StateHash.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace {

void AddColor(StateHash& h, const Color& c) { h.Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
void AddVec2(StateHash& h, const Vec2& v) { h.Add(v.x).Add(v.y); }
void AddRect(StateHash& h, const UiRect& r) {
    AddVec2(h, r.center);
    AddVec2(h, r.size);
}
void AddMatrix(StateHash& h, const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) h.Add(m[c][r]);
}
// A missing texture adds a single 0. Otherwise the id tells one texture from another and the
// version catches new contents under the same id.
void AddTexture(StateHash& h, const TexturePtr& t) {
    if (!t) {
        h.Add(0);
        return;
    }
    h.Add(t->id()).Add(t->version());
}

void AddList(StateHash& h, const UiDrawList& list) {
    // Both lengths go in before the items, fixing how many quads and texts the values that follow
    // belong to.
    h.Add(std::uint64_t(list.quads.size())).Add(std::uint64_t(list.texts.size()));
    for (const UiQuad& q : list.quads) {
        h.Add(q.sprite).Add(std::uint64_t(q.texture));
        AddRect(h, q.rect);
        h.Add(q.rotationDegrees);
        AddColor(h, q.color);
        h.Add(int(q.fill)).Add(q.fillAmount).Add(q.sliced).Add(q.clip).Add(q.depth);
        // The flag is hashed above and the rectangle only when it is used, so moving clipRect on
        // an unclipped quad leaves the signature alone.
        if (q.clip) AddRect(h, q.clipRect);
    }
    for (const UiText& t : list.texts) {
        h.Add(t.text);
        AddRect(h, t.rect);
        h.Add(t.fontSize);
        AddColor(h, t.color);
        h.Add(int(t.align)).Add(t.shadow).Add(t.outline).Add(t.rotationDegrees).Add(t.clip).Add(t.depth);
        if (t.shadow) {
            AddColor(h, t.shadowColor);
            AddVec2(h, t.shadowOffset);
        }
        if (t.outline) AddColor(h, t.outlineColor);
        if (t.clip) AddRect(h, t.clipRect);
    }
}

}  // namespace

std::uint64_t FrameSignature(const Scene& scene, const UiDrawList& ui, const UiDrawList& immediate,
                             glm::ivec2 drawable, const SpriteAtlas& atlas) {
    StateHash h;
    h.Add(drawable.x).Add(drawable.y).Add(atlas.version());
    const RenderRegistry& reg = RenderRegistry::For(scene);
    for (const Camera* c : reg.cameras) {
        if (!c->isActiveAndEnabled()) continue;
        h.Add(c->orthographicSize).Add(c->nearClip).Add(c->farClip).Add(c->depth).Add(std::uint64_t(c->cullingMask));
        h.Add(int(c->clear));
        AddColor(h, c->backgroundColor);
        AddColor(h, c->gradientTop);
        AddColor(h, c->gradientBottom);
        AddTexture(h, c->backgroundPicture);
        AddColor(h, c->glowColor);
        AddVec2(h, c->glowCenter);
        h.Add(c->glowRadius);
        AddMatrix(h, c->transform().localToWorldMatrix());
    }
    for (const Light* l : reg.lights) {
        if (!l->isActiveAndEnabled()) continue;
        h.Add(int(l->type)).Add(l->intensity).Add(l->range).Add(std::uint64_t(l->cullingMask));
        AddColor(h, l->color);
        AddMatrix(h, l->transform().localToWorldMatrix());
    }
    for (const MeshRenderer* r : reg.renderers) {
        // visible() has to imply a mesh and a material, as both are dereferenced below.
        if (!r->visible()) continue;
        // Geometry enters by id and version only, so vertex edits show up here only after
        // Mesh::MarkChanged.
        h.Add(r->mesh()->id()).Add(r->mesh()->version()).Add(r->gameObject().layer());
        // The material goes in by value, so editing a shared one changes the signature through
        // each visible renderer using it.
        const Material& m = *r->material();
        AddColor(h, m.color);
        AddTexture(h, m.texture);
        h.Add(m.lit).Add(m.transparent).Add(m.specular).Add(m.shininess).Add(m.metallic).Add(m.doubleSided);
        AddColor(h, m.emission);
        AddColor(h, r->color());
        AddColor(h, r->flash());
        AddMatrix(h, r->transform().localToWorldMatrix());
    }
    for (const ParticleSystem* p : reg.particles) {
        if (!p->isActiveAndEnabled() || p->particles().empty()) continue;
        h.Add(p->gameObject().layer()).Add(p->settings.additive);
        for (const Particle& q : p->particles()) {
            h.Add(q.position).Add(q.size);
            AddColor(h, q.color);
        }
    }
    AddList(h, ui);
    AddList(h, immediate);
    return h.value();
}

}  // namespace engine
