#pragma once
// The single-instance rule of the SDK and studio controllers: the first component of its kind
// to wake claims the class-wide slot and its object is kept across scene loads; a later one
// removes its own object. Main thread only.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Pivra::Utils {

/// Claims `slot` for `self` when it is empty (or already `self`) and keeps `self`'s object (its
/// root) across loads; otherwise destroys `self`'s object. True when `self` holds the slot.
template <class T>
bool ClaimSingleInstance(T*& slot, T& self) {
    if (slot != nullptr && slot != &self) {
        self.scene().Destroy(self.gameObject());
        return false;
    }
    slot = &self;
    engine::GameObject* root = &self.gameObject();
    while (root->transform().parent() != nullptr) root = &root->transform().parent()->gameObject();
    self.scene().DontDestroyOnLoad(*root);
    return true;
}

/// Empties `slot` when it holds `self` (called as the component goes).
template <class T>
void ReleaseSingleInstance(T*& slot, T& self) {
    if (slot == &self) slot = nullptr;
}

}  // namespace Pivra::Utils
