/*
 * Opens libcurl and fills the function table, stopping at the first failure with the reason in
 * error_, which is what turns ok() false. Shared does this once for the process and adds the
 * global initialisation.
 */
#include "engine/net/CurlLibrary.h"

#include <fmt/format.h>

#include <mutex>

namespace engine {

CurlLibrary::CurlLibrary(std::string file) : library_(std::move(file)) {
    if (!library_.loaded()) {
        error_ = fmt::format("cannot load libcurl ({})", library_.error());
        return;
    }
#define WG_CURL_RESOLVE(name)                                                   \
    if (!library_.Resolve(name, "curl_" #name)) {                               \
        error_ = fmt::format("cannot load libcurl ({})", library_.error());     \
        return;                                                                 \
    }
    // Expands to one lookup per listed name: easy_init is filled from the symbol curl_easy_init.
    WG_CURL_FUNCTIONS(WG_CURL_RESOLVE)
#undef WG_CURL_RESOLVE
}

const CurlLibrary* CurlLibrary::Shared(std::string* error) {
    // Never closed: libcurl's global state lives until the process ends.
    static std::once_flag once;
    static CurlLibrary* shared = nullptr;
    std::call_once(once, [] {
        shared = new CurlLibrary(kDefaultFile);
        // ok() is tested first because global_init is still null when loading failed.
        if (shared->ok() && shared->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            shared->error_ = "libcurl could not initialise";
    });
    if (shared->ok()) return shared;
    if (error) *error = shared->error();
    return nullptr;
}

}  // namespace engine
