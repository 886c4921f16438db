// NPC rows for Lua, reached through ActorData.NpcData: read-only.
#include "actors/LuaRegistrations.h"
#include "actors/NpcBaseData.h"
#include "platform/lua/Class.h"

namespace rpg {

// Each entry pairs the name that scripts use with a pointer to the C++ member. A member can be
// renamed without harm to scripts as long as its string stays, while changing a string breaks the
// scripts that read it. Lua keys are case sensitive, so PassiveSkills, GodPower and GodPowerRate
// keep their capitals.
void RegisterNpcBaseDataLua(luabind::State& state) {
    using N = NpcBaseData;
    // No constructor or method is bound here, so this binding offers scripts no way to create a
    // row, reread it or dispose of it. Scripts should look at valid before relying on a zero or an
    // empty text, since a failed read leaves the defaults. After NpcBaseData::Dispose the
    // normalSkillIds, skillIds and PassiveSkills fields have been reset, though the numbers
    // remain.
    luabind::Class<N>(state, "NpcBaseData")
        .ReadOnlyField("npcId", &N::npcId)
        .ReadOnlyField("npcName", &N::npcName)
        .ReadOnlyField("monsterId", &N::monsterId)
        .ReadOnlyField("level", &N::level)
        .ReadOnlyField("avatarId", &N::avatarId)
        .ReadOnlyField("headId", &N::headId)
        .ReadOnlyField("professionType", &N::professionType)
        .ReadOnlyField("position", &N::position)
        .ReadOnlyField("life", &N::life)
        .ReadOnlyField("sp", &N::sp)
        .ReadOnlyField("attack", &N::attack)
        .ReadOnlyField("minAttack", &N::minAttack)
        .ReadOnlyField("magicAttack", &N::magicAttack)
        .ReadOnlyField("minMagicAttack", &N::minMagicAttack)
        .ReadOnlyField("defense", &N::defense)
        .ReadOnlyField("magicDefense", &N::magicDefense)
        .ReadOnlyField("hit", &N::hit)
        .ReadOnlyField("dodge", &N::dodge)
        .ReadOnlyField("crit", &N::crit)
        .ReadOnlyField("ten", &N::ten)
        .ReadOnlyField("attackSpeed", &N::attackSpeed)
        .ReadOnlyField("natureId", &N::natureId)
        .ReadOnlyField("raceId", &N::raceId)
        .ReadOnlyField("normalSkillIds", &N::normalSkillIds)
        .ReadOnlyField("skillIds", &N::skillIds)
        .ReadOnlyField("alternativeSkills", &N::alternativeSkills)
        .ReadOnlyField("PassiveSkills", &N::PassiveSkills)
        .ReadOnlyField("battleBigIcon", &N::battleBigIcon)
        .ReadOnlyField("headIcon", &N::headIcon)
        .ReadOnlyField("showHpBar", &N::showHpBar)
        .ReadOnlyField("bornEffectId", &N::bornEffectId)
        .ReadOnlyField("GodPower", &N::GodPower)
        .ReadOnlyField("GodPowerRate", &N::GodPowerRate)
        .ReadOnlyField("hpRate", &N::hpRate)
        .ReadOnlyField("spRate", &N::spRate)
        .ReadOnlyField("atkRate", &N::atkRate)
        .ReadOnlyField("matkRate", &N::matkRate)
        .ReadOnlyField("defRate", &N::defRate)
        .ReadOnlyField("mdefRate", &N::mdefRate)
        .ReadOnlyField("hitRate", &N::hitRate)
        .ReadOnlyField("dodgeRate", &N::dodgeRate)
        .ReadOnlyField("critRate", &N::critRate)
        .ReadOnlyField("tenRate", &N::tenRate)
        .ReadOnlyField("frameEventName", &N::frameEventName)
        .ReadOnlyField("valid", &N::valid);
}

} // namespace rpg
