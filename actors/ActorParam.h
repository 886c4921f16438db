// The creation parameters of a hero or a fellow, as Lua fills them.
#pragma once

#include "actors/BuffParam.h"
#include "actors/FashionParam.h"
#include "actors/SkillParam.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rpg {

// Shared by reference (std::shared_ptr); every field zero, false or none at creation.
class ActorParam {
public:
    std::int32_t uid = 0;
    std::int32_t baseId = 0;
    std::int32_t level = 0;
    std::int32_t jobId = 0;
    std::int32_t petId = 0;
    bool isMainRole = false;
    bool isRole = false; // true: a hero; false: a fellow
    std::int32_t headFrameId = 0;
    std::int32_t strengthLevel = 0;
    std::optional<std::vector<SkillParam>> skills;
    std::optional<std::vector<BuffParam>> buffs;
    FashionParam fashion;
};

} // namespace rpg
