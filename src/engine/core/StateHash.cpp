/*
 * Feeds a scene's objects, then its clock and random state, into a running hash. The order of the
 * Add calls is part of the result, so moving one changes the hash.
 */
#include "engine/core/StateHash.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace engine {

void HashScene(const Scene& scene, StateHash& hash) {
    scene.ForEachObject([&](GameObject& go) {
        const Transform& t = go.transform();
        hash.Add(go.name()).Add(go.tag()).Add(go.layer()).Add(go.activeSelf()).Add(go.activeInHierarchy());
        hash.Add(t.localPosition()).Add(t.localRotation()).Add(t.localScale());
        hash.Add(std::uint64_t(go.components().size()));
    });
    const Time& clock = scene.time();
    hash.Add(clock.time()).Add(clock.realtimeSinceStartup()).Add(clock.frameCount());
    hash.Add(scene.random().StateHash());
}

}  // namespace engine
