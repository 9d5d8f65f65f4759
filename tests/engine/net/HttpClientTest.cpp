// HttpClient against a loopback server: answers, statuses, redirects, headers, transport
// failures and limits, and the hand-over of outcomes to the main thread.
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "support/LoopbackServer.h"

using engine::HttpClient;
using engine::HttpRequest;

namespace {

// Runs the main thread's queue until the request is done (at most 5 s).
bool WaitDone(const HttpRequest& request) {
    // The steady clock keeps the limit at five real seconds even if the system time is changed
    // during a run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        // Outcomes are handed over through this queue, so a loop that only slept would wait until
        // the deadline.
        engine::MainThread::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asks again instead of assuming a timeout, because the last RunPending may have completed the
    // request just as the deadline passed.
    return request.IsDone();
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The thread running the test acts as the main thread, so handed-over outcomes run inside
        // its own RunPending calls.
        engine::MainThread::MarkCurrent();
        auto& s = server_.server();
        // Echoes the received Content-Type into the body, which lets a test read back what the
        // client sent: application/json gives "hello application/json", and no such header gives
        // "hello ".
        s.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_header_value("Content-Type"), "text/plain");
        });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>not here</html>", "text/html");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10000, 'x'), "application/octet-stream");
        });
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1000 bytes, sends 10, then drops the connection.
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call has offset 0, writes 10 bytes and
                                         // returns true. The next comes with offset 10 and returns
                                         // false, which makes the server abandon the response 990
                                         // bytes short.
                                         if (offset == 0) sink.write("0123456789", 10);
                                         return offset == 0;
                                     });
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back until TearDown sets released_, or for 5 seconds at most. The
            // predicate is checked before waiting, so a release that came earlier is not missed.
            std::unique_lock lock(slowMutex_);
            slowCv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        server_.Start();
    }
    // A timed-out or cancelled request can leave the /slow handler still blocked. Releasing it
    // before Stop lets it finish at once instead of sitting out its 5 seconds.
    void TearDown() override {
        {
            std::lock_guard lock(slowMutex_);
            released_ = true;
        }
        slowCv_.notify_all();
        server_.Stop();
    }

    HttpClient client_;
    wgtest::LoopbackServer server_;
    std::mutex slowMutex_;
    std::condition_variable slowCv_;
    // Guarded by slowMutex_, as server threads read it while the test's thread writes it.
    bool released_ = false;
};

}  // namespace

TEST_F(HttpClientTest, AnswersCarryStatusBodyAndSentHeadersAndFollowRedirects) {
    engine::HttpOptions options;
    options.headers = {{"Content-Type", "application/json"}};
    auto direct = client_.Get(server_.Url("/hello"), options);
    auto moved = client_.Get(server_.Url("/moved"), options);
    ASSERT_TRUE(WaitDone(*direct));
    ASSERT_TRUE(WaitDone(*moved));
    // The redirected request must match the direct one in full, so its Content-Type has to reach
    // /hello on the second hop too.
    for (const auto* r : {direct.get(), moved.get()}) {
        EXPECT_EQ(r->status(), 200);
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->text(), "hello application/json");
        EXPECT_TRUE(r->Succeeded());
    }
}

TEST_F(HttpClientTest, OutcomeReachesTheRequestOnlyOnTheMainThread) {
    auto r = client_.Get(server_.Url("/hello"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits on the in-flight count and leaves RunPending out on purpose: the worker finishes, but
    // its outcome stays queued for the checks below.
    while (client_.inFlight() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(client_.inFlight(), 0u);
    EXPECT_FALSE(r->IsDone());   // finished on the worker, not yet handed over
    EXPECT_TRUE(r->body().empty());
    engine::MainThread::RunPending();
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->text(), "hello ");
}

TEST_F(HttpClientTest, FailuresAreReportedAndNeverCountAsSuccess) {
    struct Case {
        const char* name;
        std::string url;
        engine::HttpOptions options;
        // Can be 200 beside a transport error, since the status line arrives before the body
        // fails; 0 means no answer came at all.
        int status;                 // expected status
        bool transportError;        // error() not empty
        const char* errorFragment;  // part of the error text, when one is expected
    };
    engine::HttpOptions small;
    // A tenth of the 10000 bytes that /big sends.
    small.maxBodyBytes = 1000;
    engine::HttpOptions quick;
    // Far below the 5 seconds /slow may hold its answer, so the client gives up first.
    quick.timeoutSeconds = 0.3;
    const Case cases[] = {
        {"404 is an answer, not a success", server_.Url("/missing"), {}, 404, false, ""},
        {"cut connection", server_.Url("/cut"), {}, 200, true, ""},
        {"body over the limit", server_.Url("/big"), small, 200, true, "body too large"},
        {"timeout", server_.Url("/slow"), quick, 0, true, ""},
        {"refused", "http://127.0.0.1:1/", {}, 0, true, ""},
        {"not http", "file:///etc/passwd", {}, 0, true, "not an http or https URL"},
        {"empty", "", {}, 0, true, "not an http or https URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = client_.Get(c.url, c.options);
        ASSERT_TRUE(WaitDone(*r));
        EXPECT_EQ(r->status(), c.status);
        EXPECT_EQ(!r->error().empty(), c.transportError) << r->error();
        // An empty fragment is found at position 0 of any string, so cases without an expected
        // text pass here.
        EXPECT_NE(r->error().find(c.errorFragment), std::string::npos) << r->error();
        EXPECT_FALSE(r->Succeeded());
    }
}

TEST_F(HttpClientTest, CancelEndsATransferInFlight) {
    auto r = client_.Get(server_.Url("/slow"));
    // Gives the request time to reach /slow, where it stays unanswered, so Cancel meets a running
    // transfer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r->Cancel();
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_EQ(r->error(), "cancelled");
    EXPECT_FALSE(r->Succeeded());
}

TEST_F(HttpClientTest, WithoutLibcurlEveryRequestFailsNamingTheLibrary) {
    // Created before the client, so that messages logged from its construction onwards are
    // captured.
    engine::LogCapture log;
    HttpClient withoutCurl("libcurl-missing.so.4");
    auto first = withoutCurl.Get(server_.Url("/hello"));
    auto second = withoutCurl.Get(server_.Url("/hello"));
    for (const auto* r : {first.get(), second.get()}) {
        ASSERT_TRUE(WaitDone(*r));
        EXPECT_EQ(r->status(), 0);
        EXPECT_NE(r->error().find("cannot load libcurl"), std::string::npos) << r->error();
        EXPECT_NE(r->error().find("libcurl-missing.so.4"), std::string::npos) << r->error();
        EXPECT_FALSE(r->Succeeded());
    }
    EXPECT_EQ(withoutCurl.inFlight(), 0u);
    // Two requests failed but the message appears once: the log reports the missing library a
    // single time, while each request carries its own error.
    EXPECT_EQ(log.Count("Net: no web requests: cannot load libcurl"), 1u);
}
