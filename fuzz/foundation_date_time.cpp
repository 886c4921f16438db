// The date and duration texts of server data and tables. The input is up to four lines: a
// date, a second date, a date pattern and a number of seconds.
#include "fuzz/support/FuzzSupport.h"

#include "foundation/DateTimeUtil.h"
#include "foundation/NumberParse.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Fixes the clock at one instant, cuts the input into four texts and runs them through parsing,
// formatting, stamp conversion and duration texts. Only the first line's date is checked, by
// formatting it and parsing that text again; the other calls just have to return. The clock is set
// before the current stamp is read, and the statics are reset last so the next input starts alike.
std::chrono::system_clock::time_point FixedClock() noexcept {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    rpg::DateTimeUtil::set_Clock(&FixedClock);
    std::array<std::string_view, 4> lines;
    std::string_view rest = rpgfuzz::AsText(data, size);
    for (std::size_t i = 0; i < lines.size() && !rest.empty(); ++i) {
        // The fourth line takes all the text that is left, newlines included. For "a\nb" the first
        // two views become "a" and "b", and the last two stay empty.
        const std::size_t end = i + 1 < lines.size() ? rest.find('\n') : std::string_view::npos;
        lines[i] = rest.substr(0, end);
        // A newline at the very end gives a start equal to the size, which substr allows and
        // answers with an empty view.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const auto [first, second, pattern, number] = lines;
    using rpg::DateTimeUtil;
    // A text that is no number counts as 0, so the duration calls below still run.
    const std::int64_t seconds = rpg::ParseInt64(number).value_or(0);
    const std::int64_t now = DateTimeUtil::GetCurrentTimeStamp();

    if (const auto date = DateTimeUtil::convertTime(first)) {
        (void)date->ToString(pattern);
        (void)DateTimeUtil::DateTime2UtcTimeStamp(*date);
        const std::int64_t stamp = DateTimeUtil::toUTP(*date);
        (void)DateTimeUtil::fromUTP(stamp);
        // A date read from its own text is the same date.
        if (DateTimeUtil::convertTime(date->ToString("yyyy-MM-dd HH:mm:ss")) != date) std::abort();
    }
    (void)DateTimeUtil::ContainTime(first, second, now);
    (void)DateTimeUtil::CaclLeftTime(seconds, second);
    (void)DateTimeUtil::CaclLeftTimeWitTimeStamp(static_cast<std::uint64_t>(seconds), second);
    (void)DateTimeUtil::convertTime2Str(seconds, pattern);
    (void)rpg::DateTime::FromTicks(seconds).ToString(pattern);
    (void)rpg::DateTime::FromTicks(rpg::DateTime::MaxTicks).ToString(pattern);
    (void)DateTimeUtil::convertSeconds2TimeStr(seconds, true);
    (void)DateTimeUtil::convertSeconds2TimeStr1(seconds, true, true, (seconds & 1) != 0);
    (void)DateTimeUtil::TransTimeSecondIntToString(static_cast<int>(seconds % 2'000'000'000));
    DateTimeUtil::ResetStatics();
    rpgfuzz::ResetAll();
    return 0;
}
