#pragma once
// Loader: the download component of the cross promotion, on the controller's object. Every
// download is a plain HTTP GET (no query keys or headers added) run as a timed routine on the
// loader, so its callback runs on the main thread as a routine step.
//
// A download counts only when it succeeds: a transport failure or a status outside 2xx calls
// nothing back, stores nothing and logs one Warn line per address (repeats of the same failure
// go to the Debug level, so a player without network sees one line). Pictures that cannot be
// decoded count as failed too. Videos are cached under the cache folder by a safe file name made
// from the address's last path segment; a cached file is used without downloading again, and a
// download is written to a temporary file that is renamed only when complete.
// Main thread only; the loader's object must be active for downloads to start.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/Texture.h"

namespace Tessaro::CrossPromotion {

class Loader : public engine::Component {
public:
    static constexpr std::size_t kMaxTextBytes = 1u << 20;     ///< the app list
    static constexpr std::size_t kMaxImageBytes = 8u << 20;    ///< an icon or banner
    static constexpr std::size_t kMaxVideoBytes = 64u << 20;   ///< a promotional video
    /// Longest cache file name kept (longer names are cut).
    static constexpr std::size_t kMaxFileName = 120;

    /// Downloads `url` and hands its body as text to `callback`.
    void GetText(const std::string& url, std::function<void(const std::string&)> callback);
    /// Downloads `url`, decodes it (PNG or JPEG) and hands the picture to `callback`.
    void GetImage(const std::string& url, std::function<void(engine::TexturePtr)> callback);
    /// Hands the local path of the video at `url` to `callback`: at once when it is cached,
    /// else after downloading it into the cache.
    void GetVideo(const std::string& url, std::function<void(const std::string&)> callback);
    /// Starts a GET of `url` and calls `callback` with the finished request, whatever its
    /// outcome; an empty `url` ends without calling back. A callback that throws is logged.
    void loadFileFromURL(const std::string& url, std::function<void(const engine::HttpRequest&)> callback,
                         engine::HttpOptions options = {});

    /// The folder videos are cached in: <persistent data>/PromotionVideos.
    static std::filesystem::path CacheDirectory();
    /// The cache file name of `url`: its last path segment (query and fragment removed) with
    /// every character but letters, digits, '.', '-' and '_' replaced by '_'; "video" when that
    /// is empty, "." or "..". Never leaves the cache folder.
    static std::string CacheFileName(std::string_view url);

private:
    engine::Routine LoadRoutine(std::string url, std::function<void(const engine::HttpRequest&)> callback,
                                engine::HttpOptions options);
    /// True when `request` succeeded; otherwise logs why (see above).
    bool Check(const engine::HttpRequest& request);

    std::set<std::string> reported_;   ///< addresses whose failure was logged at Warn level
};

}  // namespace Tessaro::CrossPromotion
