#pragma once
// Screen position of banners and of the floating ad.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Pivra::Api {

enum class AdPosition : std::int32_t {
    NONE = -1,
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
    LeftCenter = 7,
    RightCenter = 8,
    TopCenter = 9,
    BottomCenter = 10,
};

/// The value's name ("TopLeft", "NONE"); "" for a number outside the enumeration.
std::string_view AdPositionName(AdPosition position);
/// The name in upper case, as the Java side names its position fields ("TOPLEFT", "NONE").
std::string AdPositionJavaName(AdPosition position);
/// The value with that name (exactly as AdPositionName spells it), if any.
std::optional<AdPosition> AdPositionFromName(std::string_view name);

}  // namespace Pivra::Api
