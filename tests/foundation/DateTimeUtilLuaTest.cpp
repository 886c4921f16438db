/*
 * Calls DateTimeUtil from Lua to check that dates, stamps and duration texts cross the binding
 * correctly, that a failed conversion arrives as nil, and that nil date texts are accepted. The
 * expected values do not depend on the machine's time zone.
 */
#include "foundation/DateTimeUtil.h"
#include "tests/fixtures/LuaScriptTest.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

using DateTimeUtilLuaTest = rpgtest::LuaScriptTest;

TEST_F(DateTimeUtilLuaTest, DatesAndStampsFromScripts) {
    // Some numbers by hand: 90061 is 86400 + 3600 + 60 + 1, and 4500 - 1000 milliseconds leave 3
    // whole seconds. The local epoch may fall on 31 December 1969 west of Greenwich, hence the
    // test for 1969 or later. ONE_DAY is changed last because the clock text for 86400 depends on
    // it.
    EXPECT_EQ(FailedChecks(R"(
        local d = DateTimeUtil.convertTime("2024-03-05 14:03:07")
        expect("fields", d.Year == 2024 and d.Month == 3 and d.Day == 5 and d.Hour == 14 and d.Second == 7)
        expect("pattern", d:ToString("yyyy/MM/dd HH:mm") == "2024/03/05 14:03" and d:ToString() == "03/05/2024 14:03:07")
        expect("utc", DateTimeUtil.DateTime2UtcTimeStamp(d) == 1709647387)
        expect("malformed", DateTimeUtil.convertTime("2024-03") == nil)
        expect("zero date", DateTimeUtil.convertTime("").Year == 1)
        expect("round trip", DateTimeUtil.toUTP(DateTimeUtil.fromUTP(1709647387)) == 1709647387)
        expect("start", DateTimeUtil.unixTPStart.Year >= 1969)
        expect("window", DateTimeUtil.ContainTime("2024-03-05 00:00:00", "2024-03-06 00:00:00", 1709647387))
        expect("left", DateTimeUtil.CaclLeftTime(1709647380, "2024-03-05 14:03:07") == 7)
        expect("left ms", DateTimeUtil.CaclLeftTimeWitTimeStamp(1000, "4500") == 3)
        expect("chinese", DateTimeUtil.convertSeconds2TimeStr(90061, true) == "1天1时1分1秒")
        expect("units", DateTimeUtil.convertSeconds2TimeStr1(125, true, true, true) == "2M5S")
        expect("clock", DateTimeUtil.TransTimeSecondIntToString(86400) == "24:00:00")
        expect("now", DateTimeUtil.GetCurrentTimeStamp() > 1700000000)
        DateTimeUtil.ONE_DAY = 3600
        expect("one day", DateTimeUtil.ONE_DAY == 3600 and DateTimeUtil() ~= nil)
    )"),
              "");
    EXPECT_EQ(DateTimeUtil::ONE_DAY, 3600);
}

// Server fields may be missing: a nil date text reads like an empty one instead of failing.
TEST_F(DateTimeUtilLuaTest, NilDateTextsReadAsEmpty) {
    // pcall turns a raised error into a failed check whose label carries the error text, so the
    // remaining cases still run. An empty date text is the zero date, hence the expected year 1.
    EXPECT_EQ(FailedChecks(R"(
        local cases = {
            {"convertTime", function() return DateTimeUtil.convertTime(nil).Year end, 1},
            {"ContainTime start", function() return DateTimeUtil.ContainTime(nil, "2024-03-06 00:00:00", 0) end, false},
            {"ContainTime end", function() return DateTimeUtil.ContainTime("2024-03-05 00:00:00", nil, 0) end, false},
            {"CaclLeftTime", function() return DateTimeUtil.CaclLeftTime(5, nil) end, 0},
            {"CaclLeftTimeWitTimeStamp", function() return DateTimeUtil.CaclLeftTimeWitTimeStamp(5, nil) end, 0},
        }
        for _, c in ipairs(cases) do
            local ok, got = pcall(c[2])
            expect(c[1] .. ": " .. tostring(got), ok and got == c[3])
        end
    )"),
              "");
}

} // namespace
} // namespace rpg
