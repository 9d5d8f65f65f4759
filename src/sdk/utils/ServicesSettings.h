#pragma once
// ServicesSettings: where the game's online services live, read from services.json:
//
//   { "timeInfo": { "url": "https://time.example/api", "online": true },
//     "crossPromotion": { "appListUrl": "https://files.example/appdata.txt" } }
//
// A copy in the persistent data directory wins over the one shipped in assets/ (as for the SDK
// sandbox). A missing member keeps its default: no address and the time from the device clock,
// so that nothing is requested. Any thread; plain values.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/storage/Result.h"

namespace Pivra::Utils {

struct ServicesSettings {
    /// Largest settings file read.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    std::string timeInfoUrl;       ///< "timeInfo.url": base address of the time service
    bool timeInfoOnline = false;   ///< "timeInfo.online": ask the service (else the device clock)
    std::string appListUrl;        ///< "crossPromotion.appListUrl": the studio's app list

    /// Reads a settings text. Fails (saying why) when it is not a JSON object or a member has
    /// the wrong type.
    static engine::Result<ServicesSettings> Parse(std::string_view text);
    /// `dataDir`/services.json when it is a file, else `assetsDir`/services.json. A file that
    /// cannot be used gives the defaults with one Warn line naming it and the reason.
    static ServicesSettings Load(const std::filesystem::path& assetsDir, const std::filesystem::path& dataDir);
};

}  // namespace Pivra::Utils
