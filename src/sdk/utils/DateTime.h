#pragma once
// DateTime and TimeSpan: the calendar values of the network clock. A date-time is a count of
// 100-nanosecond ticks since 0001-01-01 00:00 (proleptic Gregorian) and a kind saying whether
// it is the device's local time or a time of unspecified zone; a span is a signed count of
// ticks. Text is read by fixed, culture-invariant rules only, never by the machine's locale.
// Plain values; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Pivra::Utils {

enum class DateTimeKind { Unspecified, Local };

struct TimeSpan {
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    std::int64_t ticks = 0;

    static TimeSpan FromSeconds(std::int64_t s) { return {s * kTicksPerSecond}; }
    static TimeSpan FromDays(std::int64_t d) { return {d * kTicksPerDay}; }
    /// Whole days (toward zero); hours 0 to 23, minutes and seconds 0 to 59 (negative spans
    /// give negative components).
    int Days() const { return static_cast<int>(ticks / kTicksPerDay); }
    int Hours() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
    /// The span in seconds, with fraction.
    double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    friend bool operator==(TimeSpan, TimeSpan) = default;
};

struct DateTime {
    /// Ticks from 0001-01-01 00:00 to 1970-01-01 00:00.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    /// From calendar fields (no range checks: callers pass valid ones).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);
    /// The device's local wall-clock time now.
    static DateTime LocalNow();

    /// Reads "yyyy-MM-dd[(T| )HH:mm[:ss[.fraction]]][Z|±HH:mm|±HHmm]" (ISO 8601) or
    /// "MM/dd/yyyy HH:mm:ss" (one- or two-digit month, day and hour allowed). A time with a zone
    /// designator is converted to the device's local time (kind Local); one without keeps its
    /// wall-clock fields (kind Unspecified). Absent for anything else, out-of-range fields included.
    static std::optional<DateTime> Parse(std::string_view text);

    int Year() const;
    int Month() const;   ///< 1 to 12
    int Day() const;     ///< 1 to 31
    int Hour() const { return static_cast<int>(ticks / TimeSpan::kTicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks / TimeSpan::kTicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks / TimeSpan::kTicksPerSecond % 60); }
    /// 0 Sunday, 1 Monday ... 6 Saturday.
    int DayOfWeek() const { return static_cast<int>((ticks / TimeSpan::kTicksPerDay + 1) % 7); }
    /// Midnight of the same day.
    DateTime Date() const { return {ticks - ticks % TimeSpan::kTicksPerDay, kind}; }

    DateTime operator+(TimeSpan s) const { return {ticks + s.ticks, kind}; }
    DateTime operator-(TimeSpan s) const { return {ticks - s.ticks, kind}; }
    TimeSpan operator-(DateTime other) const { return {ticks - other.ticks}; }
    /// Compares the instants (ticks) only, as the clock does.
    friend bool operator<(DateTime a, DateTime b) { return a.ticks < b.ticks; }
    friend bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }

    /// "yyyy-MM-ddTHH:mm:ss.fffffff", for log lines.
    std::string ToString() const;
};

}  // namespace Pivra::Utils
