#pragma once
// PrefsManager: a placeholder with no members; preferences live in engine::Prefs.
namespace Pivra::Utils {

class PrefsManager {
public:
    PrefsManager() = default;
};

}  // namespace Pivra::Utils
