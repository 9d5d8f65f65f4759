#pragma once
// What the renderer draws, kept up to date by the components themselves: each camera, mesh
// renderer, light and particle system adds itself here while it is enabled and active, so a
// frame never walks the whole scene. One registry per scene. Main thread only.
#include <vector>

namespace engine {

class Scene;
class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;

struct RenderRegistry {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particles;

    /// The registry of `scene` (created on first use, dropped when the scene is destroyed and
    /// empty).
    static RenderRegistry& For(const Scene& scene);
    /// Forgets the registry of a scene (the renderer calls it when the scene goes away).
    static void Drop(const Scene& scene);

    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        for (auto& p : list)
            if (p == item) { p = list.back(); list.pop_back(); return; }
    }
};

}  // namespace engine
