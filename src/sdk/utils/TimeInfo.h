#pragma once
// TimeInfo: a clock that does not depend on the device's clock. It asks a time web service for
// the current date and time, keeps the answer with the moment (real time since start) it
// arrived, and from then on tells the time as that answer plus the real time elapsed since.
// Callers ask with a callback; callbacks wait on a stack (the last pushed is called first) until
// an answer, or a failure (an absent answer), is at hand. On top of the clock: week keys
// (Monday to Sunday), the time left in the week and countdown splits.
//
// Settings (`webServiceUrl`, `online`) are set on the component before its object is activated:
// when it wakes it fetches once by itself (StartGetData(true, nothing)) and keeps its object
// across scene loads. With `online` false it answers the device's local time at once.
//
// The stored answer only moves forward: a server answer replaces it only when its time is later;
// a device-clock answer replaces it always. A fetch waits at most 10 s of game time (so it never
// times out while the time scale is 0); the transfer itself is also bounded in real time by the
// HTTP client. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stack>
#include <string>

#include "sdk/utils/DateTime.h"
#include "sdk/utils/Singleton.h"

namespace engine { class HttpRequest; }

namespace Pivra::Utils {

class TimeInfo : public Singleton<TimeInfo> {
public:
    struct Data {
        DateTime dateTime;
    };
    struct Response {
        std::int32_t code = 0;
        Data data;
    };
    /// Receives the answer at hand; absent when the fetch failed or timed out.
    using Callback = std::function<void(const std::optional<Response>&)>;

    /// Game seconds a fetch waits for its answer.
    static constexpr float kTimeoutSeconds = 10;

    // --- settings (set before the object is activated) ---
    std::string webServiceUrl;   ///< base address of the time service
    bool online = false;         ///< true: ask the service; false: the device clock

    void Awake() override;

    /// Asks for the time; `callback` (may be empty) is called once an answer is at hand. With
    /// `forceRenew` false and an answer stored, every waiting callback is called at once with it
    /// and nothing is sent. Otherwise online: a fetch starts unless one is in flight (the
    /// callback then waits for it); offline: the device time is stored and handed over at once.
    void StartGetData(bool forceRenew, Callback callback);

    bool IsDataFetched() const { return isDataFetched_; }
    std::int32_t Version() const { return version_; }
    /// The stored answer, if any.
    const std::optional<Response>& response() const { return response_; }
    /// The latest request sent (kept after a timeout until the next fetch replaces it).
    const std::shared_ptr<engine::HttpRequest>& www() const { return www_; }
    bool isWaitingResponse() const { return isWaitingResponse_; }
    /// Real seconds since start at which the stored answer was taken / the latest request sent.
    float timeFetchedData() const { return timeFetchedData_; }
    float timeStartFetchData() const { return timeStartFetchData_; }
    /// Callbacks still waiting.
    std::size_t waitingCount() const { return waitingCallbacks_.size(); }

    /// The request address for the current moment: "{url}?platform=0&version={v}&ran={seconds}".
    std::string RequestUrl() const;

    /// Now by this clock: the device's local time while nothing is stored, else the stored time
    /// plus the real time since it was taken.
    DateTime GetCurrentDateTime() const;
    /// Whole seconds from 1970-01-01 00:00:00 to GetCurrentDateTime() (taken as it stands, no
    /// zone conversion), rounded to nearest, half to even.
    std::int64_t GetCurrentTotalSeconds() const;
    /// The same in milliseconds.
    std::int64_t GetCurrentTotalMilliseconds() const;
    /// 1970-01-01 00:00:00 plus `seconds`, of unspecified kind.
    static DateTime GetTotalSecondsDateTime(std::int64_t seconds);

    /// Week key "ddMMddMMyyyy": Monday's day and month, Sunday's day and month, Sunday's year.
    static std::string GetWeekRangeString(DateTime date);
    std::string GetCurrentWeekRangeString() const;
    std::string GetPreviousWeekRangeString() const;
    /// From now to 23:59:59 on the Sunday that ends the current week.
    TimeSpan GetTournamentTimeleft() const;
    double GetTournamentTimeleftInSecond() const;
    static TimeSpan TournamentTimeleftFrom(DateTime now);

    static void CountDownTimer(TimeSpan span, int& days, int& hours, int& minutes, int& seconds);
    /// Whole days are dropped, not added to the hours.
    static void CountDownTimer(TimeSpan span, int& hours, int& minutes, int& seconds);
    /// Hours and days are dropped.
    static void CountDownTimer(TimeSpan span, int& minutes, int& seconds);

private:
    engine::Routine GetData();
    void CallWaiting(const std::optional<Response>& answer);
    float RealNow() const;
    /// Days back from `date` to its week's Monday (Sunday: 6).
    static int DaysBackToMonday(DateTime date);

    std::int32_t version_ = 1;
    std::optional<Response> response_;
    std::shared_ptr<engine::HttpRequest> www_;
    float timeFetchedData_ = 0;
    float timeStartFetchData_ = 0;
    bool isWaitingResponse_ = false;
    bool isDataFetched_ = false;
    std::stack<Callback> waitingCallbacks_;
};

}  // namespace Pivra::Utils
