#pragma once
// AppData: the record of one of the studio's apps in the cross-promotion app list, and the
// reader of that list. The list is a JSON object with an "apps" array of records:
//
//   { "apps": [ { "packageName": "com.tessaro.whirlgrove", "appName": "Whirlgrove", "appDesc": "...",
//                 "active": true, "iconURL": "...", "bannerURL": "...", "videoURL": "...",
//                 "androidLink": "...", "iosLink": "...",
//                 "promotionPackageName": ["com.tessaro.other"] }, ... ] }
//
// Missing members read as empty (false for "active"); a record without a packageName, or one
// whose members have the wrong types, is skipped with a log line. The downloaded pictures and
// the cached video path are filled in later by the controller. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/storage/Result.h"

namespace Tessaro::CrossPromotion {

struct AppData {
    std::string packageName;   ///< Android package name
    std::string appName;
    std::string appDesc;
    bool active = false;       ///< the app's promotion is switched on
    std::string iconURL;
    std::string bannerURL;
    std::string videoURL;
    std::string androidLink;   ///< store page on Android
    std::string iosLink;       ///< not used
    std::vector<std::string> promotionPackageName;   ///< the apps this app promotes

    engine::TexturePtr appIcon;     ///< once downloaded
    engine::TexturePtr appBanner;   ///< once downloaded
    std::string appVideo;           ///< local path of the cached video, once cached

    bool IconLoaded() const { return appIcon != nullptr; }
    bool BannerLoaded() const { return appBanner != nullptr; }
    bool VideoExist() const { return !appVideo.empty(); }
    /// True when `promotionPackageName` holds `package` (exact, case-sensitive).
    bool IsPromote(std::string_view package) const;
};

/// Bounds of the app list reader.
struct AppListLimits {
    static constexpr std::size_t kMaxApps = 256;
    static constexpr std::size_t kMaxText = 2048;        ///< bytes of one text member
    static constexpr std::size_t kMaxPromoted = 256;     ///< entries of promotionPackageName
};

/// Reads an app list text. Fails when it is not JSON or has no "apps" array; skips (and logs)
/// records it cannot use, and keeps at most AppListLimits::kMaxApps.
engine::Result<std::vector<std::shared_ptr<AppData>>> ParseAppList(std::string_view text);

}  // namespace Tessaro::CrossPromotion
