#pragma once
// MeshRenderer: draws a shared Mesh with a shared Material at its object's transform, for every
// camera whose culling mask holds the object's layer. Its own colour (white by default)
// multiplies the material's, which is what colour tweens and hit flashes change: it is this
// component's IColorTarget. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/TweenTargets.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component, public IColorTarget {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), material_(std::move(material)) {}

    const MeshPtr& mesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
    const MaterialPtr& material() const { return material_; }
    void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

    /// This object's colour multiplier (not the material's colour).
    Color color() const override { return color_; }
    void SetColor(const Color& color) override { color_ = color; }

    /// Extra light added to this object only (a hit flash), on top of the material's emission.
    const Color& flash() const { return flash_; }
    void SetFlash(const Color& c) { flash_ = c; }

    /// Drawn by the renderer when enabled, active, and with both a mesh and a material.
    bool visible() const { return isActiveAndEnabled() && mesh_ && material_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    MeshPtr mesh_;
    MaterialPtr material_;
    Color color_;
    Color flash_ = Color(0, 0, 0, 0);
};

}  // namespace engine
