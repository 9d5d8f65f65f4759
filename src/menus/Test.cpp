/*
 * Moves its object a little each frame while a routine waits to destroy it.
 */
#include "menus/Test.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace menus {

void Test::Start() { StartRoutine(desTroy_()); }

void Test::Update() {
    // With the object turned 180 degrees about z, this gives world (0, -1, 0).
    const engine::Vec3 up = transform().TransformDirection({0, 1, 0});
    transform().Translate(up * time().deltaTime(), /*worldSpace=*/true);
}

engine::Routine Test::desTroy_() {
    co_await engine::WaitSeconds{kLifeSeconds};
    scene().Destroy(gameObject());
}

}  // namespace menus
