/*
 * Converts between calendar dates, tick counts, Unix-style seconds and text, and formats
 * countdowns. A DateTime is a number of 100 ns ticks since 0001-01-01; day-number arithmetic turns
 * it into year, month and day and back, and a pattern interpreter turns it into text. Current time
 * comes from a replaceable clock and passes through the system's local time zone. Two second
 * scales coexist: toUTP and fromUTP count from the local wall clock at Unix time 0, which is
 * cached on first use, while DateTime2UtcTimeStamp counts from 1970-01-01 00:00 with no zone
 * shift. Values of the two must not be mixed.
 */
#include "foundation/DateTimeUtil.h"

#include "foundation/DebugHelper.h"
#include "foundation/I18N.h"
#include "foundation/NumberParse.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>
#include <limits>
#include <mutex>

namespace rpg {
namespace {

// ---- Calendar: days from 1970-01-01 in the proleptic Gregorian calendar ----

constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) noexcept {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the year's end, where it shifts no other month.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Subtracting 399 first
    // makes the division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // (153 * k + 2) / 5 gives the days before month k counted from March: 0, 31, 61 and so on,
    // since five months from March hold 153 days.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself: era 4,
    // yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// Inverse of DaysFromCivil, undoing its steps in reverse order; a change to one needs the matching
// change in the other.
constexpr Civil CivilFromDays(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365, so the last day of a leap
    // year does not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the following calendar year, undoing the March-based count.
    return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr bool IsLeap(int y) noexcept {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table directly; FromParts checks the month before
// it calls this.
constexpr int DaysInMonth(int y, int m) noexcept {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[static_cast<std::size_t>(m - 1)];
}

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = -DaysFromCivil(1, 1, 1);
// Ticks of 1970-01-01 00:00, the bridge between DateTime and Unix seconds: 719162 days of
// 864,000,000,000 ticks. The assertion below stops the build if the calendar arithmetic drifts.
constexpr std::int64_t kEpochTicks = kEpochDays * DateTime::TicksPerDay;
static_assert(kEpochTicks == 621'355'968'000'000'000);

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
// Starts with Sunday because DayOfWeek returns 0 for Sunday.
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// ---- Local time ----

struct State {
    // Null means the system clock. Being atomic, it is read and replaced without the lock.
    std::atomic<DateTimeUtil::Clock> clock{nullptr};
    std::mutex lock;
    // Guarded by the lock above; empty until unixTPStart first needs it and again after
    // ResetStatics.
    std::optional<DateTime> unixStart;
};

// A function-local static is built on first use, so this also works when called while other files'
// static objects are being initialized.
State& Shared() {
    static State state;
    return state;
}

std::chrono::system_clock::time_point ClockNow() noexcept {
    // The pointer is loaded once, so a concurrent set_Clock(nullptr) cannot slip in between the
    // null test and the call.
    const DateTimeUtil::Clock clock = Shared().clock.load();
    return clock != nullptr ? clock() : std::chrono::system_clock::now();
}

// The local wall clock at a Unix time, with its sub-second ticks.
DateTime LocalAt(std::time_t seconds, std::int64_t extraTicks) {
    std::tm tm{};
    // If the system cannot convert the time, the error is logged and the seconds are used without
    // a zone shift.
    if (localtime_r(&seconds, &tm) == nullptr) {
        DebugHelper::LogError("DateTimeUtil: no local time for {0}", static_cast<std::int64_t>(seconds));
        return DateTime::FromTicks(kEpochTicks + static_cast<std::int64_t>(seconds) * DateTime::TicksPerSecond);
    }
    // tm counts years from 1900 and months from 0. A leap second of 60 is cut to 59, because
    // FromParts rejects anything above 59.
    const auto date = DateTime::FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                          tm.tm_sec > 59 ? 59 : tm.tm_sec);
    return DateTime::FromTicks(date.value_or(DateTime()).Ticks() + extraTicks);
}

// Whole-second quotient of ticks, rounded half to even.
std::int64_t RoundTicksToSeconds(std::int64_t ticks) noexcept {
    std::int64_t q = ticks / DateTime::TicksPerSecond;
    const std::int64_t r = ticks % DateTime::TicksPerSecond;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    const std::int64_t step = ticks < 0 ? -1 : 1;
    // Exact halves go to the even neighbor: 15,000,000 ticks (1.5 s) give 2, and 25,000,000 (2.5
    // s) also give 2. The step takes its sign from ticks because q may be 0: -6,000,000 ticks give
    // -1.
    if (twice > DateTime::TicksPerSecond || (twice == DateTime::TicksPerSecond && q % 2 != 0)) {
        q += step;
    }
    return q;
}

// ---- Pattern formatting ----

void AppendNumber(std::string& out, std::int64_t value, int minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) {
        out += '-';
    }
    // Padding counts digits only and goes after the sign, so -5 with two digits becomes "-05".
    // Longer numbers are never cut.
    if (static_cast<int>(digits.size()) < minDigits) {
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    out += digits;
}

std::size_t RepeatCount(std::string_view format, std::size_t pos) {
    std::size_t n = 1;
    while (pos + n < format.size() && format[pos + n] == format[pos]) {
        ++n;
    }
    return n;
}

// An empty result means the letter is no standard format, and ToString then reads it as a custom
// pattern. Quoted parts are literal text; the 'Z' in "u" is appended without a conversion to UTC.
std::string_view StandardPattern(char c) {
    switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'M':
    case 'm': return "MMMM dd";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'Y':
    case 'y': return "yyyy MMMM";
    default: return {};
    }
}

// A run of the same letter is one token whose length selects the form. Branches that end in
// continue have already moved i; the others advance by the whole run at the bottom of the loop.
std::string FormatCustom(const DateTime& d, std::string_view format) {
    std::string out;
    const std::int64_t fraction = d.Ticks() % DateTime::TicksPerSecond;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        const std::size_t n = RepeatCount(format, i);
        switch (c) {
        case 'y':
            if (n <= 2) {
                AppendNumber(out, d.Year() % 100, static_cast<int>(n));
            } else {
                AppendNumber(out, d.Year(), static_cast<int>(n));
            }
            break;
        case 'M':
            if (n >= 4) {
                out += kMonthNames[static_cast<std::size_t>(d.Month() - 1)];
            } else if (n == 3) {
                out.append(kMonthNames[static_cast<std::size_t>(d.Month() - 1)], 3);
            } else {
                AppendNumber(out, d.Month(), static_cast<int>(n));
            }
            break;
        case 'd':
            if (n >= 4) {
                out += kDayNames[static_cast<std::size_t>(d.DayOfWeek())];
            } else if (n == 3) {
                out.append(kDayNames[static_cast<std::size_t>(d.DayOfWeek())], 3);
            } else {
                AppendNumber(out, d.Day(), static_cast<int>(n));
            }
            break;
        case 'H': AppendNumber(out, d.Hour(), n >= 2 ? 2 : 1); break;
        case 'h': {
            const int h = d.Hour() % 12;
            AppendNumber(out, h == 0 ? 12 : h, n >= 2 ? 2 : 1);
            break;
        }
        case 'm': AppendNumber(out, d.Minute(), n >= 2 ? 2 : 1); break;
        case 's': AppendNumber(out, d.Second(), n >= 2 ? 2 : 1); break;
        case 'f':
        case 'F': {
            // A second has seven tick digits, so longer runs print seven. The text is padded to
            // seven and then cut, not rounded: a fraction of 1,230,000 gives "123" for "fff" and
            // "1230" for "ffff".
            const std::size_t digits = n > 7 ? 7 : n;
            std::string text = std::to_string(fraction);
            text.insert(0, 7 - text.size(), '0');
            text.resize(digits);
            if (c == 'F') {
                while (!text.empty() && text.back() == '0') {
                    text.pop_back();
                }
                // Optional digits that vanish take the point before them along, so "ss.FFF" on a
                // whole second prints just the seconds.
                if (text.empty() && !out.empty() && out.back() == '.') {
                    out.pop_back();
                }
            }
            out += text;
            break;
        }
        case 't': {
            const char* designator = d.Hour() < 12 ? "AM" : "PM";
            out.append(designator, n >= 2 ? 2 : 1);
            break;
        }
        case '\'':
        case '"': {
            const std::size_t close = format.find(c, i + 1);
            // A quote that is never closed makes the rest of the pattern literal.
            const std::size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        case '\\':
            if (i + 1 < format.size()) {
                out += format[i + 1];
            }
            i += 2;
            continue;
        // A percent sign prints nothing. It makes a one-letter custom pattern possible: "%d" gives
        // the day number, while "d" alone is a standard date.
        case '%': ++i; continue;
        default:
            out += c;
            i += 1;
            continue;
        }
        i += n;
    }
    return out;
}

} // namespace

// ---- DateTime ----

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) noexcept {
    // The order matters: year and month are checked before DaysInMonth uses the month as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochDays;
    const std::int64_t seconds = hour * 3600 + minute * 60 + second;
    return DateTime(days * TicksPerDay + seconds * TicksPerSecond + millisecond * TicksPerMillisecond);
}

DateTime DateTime::FromTicks(std::int64_t ticks) noexcept {
    // Out-of-range ticks are clamped to the nearest end. The calendar getters divide ticks without
    // handling negative values, so they rely on this.
    return DateTime(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks));
}

