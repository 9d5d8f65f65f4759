#pragma once
// CurlLibrary: libcurl, opened at run time by the HTTP worker thread before its first request,
// and the functions HttpClient calls, resolved into one table. The game binary does not link
// libcurl: it and the two dozen libraries it pulls in (TLS, Kerberos, LDAP, SSH) cost nothing
// at process start and are loaded off the main thread. Each member has the type of its
// declaration (decltype), so the headers still check every call; members drop the "curl_"
// prefix because curl.h defines curl_easy_setopt and curl_easy_getinfo as macros.
//
// A library or function that is missing leaves the table unusable (ok() false) with a message
// naming it; HttpClient then fails every request with it. Internal to engine/net (it includes
// curl.h). Shared() is safe from any thread; the table is immutable once loaded.
#include <curl/curl.h>

#include <string>

#include "engine/core/SharedLibrary.h"

// Every libcurl function engine/net calls, without its "curl_" prefix.
#define WG_CURL_FUNCTIONS(X) \
    X(global_init)           \
    X(easy_init)             \
    X(easy_setopt)           \
    X(easy_getinfo)          \
    X(easy_cleanup)          \
    X(easy_strerror)         \
    X(slist_append)          \
    X(slist_free_all)        \
    X(multi_init)            \
    X(multi_add_handle)      \
    X(multi_remove_handle)   \
    X(multi_perform)         \
    X(multi_info_read)       \
    X(multi_poll)            \
    X(multi_wakeup)          \
    X(multi_cleanup)

namespace engine {

class CurlLibrary {
public:
    /// libcurl's soname; its major number has stood since 2006 and is not in the headers.
    static constexpr const char* kDefaultFile = "libcurl.so.4";

    /// The process's libcurl, opened and globally initialised at the first call (later calls,
    /// from any thread, wait for it and get the same table). nullptr when it cannot be loaded;
    /// `error` then says why (also on later calls).
    static const CurlLibrary* Shared(std::string* error = nullptr);

    /// Opens `file` and resolves every function. Check ok() and error().
    explicit CurlLibrary(std::string file);
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    bool ok() const { return error_.empty(); }
    /// Which library or function is missing, and the loader's reason; empty when ok().
    const std::string& error() const { return error_; }

#define WG_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    WG_CURL_FUNCTIONS(WG_CURL_MEMBER)
#undef WG_CURL_MEMBER

private:
    SharedLibrary library_;
    std::string error_;
};

}  // namespace engine
