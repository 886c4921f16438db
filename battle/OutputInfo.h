// One battle-log record for Lua; the system itself does not fill it.
#pragma once

#include <optional>
#include <string>

namespace rpg {

class OutputInfo {
public:
    // The local time now, as a long time text.
    explicit OutputInfo(int type_);

    int type = 0;
    std::string timeStr;
    std::string casterName;
    std::string targetName;
    std::string skillName;
    std::optional<std::string> val;
};

} // namespace rpg
