#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/MainThread.h"

namespace engine {

namespace {

// How long the worker sleeps in curl_multi_poll while transfers run: the longest a Cancel waits
// before the worker notices it. An idle worker sleeps until woken.
constexpr int kPollMilliseconds = 50;
constexpr int kIdlePollMilliseconds = 1000;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttpUrl(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

void Deliver(std::shared_ptr<HttpRequest> request, int status, std::string error, std::vector<std::uint8_t> body) {
    MainThread::Post([request = std::move(request), status, error = std::move(error), body = std::move(body)]() mutable {
        request->Complete(status, std::move(error), std::move(body));
    });
}

}  // namespace

struct HttpClient::Worker {
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::vector<std::uint8_t> body;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<HttpRequest>> incoming;   // guarded by mutex
    bool stop = false;                                   // guarded by mutex
    std::atomic<std::size_t> inFlight{0};
    std::map<CURL*, Transfer> active;                    // worker thread only

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->body.size() + n > t->request->options().maxBodyBytes) {
            t->tooLarge = true;
            return 0;   // aborts the transfer with CURLE_WRITE_ERROR
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }

    void Begin(std::shared_ptr<HttpRequest> request) {
        if (!IsHttpUrl(request->url())) {
            Finish(std::move(request), 0, fmt::format("not an http or https URL: \"{}\"", request->url()), {});
            return;
        }
        CURL* easy = curl_easy_init();
        if (!easy) {
            Finish(std::move(request), 0, "cannot create a transfer", {});
            return;
        }
        Transfer& t = active[easy];
        t.request = std::move(request);
        t.easy = easy;
        const HttpOptions& o = t.request->options();
        for (const auto& [name, value] : o.headers)
            t.headers = curl_slist_append(t.headers, fmt::format("{}: {}", name, value).c_str());
        curl_easy_setopt(easy, CURLOPT_URL, t.request->url().c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);   // signals are not thread-safe
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Whirlgrove");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_multi_add_handle(multi, easy);
    }

    void Finish(std::shared_ptr<HttpRequest> request, int status, std::string error, std::vector<std::uint8_t> body) {
        Deliver(std::move(request), status, std::move(error), std::move(body));
        inFlight.fetch_sub(1, std::memory_order_relaxed);
    }

    void End(CURL* easy, CURLcode result) {
        auto it = active.find(easy);
        if (it == active.end()) return;
        Transfer t = std::move(it->second);
        active.erase(it);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (t.request->cancelRequested()) error = "cancelled";
        else if (t.tooLarge) error = fmt::format("body too large (more than {} bytes)", t.request->options().maxBodyBytes);
        else if (result != CURLE_OK) error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(t.headers);
        Finish(std::move(t.request), static_cast<int>(status), std::move(error), std::move(t.body));
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stop) return;
                fresh.swap(incoming);
            }
            for (auto& r : fresh) Begin(std::move(r));
            std::vector<CURL*> cancelled;
            for (auto& [easy, t] : active)
                if (t.request->cancelRequested()) cancelled.push_back(easy);
            for (CURL* easy : cancelled) End(easy, CURLE_ABORTED_BY_CALLBACK);

            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
                if (msg->msg == CURLMSG_DONE) End(msg->easy_handle, msg->data.result);
            curl_multi_poll(multi, nullptr, 0, active.empty() ? kIdlePollMilliseconds : kPollMilliseconds, nullptr);
        }
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            curl_slist_free_all(t.headers);
        }
        curl_multi_cleanup(multi);
    }
};

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {
    GlobalInit();
    worker_->multi = curl_multi_init();
}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpOptions options) {
    auto request = std::make_shared<HttpRequest>(std::move(url), std::move(options));
    worker_->inFlight.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(request);
        if (!worker_->thread.joinable()) worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
    }
    curl_multi_wakeup(worker_->multi);
    return request;
}

std::size_t HttpClient::inFlight() const { return worker_->inFlight.load(std::memory_order_relaxed); }

}  // namespace engine
