/*
 * Converts between calendar text, calendar parts and a count of 100 ns ticks from 1 January of
 * year 1. Parse moves a cursor through the text, checks the ranges and hands the parts to
 * FromParts; text with a zone is then shifted to the device's local time. LocalNow uses the same
 * offset lookup on the system clock. The accessors and ToString go the other way, from ticks to a
 * date through Civil.
 */
#include "sdk/utils/DateTime.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace Pivra::Utils {

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr std::int64_t kUnixEpochDays = DateTime::kUnixEpochTicks / TimeSpan::kTicksPerDay;   // 719162

// The division drops the time of day, which suits ticks of 0 or more. Ticks 0 give day -719162
// from 1970, that is 0001-01-01.
year_month_day Civil(std::int64_t ticks) {
    const std::int64_t days = ticks / TimeSpan::kTicksPerDay - kUnixEpochDays;
    return year_month_day(std::chrono::sys_days(std::chrono::days(days)));
}

// The device's offset from UTC, in seconds, at the UTC instant `unixSeconds`.
long LocalOffsetAt(std::int64_t unixSeconds) {
    // The offset is looked up for the given instant, so daylight saving counts as it stood then. A
    // failed lookup is treated as UTC.
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

// A cursor over the text with the few reads the two formats need.
struct Reader {
    std::string_view s;
    std::size_t i = 0;
    bool AtEnd() const { return i == s.size(); }
    // Moves only on a match, so callers can try one separator after another at the same place.
    bool Take(char c) {
        if (i < s.size() && s[i] == c) { ++i; return true; }
        return false;
    }
    // Between `minDigits` and `maxDigits` decimal digits.
    bool Number(int minDigits, int maxDigits, int& out) {
        // Stops at `maxDigits` and leaves further digits unread: "123" read as exactly two digits
        // gives 12, and the 3 makes the next separator fail. The cursor is not put back on
        // failure, so callers give up then.
        int n = 0, value = 0;
        while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
            value = value * 10 + (s[i] - '0');
            ++i, ++n;
        }
        out = value;
        return n >= minDigits;
    }
};

// Refuses dates such as 30 February or month 0. FromParts makes no check of its own, so Parse
// calls this first.
bool ValidDate(int y, int m, int d) {
    return y >= 1 && y <= 9999 && year_month_day(year(y), month(m), day(d)).ok();
}

}  // namespace

DateTime DateTime::FromParts(int y, int m, int d, int hour, int minute, int second, DateTimeKind kind) {
    // 1970-01-02 gives 1 + 719162 = 719163 days.
    const std::int64_t days =
        std::chrono::sys_days(year_month_day(year(y), month(m), day(d))).time_since_epoch().count() + kUnixEpochDays;
    return {days * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour + minute * TimeSpan::kTicksPerMinute +
                second * TimeSpan::kTicksPerSecond,
            kind};
}

DateTime DateTime::LocalNow() {
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t unixSeconds = now / 1'000'000;
    const std::int64_t localMicros = now + static_cast<std::int64_t>(LocalOffsetAt(unixSeconds)) * 1'000'000;
    // One microsecond is ten ticks.
    return {kUnixEpochTicks + localMicros * 10, DateTimeKind::Local};
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    Reader r{text};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    std::int64_t fractionTicks = 0;
    int first = 0;
    if (!r.Number(1, 4, first)) return std::nullopt;
    // The separator after the first number picks the format: a slash makes it the month, otherwise
    // it has to be a year.
    if (r.Take('/')) {
        // MM/dd/yyyy HH:mm:ss
        mo = first;
        if (!r.Number(1, 2, d) || !r.Take('/') || !r.Number(4, 4, y) || !r.Take(' ') || !r.Number(1, 2, h) ||
            !r.Take(':') || !r.Number(2, 2, mi) || !r.Take(':') || !r.Number(2, 2, sec) || !r.AtEnd())
            return std::nullopt;
        if (!ValidDate(y, mo, d) || h > 23 || mi > 59 || sec > 59) return std::nullopt;
        return FromParts(y, mo, d, h, mi, sec);
    }
    // ISO 8601: the year must have been four digits.
    if (r.i != 4) return std::nullopt;
    y = first;
    if (!r.Take('-') || !r.Number(2, 2, mo) || !r.Take('-') || !r.Number(2, 2, d)) return std::nullopt;
    if (!ValidDate(y, mo, d)) return std::nullopt;
    bool zoned = false;
    int offsetSeconds = 0;
    // A date alone is accepted and means midnight. Seconds are optional too, but a fraction needs
    // them.
    if (!r.AtEnd()) {
        if (!r.Take('T') && !r.Take(' ')) return std::nullopt;
        if (!r.Number(2, 2, h) || !r.Take(':') || !r.Number(2, 2, mi)) return std::nullopt;
        if (r.Take(':')) {
            if (!r.Number(2, 2, sec)) return std::nullopt;
            if (r.Take('.') || r.Take(',')) {
                int digits = 0;
                std::int64_t scale = TimeSpan::kTicksPerSecond;
                while (!r.AtEnd() && r.s[r.i] >= '0' && r.s[r.i] <= '9') {
                    // Each digit is worth a tenth of the one before: ".25" adds 2 * 1,000,000 + 5
                    // * 100,000 = 2,500,000 ticks.
                    scale /= 10;
                    fractionTicks += (r.s[r.i] - '0') * scale;   // digits past the 7th add 0
                    ++r.i, ++digits;
                }
                if (digits == 0) return std::nullopt;
            }
        }
        if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
        if (r.Take('Z') || r.Take('z')) {
            zoned = true;
        } else if (!r.AtEnd() && (r.s[r.i] == '+' || r.s[r.i] == '-')) {
            const int sign = r.s[r.i] == '-' ? -1 : 1;
            ++r.i;
            int oh = 0, om = 0;
            if (!r.Number(2, 2, oh)) return std::nullopt;
            // The colon is optional, and so are the minutes: "+08:00", "+0800" and "+08" mean the
            // same.
            r.Take(':');
            if (!r.AtEnd() && !r.Number(2, 2, om)) return std::nullopt;
            if (oh > 14 || om > 59) return std::nullopt;
            zoned = true;
            offsetSeconds = sign * (oh * 3600 + om * 60);
        }
        if (!r.AtEnd()) return std::nullopt;
    }
    DateTime value = FromParts(y, mo, d, h, mi, sec);
    value.ticks += fractionTicks;
    if (zoned) {
        // Subtracting the written offset gives UTC, then the device's own is added.
        // "2024-01-01T00:00:00+08:00" is 16:00 UTC on 31 December, so a device at UTC+1 gets 17:00
        // that day. Text without a zone keeps its clock time as written.
        const std::int64_t utcTicks = value.ticks - offsetSeconds * TimeSpan::kTicksPerSecond;
        const std::int64_t unixSeconds = (utcTicks - kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
        value.ticks = utcTicks + LocalOffsetAt(unixSeconds) * TimeSpan::kTicksPerSecond;
        value.kind = DateTimeKind::Local;
    }
    return value;
}

int DateTime::Year() const { return static_cast<int>(Civil(ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(Civil(ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(Civil(ticks).day())); }

// Writes all seven fraction digits, so Parse gets the same ticks back. No zone is written: the
// text does not show the value's kind.
std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", Year(), Month(), Day(), Hour(), Minute(), Second(),
                       ticks % TimeSpan::kTicksPerSecond);
}

}  // namespace Pivra::Utils
