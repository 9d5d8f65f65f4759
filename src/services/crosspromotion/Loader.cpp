/*
 * Fetches texts, pictures and videos over HTTP and passes on just the usable ones. GetText,
 * GetImage and GetVideo wrap the caller's callback in a handler and give it to loadFileFromURL,
 * whose routine waits for the request and runs the handler on success and failure alike. The
 * handler calls Check, converts or stores the body, and then calls the caller; failures end in the
 * log. GetVideo looks in the cache folder first.
 */
#include "services/crosspromotion/Loader.h"

#include <fmt/format.h>

#include <exception>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/RenderSystem.h"   // DecodePicture
#include "engine/storage/Files.h"

namespace Tessaro::CrossPromotion {

namespace {

engine::HttpOptions Limit(std::size_t bytes) {
    engine::HttpOptions o;
    o.maxBodyBytes = bytes;
    o.timeoutSeconds = 120;   // a video over a slow connection
    return o;
}

// Plain ASCII ranges keep the result independent of the locale. Other bytes count singly, so a
// two-byte UTF-8 letter becomes two underscores.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

}  // namespace

std::filesystem::path Loader::CacheDirectory() { return engine::Files::PersistentDataPath() / "PromotionVideos"; }

std::string Loader::CacheFileName(std::string_view url) {
    // Cut first, as a query may hold slashes: "promo/clip 1.mp4?from=a/b" becomes "clip_1.mp4",
    // where a later cut would leave "b".
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = url.find_last_of("/\\");
    std::string_view segment = slash == std::string_view::npos ? url : url.substr(slash + 1);
    std::string name;
    for (char c : segment.substr(0, kMaxFileName)) name.push_back(IsNameCharacter(c) ? c : '_');
    // Dots pass the filter above, so "." and ".." need this check: they would name the cache
    // folder itself or its parent.
    if (name.empty() || name == "." || name == "..") name = "video";
    return name;
}

void Loader::loadFileFromURL(const std::string& url, std::function<void(const engine::HttpRequest&)> callback,
                             engine::HttpOptions options) {
    if (url.empty()) return;
    StartRoutine(LoadRoutine(url, std::move(callback), std::move(options)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references could dangle after the first wait.
engine::Routine Loader::LoadRoutine(std::string url, std::function<void(const engine::HttpRequest&)> callback,
                                    engine::HttpOptions options) {
    std::shared_ptr<engine::HttpRequest> request = engine::HttpClient::Shared().Get(url, std::move(options));
    co_await engine::WaitRequest{request};
    try {
        if (request->IsDone() && callback) callback(*request);
    } catch (const std::exception& e) {
        engine::Log::Error(fmt::format("CrossPromotion: handling {} failed: {}", url, e.what()));
    }
    request.reset();   // released in every case
}

bool Loader::Check(const engine::HttpRequest& request) {
    if (request.Succeeded()) {
        // Forgetting the address on success makes the next failure after a recovery a Warn line
        // again.
        reported_.erase(request.url());
        return true;
    }
    const std::string why = request.error().empty() ? fmt::format("HTTP status {}", request.status()) : request.error();
    const std::string line = fmt::format("CrossPromotion: download of {} failed: {}", request.url(), why);
    if (reported_.insert(request.url()).second) engine::Log::Warn(line);
    else engine::Log::Debug(line);
    return false;
}

void Loader::GetText(const std::string& url, std::function<void(const std::string&)> callback) {
    loadFileFromURL(url, [this, callback = std::move(callback)](const engine::HttpRequest& r) {
        if (Check(r) && callback) callback(std::string(r.text()));
    }, Limit(kMaxTextBytes));
}

void Loader::GetImage(const std::string& url, std::function<void(engine::TexturePtr)> callback) {
    loadFileFromURL(url, [this, callback = std::move(callback)](const engine::HttpRequest& r) {
        if (!Check(r)) return;
        engine::TexturePtr picture = engine::DecodePicture(r.body().data(), r.body().size());
        // A 2xx answer can still carry something else, such as an error page, which Check lets
        // through.
        if (!picture) {
            engine::Log::Warn(fmt::format("CrossPromotion: {} is not a picture", r.url()));
            return;
        }
        picture->wrap = engine::TextureWrap::Clamp;
        picture->mipmaps = false;
        if (callback) callback(std::move(picture));
    }, Limit(kMaxImageBytes));
}

void Loader::GetVideo(const std::string& url, std::function<void(const std::string&)> callback) {
    if (url.empty()) return;   // an app without a video: no cache file stands for it
    const std::filesystem::path path = CacheDirectory() / CacheFileName(url);
    if (engine::Files::Exists(path)) {
        if (callback) callback(path.string());
        return;
    }
    loadFileFromURL(url, [this, path, callback = std::move(callback)](const engine::HttpRequest& r) {
        if (!Check(r)) return;
        std::error_code ec;
        // The error code overload reports a failure without throwing; a folder that could not be
        // made shows up as the failed write below.
        std::filesystem::create_directories(path.parent_path(), ec);
        // Written to a temporary file and renamed when complete: a cut never leaves a half file.
        auto written = engine::Files::WriteAllBytes(path, r.body());
        if (!written) {
            engine::Log::Warn(fmt::format("CrossPromotion: cannot cache the video: {}", written.error()));
            return;
        }
        if (callback) callback(path.string());
    }, Limit(kMaxVideoBytes));
}

}  // namespace Tessaro::CrossPromotion
