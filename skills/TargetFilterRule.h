// Which fighters a buff's functions may reach: team, actor kind and one parameter test.
#pragma once

#include <cstdint>

namespace rpg {

enum class FilterTeamType : int { None = 0, OwnTeam = 1, Enemies = 2 }; // 0 matches nobody

enum class FilterActorType : int {
    All = -1,
    Hero = 1,
    Fellow = 2,
    Monster = 3,
    Pet = 4,
    HeroOrFellow = 5,
    AllButPets = 6,
};

enum class FilterParamType : int { None = 0, Profession = 1, Nature = 2, PetId = 3 };

struct TargetFilterRule {
    std::int32_t teamType = 0;  // a FilterTeamType value
    std::int32_t actorType = 0; // a FilterActorType value
    std::int32_t paramType = 0; // a FilterParamType value
    std::int32_t paramVal = 0;
    std::int32_t extendParam1 = 0; // not used
    std::int32_t extendParam2 = 0; // not used

    TargetFilterRule() = default;
    TargetFilterRule(std::int32_t team, std::int32_t actor) : teamType(team), actorType(actor) {}
    TargetFilterRule(std::int32_t team, std::int32_t actor, std::int32_t pType, std::int32_t pVal)
        : teamType(team), actorType(actor), paramType(pType), paramVal(pVal) {}
    TargetFilterRule(std::int32_t team, std::int32_t actor, std::int32_t pType, std::int32_t pVal, std::int32_t extend1,
                     std::int32_t extend2)
        : teamType(team),
          actorType(actor),
          paramType(pType),
          paramVal(pVal),
          extendParam1(extend1),
          extendParam2(extend2) {}

    friend bool operator==(const TargetFilterRule&, const TargetFilterRule&) = default;
};

} // namespace rpg
