/*
 * Converts times, dates and IPv4 addresses between packed integers and text. Going to text,
 * CommTypeUtil unpacks a value through CommTime, CommDate or CommDateTime, validates it and only
 * then appends to the buffer. Coming from text, one shared parser fills a ParsedDateTime, which
 * TimeOf and DateOf narrow into those classes for packing. The parser's helpers work on a position
 * in the text and move the caller's position only on success, so a failed date can be tried again
 * as a time.
 */
#include "network/CommTypes.h"

#include "network/CommError.h"
#include "network/VisualBuf.h"

#include <arpa/inet.h>

#include <cctype>
#include <ctime>
#include <optional>
#include <string>

namespace rpg {

namespace {

// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool IsLeapYear(int year) noexcept {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsRealDay(int year, int month, int day) noexcept {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it is used as an index into kDays. An all-zero date fails
    // here too.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    // February gains a day in leap years, so 2024-02-29 passes and 2023-02-29 does not.
    const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= last;
}

// Plain ints hold whatever was read until the range check at the end of parsing. The zero defaults
// make a missing time midnight.
struct ParsedDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Reads 1 to maxDigits decimal digits at pos.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits) {
    std::size_t digits = 0;
    int value = 0;
    // Stops after maxDigits and leaves further digits for the caller to trip over. The callers ask
    // for at most 7 digits, which keeps value well inside an int.
    while (pos < text.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    // By now pos may have moved even though the read failed, which is why callers pass a copy of
    // their own position.
    if (digits < minDigits) {
        return std::nullopt;
    }
    return value;
}

// Accepts "-", "/" or "." between the parts, but the same one both times: "2024/2/29" is read,
// "2024/2-29" is not. Ranges are left to the caller, and a two-digit year is taken literally.
bool ReadDate(std::string_view text, std::size_t& pos, ParsedDateTime& out) {
    std::size_t at = pos;
    const auto year = ReadNumber(text, at, 1, 4);
    if (!year || at >= text.size() || (text[at] != '-' && text[at] != '/' && text[at] != '.')) {
        return false;
    }
    const char separator = text[at++];
    const auto month = ReadNumber(text, at, 1, 2);
    if (!month || at >= text.size() || text[at] != separator) {
        return false;
    }
    ++at;
    const auto day = ReadNumber(text, at, 1, 2);
    if (!day) {
        return false;
    }
    out.year = *year;
    out.month = *month;
    out.day = *day;
    pos = at;
    return true;
}

// The hour may have one digit, but minutes and seconds need two: "8:05" is read, "8:5" is not.
// Seconds are optional and default to 0.
bool ReadTime(std::string_view text, std::size_t& pos, ParsedDateTime& out) {
    std::size_t at = pos;
    const auto hour = ReadNumber(text, at, 1, 2);
    if (!hour || at >= text.size() || text[at] != ':') {
        return false;
    }
    ++at;
    const auto minute = ReadNumber(text, at, 2, 2);
    if (!minute) {
        return false;
    }
    int second = 0;
    if (at < text.size() && text[at] == ':') {
        ++at;
        const auto read = ReadNumber(text, at, 2, 2);
        if (!read) {
            return false;
        }
        second = *read;
        if (at < text.size() && text[at] == '.') {
            ++at;
            // Up to seven fraction digits are accepted and dropped. An eighth stays unread and
            // makes the whole text fail later.
            if (!ReadNumber(text, at, 1, 7)) {
                return false;
            }
        }
    }
    out.hour = *hour;
    out.minute = *minute;
    out.second = second;
    pos = at;
    return true;
}

void SkipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
}

bool TodayLocal(ParsedDateTime& out) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return false;
    }
    // The C library counts years from 1900 and months from 0, hence the two offsets.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    return true;
}

// A date, a time of day, or a date and a time separated by spaces or "T"; ranges checked.
std::optional<ParsedDateTime> ParseDateTimeText(std::string_view text) {
    ParsedDateTime parsed;
    std::size_t pos = 0;
    SkipSpaces(text, pos);
    const bool hasDate = ReadDate(text, pos, parsed);
    bool hasTime = false;
    if (hasDate) {
        // A second position is used so that trailing spaces without a time do no harm: if ReadTime
        // fails, pos still stands right after the date.
        std::size_t at = pos;
        SkipSpaces(text, at);
        // The "T" counts only directly after the date; after a space it is left in place and the
        // time fails to parse.
        if (at == pos && at < text.size() && text[at] == 'T') {
            ++at;
        }
        // Some gap is required, so "2024-02-2908:05" is rejected with the time still unread.
        if (at != pos) {
            hasTime = ReadTime(text, at, parsed);
            if (hasTime) {
                pos = at;
            }
        }
    } else {
        hasTime = ReadTime(text, pos, parsed);
    }
    SkipSpaces(text, pos);
    // Everything has to be consumed, so stray text after a valid date or time rejects the whole
    // input.
    if ((!hasDate && !hasTime) || pos != text.size()) {
        return std::nullopt;
    }
    // Fills in only the date fields and leaves the time already read untouched.
    if (!hasDate && !TodayLocal(parsed)) {
        return std::nullopt;
    }
    // Digit counts alone would let through 24:00 or a month of 13. The narrowing casts in TimeOf
    // and DateOf rely on this check.
    if (!IsRealDay(parsed.year, parsed.month, parsed.day) || parsed.hour > 23 || parsed.minute > 59 ||
        parsed.second > 59) {
        return std::nullopt;
    }
    return parsed;
}

