#pragma once
// A small HTTP server on 127.0.0.1 at a port the system picks, for tests of code that makes
// web requests (cpp-httplib). Handlers are registered before Start; the server stops and its
// thread joins when the object goes. Nothing here reaches any host but the loopback address.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace wgtest {

class LoopbackServer {
public:
    // One request per connection, so that stopping never waits on an idle keep-alive client.
    LoopbackServer() { server_.set_keep_alive_max_count(1); }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }

    /// Binds 127.0.0.1 on a free port and serves on a thread; throws when it cannot bind.
    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void Stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    /// "http://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    /// Requests served so far (handlers call Count()).
    int hits() const { return hits_.load(); }
    void Count() { hits_.fetch_add(1); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> hits_{0};
};

}  // namespace wgtest
