// BattleEndCondition for Lua: made with none, two or four numbers, its four fields read and written.
//
//     local won = BattleEndCondition.New(Constants.EndBattle_By_BossDead, Constants.ResultType_Normal)
//     local timed = BattleEndCondition.New(2, 0, 2, true) -- on time out: a win
#include "battle/BattleEndCondition.h"
#include "battle/LuaRegistrations.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

void RegisterBattleEndConditionLua(luabind::State& state) {
    luabind::Class<BattleEndCondition>(state, "BattleEndCondition")
        .Constructor<>()
        .Constructor<std::int32_t, std::int32_t>()
        .Constructor<std::int32_t, std::int32_t, std::int32_t, bool>()
        .Field("endType", &BattleEndCondition::endType)
        .Field("endVal", &BattleEndCondition::endVal)
        .Field("resultType", &BattleEndCondition::resultType)
        .Field("win", &BattleEndCondition::win);
}

} // namespace rpg
