// Pet rows for Lua, reached through a pet's BaseData: read-only. `skills` is an array of the
// three configured skills (nil without a row); the step tables map a step to its ValType pairs.
#include "actors/LuaRegistrations.h"
#include "actors/PetBaseData.h"
#include "platform/lua/Class.h"

#include <optional>
#include <vector>

namespace rpg {

// The quoted names are what scripts use, so renaming one breaks scripts at run time while the C++
// still compiles. No constructor is registered for these classes, unlike for the pet itself.
void RegisterPetBaseDataLua(luabind::State& state) {
    luabind::Class<stPetSkillData>(state, "stPetSkillData")
        .Property("SkillId", &stPetSkillData::SkillId)
        .Property("TriggerRate", &stPetSkillData::TriggerRate);
    using P = PetBaseData;
    // Fields are bound by member pointer. A script should look at `valid` first, since a row that
    // could not be read shows the same zeros and empty texts as a row that holds them.
    luabind::Class<P>(state, "PetBaseData")
        .ReadOnlyField("petId", &P::petId)
        .ReadOnlyField("petName", &P::petName)
        .ReadOnlyField("avatarId", &P::avatarId)
        .ReadOnlyField("profession", &P::profession)
        .ReadOnlyField("headIcon", &P::headIcon)
        .ReadOnlyField("quality", &P::quality)
        .ReadOnlyField("natureId", &P::natureId)
        .ReadOnlyField("position", &P::position)
        .ReadOnlyField("life", &P::life)
        .ReadOnlyField("sp", &P::sp)
        .ReadOnlyField("attack", &P::attack)
        .ReadOnlyField("magicAttack", &P::magicAttack)
        .ReadOnlyField("defense", &P::defense)
        .ReadOnlyField("magicDefense", &P::magicDefense)
        .ReadOnlyField("hit", &P::hit)
        .ReadOnlyField("dodge", &P::dodge)
        .ReadOnlyField("crit", &P::crit)
        .ReadOnlyField("ten", &P::ten)
        .ReadOnlyField("attackSpeed", &P::attackSpeed)
        .ReadOnlyField("normalSkillIds", &P::normalSkillIds)
        .Property("skills",
                  [](const P& pet) -> std::optional<std::vector<stPetSkillData>> {
                      // Empty when no row was read, and again after Dispose has reset the array.
                      if (!pet.skills) {
                          return std::nullopt;
                      }
                      // Copies the fixed array into a vector, so a script's changes to the list
                      // don't reach the pet's row. Unconfigured slots come along with skill id 0,
                      // which keeps each skill at the position of its column number.
                      return std::vector<stPetSkillData>(pet.skills->begin(), pet.skills->end());
                  })
        .ReadOnlyField("testSkills", &P::testSkills)
        .ReadOnlyField("emptySkillId", &P::emptySkillId)
        .ReadOnlyField("battleCtrl", &P::battleCtrl)
        .ReadOnlyField("showCtrl", &P::showCtrl)
        .ReadOnlyField("hpRate", &P::hpRate)
        .ReadOnlyField("spRate", &P::spRate)
        .ReadOnlyField("atkRate", &P::atkRate)
        .ReadOnlyField("matkRate", &P::matkRate)
        .ReadOnlyField("defRate", &P::defRate)
        .ReadOnlyField("mdefRate", &P::mdefRate)
        .ReadOnlyField("hitRate", &P::hitRate)
        .ReadOnlyField("dodgeRate", &P::dodgeRate)
        .ReadOnlyField("critRate", &P::critRate)
        .ReadOnlyField("tenRate", &P::tenRate)
        .ReadOnlyField("valid", &P::valid);
    // Adds no members, because a boss row differs in where it is read from and not in its fields.
    luabind::Class<PetBossBaseData>(state, "PetBossBaseData").Base<P>();
    // Both maps can have gaps: a step whose cell was empty has no key.
    luabind::Class<PetAdvanceData>(state, "PetAdvanceData")
        .ReadOnlyField("petId", &PetAdvanceData::petId)
        .ReadOnlyField("advanceData", &PetAdvanceData::advanceData)
        .ReadOnlyField("advanceRateData", &PetAdvanceData::advanceRateData);
}

} // namespace rpg
