// Decimal texts of small numbers, made once and shared.
#pragma once

#include <string>

namespace rpg {

class SimpleNumericString {
public:
    static constexpr int kCached = 240;
    // The decimal text; those of 0 to 239 come from a table made once, on first use.
    [[nodiscard]] static std::string GetNumeric(int InValue);
};

} // namespace rpg
