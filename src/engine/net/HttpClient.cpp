/*
 * Runs HTTP GETs on a worker thread that the first Get starts. Get queues a request under the
 * mutex and wakes the worker, which loads libcurl, turns queued requests into transfers and drives
 * them in one loop. Finish posts an outcome to the main thread, whether it comes from a completed
 * transfer, a cancelled one or a request that could not start. Only the incoming queue, the stop
 * flag and the publishing of the libcurl handles need the mutex; the active transfers belong to
 * the worker until it is joined.
 */
#include "engine/net/HttpClient.h"

#include <fmt/format.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/net/CurlLibrary.h"

namespace engine {

namespace {

// How long the worker sleeps in curl_multi_poll while transfers run: the longest a Cancel waits
// before the worker notices it. An idle worker sleeps until woken.
constexpr int kPollMilliseconds = 50;
// With no transfer active the poll still returns after this long; a wakeup ends it sooner.
constexpr int kIdlePollMilliseconds = 1000;

bool IsHttpUrl(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// The closure shares ownership of the request, so it outlives a caller who dropped it. It is
// mutable so that the error and body can be moved out rather than copied.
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

    // Loaded by the worker thread before its first request, then fixed: guarded by mutex until
    // published, read freely by the worker.
    const CurlLibrary* curl = nullptr;
    // Null until Run publishes it together with curl, and it stays null when libcurl cannot be
    // used; WakeLocked and the destructor choose their path by it.
    CURLM* multi = nullptr;
    std::string libraryFile;                 // empty: the process's shared libcurl
    std::unique_ptr<CurlLibrary> ownLibrary;  // when libraryFile names another
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake;                         // the worker's wait while it has no multi handle
    std::vector<std::shared_ptr<HttpRequest>> incoming;   // guarded by mutex
    bool stop = false;                                   // guarded by mutex
    // A plain count that orders no other data, hence the relaxed operations on it.
    std::atomic<std::size_t> inFlight{0};
    // A map, because its entries keep their address while others come and go: libcurl holds
    // pointers to a Transfer and to its error buffer.
    std::map<CURL*, Transfer> active;                    // worker thread only

    // libcurl calls this for each piece of the body. A body of exactly maxBodyBytes is accepted:
    // with a limit of 10 and 8 bytes held, 2 more fit, while 3 more would make 11 and stop the
    // transfer.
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
        CURL* easy = curl->easy_init();
        if (!easy) {
            Finish(std::move(request), 0, "cannot create a transfer", {});
            return;
        }
        Transfer& t = active[easy];
        t.request = std::move(request);
        t.easy = easy;
        const HttpOptions& o = t.request->options();
        // Appending returns the head of the list, which has to be kept. libcurl does not copy the
        // list, so it must live as long as the easy handle uses it.
        for (const auto& [name, value] : o.headers)
            t.headers = curl->slist_append(t.headers, fmt::format("{}: {}", name, value).c_str());
        curl->easy_setopt(easy, CURLOPT_URL, t.request->url().c_str());
        curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
        // Limits the first URL and, on the next line, redirects to the same two schemes, so a
        // server cannot redirect the transfer to a file URL, for example.
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeoutSeconds * 1000));
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutSeconds * 1000));
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);   // signals are not thread-safe
        curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl->easy_setopt(easy, CURLOPT_USERAGENT, "Whirlgrove");
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl->multi_add_handle(multi, easy);
    }

    // The one place where the count goes down, matching the increment in Get, so early failures in
    // Begin must come through here too.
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
        // Read before the handle is cleaned up; it stays 0 when no response arrived.
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        // The order matters: a body over the limit also ends with CURLE_WRITE_ERROR, and its own
        // message says more than libcurl's.
        if (t.request->cancelRequested()) error = "cancelled";
        else if (t.tooLarge) error = fmt::format("body too large (more than {} bytes)", t.request->options().maxBodyBytes);
        else if (result != CURLE_OK) error = t.errorBuffer[0] ? t.errorBuffer : curl->easy_strerror(result);
        // The handle leaves the set before it is cleaned up, and the headers are freed last
        // because the handle refers to them.
        curl->multi_remove_handle(multi, easy);
        curl->easy_cleanup(easy);
        curl->slist_free_all(t.headers);
        Finish(std::move(t.request), static_cast<int>(status), std::move(error), std::move(t.body));
    }

    void Run() {
        std::string why;
        const CurlLibrary* lib = nullptr;
        // Loading happens outside the lock, so Get does not wait for it on the mutex.
        if (libraryFile.empty()) {
            lib = CurlLibrary::Shared(&why);
        } else {
            ownLibrary = std::make_unique<CurlLibrary>(libraryFile);
            if (ownLibrary->ok()) lib = ownLibrary.get();
            else why = ownLibrary->error();
        }
        CURLM* m = lib ? lib->multi_init() : nullptr;
        if (lib && !m) why = "libcurl cannot create a transfer set";
        {
            // Both pointers change under one lock, so WakeLocked cannot see a multi handle without
            // the library it calls.
            std::lock_guard lock(mutex);
            curl = lib;
            multi = m;
        }
        if (!m) {
            Log::Error(fmt::format("Net: no web requests: {}", why));
            return FailEverything(why);
        }
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stop) return;
                fresh.swap(incoming);
            }
            for (auto& r : fresh) Begin(std::move(r));
            // Collected first and ended afterwards, because End erases from the map this loop
            // walks.
            std::vector<CURL*> cancelled;
            for (auto& [easy, t] : active)
                if (t.request->cancelRequested()) cancelled.push_back(easy);
            for (CURL* easy : cancelled) End(easy, CURLE_ABORTED_BY_CALLBACK);

            int running = 0;
            curl->multi_perform(multi, &running);
            int queued = 0;
            // End receives the handle and result by value, since the message does not survive
            // removing its handle.
            while (CURLMsg* msg = curl->multi_info_read(multi, &queued))
                if (msg->msg == CURLMSG_DONE) End(msg->easy_handle, msg->data.result);
            // A wakeup sent after the queue was swapped above is not lost: it makes this poll
            // return at once.
            curl->multi_poll(multi, nullptr, 0, active.empty() ? kIdlePollMilliseconds : kPollMilliseconds, nullptr);
        }
    }

    // Without libcurl every request fails with `why`, as it arrives.
    void FailEverything(const std::string& why) {
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> fresh;
            {
                std::unique_lock lock(mutex);
                // The condition is tested before sleeping, so requests queued while libcurl was
                // loading are picked up without a further notification.
                wake.wait(lock, [this] { return stop || !incoming.empty(); });
                if (stop) return;
                fresh.swap(incoming);
            }
            for (auto& r : fresh) Finish(std::move(r), 0, why, {});
        }
    }

    // Wakes the worker from its poll (or its wait before it has a multi handle). Call with
    // `mutex` held, after changing what it waits for.
    void WakeLocked() {
        if (multi) curl->multi_wakeup(multi);
        else wake.notify_all();
    }

    // The worker is joined before the transfers are touched, since until then they are its own.
    // Requests still queued or active are dropped without an outcome. A null multi means no
    // transfer was ever begun, so there is nothing to release.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
            WakeLocked();
        }
        if (thread.joinable()) thread.join();
        if (!multi) return;
        for (auto& [easy, t] : active) {
            curl->multi_remove_handle(multi, easy);
            curl->easy_cleanup(easy);
            curl->slist_free_all(t.headers);
        }
        curl->multi_cleanup(multi);
    }
};

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {}

HttpClient::HttpClient(std::string libcurlFile) : worker_(std::make_unique<Worker>()) {
    worker_->libraryFile = std::move(libcurlFile);
}

// Defined here because the unique_ptr needs the complete Worker type to delete it.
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
        // Tested under the mutex, so two first calls cannot both start a thread. The raw pointer
        // stays valid because the Worker's destructor joins the thread.
        if (!worker_->thread.joinable()) worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
        worker_->WakeLocked();
    }
    return request;
}

std::size_t HttpClient::inFlight() const { return worker_->inFlight.load(std::memory_order_relaxed); }

}  // namespace engine
