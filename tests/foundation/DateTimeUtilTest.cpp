/*
 * Fixes the results of DateTimeUtil for parsing, stamps, date patterns, time windows and duration
 * texts. The fixture controls the two outside inputs, the zone through TZ and the clock through
 * FakeNow, so expected values can be worked out by hand. Two kinds of stamp must be kept apart:
 * DateTime2UtcTimeStamp reads a date's fields as UTC, whereas toUTP and fromUTP count from the
 * local epoch, which is 08:00 on 1 January 1970 in the default zone. Unit texts come from the
 * language tables, or show their keys when there is no configuration.
 */
#include "foundation/DateTimeUtil.h"

#include "foundation/ConfigMgr.h"
#include "foundation/I18N.h"
#include "tests/fixtures/ConfigContent.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace rpg {
namespace {

using namespace std::chrono;

constexpr std::int64_t kStamp = 1709647387; // 2024-03-05 14:03:07 UTC

// Builds a date from parts that should be valid. EXPECT only records a failure and goes on, so a
// bad date falls back to the zero date instead of reading an empty optional.
DateTime Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    const auto date = DateTime::FromParts(y, mo, d, h, mi, s);
    EXPECT_TRUE(date.has_value()) << y << "-" << mo << "-" << d;
    return date.value_or(DateTime());
}

// Every case runs under a fixed zone set in the process's TZ; the clock is a fake one.
class DateTimeUtilTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The text is copied because a later setenv may invalidate the pointer from getenv. An
        // empty optional means TZ was not set, which TearDown restores with unsetenv.
        if (const char* tz = std::getenv("TZ")) {
            m_savedZone = tz;
        }
        // POSIX counts offsets west of Greenwich as positive, so -8 means eight hours ahead of
        // UTC.
        UseZone("CST-8"); // UTC+8 all year
        s_now = system_clock::time_point(seconds(kStamp));
        DateTimeUtil::set_Clock(&FakeNow);
    }
    void TearDown() override {
        if (m_savedZone) {
            setenv("TZ", m_savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library picks up the restored TZ here; otherwise later tests in the process could
        // keep this fixture's zone.
        tzset();
        FoundationTest::TearDown();
    }
    // The order matters: tzset makes the C library read the new TZ, then the reset lets the local
    // epoch be worked out again under it. The fake clock is set after the reset so that it is the
    // one in force whatever the reset does.
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
        DateTimeUtil::ResetStatics();
        DateTimeUtil::set_Clock(&FakeNow);
    }
    static system_clock::time_point FakeNow() noexcept { return s_now; }

    // Static because FakeNow has no object to read it from; SetUp puts it back to kStamp for each
    // test.
    static inline system_clock::time_point s_now;

private:
    std::optional<std::string> m_savedZone;
};

TEST_F(DateTimeUtilTest, DateTextsReadFourteenDigitsAtFixedPlaces) {
    const DateTime expected = Date(2024, 3, 5, 14, 3, 7);
    // The second text has a two-byte no-break space between date and time. Its literal is split
    // because a hex escape takes in all hex digits that follow, so "\xA0" joined to "14" would be
    // read as one number.
    for (const char* text : {"2024-03-05 14:03:07",
                             "2024-03-05\xC2\xA0"
                             "14:03:07",
                             "20240305140307", "2024-03-05 14:03:07.123"}) {
        EXPECT_EQ(DateTimeUtil::convertTime(text), expected) << text;
    }
    // An empty text is a valid input with the zero date as its result, unlike the malformed texts
    // below, which give no value and log an error.
    EXPECT_EQ(DateTimeUtil::convertTime(""), DateTime()) << "no text is the zero date";
    EXPECT_EQ(DateTime().Year(), 1);

    const struct {
        const char* text;
        const char* logged;
    } bad[] = {
        {"2024-03-05", "too short"},
        {"2024-03-05 14:03", "too short"},
        {"2024-0a-05 14:03:07", "not a number"},
        {"2024-02-30 10:00:00", "not a valid date"},
        {"2023-02-29 10:00:00", "not a valid date"},
        {"2024-03-05 24:00:00", "not a valid date"},
    };
    for (const auto& c : bad) {
        // Cleared for each text, so that a message left by an earlier one cannot satisfy the
        // check.
        log.Clear();
        EXPECT_EQ(DateTimeUtil::convertTime(c.text), std::nullopt) << c.text;
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.logged)) << c.text;
    }
    EXPECT_EQ(DateTimeUtil::convertTime("2024-02-29 23:59:59"), Date(2024, 2, 29, 23, 59, 59));
}

