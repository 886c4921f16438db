// Packed time, date and date-time values with their text forms, and the IP and string helpers.
//
// Packed layouts (bit 0 is the lowest):
//   time      32 bits: hour 0-15, minute 16-23, second 24-31
//   date      32 bits: year 0-15, month 16-23, day 24-31
//   date-time 64 bits: the packed date in 0-31, the packed time in 32-63
//   IP        32 bits: the first octet of the dotted form in the lowest byte
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rpg {

class VisualBuf;

class CommTime {
public:
    CommTime() noexcept = default;
    // Unpacked without validation.
    explicit CommTime(std::uint32_t packed) noexcept { unpack(packed); }

    // Unpacks and validates: 0, or -13 for an invalid time.
    int parse(std::uint32_t packed) noexcept;
    // Hour 0 to 23 (not negative as a signed value), minute and second 0 to 59.
    [[nodiscard]] bool isValid() const noexcept;
    void toTime(std::uint32_t& packed) const noexcept;

    std::int16_t nHour = 0;
    std::uint8_t bMin = 0;
    std::uint8_t bSec = 0;

private:
    void unpack(std::uint32_t packed) noexcept;
};

class CommDate {
public:
    CommDate() noexcept = default;
    explicit CommDate(std::uint32_t packed) noexcept { unpack(packed); }

    // Unpacks and validates: 0, or -14 for an invalid date.
    int parse(std::uint32_t packed) noexcept;
    // A real day of the Gregorian calendar in the years 1 to 9999.
    [[nodiscard]] bool isValid() const noexcept;
    void toDate(std::uint32_t& packed) const noexcept;

    std::uint16_t nYear = 0;
    std::uint8_t bMon = 0;
    std::uint8_t bDay = 0;

private:
    void unpack(std::uint32_t packed) noexcept;
};

class CommDateTime {
public:
    CommDateTime() noexcept = default;
    explicit CommDateTime(std::uint64_t packed) noexcept;

    // Checks the date first (-14), then the time (-13).
    int parse(std::uint64_t packed) noexcept;
    [[nodiscard]] bool isValid() const noexcept { return commDate.isValid() && commTime.isValid(); }
    void toDateTime(std::uint64_t& packed) const noexcept;

    CommDate commDate;
    CommTime commTime;
};

class CommTypeUtil {
public:
    // Elements before the first zero, or all of them.
    [[nodiscard]] static int cstrlen(std::span<const std::uint8_t> bytes) noexcept;
    [[nodiscard]] static int wstrlen(std::span<const std::uint16_t> units) noexcept;

    // Append the text forms; the result of the append, or -13, -14, -15 for an invalid value.
    static int IP2Str(VisualBuf& buffer, std::uint32_t ip);
    static int Time2Str(VisualBuf& buffer, std::uint32_t time);
    static int CommDate2Str(VisualBuf& buffer, std::uint32_t date);
    static int CommDateTime2Str(VisualBuf& buffer, std::uint64_t dateTime);

    // An IPv4 text, or the first four bytes of an IPv6 one; on failure ip is 0 and the result -12.
    static int str2IP(std::uint32_t& ip, std::string_view text);
    // A date, a time of day or both ("2024-02-29", "23:59:59", "2024/2/29 8:05", "2024-02-29T08:05:00");
    // a missing date is today's local date, a missing time midnight. On failure the output is 0
    // and the result -13, -14 or -15.
    static int str2CommTime(std::uint32_t& time, std::string_view text);
    static int str2CommDate(std::uint32_t& date, std::string_view text);
    static int str2CommDateTime(std::uint64_t& dateTime, std::string_view text);
};

} // namespace rpg
