/*
 * Pins down how packed 32-bit times and dates and 64-bit date-times are validated, printed and
 * parsed, and the exact layout the pretty printers give them. The two packing helpers build inputs
 * from readable numbers, and the plain tests feed these to the value types and read back the
 * result codes. The fixture-based tests send the same packed values through the text functions
 * into a VisualBuf, whose content grows with each successful call. Parsing is then checked in the
 * other direction, including what the outputs hold after a failure. Codes -13, -14 and -15 stand
 * for a bad time, date and date-time throughout.
 */
#include "network/CommBufUtil.h"
#include "network/CommError.h"
#include "network/CommTypes.h"
#include "network/VisualBuf.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using rpg::CommBufUtil;
using rpg::CommDate;
using rpg::CommDateTime;
using rpg::CommError;
using rpg::CommTime;
using rpg::CommTypeUtil;
using rpg::VisualBuf;

// Hour sits in the low 16 bits, minute in bits 16 to 23 and second in bits 24 to 31. 23:59:59
// becomes 0x3B3B0017, since 59 is 0x3B and 23 is 0x17. The mask matters for a negative hour:
// without it, the sign bits of -1 would overwrite the minute and second.
std::uint32_t PackTime(int hour, int minute, int second) {
    return static_cast<std::uint32_t>(hour & 0xFFFF) | (static_cast<std::uint32_t>(minute) << 16) |
           (static_cast<std::uint32_t>(second) << 24);
}

// Same layout as a time, with the year in the low 16 bits: 2024-02-29 becomes 0x1D0207E8. The year
// is not masked, so it must stay within 0 to 65535 or it would spill into the month.
std::uint32_t PackDate(int year, int month, int day) {
    return static_cast<std::uint32_t>(year) | (static_cast<std::uint32_t>(month) << 16) |
           (static_cast<std::uint32_t>(day) << 24);
}

TEST(CommTypesTest, TimesPackAndValidate) {
    struct Case {
        int hour, minute, second;
        int expected;
    };
    const Case cases[] = {
        {23, 59, 59, 0},  {0, 0, 0, 0},     {24, 0, 0, -13},
        {12, 60, 0, -13}, {12, 0, 60, -13}, {-1, 0, 0, -13}, // 0xFFFF is negative as a signed 16-bit hour
    };
    for (const Case& c : cases) {
        CommTime time;
        EXPECT_EQ(time.parse(PackTime(c.hour, c.minute, c.second)), c.expected) << c.hour << ":" << c.minute;
    }
    // Reads the fields back from a literal and not from PackTime, so a mistake in the helper
    // cannot hide a mistake in the type.
    CommTime time(0x3B3B0017);
    EXPECT_EQ(time.nHour, 23);
    EXPECT_EQ(time.bMin, 59);
    EXPECT_EQ(time.bSec, 59);
    std::uint32_t packed = 0;
    time.toTime(packed);
    EXPECT_EQ(packed, 0x3B3B0017u);
}

