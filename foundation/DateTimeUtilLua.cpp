// Dates and time stamps as Lua sees them.
//
//     local d = DateTimeUtil.convertTime("2024-03-05 14:03:07")   -- a DateTime, nil when malformed
//     local utc = DateTimeUtil.DateTime2UtcTimeStamp(d)
//     local text = DateTimeUtil.convertTime2Str(stamp, "yyyy-MM-dd HH:mm")
//     DateTimeUtil.ONE_DAY = 3600
//     print(DateTimeUtil.unixTPStart.Year, d:ToString("HH:mm"))
#include "app/LuaBindings.h"
#include "foundation/DateTimeUtil.h"
#include "platform/lua/Class.h"

#include <string>

namespace rpg {

void RegisterDateTimeUtilLua(luabind::State& state)
{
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

    luabind::Class<DateTimeUtil>(state, "DateTimeUtil")
        .Constructor<>()
        .StaticField("ONE_DAY", &DateTimeUtil::ONE_DAY)
        .StaticProperty("unixTPStart", &DateTimeUtil::unixTPStart)
        .Static("convertTime", [](const std::string& str) { return DateTimeUtil::convertTime(str); })
        .Static("DateTime2UtcTimeStamp", [](const DateTime& d) { return DateTimeUtil::DateTime2UtcTimeStamp(d); })
        .Static("toUTP", [](const DateTime& d) { return DateTimeUtil::toUTP(d); })
        .Static("fromUTP", &DateTimeUtil::fromUTP)
        .Static("convertTime2Str", [](std::int64_t tp, const std::string& format) {
            return DateTimeUtil::convertTime2Str(tp, format);
        })
        .Static("ContainTime", [](const std::string& start, const std::string& end, std::int64_t curTime) {
            return DateTimeUtil::ContainTime(start, end, curTime);
        })
        .Static("CaclLeftTime", [](std::int64_t curTime, const std::string& end) {
            return DateTimeUtil::CaclLeftTime(curTime, end);
        })
        .Static("CaclLeftTimeWitTimeStamp", [](std::uint64_t curTime, const std::string& end) {
            return DateTimeUtil::CaclLeftTimeWitTimeStamp(curTime, end);
        })
        .Static("convertSeconds2TimeStr", &DateTimeUtil::convertSeconds2TimeStr)
        .Static("convertSeconds2TimeStr1", &DateTimeUtil::convertSeconds2TimeStr1)
        .Static("TransTimeSecondIntToString", &DateTimeUtil::TransTimeSecondIntToString)
        .Static("GetCurrentUtcTimeStamp", &DateTimeUtil::GetCurrentUtcTimeStamp)
        .Static("GetCurrentTimeStamp", &DateTimeUtil::GetCurrentTimeStamp);
}

} // namespace rpg
