/*
 * Holds one time answer, from the service or the device clock, and works out the current time by
 * adding the real time elapsed since it was stored. StartGetData queues the callback, then answers
 * from what is held, starts the GetData routine or takes the device clock; CallWaiting hands the
 * result to everyone queued. The week and tournament helpers build on GetCurrentDateTime, which
 * reads the device clock until an answer is held.
 */
#include "sdk/utils/TimeInfo.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/Json.h"

namespace Pivra::Utils {

namespace {

// a / n rounded to the nearest integer, a half to the even neighbour.
std::int64_t DivideRoundHalfEven(std::int64_t a, std::int64_t n) {
    std::int64_t q = a / n, r = a % n;
    // Division truncates toward zero, so a negative remainder is moved to the floor first. With n
    // = 2, a = -3 becomes q = -2, r = 1: a tie, and the even -2 stays. a = 7 gives q = 3, r = 1,
    // and the odd 3 goes up to 4. n must be positive.
    if (r < 0) r += n, q -= 1;
    if (2 * r > n || (2 * r == n && (q & 1))) q += 1;
    return q;
}

}  // namespace

void TimeInfo::Awake() {
    StartGetData(true, [](const std::optional<Response>&) {});
    scene().DontDestroyOnLoad(gameObject());
}

float TimeInfo::RealNow() const { return static_cast<float>(time().realtimeSinceStartup()); }

void TimeInfo::StartGetData(bool forceRenew, Callback callback) {
    // Queued before any branch, because each path answers through CallWaiting, which serves the
    // whole stack and not just this caller.
    if (callback) waitingCallbacks_.push(std::move(callback));
    if (!forceRenew && response_) {
        CallWaiting(response_);
        return;
    }
    if (online) {
        // A fetch already under way is shared: the new callback waits on the stack for its answer.
        if (!isWaitingResponse_) StartRoutine(GetData());
        return;
    }
    // Offline, the answer is ready at once, so the callback runs before StartGetData returns.
    response_ = Response{0, Data{DateTime::LocalNow()}};
    timeFetchedData_ = RealNow();
    CallWaiting(response_);
}

void TimeInfo::CallWaiting(const std::optional<Response>& answer) {
    // A copy: a callback may ask again, pushing onto the stack while it is emptied.
    const std::optional<Response> held = answer;
    while (!waitingCallbacks_.empty()) {
        // Taken off the stack before it is called, so that the pop cannot remove an entry the
        // callback pushes. The latest to ask is answered first.
        Callback cb = std::move(waitingCallbacks_.top());
        waitingCallbacks_.pop();
        if (cb) cb(held);
    }
}

std::string TimeInfo::RequestUrl() const {
    return fmt::format("{}?platform={}&version={}&ran={}", webServiceUrl, 0, version_, GetCurrentTotalSeconds());
}

engine::Routine TimeInfo::GetData() {
    float elapsed = 0;
    const std::string url = RequestUrl();
    engine::HttpOptions options;
    options.headers = {{"Content-Type", "application/json"}};
    options.maxBodyBytes = 64 * 1024;   // a time answer is a few dozen bytes
    www_ = engine::HttpClient::Shared().Get(url, std::move(options));
    // The local pointer keeps this request alive across the waits, even if www_ is given another
    // one.
    std::shared_ptr<engine::HttpRequest> request = www_;
    isWaitingResponse_ = true;
    timeStartFetchData_ = RealNow();
    engine::Log::Info("TimeInfo start get data: " + url);
    while (!request->IsDone()) {
        elapsed += time().deltaTime();
        if (elapsed >= kTimeoutSeconds) {
            engine::Log::Info("TimeInfo Error: Timeout 10s");
            // Leaves the request unfinished; the IsDone checks below then lead to the error
            // branch, where callers get nullopt.
            break;
        }
        co_await engine::NextFrame{};
    }
    engine::Log::Info(std::string(request->text()));
    // A status outside 2xx is a failed fetch too: an error page is no time answer.
    std::string error = request->error();
    if (error.empty() && request->IsDone() && (request->status() < 200 || request->status() >= 300))
        error = fmt::format("HTTP status {}", request->status());
    if (error.empty() && request->IsDone()) {
        std::string failure;
        std::optional<Response> fresh;
        auto parsed = engine::JsonValue::Parse(request->text());
        if (!parsed) {
            failure = parsed.error();
        } else if (!parsed.value().Has("code")) {
            // The code must be present, but its value is not judged here; it is passed on in the
            // Response for callers to read.
            failure = "no \"code\" member";
        } else {
            const std::string text = parsed.value()["data"]["dateTime"].AsString();
            if (auto when = DateTime::Parse(text))
                fresh = Response{parsed.value()["code"].AsInt(), Data{*when}};
            else
                failure = fmt::format("\"{}\" is not a date and time", text);
        }
        if (fresh) {
            // The first answer is stored whatever it says. A later one replaces it only when its
            // dateTime is later than the stored one, as received and not advanced by the time
            // since. The answer and timeFetchedData_ must change together, since the current time
            // is computed from the pair.
            if (!response_) {
                response_ = fresh;
                timeFetchedData_ = RealNow();
            } else if (response_->data.dateTime < fresh->data.dateTime) {
                engine::Log::Info("TimeInfo renew data");
                response_ = fresh;
                timeFetchedData_ = RealNow();
            }
            engine::Log::Info(fmt::format("TimeInfo data: code {}, dateTime {}, fetched at {:.3f} s", response_->code,
                                          response_->data.dateTime.ToString(), timeFetchedData_));
            isDataFetched_ = true;
            CallWaiting(response_);
        } else {
            engine::Log::Warn("TimeInfo request data error: " + failure);
            CallWaiting(std::nullopt);
        }
    } else {
        engine::Log::Error(fmt::format("TimeInfo get data error: {} ||| isDone: {}", error,
                                       request->IsDone() ? "True" : "False"));
        // Callers learn of the failure through nullopt, but response_ is kept, so an earlier
        // answer goes on serving GetCurrentDateTime.
        CallWaiting(std::nullopt);
    }
    // Lowered only after the callbacks have run: a forced online request made by one of them
    // starts no second routine but joins the stack being emptied and gets the same answer.
    isWaitingResponse_ = false;
}

DateTime TimeInfo::GetCurrentDateTime() const {
    if (!response_) return DateTime::LocalNow();
    // An answer of 12:00:00 stored at 5 s and read at 65.5 s gives 12:01:00.5. Changing the device
    // clock in between has no effect.
    const float since = RealNow() - timeFetchedData_;
    DateTime now = response_->data.dateTime;
    now.ticks += static_cast<std::int64_t>(std::llround(static_cast<double>(since) * TimeSpan::kTicksPerSecond));
    return now;
}

std::int64_t TimeInfo::GetCurrentTotalSeconds() const {
    // Rounds rather than truncates, so the result can be up to half a second ahead: 0.6 s past a
    // full second already counts as the next.
    return DivideRoundHalfEven(GetCurrentDateTime().ticks - DateTime::kUnixEpochTicks, TimeSpan::kTicksPerSecond);
}

std::int64_t TimeInfo::GetCurrentTotalMilliseconds() const {
    return DivideRoundHalfEven(GetCurrentDateTime().ticks - DateTime::kUnixEpochTicks,
                               TimeSpan::kTicksPerMillisecond);
}

DateTime TimeInfo::GetTotalSecondsDateTime(std::int64_t seconds) {
    return DateTime{DateTime::kUnixEpochTicks, DateTimeKind::Unspecified} + TimeSpan::FromSeconds(seconds);
}

// Days since the week's Monday, 0 to 6. DayOfWeek counts Sunday as 0, but weeks here end on
// Sunday, so Sunday gives 6 and Wednesday (3) gives 2.
int TimeInfo::DaysBackToMonday(DateTime date) {
    const int dow = date.DayOfWeek();
    return dow == 0 ? 6 : dow - 1;
}

// Day and month of Monday, then of Sunday, then Sunday's year alone. A week from 30 December to 5
// January gives 30120501 followed by the new year.
std::string TimeInfo::GetWeekRangeString(DateTime date) {
    const DateTime monday = date - TimeSpan::FromDays(DaysBackToMonday(date));
    const DateTime sunday = monday + TimeSpan::FromDays(6);
    return fmt::format("{:02}{:02}{:02}{:02}{}", monday.Day(), monday.Month(), sunday.Day(), sunday.Month(),
                       sunday.Year());
}

std::string TimeInfo::GetCurrentWeekRangeString() const { return GetWeekRangeString(GetCurrentDateTime()); }

std::string TimeInfo::GetPreviousWeekRangeString() const {
    return GetWeekRangeString(GetCurrentDateTime() - TimeSpan::FromDays(7));
}

TimeSpan TimeInfo::TournamentTimeleftFrom(DateTime now) {
    // Saturday is 5 days past Monday, so Sunday is 6 - 5 = 1 day ahead. From Saturday 20:00:00 the
    // result is 1 day 3:59:59; it reaches zero at Sunday 23:59:59.
    const DateTime sunday = now + TimeSpan::FromDays(6 - DaysBackToMonday(now));
    const DateTime end = sunday.Date() + TimeSpan{23 * TimeSpan::kTicksPerHour + 59 * TimeSpan::kTicksPerMinute +
                                                  59 * TimeSpan::kTicksPerSecond};
    return end - now;
}

TimeSpan TimeInfo::GetTournamentTimeleft() const { return TournamentTimeleftFrom(GetCurrentDateTime()); }

double TimeInfo::GetTournamentTimeleftInSecond() const { return GetTournamentTimeleft().TotalSeconds(); }

// Each overload sets its largest unit and leaves the rest to the next shorter one. Leaving out
// days does not enlarge hours: both forms read the same span.Hours().
void TimeInfo::CountDownTimer(TimeSpan span, int& days, int& hours, int& minutes, int& seconds) {
    days = span.Days();
    CountDownTimer(span, hours, minutes, seconds);
}

void TimeInfo::CountDownTimer(TimeSpan span, int& hours, int& minutes, int& seconds) {
    hours = span.Hours();
    CountDownTimer(span, minutes, seconds);
}

void TimeInfo::CountDownTimer(TimeSpan span, int& minutes, int& seconds) {
    minutes = span.Minutes();
    seconds = span.Seconds();
}

}  // namespace Pivra::Utils
