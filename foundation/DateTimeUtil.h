// Dates and Unix time stamps, and the duration texts of the UI.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rpg {

// A calendar date and wall-clock time without a time zone, in 100 ns ticks from
// 0001-01-01 00:00:00 up to the end of 9999.
class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    // The zero date: year 1, January 1, 00:00.
    constexpr DateTime() noexcept = default;
    // Nothing for fields that make no valid date and time.
    [[nodiscard]] static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                                           int second = 0, int millisecond = 0) noexcept;
    // Ticks outside the range are clamped into it.
    [[nodiscard]] static DateTime FromTicks(std::int64_t ticks) noexcept;

    [[nodiscard]] constexpr std::int64_t Ticks() const noexcept { return m_ticks; }
    [[nodiscard]] int Year() const noexcept;
    [[nodiscard]] int Month() const noexcept;
    [[nodiscard]] int Day() const noexcept;
    [[nodiscard]] int Hour() const noexcept;
    [[nodiscard]] int Minute() const noexcept;
    [[nodiscard]] int Second() const noexcept;
    [[nodiscard]] int Millisecond() const noexcept;
    // 0 Sunday to 6 Saturday.
    [[nodiscard]] int DayOfWeek() const noexcept;

    // The custom date pattern (yyyy, yy, MMMM, MMM, MM, M, dddd, ddd, dd, d, HH, H, hh, h, mm, m,
    // ss, s, f to fffffff, F to FFFFFFF, tt, t, ":" and "/", quoted literals, "\" escapes, a "%"
    // before a lone letter) or a one-letter standard pattern (d D f F g G M m s t T u Y y) in the
    // invariant culture; an empty pattern is "G".
    [[nodiscard]] std::string ToString(std::string_view format) const;

    friend constexpr auto operator<=>(DateTime, DateTime) noexcept = default;

private:
    constexpr explicit DateTime(std::int64_t ticks) noexcept : m_ticks(ticks) {}
    std::int64_t m_ticks = 0;
};

class DateTimeUtil {
public:
    using Clock = std::chrono::system_clock::time_point (*)() noexcept;

    // Seconds of a day for TransTimeSecondIntToString; scripts may change it.
    static inline int ONE_DAY = 86400;

    // The Unix epoch in the device's local time, taken from its time zone on first use.
    [[nodiscard]] static DateTime unixTPStart();

    // "yyyy-MM-dd HH:mm:ss" with "-", ":", the no-break space and the space removed, then
    // fourteen digits at fixed places; the zero date for an empty text. A text too short or
    // not a date is logged as an error and gives nothing.
    [[nodiscard]] static std::optional<DateTime> convertTime(std::string_view str);
    // Seconds from 1970-01-01 00:00 to d, its fields read as UTC, truncated and limited to 32 bits.
    [[nodiscard]] static std::int32_t DateTime2UtcTimeStamp(DateTime d) noexcept;
    // Seconds from unixTPStart to dt, rounded half to even.
    [[nodiscard]] static std::int64_t toUTP(DateTime dt);
    // unixTPStart plus tp seconds; a result beyond the date range is clamped into it (logged).
    [[nodiscard]] static DateTime fromUTP(std::int64_t tp);
    [[nodiscard]] static std::string convertTime2Str(std::int64_t tp, std::string_view format);

    // start <= curTime <= end in seconds, both bounds read by convertTime; false when either
    // text is empty or not a date.
    [[nodiscard]] static bool ContainTime(std::string_view startTimeStr, std::string_view endTimeStr,
                                          std::int64_t curTime);
    // Seconds from curTime to the end date, 0 once it has passed or when the text is empty.
    [[nodiscard]] static std::int64_t CaclLeftTime(std::int64_t curTime, std::string_view endTimeStr);
    // Whole seconds from curTime to the end, both in ms (an unreadable end counts as 0).
    [[nodiscard]] static std::uint64_t CaclLeftTimeWitTimeStamp(std::uint64_t curTime, std::string_view endTimeStr);

    // "1天1时1分1秒" and its shorter forms.
    [[nodiscard]] static std::string convertSeconds2TimeStr(std::int64_t seconds, bool showSecond);
    // The same with the localised unit texts "D", "H", "M" (long) or "DAYS", "HRS", "MINS", and "S".
    [[nodiscard]] static std::string convertSeconds2TimeStr1(std::int64_t seconds, bool needMinutes, bool needSeconds,
                                                             bool longStr);
    // Days and the text of "D" above ONE_DAY seconds, else "HH:mm:ss" with unbounded hours. A
    // ONE_DAY of 0 or less has no day form.
    [[nodiscard]] static std::string TransTimeSecondIntToString(int second);

    // The local wall clock read as if it were UTC.
    [[nodiscard]] static std::int32_t GetCurrentUtcTimeStamp();
    // The Unix time in whole seconds, rounded half to even.
    [[nodiscard]] static std::int64_t GetCurrentTimeStamp();
    // The device's local date and time now.
    [[nodiscard]] static DateTime Now();

    // The clock behind Now and the time stamps; null restores the system clock.
    static void set_Clock(Clock clock) noexcept;
    // ONE_DAY back to 86400, the system clock, and unixTPStart taken again on next use.
    static void ResetStatics();
};

} // namespace rpg
