/*
 * Turns raw 53-bit draws into bounded integers and supplies fresh seeds from a replaceable source,
 * with the system's random device as the fallback.
 */
#include "battle/BattleRandom.h"

#include "foundation/NumericUtil.h"

#include <utility>

namespace rpg {
namespace {

BattleRandom::SeedSource& Source() {
    static BattleRandom::SeedSource source;
    return source;
}

std::int64_t DeviceSeed() {
    std::random_device device;
    return static_cast<std::int64_t>(device());
}

} // namespace

std::int64_t BattleRandom::NextBelow(std::int64_t n) {
    if (n <= 1) {
        return 0;
    }
    return Below(Next53(), n);
}

std::int64_t BattleRandom::Below(std::uint64_t k, std::int64_t n) noexcept {
    // For example k = 2^52 gives 0.5, and with n = 5 the product 2.5 becomes 2.
    return TruncateToInt64(Open(k) * static_cast<double>(n));
}

std::int32_t BattleRandom::FreshSeed() {
    const std::int64_t drawn = Source() ? Source()() : DeviceSeed();
    if (drawn >= 1 && drawn < c_maxSeed) {
        return static_cast<std::int32_t>(drawn);
    }
    // 1 to 2147483646 from whatever the source gave.
    return static_cast<std::int32_t>(1 + static_cast<std::uint64_t>(drawn) % static_cast<std::uint64_t>(c_maxSeed - 1));
}

void BattleRandom::SetSeedSource(SeedSource source) {
    Source() = std::move(source);
}

void BattleRandom::ResetStatics() {
    Source() = {};
}

} // namespace rpg
