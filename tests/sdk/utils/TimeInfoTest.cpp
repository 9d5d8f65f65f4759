// TimeInfo against a loopback time service, and its calendar arithmetic.
#include "sdk/utils/TimeInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "support/LoopbackServer.h"

using Pivra::Utils::DateTime;
using Pivra::Utils::TimeInfo;
using Pivra::Utils::TimeSpan;

namespace {

// Drives the TimeInfo component frame by frame against an HTTP server in the same process, then
// checks the date helpers without any scene. A typical test sets the served body and status, makes
// a clock, passes a callback to StartGetData and runs frames until the answer comes. The server's
// handler runs on another thread, so the answer and the hold flag are guarded by a mutex. Hold and
// Release keep a request open while a test lines up its callers. Frames move the scene's clock by
// a fixed step and not by wall time, so long waits pass quickly.
constexpr double kFrame = 1.0 / 60.0;

class TimeInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        engine::GameObject& loaded = scene_->CreateObject("Loaded");
        loaded.AddComponent<Pivra::Utils::SingletonScene>();
        server_.server().Get("/time", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Counted before the wait below, so a held request already shows in hits().
            server_.Count();
            lastQuery_ = req.params;
            lastContentType_ = req.get_header_value("Content-Type");
            // The wait gives up the mutex, so the test can still call Answer or Release meanwhile.
            // Status and body are read after it, so a held request is answered with whatever is
            // set at its end. After 5 s it answers even without a Release.
            held_.wait_for(lock, std::chrono::seconds(5), [this] { return !hold_; });
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        server_.Start();
    }
    void TearDown() override {
        // Comes first so that a handler still held returns at once and does not sit out its 5 s
        // while the server stops.
        Release();
        TimeInfo::SetInstance(nullptr);
        scene_.reset();
        server_.Stop();
    }

    // The clock as the scene builder makes it: settings first, then the object wakes.
    TimeInfo& MakeClock(bool online) {
        engine::GameObject& object = scene_->CreateObject("TimeInfo");
        // Inactive while the component is added, since waking with online set sends a request at
        // once and needs the address by then. A test that makes an online clock therefore has one
        // request under way before its own first call.
        object.SetActive(false);
        TimeInfo& info = object.AddComponent<TimeInfo>();
        info.webServiceUrl = server_.Url("/time");
        info.online = online;
        object.SetActive(true);
        return info;
    }
    void Answer(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    void Hold() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            hold_ = false;
        }
        // Notified after the lock is dropped, so the woken handler can take the mutex straight
        // away.
        held_.notify_all();
    }
    // Runs frames (with a little wall time for the loopback answer) until `done` or 5 s.
    template <class F>
    bool RunUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            scene_->RunFrame(kFrame);
            // Ten seconds of game time are only 600 frames, which would run through in a moment.
            // The pause stretches them to at least 0.6 s of wall time, so the loopback answer can
            // arrive before TimeInfo's own timeout.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met in the very last frame still counts.
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene_->RunFrame(kFrame);
    }
    static std::string Body(const std::string& dateTime, int code = 0) {
        return "{\"code\":" + std::to_string(code) + ",\"data\":{\"dateTime\":\"" + dateTime + "\"}}";
    }

    std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>();
    wgtest::LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable held_;
    bool hold_ = false;
    // Served to the request sent on waking unless a test calls Answer before MakeClock.
    std::string body_ = Body("2024-05-01T12:00:00");
    int status_ = 200;
    httplib::Params lastQuery_;
    std::string lastContentType_;
};

}  // namespace

TEST_F(TimeInfoTest, OfflineAnswersTheDeviceTimeAtOnceAndRunsOnWithRealTime) {
    TimeInfo& info = MakeClock(false);
    std::optional<TimeInfo::Response> got;
    const DateTime before = DateTime::LocalNow();
    info.StartGetData(true, [&](const std::optional<TimeInfo::Response>& r) { got = r; });
    // No frame has run yet: offline, the callback is called inside StartGetData itself.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->code, 0);
    EXPECT_LE((got->data.dateTime - before).TotalSeconds(), 1.0);
    EXPECT_GE((got->data.dateTime - before).TotalSeconds(), 0.0);
    const DateTime stored = info.response()->data.dateTime;
    Frames(120);   // two seconds of real time by the scene's clock
    // 120 frames of 1/60 s make 2.0 s. The stored answer stays as it was, and the current time is
    // that answer plus the time run since.
    EXPECT_NEAR((info.GetCurrentDateTime() - stored).TotalSeconds(), 2.0, 0.01);
    // Device time does not count as fetched data.
    EXPECT_FALSE(info.IsDataFetched());
    EXPECT_EQ(server_.hits(), 0);
}

