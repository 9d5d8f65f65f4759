// Registration of the render components and the camera's matrices.
#include <map>

#include <glm/gtc/matrix_transform.hpp>   // lookAt, ortho

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {
// A static inside a function is built on first use, so it is ready whatever the order in which
// other static objects are initialised.
std::map<const Scene*, RenderRegistry>& Registries() {
    static std::map<const Scene*, RenderRegistry> registries;
    return registries;
}

// Scans the whole list before appending, so enabling an item twice leaves one entry and the
// existing order is kept.
template <class T>
void AddUnique(std::vector<T*>& list, T* item) {
    for (T* p : list)
        if (p == item) return;
    list.push_back(item);
}
}  // namespace

// Creates an empty registry the first time a scene is asked for. References stay valid while other
// scenes are added, because std::map does not move its elements.
RenderRegistry& RenderRegistry::For(const Scene& scene) { return Registries()[&scene]; }
// Registries are keyed by address, so a scene must be dropped before another can take its place in
// memory, or the new one would inherit the old lists. Calling For afterwards creates a fresh
// entry.
void RenderRegistry::Drop(const Scene& scene) { Registries().erase(&scene); }

void MeshRenderer::OnEnable() { AddUnique(RenderRegistry::For(scene()).renderers, this); }
void MeshRenderer::OnDisable() { RenderRegistry::Remove(RenderRegistry::For(scene()).renderers, this); }
void Light::OnEnable() { AddUnique(RenderRegistry::For(scene()).lights, this); }
void Light::OnDisable() { RenderRegistry::Remove(RenderRegistry::For(scene()).lights, this); }
void Camera::OnEnable() { AddUnique(RenderRegistry::For(scene()).cameras, this); }
void Camera::OnDisable() { RenderRegistry::Remove(RenderRegistry::For(scene()).cameras, this); }

// With no rotation the camera looks along +z with world -y at the top, matching a world whose +y
// points down the screen.
Mat4 Camera::ViewMatrix() const {
    const Vec3 eye = transform().position();
    const Quat rot = transform().rotation();
    const Vec3 forward = rot * Vec3(0, 0, 1);
    const Vec3 up = rot * Vec3(0, -1, 0);
    return glm::lookAt(eye, eye + forward, up);
}

// `orthographicSize` is half the visible height: size 5 at aspect 2 shows 20 × 10 units.
Mat4 Camera::ProjectionMatrix(float aspect) const {
    const float h = orthographicSize, w = orthographicSize * aspect;
    return glm::ortho(-w, w, -h, h, nearClip, farClip);
}

// An orthographic projection leaves w at 1, so no division is needed. The result has (0, 0) at the
// bottom left of the view, and z is the distance in front of the camera.
Vec3 Camera::WorldToViewport(const Vec3& world, float aspect) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix(aspect) * view;
    return {clip.x * 0.5f + 0.5f, clip.y * 0.5f + 0.5f, -view.z};
}

// Undoes WorldToViewport when given the same aspect and the depth it returned; (0.5, 0.5) lands
// straight ahead of the camera. Depth is negated because view space looks along -z.
Vec3 Camera::ViewportToWorld(const Vec2& vp, float depth, float aspect) const {
    const Vec3 viewPoint((vp.x * 2 - 1) * orthographicSize * aspect, (vp.y * 2 - 1) * orthographicSize, -depth);
    return Vec3(glm::inverse(ViewMatrix()) * Vec4(viewPoint, 1));
}

}  // namespace engine
