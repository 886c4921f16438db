// The battle's statistics for Lua: BattleStatistics, FighterStatistics (every field, Dirty too,
// read and write), SkillStatistics, the log record OutputInfo and OutputType by name. Fighters
// and hit records are not Lua objects, so what takes them stays on the host side.
//
//     local s = LuaBattleBridge.GetBattleStatistics(1, 0)
//     for _, f in ipairs(s.FriendStatistics) do print(f.actorName, f.damagePercent) end
#include "battle/BattleOutput.h"
#include "battle/BattleStatistics.h"
#include "battle/FighterStatistics.h"
#include "battle/LuaRegistrations.h"
#include "battle/OutputInfo.h"
#include "platform/lua/Class.h"

#include <memory>
#include <vector>

namespace rpg {

// Binds five types on the given state, each under the name scripts will use. A member pointer
// passed to Field gives Lua the member itself, while Property goes through the functions passed,
// so a property with a single function has a getter and no setter here.
void RegisterBattleStatisticsLua(luabind::State& state) {
    using S = SkillStatistics;
    // Casting appends to castingTimeList and raises cnt in one go. A script that writes cnt or the
    // list through the fields changes one without the other, so the two then no longer agree.
    luabind::Class<SkillStatistics>(state, "SkillStatistics")
        .Constructor<>()
        .Method("Casting", &S::Casting)
        .Method("AddCreateCnt", &S::AddCreateCnt)
        .Method("ResetCreateCnt", &S::ResetCreateCnt)
        .Field("skillIcon", &S::skillIcon)
        .Field("skillType", &S::skillType)
        .Field("skillId", &S::skillId)
        .Field("skillLevel", &S::skillLevel)
        .Field("cnt", &S::cnt)
        .Field("breakCnt", &S::breakCnt)
        .Field("damage", &S::damage)
        .Field("heal", &S::heal)
        .Field("absorb", &S::absorb)
        .Field("critCnt", &S::critCnt)
        .Field("beBlockCnt", &S::beBlockCnt)
        .Field("beDodgeCnt", &S::beDodgeCnt)
        .Field("bePerfectDodgeCnt", &S::bePerfectDodgeCnt)
        .Field("createdCnt", &S::createdCnt)
        .Field("castingTimeList", &S::castingTimeList);

    using F = FighterStatistics;
    // No constructor is bound, since the one in FighterStatistics.cpp needs a Fighter; scripts
    // reach entries through the lists of BattleStatistics. Dirty runs through its accessor pair,
    // mDirty is the bare member. The skillStatistics getter builds a new vector on each read, so
    // changing an element of that vector leaves the fighter's own entry as it was until a list is
    // assigned back.
    luabind::Class<FighterStatistics>(state, "FighterStatistics")
        .Property("Dirty", &F::Dirty, &F::set_Dirty)
        .Field("fighterInstId", &F::fighterInstId)
        .Field("fighterId", &F::fighterId)
        .Field("usedPetId", &F::usedPetId)
        .Field("actorName", &F::actorName)
        .Field("jobIcon", &F::jobIcon)
        .Field("headIcon", &F::headIcon)
        .Field("level", &F::level)
        .Field("damage", &F::damage)
        .Field("heal", &F::heal)
        .Field("hurt", &F::hurt)
        .Field("addSp", &F::addSp)
        .Field("reflectdamage", &F::reflectdamage)
        .Field("basedamage", &F::basedamage)
        .Field("naturedamage", &F::naturedamage)
        .Field("petdamage", &F::petdamage)
        .Field("basedamagePercent", &F::basedamagePercent)
        .Field("naturedamagePercent", &F::naturedamagePercent)
        .Field("petdamagePercent", &F::petdamagePercent)
        .Field("damagePercent", &F::damagePercent)
        .Field("healPercent", &F::healPercent)
        .Field("hurtPercent", &F::hurtPercent)
        .Field("heroDamagePercent", &F::heroDamagePercent)
        .Field("heroHealPercent", &F::heroHealPercent)
        .Field("heroHurtPercent", &F::heroHurtPercent)
        .Field("critCnt", &F::critCnt)
        .Field("blockCnt", &F::blockCnt)
        .Field("dodgeCnt", &F::dodgeCnt)
        .Field("beCritCnt", &F::beCritCnt)
        .Field("beBlockCnt", &F::beBlockCnt)
        .Field("beDodgeCnt", &F::beDodgeCnt)
        .Field("buffCnt", &F::buffCnt)
        .Property(
            "skillStatistics",
            [](const F& f) { return std::vector<S>(f.skillStatistics.begin(), f.skillStatistics.end()); },
            [](F& f, const std::vector<S>& list) {
                // Copies only the positions both sides have, because the target keeps its size. A
                // list of two replaces entries 0 and 1 and leaves the others; surplus elements of
                // a longer list are ignored. Position is the skill type, so the list must keep
                // that order.
                for (std::size_t i = 0; i < list.size() && i < f.skillStatistics.size(); ++i) {
                    f.skillStatistics[i] = list[i];
                }
            })
        .Field("mBeginFrame", &F::mBeginFrame)
        .Field("mDirty", &F::mDirty);

    using B = BattleStatistics;
    // FriendStatistics and EnemyStatistics return copies of the optional vectors. Adding or
    // removing elements in such a copy does not touch the battle's list, but the elements are
    // shared pointers, so writing a field of an entry changes the battle's own entry. The pet
    // lists and the two lookup methods are not bound.
    luabind::Class<BattleStatistics>(state, "BattleStatistics")
        .Constructor<>()
        .Method("Start", &B::Start)
        .Method("End", &B::End)
        .Method("Clear", &B::Clear)
        .Method("AnalyzeData", &B::AnalyzeData)
        .Property("BeginTime", &B::BeginTime)
        .Property("EndTime", &B::EndTime)
        .Property("FriendStatistics", [](const B& b) { return b.mFriendStatistics; })
        .Property("EnemyStatistics", [](const B& b) { return b.mEnemyStatistics; })
        .Property("Exist", &B::Exist)
        .Property("PassedTime", &B::PassedTime);

    // A script makes a record from one int; the fields can then be read and written one by one.
    luabind::Class<OutputInfo>(state, "OutputInfo")
        .Constructor<int>()
        .Field("type", &OutputInfo::type)
        .Field("timeStr", &OutputInfo::timeStr)
        .Field("casterName", &OutputInfo::casterName)
        .Field("targetName", &OutputInfo::targetName)
        .Field("skillName", &OutputInfo::skillName)
        .Field("val", &OutputInfo::val);

    // Pairs each name with its enumerator, so scripts need no raw numbers. An enumerator added in
    // C++ stays unknown to Lua by name until it gets a pair here.
    luabind::Enum<OutputType>(state, "OutputType",
                              {{"BeginFighting", OutputType::BeginFighting},
                               {"EndFighting", OutputType::EndFighting},
                               {"Dead", OutputType::Dead},
                               {"Damage", OutputType::Damage},
                               {"Heal", OutputType::Heal},
                               {"Shield", OutputType::Shield},
                               {"Disperse", OutputType::Disperse},
                               {"Clean", OutputType::Clean},
                               {"Break", OutputType::Break},
                               {"Vertigo", OutputType::Vertigo}});
}

} // namespace rpg
