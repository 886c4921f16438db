// One buff an actor brings into battle, as Lua, the server and battle records give it: the buff,
// its trigger chance, cooldown and trigger rule, and the extra parameters of a drop buff.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace rpg {

// A value record; zero when made without arguments.
struct BuffParam {
    std::int32_t buffId = 0;
    std::int32_t ratio = 0;      // trigger chance in percent
    std::int32_t cd = 0;         // cooldown in hundredths of a second
    std::int32_t type = 0;       // a BuffTriggerType value
    std::int32_t casterType = 0; // a BuffTriggerCasterType value
    std::int32_t extendPara = 0;
    std::string funStr; // function parameter text

    BuffParam() = default;
    // `combinedType` is caster type × 100 + trigger type; the two are stored apart.
    BuffParam(std::int32_t id, std::int32_t ratio_, std::int32_t cd_, std::int32_t combinedType);
    BuffParam(std::int32_t id, std::int32_t ratio_, std::int32_t cd_, std::int32_t combinedType, std::string funStr_);
    BuffParam(std::int32_t id, std::int32_t ratio_, std::int32_t cd_, std::int32_t combinedType,
              std::int32_t extendPara_, std::string funStr_);

    // From [buffId, ratio, cd, type, casterType, funStr, extendPara], taken as they stand (the
    // type is not split). Another form gives false and leaves `out` alone.
    [[nodiscard]] static bool FromJson(const nlohmann::json& json, BuffParam& out);
    [[nodiscard]] nlohmann::json ToJson() const;

    friend bool operator==(const BuffParam&, const BuffParam&) = default;
};

} // namespace rpg