TEST_F(DateTimeUtilTest, UtcStampsReadTheFieldsAsUtcWithin32Bits) {
    // Results stop at the 32-bit limits instead of wrapping: 2038-01-19 03:14:07 is exactly 2^31 -
    // 1, and one second later gives the same stamp. At the other end 1901-12-13 20:45:52 is -2^31,
    // and the zero date in year 1 lies far below it.
    const struct {
        DateTime date;
        std::int32_t stamp;
    } cases[] = {
        {Date(1970, 1, 1), 0},
        {Date(2024, 3, 5, 14, 3, 7), static_cast<std::int32_t>(kStamp)},
        {Date(1969, 12, 31, 23, 59, 59), -1},
        {Date(2038, 1, 19, 3, 14, 7), std::numeric_limits<std::int32_t>::max()},
        {Date(2038, 1, 19, 3, 14, 8), std::numeric_limits<std::int32_t>::max()},
        {Date(9999, 12, 31, 23, 59, 59), std::numeric_limits<std::int32_t>::max()},
        {Date(1901, 12, 13, 20, 45, 52), std::numeric_limits<std::int32_t>::min()},
        {DateTime(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeUtil::DateTime2UtcTimeStamp(c.date), c.stamp) << c.date.ToString("yyyy-MM-dd HH:mm:ss");
    }
    // A tick is 100 nanoseconds, so 5,000,000 ticks are half a second and the stamp before
    // truncation is -0.5.
    EXPECT_EQ(DateTimeUtil::DateTime2UtcTimeStamp(DateTime::FromTicks(Date(1970, 1, 1).Ticks() - 5'000'000)), 0)
        << "truncated toward zero";
}

TEST_F(DateTimeUtilTest, UnixStampsRunFromTheLocalEpoch) {
    const DateTime start = DateTimeUtil::unixTPStart();
    EXPECT_EQ(start, Date(1970, 1, 1, 8, 0, 0));
    EXPECT_EQ(DateTimeUtil::fromUTP(kStamp), Date(2024, 3, 5, 22, 3, 7));
    EXPECT_EQ(DateTimeUtil::toUTP(Date(2024, 3, 5, 22, 3, 7)), kStamp);
    // Local midnight lies eight hours before the local epoch of 08:00, hence a negative stamp.
    EXPECT_EQ(DateTimeUtil::toUTP(Date(1970, 1, 1)), -8 * 3600);

    // Half seconds round to even.
    const struct {
        std::int64_t ticks;
        std::int64_t stamp;
    } halves[] = {{5'000'000, 0},  {15'000'000, 2}, {25'000'000, 2},
                  {25'000'001, 3}, {-5'000'000, 0}, {-15'000'000, -2}};
    for (const auto& c : halves) {
        EXPECT_EQ(DateTimeUtil::toUTP(DateTime::FromTicks(start.Ticks() + c.ticks)), c.stamp) << c.ticks;
    }

    // Stamps beyond the date range give its last year or its first date, and an error is logged.
    EXPECT_EQ(DateTimeUtil::fromUTP(std::numeric_limits<std::int64_t>::max()).Year(), 9999);
    EXPECT_EQ(DateTimeUtil::fromUTP(std::numeric_limits<std::int64_t>::min()), DateTime());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "out of the date range"));

    UseZone("UTC0");
    EXPECT_EQ(DateTimeUtil::unixTPStart(), Date(1970, 1, 1)) << "the zone is read again after a reset";
}

TEST_F(DateTimeUtilTest, DatePatterns) {
    // kStamp is 22:03:07 local time, so h gives 10 and H gives 22. Quoted or backslashed text is
    // copied, and % makes the next letter a specifier of its own, so "H%H" prints 22 twice. F
    // drops trailing zeros, and the point with them if nothing is left. A pattern of a single
    // letter, such as s, d or t, stands for a whole standard pattern.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 22:03:07"},
        {"yy/M/d h:mm tt", "24/3/5 10:03 PM"},
        {"dddd, MMMM dd", "Tuesday, March 05"},
        {"ddd MMM yyyyy", "Tue Mar 02024"},
        {"'Day' d \\d \"at\" H%H", "Day 5 d at 2222"},
        {"HH:mm:ss.fff", "22:03:07.000"},
        {"ss.FFF", "07"},
        {"", "03/05/2024 22:03:07"},
        {"s", "2024-03-05T22:03:07"},
        {"d", "03/05/2024"},
        {"t", "22:03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeUtil::convertTime2Str(kStamp, c.format), c.text) << c.format;
    }
    // Half past midnight plus 0.125 seconds: the hour 0 shows as 12 AM on the 12-hour clock, and
    // FFFFFFF cuts .1250000 to .125.
    const DateTime noon = DateTime::FromTicks(Date(2024, 1, 1, 0, 30, 0).Ticks() + 1'250'000);
    EXPECT_EQ(noon.ToString("hh:mm:ss.fff tt"), "12:30:00.125 AM");
    EXPECT_EQ(noon.ToString("ss.FFFFFFF"), "00.125");
}

