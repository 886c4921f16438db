/*
 * Turns integers into decimal text, answering small ones from a table.
 */
#include "foundation/SimpleNumericString.h"

#include <array>

namespace rpg {

std::string SimpleNumericString::GetNumeric(int InValue) {
    static const std::array<std::string, kCached> RawString = [] {
        std::array<std::string, kCached> texts;
        for (int i = 0; i < kCached; ++i) {
            texts[static_cast<std::size_t>(i)] = std::to_string(i);
        }
        return texts;
    }();
    // The bounds keep the index valid: -1 and 240 are converted afresh, 239 is the last table
    // entry.
    if (InValue >= 0 && InValue < kCached) {
        return RawString[static_cast<std::size_t>(InValue)];
    }
    return std::to_string(InValue);
}

} // namespace rpg
