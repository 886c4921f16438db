// The "MarkCfg" row of a mark: its icon, layer limit, lifetime, effect and the function values
// that grow with its layers.
#pragma once

#include "skills/FValType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rpg {

class MarkData {
public:
    // Reads the row; without it the error "印记 {0} 没有配置" is logged and the data stays invalid.
    explicit MarkData(std::int32_t id);

    [[nodiscard]] bool Valid() const noexcept { return bValid; }
    // False where the mark is hidden: ShowTypes 3 everywhere, 1 or 2 in that display kind.
    [[nodiscard]] bool IsShow(std::int32_t kind) const noexcept;

    std::int32_t markId = 0;
    std::string markIcon; // empty: no icon
    std::int32_t maxLayer = 0;
    float duration = 0.0f; // seconds after the last layer was added
    bool isOverlay = false;
    std::int32_t effectId = 0;
    std::vector<FValType> funList;    // base values by function type
    std::vector<FValType> funIncList; // increment per extra layer by function type
    std::int32_t ShowTypes = 0;
    bool bValid = false;
};

} // namespace rpg
