/*
 * Builds a preview's model once, remembers the material each part started with, and swaps those
 * for a shared one and back.
 */
#include "menus/ShopKnifePreview.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace menus {

void ShopKnifePreview::Awake() { Build(); }

void ShopKnifePreview::Build() {
    if (built_) return;
    built_ = true;
    if (build) build(gameObject());
    std::vector<engine::MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) parts_.push_back({r, r->material()});
    // A look set before the build had no parts to change, so it is applied here.
    SetLook(look_);
}

void ShopKnifePreview::SetLook(const engine::MaterialPtr& material) {
    look_ = material;
    for (const Part& p : parts_) p.renderer->SetMaterial(material ? material : p.own);
}

}  // namespace menus
