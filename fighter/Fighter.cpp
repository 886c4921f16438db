#include "fighter/Fighter.h"

#include <algorithm>

namespace rpg {

Fighter::Fighter() = default;

Fighter::~Fighter() = default;

void Fighter::set_Life(std::int64_t value) noexcept {
    mLife = std::max<std::int64_t>(std::min(value, MaxLife), 0);
}

int Fighter::NegativeBuffCnt() const noexcept {
    return 0;
}

} // namespace rpg
