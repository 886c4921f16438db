/*
 * Stamps a new log record with the local time, such as 09:05:07, or leaves the text empty when the
 * conversion fails.
 */
#include "battle/OutputInfo.h"

#include <array>
#include <ctime>

namespace rpg {

OutputInfo::OutputInfo(int type_) : type(type_) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return;
    }
    std::array<char, 16> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%H:%M:%S", &local);
    timeStr.assign(text.data(), n);
}

} // namespace rpg
