#pragma once
// ShopKnifePreview: one 3D knife model of the shop's preview (a child of the shop's preview
// parent, next to an ID component with its weapon number). The model is built the first time
// the preview is shown, so that the shop's 60 previews cost nothing at launch; SetLook then puts
// the locked material on every part of it, or gives the parts back their own materials.
// Main thread only.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace menus {

class ShopKnifePreview : public engine::Component {
public:
    /// Builds the model under the given object (set by the scene; called once).
    std::function<void(engine::GameObject&)> build;

    /// Builds the model on the first activation.
    void Awake() override;
    /// `material` on every part, or (nullptr) each part's own material.
    void SetLook(const engine::MaterialPtr& material);
    /// True once the model is built.
    bool built() const { return built_; }

private:
    void Build();
    struct Part {
        engine::MeshRenderer* renderer;
        engine::MaterialPtr own;
    };
    std::vector<Part> parts_;
    engine::MaterialPtr look_;
    bool built_ = false;
};

}  // namespace menus
