#pragma once
// Localization: a pass-through kept for callers of the SDK layer. The game's texts are
// translated by the engine's localization table; nothing calls this.
#include <optional>
#include <string>

namespace Pivra::Utils {

class Localization {
public:
    /// Returns `s` unchanged (the absent text included).
    static std::optional<std::string> GetTranslation(std::optional<std::string> s) { return s; }
};

}  // namespace Pivra::Utils
