#pragma once
// HttpRequest: one HTTP GET sent by HttpClient. The transfer runs on the client's worker
// thread; its outcome (status, body, error text) is handed to the main thread, and only there
// does the request become done, so a routine waiting with `co_await WaitRequest{request}`
// resumes on the main thread with everything in place. Until IsDone() the outcome members are
// empty.
//
// Outcomes:
//   - transport failure (no connection, refused, cut, TLS, timeout, body too large, cancelled):
//     `error()` holds a text saying what failed, `status()` is what the server sent if anything;
//   - an answer: `error()` is "", `status()` the final HTTP status after redirects (a 404 is
//     an answer, not a transport failure: see Succeeded()).
// Main thread for every member except Cancel, which any thread may call.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"   // Request

namespace engine {

/// Limits and options of one GET. Times in seconds of real time.
struct HttpOptions {
    std::vector<std::pair<std::string, std::string>> headers;   ///< request headers, name and value
    double timeoutSeconds = 30;        ///< whole transfer, connection included
    double connectTimeoutSeconds = 10;
    std::size_t maxBodyBytes = 64u << 20;   ///< a larger body fails the request ("body too large")
    int maxRedirects = 5;              ///< redirects followed (http and https only)
};

class HttpRequest final : public Request {
public:
    explicit HttpRequest(std::string url, HttpOptions options = {})
        : url_(std::move(url)), options_(std::move(options)) {}

    const std::string& url() const { return url_; }
    const HttpOptions& options() const { return options_; }

    /// True once the outcome has reached the main thread.
    bool IsDone() const override { return done_; }
    /// Final HTTP status, 0 when no answer arrived.
    int status() const { return status_; }
    /// Transport failure text; "" when an answer arrived (whatever its status).
    const std::string& error() const { return error_; }
    /// The response body as received.
    const std::vector<std::uint8_t>& body() const { return body_; }
    /// The body as text (bytes as they are).
    std::string_view text() const {
        return {reinterpret_cast<const char*>(body_.data()), body_.size()};
    }
    /// Done, no transport failure and a 2xx status.
    bool Succeeded() const { return done_ && error_.empty() && status_ >= 200 && status_ < 300; }

    /// Asks the worker to drop the transfer; it ends with the error "cancelled". Any thread.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelRequested() const { return cancelled_.load(std::memory_order_relaxed); }

    /// Delivers the outcome and marks the request done. Called by HttpClient on the main thread.
    void Complete(int status, std::string error, std::vector<std::uint8_t> body);

private:
    std::string url_;
    HttpOptions options_;
    bool done_ = false;
    int status_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace engine
