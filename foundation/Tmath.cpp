/*
 * Rounds by scaling: 1.23456 becomes 1234.56, then 1235, and returns as 1.235.
 */
#include "foundation/Tmath.h"

#include <cmath>

namespace rpg {

float Tmath::floatRemoveTail(float f) noexcept {
    return std::nearbyint(f * 1000.0f) / 1000.0f;
}
float Tmath::floatChangeTail(float f) noexcept {
    return std::nearbyint(f * 100.0f) / 100.0f;
}

} // namespace rpg