TEST_F(DateTimeUtilTest, WindowsAndTimeLeft) {
    const std::string start = "2024-03-05 00:00:00";
    const std::string end = "2024-03-06 00:00:00";
    // The window texts are read as UTC fields, so the stamp is built the same way; toUTP would
    // give one eight hours earlier and miss the window's start. Both ends belong to the window.
    const std::int64_t s = DateTimeUtil::DateTime2UtcTimeStamp(Date(2024, 3, 5));
    const std::int64_t e = s + 86400;
    EXPECT_TRUE(DateTimeUtil::ContainTime(start, end, s));
    EXPECT_TRUE(DateTimeUtil::ContainTime(start, end, e));
    EXPECT_FALSE(DateTimeUtil::ContainTime(start, end, s - 1));
    EXPECT_FALSE(DateTimeUtil::ContainTime(start, end, e + 1));
    EXPECT_FALSE(DateTimeUtil::ContainTime("", end, s));
    EXPECT_FALSE(DateTimeUtil::ContainTime(start, "soon", s));

    EXPECT_EQ(DateTimeUtil::CaclLeftTime(e - 90, end), 90);
    // Time left stops at 0 once the end is reached, and an end text that cannot be used gives 0 as
    // well.
    EXPECT_EQ(DateTimeUtil::CaclLeftTime(e, end), 0);
    EXPECT_EQ(DateTimeUtil::CaclLeftTime(e + 5, end), 0);
    EXPECT_EQ(DateTimeUtil::CaclLeftTime(0, ""), 0);
    EXPECT_EQ(DateTimeUtil::CaclLeftTime(0, "2024"), 0);

    // Both stamps are milliseconds and the result is whole seconds: 4500 - 1000 = 3500 gives 3.
    // The values are unsigned, so an end already past must give 0 and not a huge wrapped
    // difference; "-1" is likewise no number here.
    const struct {
        std::uint64_t now;
        const char* end;
        std::uint64_t left;
    } stamps[] = {
        {1000, "4500", 3},
        {4500, "4500", 0},
        {5000, "4500", 0},
        {0, "abc", 0},
        {0, "", 0},
        {0, "-1", 0},
        {0, "18446744073709551615", 18446744073709551ull},
    };
    for (const auto& c : stamps) {
        EXPECT_EQ(DateTimeUtil::CaclLeftTimeWitTimeStamp(c.now, c.end), c.left) << c.now << " " << c.end;
    }
}

TEST_F(DateTimeUtilTest, ChineseDurations) {
    // From one day up the smaller units appear even when they are 0, but a bare hour or minute
    // stands alone. 200000 is 2 × 86400 + 7 × 3600 + 33 × 60 + 20. Negative input reads as 0.
    const struct {
        std::int64_t seconds;
        bool showSecond;
        const char* text;
    } cases[] = {
        {0, true, "0分0秒"},
        {0, false, "0分"},
        {-5, true, "0分0秒"},
        {30, true, "0分30秒"},
        {30, false, "0分"},
        {60, true, "1分"},
        {3600, true, "1时"},
        {3661, false, "1时1分"},
        {90061, true, "1天1时1分1秒"},
        {90061, false, "1天1时1分"},
        {86400, true, "1天0时0分0秒"},
        {200000, true, "2天7时33分20秒"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeUtil::convertSeconds2TimeStr(c.seconds, c.showSecond), c.text) << c.seconds;
    }
}

// Without a configuration manager every unit text is its key, which shows the layout.
TEST_F(DateTimeUtilTest, LocalisedDurationsByUnitKeys) {
    // At most two neighbouring units appear: 3661 gives 1H1M and loses its second, and 86459 gives
    // 1D because the 59 seconds are under an hour. Excluding a unit can leave an empty text, as
    // with 30 when seconds are not wanted. longStr set to true picks the one-letter keys, and
    // false picks DAYS, HRS and MINS, with S in both.
    const struct {
        std::int64_t seconds;
        bool needMinutes;
        bool needSeconds;
        bool longStr;
        const char* text;
    } cases[] = {
        {0, true, true, true, "0S"},         {-5, false, true, true, "0S"},
        {30, true, true, true, "30S"},       {30, true, false, true, ""},
        {125, true, true, true, "2M5S"},     {120, true, true, true, "2M"},
        {125, true, false, true, "2M"},      {125, false, true, true, ""},
        {3600, true, true, true, "1H"},      {3661, true, true, true, "1H1M"},
        {3661, false, true, true, "1H"},     {86459, true, true, true, "1D"},
        {90061, true, true, true, "1D1H"},   {90061, true, true, false, "1DAYS1HRS"},
        {125, true, true, false, "2MINS5S"}, {-5, true, false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeUtil::convertSeconds2TimeStr1(c.seconds, c.needMinutes, c.needSeconds, c.longStr), c.text)
            << c.seconds << " " << c.needMinutes << c.needSeconds << c.longStr;
    }
}

