// Dates and time stamps as Lua sees them.
//
//     local d = DateTimeUtil.convertTime("2024-03-05 14:03:07")   -- a DateTime, nil when malformed
//     DateTimeUtil.CaclLeftTime(now, nil)                         -- 0: a nil text counts as empty
//     local utc = DateTimeUtil.DateTime2UtcTimeStamp(d)
//     local text = DateTimeUtil.convertTime2Str(stamp, "yyyy-MM-dd HH:mm")
//     DateTimeUtil.ONE_DAY = 3600
//     print(DateTimeUtil.unixTPStart.Year, d:ToString("HH:mm"))
#include "foundation/LuaRegistrations.h"
#include "foundation/DateTimeUtil.h"
#include "platform/lua/Class.h"

#include <optional>
#include <string>
#include <string_view>

namespace rpg {

namespace {

using Maybe = std::optional<std::string>;

// A missing date text (nil) reads as an empty one.
std::string_view Text(const Maybe& s) {
    // The view points into the string inside s and owns nothing, so s has to outlive it. The
    // lambdas below use it within the call that holds the argument.
    return s ? std::string_view(*s) : std::string_view();
}

} // namespace

// DateTime is registered ahead of DateTimeUtil, whose functions take and return it. Functions with
// string view or by-value DateTime parameters go through lambdas that take whole strings or
// references; the others are bound by address.
void RegisterDateTimeUtilLua(luabind::State& state) {
    // The two ToString entries differ in their argument count. Without an argument the empty
    // pattern is passed on, which DateTime::ToString treats as "G".
    luabind::Class<DateTime>(state, "DateTime")
        .Constructor<>()
        .Property("Year", &DateTime::Year)
        .Property("Month", &DateTime::Month)
        .Property("Day", &DateTime::Day)
        .Property("Hour", &DateTime::Hour)
        .Property("Minute", &DateTime::Minute)
        .Property("Second", &DateTime::Second)
        .Property("Millisecond", &DateTime::Millisecond)
        .Property("DayOfWeek", &DateTime::DayOfWeek)
        .Property("Ticks", &DateTime::Ticks)
        .Method("ToString", [](const DateTime& d, const std::string& format) { return d.ToString(format); })
        .Method("ToString", [](const DateTime& d) { return d.ToString({}); });

    // ONE_DAY is bound by address, so a script that sets it to 3600 moves the limit of the day
    // form: TransTimeSecondIntToString then writes 7200 seconds with days. unixTPStart is a
    // property, so scripts read it without parentheses.
    luabind::Class<DateTimeUtil>(state, "DateTimeUtil")
        .Constructor<>()
        .StaticField("ONE_DAY", &DateTimeUtil::ONE_DAY)
        .StaticProperty("unixTPStart", &DateTimeUtil::unixTPStart)
        .Static("convertTime", [](const Maybe& str) { return DateTimeUtil::convertTime(Text(str)); })
        .Static("DateTime2UtcTimeStamp", [](const DateTime& d) { return DateTimeUtil::DateTime2UtcTimeStamp(d); })
        .Static("toUTP", [](const DateTime& d) { return DateTimeUtil::toUTP(d); })
        .Static("fromUTP", &DateTimeUtil::fromUTP)
        .Static("convertTime2Str",
                [](std::int64_t tp, const std::string& format) { return DateTimeUtil::convertTime2Str(tp, format); })
        .Static("ContainTime",
                [](const Maybe& start, const Maybe& end, std::int64_t curTime) {
                    // A nil bound arrives as an empty text, for which ContainTime gives false. A
                    // window that lacks one end therefore contains no time, rather than being open
                    // on that side.
                    return DateTimeUtil::ContainTime(Text(start), Text(end), curTime);
                })
        .Static("CaclLeftTime",
                [](std::int64_t curTime, const Maybe& end) { return DateTimeUtil::CaclLeftTime(curTime, Text(end)); })
        .Static("CaclLeftTimeWitTimeStamp",
                [](std::uint64_t curTime, const Maybe& end) {
                    // This variant counts in milliseconds and returns seconds, whereas
                    // CaclLeftTime above takes and returns seconds.
                    return DateTimeUtil::CaclLeftTimeWitTimeStamp(curTime, Text(end));
                })
        .Static("convertSeconds2TimeStr", &DateTimeUtil::convertSeconds2TimeStr)
        .Static("convertSeconds2TimeStr1", &DateTimeUtil::convertSeconds2TimeStr1)
        .Static("TransTimeSecondIntToString", &DateTimeUtil::TransTimeSecondIntToString)
        .Static("GetCurrentUtcTimeStamp", &DateTimeUtil::GetCurrentUtcTimeStamp)
        .Static("GetCurrentTimeStamp", &DateTimeUtil::GetCurrentTimeStamp);
}

} // namespace rpg