int DateTime::Year() const noexcept {
    return CivilFromDays(m_ticks / TicksPerDay - kEpochDays).year;
}
int DateTime::Month() const noexcept {
    return CivilFromDays(m_ticks / TicksPerDay - kEpochDays).month;
}
int DateTime::Day() const noexcept {
    return CivilFromDays(m_ticks / TicksPerDay - kEpochDays).day;
}
int DateTime::Hour() const noexcept {
    return static_cast<int>(m_ticks / (TicksPerSecond * 3600) % 24);
}
int DateTime::Minute() const noexcept {
    return static_cast<int>(m_ticks / (TicksPerSecond * 60) % 60);
}
int DateTime::Second() const noexcept {
    return static_cast<int>(m_ticks / TicksPerSecond % 60);
}
int DateTime::Millisecond() const noexcept {
    return static_cast<int>(m_ticks / TicksPerMillisecond % 1000);
}
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const noexcept {
    // Day 0 must give 1 for Monday. For 1970-01-01, day 719162, (719162 + 1) % 7 = 4, a Thursday.
    return static_cast<int>((m_ticks / TicksPerDay + 1) % 7);
}

std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) {
        return FormatCustom(*this, StandardPattern('G'));
    }
    if (format.size() == 1) {
        // Single characters are tried as standard formats first; one that is not listed, such as
        // "H", falls through to the custom interpreter.
        const std::string_view standard = StandardPattern(format[0]);
        if (!standard.empty()) {
            return FormatCustom(*this, standard);
        }
    }
    return FormatCustom(*this, format);
}