TEST_F(TimeInfoTest, OneRequestServesEveryWaitingCallerLastPushedFirst) {
    // Held before the clock is made, so the request sent on waking is still open when A and B join
    // it.
    Hold();
    TimeInfo& info = MakeClock(true);   // wakes and sends the first request
    std::vector<char> order;
    info.StartGetData(true, [&](const std::optional<TimeInfo::Response>& r) { order.push_back(r ? 'A' : 'a'); });
    info.StartGetData(true, [&](const std::optional<TimeInfo::Response>& r) { order.push_back(r ? 'B' : 'b'); });
    Release();
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<char>{'B', 'A'}));
    EXPECT_EQ(server_.hits(), 1);
    EXPECT_TRUE(info.IsDataFetched());
    EXPECT_EQ(info.response()->data.dateTime, DateTime::FromParts(2024, 5, 1, 12, 0, 0));
    // The request: address, query and header.
    EXPECT_EQ(lastQuery_.find("platform")->second, "0");
    EXPECT_EQ(lastQuery_.find("version")->second, "1");
    EXPECT_FALSE(lastQuery_.find("ran")->second.empty());
    EXPECT_EQ(lastContentType_, "application/json");
    // A stored answer is handed over at once without a request.
    bool called = false;
    info.StartGetData(false, [&](const std::optional<TimeInfo::Response>& r) { called = r.has_value(); });
    EXPECT_TRUE(called);
    Frames(5);
    EXPECT_EQ(server_.hits(), 1);

    // ... also while a fetch is in flight: those waiting for it are served with the stored one
    // too, and the fetch finds nobody left when its answer comes.
    Hold();
    order.clear();
    // Passing true asks for a new fetch although an answer is stored; the hold keeps C waiting for
    // it.
    info.StartGetData(true, [&](const std::optional<TimeInfo::Response>&) { order.push_back('C'); });
    ASSERT_TRUE(info.isWaitingResponse());
    info.StartGetData(false, [&](const std::optional<TimeInfo::Response>&) { order.push_back('D'); });
    EXPECT_EQ(order, (std::vector<char>{'D', 'C'}));
    Release();
    ASSERT_TRUE(RunUntil([&] { return !info.isWaitingResponse(); }));
    // Still two calls: C was served along with D and is not called again when the fetch ends.
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(info.waitingCount(), 0u);
    // One request from waking, shared by A and B, and one started for C.
    EXPECT_EQ(server_.hits(), 2);
}

