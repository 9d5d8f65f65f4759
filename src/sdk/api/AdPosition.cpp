/*
 * Converts AdPosition values to text and back by scanning one shared table, so both directions use
 * the same spelling.
 */
#include "sdk/api/AdPosition.h"

#include <array>
#include <cctype>
#include <utility>

namespace Pivra::Api {

namespace {
// The count is explicit: a thirteenth row does not compile until 12 is raised.
constexpr std::array<std::pair<AdPosition, std::string_view>, 12> names{{
    {AdPosition::NONE, "NONE"},
    {AdPosition::Top, "Top"},
    {AdPosition::Bottom, "Bottom"},
    {AdPosition::TopLeft, "TopLeft"},
    {AdPosition::TopRight, "TopRight"},
    {AdPosition::BottomLeft, "BottomLeft"},
    {AdPosition::BottomRight, "BottomRight"},
    {AdPosition::Center, "Center"},
    {AdPosition::LeftCenter, "LeftCenter"},
    {AdPosition::RightCenter, "RightCenter"},
    {AdPosition::TopCenter, "TopCenter"},
    {AdPosition::BottomCenter, "BottomCenter"},
}};
}  // namespace

std::string_view AdPositionName(AdPosition position) {
    for (const auto& [value, name] : names)
        if (value == position) return name;
    // Reached for a number without a row, such as 11, which makes AdPositionJavaName return an
    // empty string too.
    return {};
}

std::string AdPositionJavaName(AdPosition position) {
    std::string upper(AdPositionName(position));
    // std::toupper is undefined for negative values other than EOF, hence the unsigned char cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::optional<AdPosition> AdPositionFromName(std::string_view name) {
    for (const auto& [value, n] : names)
        if (n == name) return value;
    // The comparison is case-sensitive, so the Java spelling "TOPLEFT" ends here.
    return std::nullopt;
}

}  // namespace Pivra::Api