// ---- DateTimeUtil ----

DateTime DateTimeUtil::unixTPStart() {
    State& state = Shared();
    std::lock_guard lock(state.lock);
    // Computed once under the lock and kept, so a time zone change in the running process is not
    // seen until ResetStatics. At UTC+8 the value is 1970-01-01 08:00.
    if (!state.unixStart) {
        state.unixStart = LocalAt(0, 0);
    }
    return *state.unixStart;
}

std::optional<DateTime> DateTimeUtil::convertTime(std::string_view str) {
    // Empty text succeeds with a default DateTime instead of failing, so callers that treat empty
    // as missing test for it beforehand.
    if (str.empty()) {
        return DateTime();
    }
    std::string digits;
    digits.reserve(str.size());
    for (std::size_t i = 0; i < str.size(); ++i) {
        const char c = str[i];
        if (c == '-' || c == ':' || c == ' ') {
            continue;
        }
        // Skips a no-break space, which is the two bytes C2 A0 in UTF-8.
        if (c == '\xC2' && i + 1 < str.size() && str[i + 1] == '\xA0') {
            ++i;
            continue;
        }
        digits += c;
    }
    // Fields are cut at fixed positions, yyyyMMddHHmmss, so months, days and times need their
    // leading zeros: "2024-1-5 8:30:00" shrinks to 11 characters and is refused. Text after the
    // 14th character is ignored.
    if (digits.size() < 14) {
        DebugHelper::LogError("convertTime: date text too short: {0}", str);
        return std::nullopt;
    }
    const std::string_view text(digits);
    const auto field = [&](std::size_t at, std::size_t length) { return ParseInt32(text.substr(at, length)); };
    const auto year = field(0, 4);
    const auto month = field(4, 2);
    const auto day = field(6, 2);
    const auto hour = field(8, 2);
    const auto minute = field(10, 2);
    const auto second = field(12, 2);
    if (!year || !month || !day || !hour || !minute || !second) {
        DebugHelper::LogError("convertTime: not a number in date text: {0}", str);
        return std::nullopt;
    }
    const auto date = DateTime::FromParts(*year, *month, *day, *hour, *minute, *second);
    if (!date) {
        DebugHelper::LogError("convertTime: not a valid date: {0}", str);
    }
    return date;
}

