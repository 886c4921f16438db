// Float tails cut to a few decimals for display.
#pragma once

namespace rpg {

class Tmath {
public:
    // f rounded to 3 (2) decimals: f x 1000 (100) rounded half to even, then divided back.
    [[nodiscard]] static float floatRemoveTail(float f) noexcept;
    [[nodiscard]] static float floatChangeTail(float f) noexcept;
};

} // namespace rpg