TEST(CommTypesTest, DatesAreRealGregorianDays) {
    struct Case {
        int year, month, day;
        int expected;
    };
    // Accepted years run from 1 to 9999. The leap-day rows cover each branch of the Gregorian
    // rule: 2024 is divisible by 4, 1900 by 100 but not 400, and 2000 by 400.
    const Case cases[] = {
        {2024, 2, 29, 0},   {2023, 2, 29, -14}, {0, 1, 1, -14},     {1, 1, 1, 0},
        {9999, 12, 31, 0},  {10000, 1, 1, -14}, {1900, 2, 29, -14}, {2000, 2, 29, 0},
        {2024, 13, 1, -14}, {2024, 4, 31, -14}, {2024, 1, 0, -14},
    };
    for (const Case& c : cases) {
        CommDate date;
        EXPECT_EQ(date.parse(PackDate(c.year, c.month, c.day)), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
    CommDateTime both;
    // The date takes the low 32 bits and the time the high 32. The time must be widened before the
    // shift, because shifting a 32-bit value by 32 is undefined. With both halves bad, the date's
    // error is the one reported.
    const std::uint64_t badDateBadTime = PackDate(2023, 2, 29) | (static_cast<std::uint64_t>(PackTime(25, 0, 0)) << 32);
    EXPECT_EQ(both.parse(badDateBadTime), CommError::COMM_ERR_INVALID_COMMDATE_VALUE);
    const std::uint64_t goodDateBadTime =
        PackDate(2024, 2, 29) | (static_cast<std::uint64_t>(PackTime(25, 0, 0)) << 32);
    EXPECT_EQ(both.parse(goodDateBadTime), CommError::COMM_ERR_INVALID_COMMTIME_VALUE);
    const std::uint64_t good = PackDate(2024, 2, 29) | (static_cast<std::uint64_t>(PackTime(8, 5, 9)) << 32);
    EXPECT_EQ(both.parse(good), 0);
    std::uint64_t packed = 0;
    both.toDateTime(packed);
    EXPECT_EQ(packed, good);
}

class CommTextTest : public rpgtest::FoundationTest {};

TEST_F(CommTextTest, TextFormsOfPackedValues) {
    // One buffer takes all four results, so the expected text is their concatenation with nothing
    // between them.
    VisualBuf buffer;
    // The lowest byte is the first part of the address, so 0x04030201 prints as 1.2.3.4.
    EXPECT_EQ(CommTypeUtil::IP2Str(buffer, 0x04030201), 0);
    EXPECT_EQ(CommTypeUtil::Time2Str(buffer, PackTime(8, 5, 9)), 0);
    // Year 24 is a valid year of its own and is padded to 0024, not moved into a century.
    EXPECT_EQ(CommTypeUtil::CommDate2Str(buffer, PackDate(24, 2, 9)), 0);
    const std::uint64_t dateTime = PackDate(2024, 2, 29) | (static_cast<std::uint64_t>(PackTime(23, 59, 59)) << 32);
    EXPECT_EQ(CommTypeUtil::CommDateTime2Str(buffer, dateTime), 0);
    EXPECT_EQ(buffer.getVisualBuf(), "1.2.3.408:05:090024-02-092024-02-29 23:59:59");

    // Failing conversions must add nothing, not even the good half of a date-time. The combined
    // form answers -15 whichever half is bad, unlike CommDateTime::parse, which passes on the code
    // of the part.
    VisualBuf untouched;
    EXPECT_EQ(CommTypeUtil::Time2Str(untouched, PackTime(24, 0, 0)), -13);
    EXPECT_EQ(CommTypeUtil::CommDate2Str(untouched, PackDate(2023, 2, 29)), -14);
    EXPECT_EQ(CommTypeUtil::CommDateTime2Str(untouched, PackDate(2024, 2, 29) |
                                                            (static_cast<std::uint64_t>(PackTime(25, 0, 0)) << 32)),
              -15);
    // The time half is zero here, a valid midnight, so the failure comes from the date alone.
    EXPECT_EQ(CommTypeUtil::CommDateTime2Str(untouched, PackDate(2023, 2, 29)), -15);
    EXPECT_EQ(untouched.getVisualBuf(), "");
}

TEST_F(CommTextTest, ParsesAddressesAndDates) {
    std::uint32_t ip = 7;
    EXPECT_EQ(CommTypeUtil::str2IP(ip, "1.2.3.4"), 0);
    EXPECT_EQ(ip, 0x04030201u);
    // An IPv6 address yields its first four bytes, 20 01 0D B8, with the first one lowest:
    // 0xB80D0120.
    EXPECT_EQ(CommTypeUtil::str2IP(ip, "2001:db8::1"), 0);
    EXPECT_EQ(ip, 0xB80D0120u);
    for (const char* bad : {"1.2.3", "256.1.1.1", "host", ""}) {
        // Starting from a nonzero value shows that a failed parse clears the output.
        ip = 7;
        EXPECT_EQ(CommTypeUtil::str2IP(ip, bad), CommError::COMM_ERR_INVALID_IP_VALUE) << bad;
        EXPECT_EQ(ip, 0u) << bad;
    }

    struct Case {
        const char* text;
        std::uint32_t date; // 0: today, checked only for validity
        std::uint32_t time;
    };
    const Case good[] = {
        {"2024-02-29 23:59:59", PackDate(2024, 2, 29), PackTime(23, 59, 59)},
        {"2024/2/29 8:05", PackDate(2024, 2, 29), PackTime(8, 5, 0)},
        {"2024-02-29T08:05:09.125", PackDate(2024, 2, 29), PackTime(8, 5, 9)},
        {" 2024-02-29 ", PackDate(2024, 2, 29), PackTime(0, 0, 0)},
        {"23:59:59", 0, PackTime(23, 59, 59)},
    };
    // Each text goes through all three parsers, so a missing part needs a default: a text without
    // a time gives midnight, and one without a date gives today.
    for (const Case& c : good) {
        std::uint32_t time = 1;
        std::uint32_t date = 1;
        std::uint64_t both = 1;
        EXPECT_EQ(CommTypeUtil::str2CommTime(time, c.text), 0) << c.text;
        EXPECT_EQ(CommTypeUtil::str2CommDate(date, c.text), 0) << c.text;
        EXPECT_EQ(CommTypeUtil::str2CommDateTime(both, c.text), 0) << c.text;
        EXPECT_EQ(time, c.time) << c.text;
        if (c.date != 0) {
            EXPECT_EQ(date, c.date) << c.text;
        } else {
            EXPECT_EQ(CommDate().parse(date), 0) << c.text; // today's date
        }
        // Compared with the two values just parsed and not with the table, which also covers the
        // row whose date is today.
        EXPECT_EQ(both, static_cast<std::uint64_t>(date) | (static_cast<std::uint64_t>(time) << 32)) << c.text;
    }
    // Each text must fail all three parsers, even when the requested part is good: "2024-02-29
    // 25:00" gives no date either. "12:5" fails because of its one-digit minute, while a one-digit
    // hour as in "8:05" is accepted.
    for (const char* bad : {"", "abc", "24:00", "2023-02-29", "2024-02-29 25:00", "2024-02-29 junk", "12:5"}) {
        std::uint32_t time = 1;
        std::uint32_t date = 1;
        std::uint64_t both = 1;
        EXPECT_EQ(CommTypeUtil::str2CommTime(time, bad), -13) << bad;
        EXPECT_EQ(CommTypeUtil::str2CommDate(date, bad), -14) << bad;
        EXPECT_EQ(CommTypeUtil::str2CommDateTime(both, bad), -15) << bad;
        EXPECT_EQ(time, 0u);
        EXPECT_EQ(date, 0u);
        EXPECT_EQ(both, 0u);
    }
}

TEST_F(CommTextTest, FormatFailuresLeaveTheTextAndAreLogged) {
    VisualBuf buffer;
    EXPECT_EQ(buffer.sprintf("{0}-{1:d3}", "a", 7), 0);
    // Three kinds of failure follow: an unclosed brace, an index past the only argument, and a
    // null argument array. Each logs one error and leaves the "a-007" already in the buffer.
    EXPECT_EQ(buffer.sprintf("{0", 1), CommError::COMM_ERR_INVALID_FORMAT);
    EXPECT_EQ(buffer.sprintf("{1}", 1), CommError::COMM_ERR_INVALID_FORMAT);
    EXPECT_EQ(buffer.sprintfArgs("{0}", nullptr, 0), CommError::COMM_ERR_ARGUMENT_NULL_EXCEPTION);
    EXPECT_EQ(buffer.getVisualBuf(), "a-007");
    EXPECT_EQ(log.Count(engine::LogType::Error, "Error: "), 3);
}

TEST_F(CommTextTest, PrettyPrinterLines) {
    // The zero before 'c' ends the string, so the printers must show "ab" and ignore the rest of
    // the array.
    const std::uint8_t bytes[] = {'a', 'b', 0, 'c'};
    const std::uint16_t units[] = {0x4E2D, 0x41, 0};
    const rpg::FormatArg value[] = {rpg::FormatArg(3.5)};
    struct Case {
        const char* name;
        std::function<int(VisualBuf&)> print;
        std::string expected;
    };
    // The number after the buffer is the indent level, at four spaces each: level 1 gives four,
    // level 2 eight. In printVariable the final bool picks between ending with the separator
    // ("n;") and leaving an open label ("n: ") for a value to follow. The expected texts are
    // exact, down to the wide-string rows, which have no leading spaces at level 3.
    const std::vector<Case> cases = {
        {"variable with separator", [](VisualBuf& b) { return CommBufUtil::printVariable(b, 1, ';', "n", true); },
         "    n;"},
        {"variable", [](VisualBuf& b) { return CommBufUtil::printVariable(b, 2, ';', "n", false); }, "        n: "},
        {"indexed", [](VisualBuf& b) { return CommBufUtil::printVariable(b, 0, ',', "n", 3, true); }, "n[3],"},
        {"indexed label", [](VisualBuf& b) { return CommBufUtil::printVariable(b, 0, ',', "n", 3, false); }, "n[3]: "},
        {"formatted", [&](VisualBuf& b) { return CommBufUtil::printVariable(b, 1, '\n', "hp", "{0:F1}", value); },
         "    hp: 3.5\n"},
        {"indexed formatted",
         [&](VisualBuf& b) { return CommBufUtil::printVariable(b, 0, '\n', "hp", 2, "{0}", value); }, "hp[2]: 3.5\n"},
        {"array", [](VisualBuf& b) { return CommBufUtil::printArray(b, 1, ';', "list", 12); }, "    list[0:12]: "},
        {"string", [&](VisualBuf& b) { return CommBufUtil::printString(b, 0, ';', "s", bytes); }, "s: ab;"},
        {"indexed string", [&](VisualBuf& b) { return CommBufUtil::printString(b, 1, ';', "s", 1, bytes); },
         "    s[1]: ab;"},
        {"wide string", [&](VisualBuf& b) { return CommBufUtil::printWString(b, 3, ';', "w", units); },
         "w:  0x4E2D0x0041;"},
        {"indexed wide", [&](VisualBuf& b) { return CommBufUtil::printWString(b, 3, ';', "w", 0, units); },
         "w[0]0x4E2D0x0041;"},
        {"ip", [](VisualBuf& b) { return CommBufUtil::printIP(b, 0, ';', "ip", 0x0100007F); }, "ip: 127.0.0.1;"},
        {"time", [](VisualBuf& b) { return CommBufUtil::printTime(b, 0, ';', "t", 1, 0x3B3B0017); }, "t[1]: 23:59:59;"},
        {"date", [](VisualBuf& b) { return CommBufUtil::printDate(b, 0, ';', "d", PackDate(2024, 2, 29)); },
         "d: 2024-02-29;"},
        {"date-time",
         [](VisualBuf& b) {
             return CommBufUtil::printDateTime(
                 b, 0, ';', "dt", PackDate(1, 1, 1) | (static_cast<std::uint64_t>(PackTime(0, 0, 1)) << 32));
         },
         "dt: 0001-01-01 00:00:01;"},
    };
    for (const Case& c : cases) {
        VisualBuf buffer;
        EXPECT_EQ(c.print(buffer), 0) << c.name;
        EXPECT_EQ(buffer.getVisualBuf(), c.expected) << c.name;
    }
    // A printer stops at the first failure: the label stays, the separator does not follow.
    VisualBuf buffer;
    EXPECT_EQ(CommBufUtil::printTime(buffer, 0, ';', "t", PackTime(24, 0, 0)), -13);
    EXPECT_EQ(buffer.getVisualBuf(), "t: ");
    // Appends "ab" twice behind the label that the failed call left, so the buffer is still usable
    // after a failure.
    EXPECT_EQ(CommBufUtil::printMultiStr(buffer, "ab", 2), 0);
    EXPECT_EQ(buffer.getVisualBuf(), "t: abab");
}

} // namespace