std::int32_t DateTimeUtil::DateTime2UtcTimeStamp(DateTime d) noexcept {
    // The date is taken as it stands, with no zone shift, and the result is clamped to the 32-bit
    // range, which ends at 2038-01-19 03:14:07.
    const std::int64_t seconds = (d.Ticks() - kEpochTicks) / DateTime::TicksPerSecond;
    if (seconds > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (seconds < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(seconds);
}

// Measured from the local start, so a local wall-clock time maps back to Unix seconds as long as
// the zone offset equals the one at Unix time 0.
std::int64_t DateTimeUtil::toUTP(DateTime dt) {
    return RoundTicksToSeconds(dt.Ticks() - unixTPStart().Ticks());
}

DateTime DateTimeUtil::fromUTP(std::int64_t tp) {
    const std::int64_t start = unixTPStart().Ticks();
    constexpr std::int64_t kMaxSeconds = DateTime::MaxTicks / DateTime::TicksPerSecond;
    // tp is bounded first; the multiplications to its right run only when they cannot overflow.
    if (tp > kMaxSeconds || tp < -kMaxSeconds || start + tp * DateTime::TicksPerSecond < 0 ||
        start + tp * DateTime::TicksPerSecond > DateTime::MaxTicks) {
        DebugHelper::LogError("fromUTP: time stamp out of the date range: {0}", tp);
        return DateTime::FromTicks(tp < 0 ? 0 : DateTime::MaxTicks);
    }
    return DateTime::FromTicks(start + tp * DateTime::TicksPerSecond);
}

std::string DateTimeUtil::convertTime2Str(std::int64_t tp, std::string_view format) {
    return fromUTP(tp).ToString(format);
}

bool DateTimeUtil::ContainTime(std::string_view startTimeStr, std::string_view endTimeStr, std::int64_t curTime) {
    if (startTimeStr.empty() || endTimeStr.empty()) {
        return false;
    }
    const auto start = convertTime(startTimeStr);
    const auto end = convertTime(endTimeStr);
    if (!start || !end) {
        return false;
    }
    // Both ends are included. curTime must be on the unshifted scale of DateTime2UtcTimeStamp, the
    // one GetCurrentUtcTimeStamp returns.
    return DateTime2UtcTimeStamp(*start) <= curTime && curTime <= DateTime2UtcTimeStamp(*end);
}

std::int64_t DateTimeUtil::CaclLeftTime(std::int64_t curTime, std::string_view endTimeStr) {
    if (endTimeStr.empty()) {
        return 0;
    }
    const auto end = convertTime(endTimeStr);
    // Unreadable text, like an empty or past end time, yields 0 seconds left.
    if (!end) {
        return 0;
    }
    const std::int64_t endTime = DateTime2UtcTimeStamp(*end);
    return curTime < endTime ? endTime - curTime : 0;
}

std::uint64_t DateTimeUtil::CaclLeftTimeWitTimeStamp(std::uint64_t curTime, std::string_view endTimeStr) {
    if (endTimeStr.empty()) {
        return 0;
    }
    // Here the text is a plain number in the unit of curTime, not a date; text that does not parse
    // counts as 0, so nothing is left.
    const std::uint64_t endTime = ParseUInt64(endTimeStr).value_or(0);
    // Comparing first keeps the unsigned subtraction from wrapping. The difference is divided by
    // 1000 and rounded down: 1000 to 3500 gives 2.
    return curTime < endTime ? (endTime - curTime) / 1000 : 0;
}

std::string DateTimeUtil::convertSeconds2TimeStr(std::int64_t seconds, bool showSecond) {
    if (seconds <= 0) {
        return showSecond ? "0分0秒" : "0分";
    }
    const std::int64_t m = seconds % 3600 / 60;
    const std::int64_t s = seconds % 60;
    std::int64_t h = seconds / 3600;
    std::string text;
    if (seconds >= 3600) {
        // Hours are reduced to the part within a day only here. 90061 seconds give 1 day, 1 hour,
        // 1 minute and 1 second.
        h %= 24;
        if (seconds >= 86400) {
            text += std::to_string(seconds / 86400) + "天";
        }
        text += std::to_string(h) + "时";
    }
    if (m > 0) {
        text += std::to_string(m) + "分";
    } else if (h == 0) {
        // Zero minutes are written only when the hour part is 0 too, so 3600 shows just the hour
        // while 45 shows 0 minutes first.
        text += "0分";
    }
    if (!showSecond) {
        return text;
    }
    if (s > 0) {
        text += std::to_string(s) + "秒";
    } else if (m == 0 && h == 0) {
        text += "0秒";
    }
    return text;
}

std::string DateTimeUtil::convertSeconds2TimeStr1(std::int64_t seconds, bool needMinutes, bool needSeconds,
                                                  bool longStr) {
    const auto unit = [](std::string_view key) { return I18N::T(key); };
    // longStr selects the one-letter translation keys; seconds use "S" either way.
    const std::string_view dayKey = longStr ? "D" : "DAYS";
    const std::string_view hourKey = longStr ? "H" : "HRS";
    const std::string_view minuteKey = longStr ? "M" : "MINS";
    if (needSeconds && seconds < 60) {
        return std::to_string(seconds <= 0 ? 0 : seconds) + unit("S");
    }
    const std::int64_t d = seconds / 86400;
    const std::int64_t r = std::max<std::int64_t>(0, seconds % 86400);
    const std::int64_t h = r / 3600;
    const std::int64_t r2 = std::max<std::int64_t>(0, r % 3600);
    const std::int64_t m = r2 / 60;
    const std::int64_t s = std::max<std::int64_t>(0, r2 % 60);
    std::string text;
    // At most two neighboring units are shown, and the smaller one is left out when zero: 90000
    // gives 1 day 1 hour, and with days present minutes never appear.
    if (seconds >= 86400) {
        text = std::to_string(d) + unit(dayKey);
        if (r >= 3600) {
            text += std::to_string(h) + unit(hourKey);
        }
    } else if (r >= 3600) {
        text = std::to_string(h) + unit(hourKey);
        if (m > 0 && needMinutes) {
            text += std::to_string(m) + unit(minuteKey);
        }
    } else if (r2 >= 60 && needMinutes) {
        text = std::to_string(m) + unit(minuteKey);
        if (s > 0 && needSeconds) {
            text += std::to_string(s) + unit("S");
        }
    }
    // The text is empty when the remaining units were switched off, for example 30 seconds with
    // needSeconds false.
    return text;
}

std::string DateTimeUtil::TransTimeSecondIntToString(int second) {
    // One read of the writable static serves both the test and the division, and the > 0 test
    // prevents a division by zero. With 86400, exactly one day still prints "24:00:00"; 86401
    // prints 1 and the day unit.
    const int oneDay = ONE_DAY;
    if (oneDay > 0 && second > oneDay) {
        return std::to_string(second / oneDay) + I18N::T(std::string_view("D"));
    }
    std::string text;
    AppendNumber(text, second / 3600, 2);
    text += ':';
    AppendNumber(text, second % 3600 / 60, 2);
    text += ':';
    AppendNumber(text, second % 60, 2);
    return text;
}

std::int32_t DateTimeUtil::GetCurrentUtcTimeStamp() {
    // Now is the local wall clock, so at UTC+8 this is about 28800 more than GetCurrentTimeStamp.
    return DateTime2UtcTimeStamp(Now());
}

std::int64_t DateTimeUtil::GetCurrentTimeStamp() {
    using namespace std::chrono;
    // Counts real clock time in 100 ns ticks without a time zone, then rounds to the nearest
    // second, so it can be up to half a second ahead.
    const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(ClockNow().time_since_epoch());
    return RoundTicksToSeconds(ticks.count());
}

DateTime DateTimeUtil::Now() {
    using namespace std::chrono;
    const auto now = ClockNow();
    // The clock is read once and split in two. floor, unlike a truncating cast, keeps the
    // remainder from going negative for times before 1970.
    const auto secs = floor<seconds>(now);
    const auto extra = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(now - secs);
    return LocalAt(system_clock::to_time_t(secs), extra.count());
}

void DateTimeUtil::set_Clock(Clock clock) noexcept {
    // Null brings the system clock back. The function must not throw, because ClockNow is
    // noexcept.
    Shared().clock.store(clock);
}

void DateTimeUtil::ResetStatics() {
    ONE_DAY = 86400;
    State& state = Shared();
    state.clock.store(nullptr);
    std::lock_guard lock(state.lock);
    // The next unixTPStart call computes the local start afresh with the zone in force by then.
    state.unixStart.reset();
}

} // namespace rpg
