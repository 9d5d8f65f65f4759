/*
 * Passes a component's requests on to its scene: the component holds just flags, while
 * Scene::Internals carries out activation, routines and delayed calls. The way there is
 * gameObject_, which GameObject::Attach sets, so a derived class's constructor is too early for
 * these calls.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneInternals.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
const Time& Component::time() const { return gameObject_->scene().time(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene::Internals& in = scene().internals();
    in.updateDirty = true;
    // On an inactive object only the flag changes; no callback is due until the object itself
    // becomes active.
    if (destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (enabled) {
        in.Activate(*this);
    } else if (enabledCalled_) {
        // Cleared before the callback, so code run from OnDisable already sees it as delivered and
        // cannot trigger it a second time.
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Scene::Internals& in = scene().internals();
    // Taken before the thread check, so a caller on another thread gets a usable handle although
    // its routine has not started.
    const std::uint64_t id = Scene::Internals::NextRoutineId();
    if (!MainThread::IsCurrent()) {
        in.StartFromOtherThread(*this, std::move(routine), id);
        return {id};
    }
    return in.Start(*this, std::move(routine), id);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle) scene().internals().Stop(handle.id);
}

void Component::StopAllRoutines() { scene().internals().StopAll(*this); }

void Component::Invoke(std::function<void()> fn, float seconds) {
    scene().internals().Invoke(*this, std::move(fn), seconds);
}

void Component::CancelInvoke() { scene().internals().CancelInvokes(*this); }

}  // namespace engine
