#pragma once
// The ad networks a studio ad request could go to; settings only, nothing routes by them.
#include <cstdint>

namespace Tessaro::Services {

enum class AdType : std::int32_t { Mediation = 0, Admob = 1, VideoAds = 2, Off = 3 };

}  // namespace Tessaro::Services
