#pragma once
// HttpClient: asynchronous HTTP GETs on one worker thread (libcurl's multi interface; curl
// stays inside this module, and the worker loads it before its first request: CurlLibrary).
// Without libcurl every request fails with an error naming why. Redirects are followed (http and https only), HTTPS peers and
// host names are verified as libcurl does by default, every transfer is bounded in time and
// body size (HttpOptions). The outcome of each request is posted to the main thread
// (MainThread::Post), where the request becomes done at the start of the next frame.
//
//   auto request = engine::HttpClient::Shared().Get(url, {.headers = {{"Content-Type", "application/json"}}});
//   co_await engine::WaitRequest{request};
//   if (request->Succeeded()) Use(request->text());
//
// Threads: Get and the destructor may be called from any thread; outcomes are delivered only on
// the main thread. The worker starts with the first request.
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"

namespace engine {

class HttpClient {
public:
    HttpClient();
    /// A client whose worker opens libcurl from `libcurlFile` instead of the process's shared
    /// libcurl (for tests of a missing library; that one is never globally initialised).
    explicit HttpClient(std::string libcurlFile);
    /// Cancels what is in flight (their outcomes are not delivered) and joins the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The client the game uses; lives until the process ends.
    static HttpClient& Shared();

    /// Starts a GET of `url`. Never null; a URL that is not http or https fails the request
    /// with an error (delivered like any other outcome).
    std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options = {});

    /// Requests handed to the worker and not yet finished there. Any thread.
    std::size_t inFlight() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