TEST_F(TimeInfoTest, TheStoredAnswerOnlyMovesForward) {
    Answer(Body("2024-05-01T12:00:00", 7));   // any code is accepted
    TimeInfo& info = MakeClock(true);
    // Waiting for the request to end matters as well: a call made while it is open would join it
    // and get its answer, not the one served next.
    ASSERT_TRUE(RunUntil([&] { return info.IsDataFetched() && !info.isWaitingResponse(); }));
    EXPECT_EQ(info.response()->code, 7);
    struct Case {
        const char* served;
        bool renews;
    };
    // The rows share one clock, so their order counts. The same time and an earlier one leave
    // 12:00:00 stored; one second later replaces it.
    const Case cases[] = {{"2024-05-01T12:00:00", false}, {"2024-05-01T11:00:00", false}, {"2024-05-01T12:00:01", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        Answer(Body(c.served));
        const DateTime storedBefore = info.response()->data.dateTime;
        // A new capture for each row, so a renewal logged for one row cannot pass for another.
        engine::LogCapture log;
        std::optional<TimeInfo::Response> got;
        info.StartGetData(true, [&](const std::optional<TimeInfo::Response>& r) { got = r; });
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
        EXPECT_EQ(log.Contains("TimeInfo renew data"), c.renews);
        const DateTime expected = c.renews ? *DateTime::Parse(c.served) : storedBefore;
        EXPECT_EQ(info.response()->data.dateTime, expected);
        EXPECT_EQ(got->data.dateTime, expected);   // callers get the stored answer either way
    }
}

TEST_F(TimeInfoTest, BadAnswersReachCallersAsAbsentAndKeepTheStoredOne) {
    TimeInfo& info = MakeClock(true);
    ASSERT_TRUE(RunUntil([&] { return info.IsDataFetched() && !info.isWaitingResponse(); }));
    const DateTime stored = info.response()->data.dateTime;
    struct Case {
        std::string body;
        int status;
        const char* logged;
    };
    // The 2030 dates are later than the stored 2024 one, so accepting them by mistake would move
    // the stored answer and fail the last check. The second row is valid JSON but has no code, and
    // the fourth has a good body under a failing status.
    const Case cases[] = {
        {"not json", 200, "TimeInfo request data error: "},
        {"{\"data\":{\"dateTime\":\"2030-01-01T00:00:00\"}}", 200, "TimeInfo request data error: "},
        {Body("next tuesday"), 200, "TimeInfo request data error: "},
        {Body("2030-01-01T00:00:00"), 404, "TimeInfo get data error: HTTP status 404 ||| isDone: True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Answer(c.body, c.status);
        engine::LogCapture log;
        bool called = false, absent = false;
        info.StartGetData(true, [&](const std::optional<TimeInfo::Response>& r) { called = true, absent = !r; });
        ASSERT_TRUE(RunUntil([&] { return called; }));
        EXPECT_TRUE(absent);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(info.response()->data.dateTime, stored);
    }
}

TEST_F(TimeInfoTest, TimeoutCountsGameTimeSoAStoppedClockNeverTimesOut) {
    Hold();
    // Set before the clock is made, so the request sent on waking gathers no game time at all.
    scene_->time().SetTimeScale(0);
    TimeInfo& info = MakeClock(true);
    std::optional<TimeInfo::Response> got;
    bool called = false;
    info.StartGetData(true, [&](const std::optional<TimeInfo::Response>& r) { called = true, got = r; });
    engine::LogCapture log;
    // 1200 frames of 1/60 s. They have to finish within the handler's 5 s of wall time, or the
    // server would answer by itself and the callback would run.
    Frames(60 * 20);   // twenty seconds of real time, none of game time
    EXPECT_FALSE(log.Contains("TimeInfo Error: Timeout 10s"));
    EXPECT_FALSE(called);
    Release();
    ASSERT_TRUE(RunUntil([&] { return called; }));
    EXPECT_TRUE(got.has_value());

    // At time scale 1 the same wait ends after ten seconds of game time.
    Hold();
    scene_->time().SetTimeScale(1);
    called = false;
    info.StartGetData(true, [&](const std::optional<TimeInfo::Response>& r) { called = true, got = r; });
    // 595 frames are about 9.92 s and the ten after them reach about 10.08 s, so the limit falls
    // between the two checks with a few frames to spare on either side.
    Frames(60 * 10 - 5);
    EXPECT_FALSE(called);
    Frames(10);
    EXPECT_TRUE(called);
    EXPECT_FALSE(got.has_value());
    EXPECT_TRUE(log.Contains("TimeInfo Error: Timeout 10s"));
    EXPECT_TRUE(log.Contains("TimeInfo get data error:  ||| isDone: False"));
    EXPECT_FALSE(info.isWaitingResponse());
    Release();
}

TEST_F(TimeInfoTest, TotalSecondsRoundHalfToEven) {
    TimeInfo& info = MakeClock(true);
    struct Case {
        const char* served;
        std::int64_t seconds, milliseconds;
    };
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Milliseconds are rounded on
    // their own and not taken from the rounded seconds: 3.4999 s is 3 seconds, yet 3499.9 ms
    // becomes 3500.
    const Case cases[] = {{"1970-01-01T00:00:02.5", 2, 2500}, {"1970-01-01T00:00:03.5", 4, 3500},
                          {"1970-01-01T00:00:03.4999", 3, 3500}, {"1970-01-02T00:00:00", 86400, 86400000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        info.SetInstance(nullptr);
        // Must come before MakeClock, whose waking request fetches this body.
        Answer(Body(c.served));
        bool called = false;
        // The third row is earlier than the second, and a stored answer never moves back, so each
        // row needs a component with nothing stored.
        TimeInfo& fresh = MakeClock(true);
        fresh.StartGetData(true, [&](const std::optional<TimeInfo::Response>&) { called = true; });
        ASSERT_TRUE(RunUntil([&] { return called; }));
        // Checked in the frame the answer arrived: no real time has passed since.
        EXPECT_EQ(fresh.GetCurrentTotalSeconds(), c.seconds);
        EXPECT_EQ(fresh.GetCurrentTotalMilliseconds(), c.milliseconds);
    }
}

// The key is Monday's day and month, then Sunday's day, month and year: 2904, 0505, 2024. The time
// left runs to Sunday 23:59:59 and not to midnight, so the first row has none left and a full week
// is one second short of seven days.
TEST(TimeInfoCalendarTest, WeekKeysAndTimeLeftInTheWeek) {
    struct Case {
        DateTime date;
        const char* key;
        TimeSpan left;
    };
    const std::int64_t h = TimeSpan::kTicksPerHour, m = TimeSpan::kTicksPerMinute, s = TimeSpan::kTicksPerSecond;
    const Case cases[] = {
        // Sunday 5 May 2024 closes the week that began on Monday 29 April.
        {DateTime::FromParts(2024, 5, 5, 23, 59, 59), "290405052024", {0}},
        {DateTime::FromParts(2024, 4, 29, 0, 0, 0), "290405052024", {6 * 24 * h + 23 * h + 59 * m + 59 * s}},
        {DateTime::FromParts(2024, 5, 1, 12, 0, 0), "290405052024", {4 * 24 * h + 11 * h + 59 * m + 59 * s}},
        // A week across the new year takes Sunday's year.
        {DateTime::FromParts(2024, 12, 31, 8, 0, 0), "301205012025", {5 * 24 * h + 15 * h + 59 * m + 59 * s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TimeInfo::GetWeekRangeString(c.date), c.key);
        EXPECT_EQ(TimeInfo::TournamentTimeleftFrom(c.date), c.left);
    }
    // 86400 + 61 seconds are one day, one minute and one second after the start of 1970.
    EXPECT_EQ(TimeInfo::GetTotalSecondsDateTime(86400 + 61), DateTime::FromParts(1970, 1, 2, 0, 1, 1));
}

TEST(TimeInfoCalendarTest, CountDownTimerDropsWhatItDoesNotShow) {
    const TimeSpan span{TimeSpan::kTicksPerDay + 2 * TimeSpan::kTicksPerHour + 3 * TimeSpan::kTicksPerMinute +
                        4 * TimeSpan::kTicksPerSecond};
    int d = 0, h = 0, m = 0, s = 0;
    TimeInfo::CountDownTimer(span, d, h, m, s);
    EXPECT_EQ((std::vector<int>{d, h, m, s}), (std::vector<int>{1, 2, 3, 4}));
    // Cleared so that values left by the call before cannot satisfy the next check.
    h = m = s = 0;
    // The day is dropped, not carried over: hours stay 2 and do not become 26.
    TimeInfo::CountDownTimer(span, h, m, s);
    EXPECT_EQ((std::vector<int>{h, m, s}), (std::vector<int>{2, 3, 4}));
    m = s = 0;
    // Likewise minutes stay 3, where carrying the day and hours over would give 1563.
    TimeInfo::CountDownTimer(span, m, s);
    EXPECT_EQ((std::vector<int>{m, s}), (std::vector<int>{3, 4}));
}

TEST(DateTimeTest, ParsesFixedInvariantFormsOnly) {
    const DateTime noon = DateTime::FromParts(2024, 5, 1, 12, 34, 56);
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    // With slashes the month comes first, so 13/01 is refused for its month. Days are checked
    // against the calendar, hour 24 is out of range, and text left over after a complete time
    // spoils the whole parse.
    const Case cases[] = {
        {"2024-05-01T12:34:56", noon},
        {"2024-05-01 12:34:56", noon},
        {"05/01/2024 12:34:56", noon},
        {"5/1/2024 12:34:56", noon},
        {"2024-05-01T12:34:56.25", noon + TimeSpan{TimeSpan::kTicksPerSecond / 4}},
        {"2024-05-01", DateTime::FromParts(2024, 5, 1)},
        {"2024-02-30T00:00:00", std::nullopt},
        {"13/01/2024 00:00:00", std::nullopt},
        {"2024-05-01T24:00:00", std::nullopt},
        {"01.05.2024 12:34:56", std::nullopt},
        {"2024-05-01T12:34:56junk", std::nullopt},
        {"", std::nullopt},
        {"next tuesday", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = DateTime::Parse(c.text);
        // Stops here on a mismatch, so both optionals hold a value when they are read below.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
    // A zone designator gives the same instant in the device's local time.
    const auto utc = DateTime::Parse("2024-05-01T12:00:00Z");
    const auto east = DateTime::Parse("2024-05-01T14:00:00+02:00");
    ASSERT_TRUE(utc && east);
    // 14:00 less its offset of two hours is 12:00 UTC, so both texts give the same local time
    // whatever zone the device is in.
    EXPECT_EQ(*utc, *east);
    EXPECT_EQ(utc->kind, Pivra::Utils::DateTimeKind::Local);
}