CommTime TimeOf(const ParsedDateTime& parsed) {
    CommTime time;
    time.nHour = static_cast<std::int16_t>(parsed.hour);
    time.bMin = static_cast<std::uint8_t>(parsed.minute);
    time.bSec = static_cast<std::uint8_t>(parsed.second);
    return time;
}

CommDate DateOf(const ParsedDateTime& parsed) {
    CommDate date;
    date.nYear = static_cast<std::uint16_t>(parsed.year);
    date.bMon = static_cast<std::uint8_t>(parsed.month);
    date.bDay = static_cast<std::uint8_t>(parsed.day);
    return date;
}

} // namespace

// --- CommTime ---

void CommTime::unpack(std::uint32_t packed) noexcept {
    // An hour field of 0x8000 or more turns negative here, which isValid then refuses.
    nHour = static_cast<std::int16_t>(packed & 0xFFFF);
    bMin = static_cast<std::uint8_t>(packed >> 16);
    bSec = static_cast<std::uint8_t>(packed >> 24);
}

// The fields are overwritten even when the value turns out to be invalid.
int CommTime::parse(std::uint32_t packed) noexcept {
    unpack(packed);
    return isValid() ? CommError::COMM_NO_ERROR : CommError::COMM_ERR_INVALID_COMMTIME_VALUE;
}

bool CommTime::isValid() const noexcept {
    return nHour >= 0 && nHour <= 23 && bMin <= 59 && bSec <= 59;
}

void CommTime::toTime(std::uint32_t& packed) const noexcept {
    // The hour goes through uint16_t first; a negative one would otherwise sign-extend over the
    // minute and second. 23:59:59 packs to 0x3B3B0017.
    packed = static_cast<std::uint32_t>(static_cast<std::uint16_t>(nHour)) | (static_cast<std::uint32_t>(bMin) << 16) |
             (static_cast<std::uint32_t>(bSec) << 24);
}

// --- CommDate ---

void CommDate::unpack(std::uint32_t packed) noexcept {
    nYear = static_cast<std::uint16_t>(packed & 0xFFFF);
    bMon = static_cast<std::uint8_t>(packed >> 16);
    bDay = static_cast<std::uint8_t>(packed >> 24);
}

int CommDate::parse(std::uint32_t packed) noexcept {
    unpack(packed);
    return isValid() ? CommError::COMM_NO_ERROR : CommError::COMM_ERR_INVALID_COMMDATE_VALUE;
}

bool CommDate::isValid() const noexcept {
    return IsRealDay(nYear, bMon, bDay);
}

void CommDate::toDate(std::uint32_t& packed) const noexcept {
    // 2024-02-29 packs to 0x1D0207E8: day 0x1D, month 0x02, year 0x07E8.
    packed = static_cast<std::uint32_t>(nYear) | (static_cast<std::uint32_t>(bMon) << 16) |
             (static_cast<std::uint32_t>(bDay) << 24);
}

// --- CommDateTime ---

CommDateTime::CommDateTime(std::uint64_t packed) noexcept
    : commDate(static_cast<std::uint32_t>(packed)), commTime(static_cast<std::uint32_t>(packed >> 32)) {}

int CommDateTime::parse(std::uint64_t packed) noexcept {
    // Both halves are parsed before either result is looked at, so commTime is filled in even when
    // the date is bad.
    const int date = commDate.parse(static_cast<std::uint32_t>(packed));
    const int time = commTime.parse(static_cast<std::uint32_t>(packed >> 32));
    return date != CommError::COMM_NO_ERROR ? date : time;
}

void CommDateTime::toDateTime(std::uint64_t& packed) const noexcept {
    std::uint32_t date = 0;
    std::uint32_t time = 0;
    commDate.toDate(date);
    commTime.toTime(time);
    packed = static_cast<std::uint64_t>(date) | (static_cast<std::uint64_t>(time) << 32);
}