TEST_F(DateTimeUtilTest, UnitTextsFollowTheLanguage) {
    rpgtest::ConfigContent content;
    content.Install();
    content.Xml("BattleFormulaParamCfg", "<Params/>");
    content.Table("LanguagePackage_cn", "units\nid,Language\nD,天\nH,小时\nM,分钟\nS,秒\n");
    // The blanks before the English units are part of the cells and show up in the results, as in
    // "1 days1 hrs". M and MINS are left out on purpose for the missing-text check.
    content.Table("LanguagePackage_en", "units\nid,Language\nD, d\nH, h\nDAYS, days\nHRS, hrs\nS, s\n");
    (void)ConfigMgr::Instance();
    // Must hold before the unit checks: without loaded tables the texts would be the bare keys.
    ASSERT_TRUE(ConfigMgr::InitFinished());

    EXPECT_EQ(DateTimeUtil::convertSeconds2TimeStr1(90061, true, true, true), "1天1小时");
    EXPECT_EQ(DateTimeUtil::convertSeconds2TimeStr1(125, true, true, true), "2分钟5秒");
    EXPECT_EQ(DateTimeUtil::TransTimeSecondIntToString(172800 + 1), "2天");

    ConfigMgr::set_CurLangKey("_en");
    (void)I18N::T("D"); // the first lookup after a switch loads the new table
    EXPECT_EQ(DateTimeUtil::convertSeconds2TimeStr1(90061, true, true, false), "1 days1 hrs");
    EXPECT_EQ(DateTimeUtil::convertSeconds2TimeStr1(7, true, true, false), "7 s");
    EXPECT_EQ(DateTimeUtil::convertSeconds2TimeStr1(125, true, true, false), "2MINS5 s")
        << "a missing text shows its key";
}

TEST_F(DateTimeUtilTest, SecondsAsClockOrDays) {
    // The clock form covers up to and including one full day; beyond that only whole days are
    // shown, so 86401 gives 1D and 360000 / 86400 gives 4D. For -5 the sign lands in the seconds
    // field.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {86400, "24:00:00"}, {86401, "1D"},  {59, "00:00:59"},  {3661, "01:01:01"},
        {0, "00:00:00"},     {360000, "4D"}, {-5, "00:00:-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeUtil::TransTimeSecondIntToString(c.seconds), c.text) << c.seconds;
    }
    // ONE_DAY is also the limit for the clock form, so raising it keeps 360000 seconds there, as
    // 100 hours.
    DateTimeUtil::ONE_DAY = 1000000;
    EXPECT_EQ(DateTimeUtil::TransTimeSecondIntToString(360000), "100:00:00") << "hours are not limited to 23";
    DateTimeUtil::ONE_DAY = 0;
    EXPECT_EQ(DateTimeUtil::TransTimeSecondIntToString(5), "00:00:05") << "no division by a zero day";
}

TEST_F(DateTimeUtilTest, CurrentTimeStamps) {
    // kStamp is odd, so kStamp + 0.5 rounds up to the even kStamp + 1, and kStamp + 1.5 below
    // rounds down to the same value.
    s_now = system_clock::time_point(milliseconds(kStamp * 1000 + 500));
    EXPECT_EQ(DateTimeUtil::GetCurrentTimeStamp(), kStamp + 1) << "half a second rounds to the even second";
    s_now = system_clock::time_point(milliseconds((kStamp + 1) * 1000 + 500));
    EXPECT_EQ(DateTimeUtil::GetCurrentTimeStamp(), kStamp + 1);
    s_now = system_clock::time_point(seconds(kStamp));
    EXPECT_EQ(DateTimeUtil::Now(), Date(2024, 3, 5, 22, 3, 7));
    EXPECT_EQ(DateTimeUtil::GetCurrentUtcTimeStamp(), kStamp + 8 * 3600) << "the local wall clock read as UTC";

    // In summer time the local clock is ahead of its 1970 offset; the stamp stays the Unix time.
    UseZone("EST5EDT,M3.2.0,M11.1.0");
    s_now = system_clock::time_point(seconds(1719835200)); // 2024-07-01 12:00 UTC
    EXPECT_EQ(DateTimeUtil::Now(), Date(2024, 7, 1, 8, 0, 0));
    EXPECT_EQ(DateTimeUtil::GetCurrentTimeStamp(), 1719835200);
    EXPECT_EQ(DateTimeUtil::GetCurrentUtcTimeStamp(), 1719835200 - 4 * 3600);
}

} // namespace
} // namespace rpg
