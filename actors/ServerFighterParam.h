// A fighter's life and skill points as the server knows them (input of a time battle) or as a
// battle reports them at its end.
#pragma once

#include <cstdint>

namespace rpg {

// Shared by reference (std::shared_ptr).
class ServerFighterParam {
public:
    ServerFighterParam() = default;
    ServerFighterParam(std::int64_t uid_, std::int32_t hp_, std::int32_t sp_, float hpPercent_, float spPercent_)
        : uid(uid_), hp(hp_), sp(sp_), hpPercent(hpPercent_), spPercent(spPercent_) {}

    std::int64_t uid = 0;
    std::int32_t hp = 0;
    std::int32_t sp = 0;
    float hpPercent = 0.0f;
    float spPercent = 0.0f;
};

} // namespace rpg