// --- CommTypeUtil ---

int CommTypeUtil::cstrlen(std::span<const std::uint8_t> bytes) noexcept {
    std::size_t n = 0;
    // The bound is tested before the element is read, so a span without a zero ends at its size.
    while (n < bytes.size() && bytes[n] != 0) {
        ++n;
    }
    return static_cast<int>(n);
}

int CommTypeUtil::wstrlen(std::span<const std::uint16_t> units) noexcept {
    std::size_t n = 0;
    while (n < units.size() && units[n] != 0) {
        ++n;
    }
    return static_cast<int>(n);
}

int CommTypeUtil::IP2Str(VisualBuf& buffer, std::uint32_t ip) {
    // The lowest byte comes first: 0x0100007F prints as 127.0.0.1.
    return buffer.sprintf("{0}.{1}.{2}.{3}", ip & 0xFF, (ip >> 8) & 0xFF, (ip >> 16) & 0xFF, ip >> 24);
}

int CommTypeUtil::Time2Str(VisualBuf& buffer, std::uint32_t time) {
    CommTime value;
    if (value.parse(time) != CommError::COMM_NO_ERROR) {
        return CommError::COMM_ERR_INVALID_COMMTIME_VALUE;
    }
    return buffer.sprintf("{0:d2}:{1:d2}:{2:d2}", value.nHour, value.bMin, value.bSec);
}

int CommTypeUtil::CommDate2Str(VisualBuf& buffer, std::uint32_t date) {
    CommDate value;
    if (value.parse(date) != CommError::COMM_NO_ERROR) {
        return CommError::COMM_ERR_INVALID_COMMDATE_VALUE;
    }
    return buffer.sprintf("{0:d4}-{1:d2}-{2:d2}", value.nYear, value.bMon, value.bDay);
}

int CommTypeUtil::CommDateTime2Str(VisualBuf& buffer, std::uint64_t dateTime) {
    CommDateTime value;
    // Whichever half is wrong, the caller gets the one date-time code instead of the separate
    // codes from parse.
    if (value.parse(dateTime) != CommError::COMM_NO_ERROR) {
        return CommError::COMM_ERR_INVALID_COMMDATETIME_VALUE;
    }
    return buffer.sprintf("{0:d4}-{1:d2}-{2:d2} {3:d2}:{4:d2}:{5:d2}", value.commDate.nYear, value.commDate.bMon,
                          value.commDate.bDay, value.commTime.nHour, value.commTime.bMin, value.commTime.bSec);
}

int CommTypeUtil::str2IP(std::uint32_t& ip, std::string_view text) {
    ip = 0;
    // inet_pton needs a zero-terminated string, which a string_view does not promise.
    const std::string copy(text);
    // Sixteen bytes, because the IPv6 attempt writes a full address even though only four bytes
    // are used.
    unsigned char bytes[16] = {};
    if (inet_pton(AF_INET, copy.c_str(), bytes) != 1 && inet_pton(AF_INET6, copy.c_str(), bytes) != 1) {
        return CommError::COMM_ERR_INVALID_IP_VALUE;
    }
    ip = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return CommError::COMM_NO_ERROR;
}

// A text with only a date succeeds with midnight, which also packs to 0. Only the return value
// tells that apart from a failure.
int CommTypeUtil::str2CommTime(std::uint32_t& time, std::string_view text) {
    time = 0;
    const auto parsed = ParseDateTimeText(text);
    if (!parsed) {
        return CommError::COMM_ERR_INVALID_COMMTIME_VALUE;
    }
    TimeOf(*parsed).toTime(time);
    return CommError::COMM_NO_ERROR;
}

// The time part is still checked, so a valid date followed by 25:00 fails. A time alone gives
// today's date.
int CommTypeUtil::str2CommDate(std::uint32_t& date, std::string_view text) {
    date = 0;
    const auto parsed = ParseDateTimeText(text);
    if (!parsed) {
        return CommError::COMM_ERR_INVALID_COMMDATE_VALUE;
    }
    DateOf(*parsed).toDate(date);
    return CommError::COMM_NO_ERROR;
}

int CommTypeUtil::str2CommDateTime(std::uint64_t& dateTime, std::string_view text) {
    dateTime = 0;
    const auto parsed = ParseDateTimeText(text);
    if (!parsed) {
        return CommError::COMM_ERR_INVALID_COMMDATETIME_VALUE;
    }
    CommDateTime value;
    value.commDate = DateOf(*parsed);
    value.commTime = TimeOf(*parsed);
    value.toDateTime(dateTime);
    return CommError::COMM_NO_ERROR;
}

} // namespace rpg
