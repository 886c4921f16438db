// BattleMode and BattleSubMode for Lua: the values by name, and IntToEnum taking a number to the
// value (any integer, as a cast would).
//
//     if mode == BattleMode.Time then ... end
//     local sub = BattleSubMode.IntToEnum(5) -- BattleSubMode.ClimbingTower
#include "battle/BattleMode.h"
#include "battle/LuaRegistrations.h"
#include "platform/lua/Class.h"

namespace rpg {

// Both enums are spelled out row by row because scripts look values up by these strings. An
// enumerator added in BattleMode.h has no name in Lua until it gets a row here too.
void RegisterBattleModeLua(luabind::State& state) {
    luabind::Enum<BattleMode>(state, "BattleMode",
                              {{"None", BattleMode::None},
                               {"Normal", BattleMode::Normal},
                               {"Versus", BattleMode::Versus},
                               {"Boss", BattleMode::Boss},
                               {"Time", BattleMode::Time}});
    // BattleMode has int as its fixed underlying type, so the cast is well defined even for a
    // number without an enumerator. 9 comes back as a BattleMode equal to none of the named
    // values, so code that switches on it needs a default.
    luabind::Function(state, "BattleMode.IntToEnum", [](int value) { return static_cast<BattleMode>(value); });
    // The strings must keep the enumerators' exact spelling, including the small l in
    // PvPClimbinglower, or scripts that use the name stop finding the value.
    luabind::Enum<BattleSubMode>(state, "BattleSubMode",
                                 {{"None", BattleSubMode::None},
                                  {"WorldBoss", BattleSubMode::WorldBoss},
                                  {"NewbieBoss", BattleSubMode::NewbieBoss},
                                  {"Resource", BattleSubMode::Resource},
                                  {"Guild", BattleSubMode::Guild},
                                  {"ClimbingTower", BattleSubMode::ClimbingTower},
                                  {"Expedition", BattleSubMode::Expedition},
                                  {"Arena", BattleSubMode::Arena},
                                  {"VaruvadIzur", BattleSubMode::VaruvadIzur},
                                  {"GvG", BattleSubMode::GvG},
                                  {"Voyage", BattleSubMode::Voyage},
                                  {"PvPClimbinglower", BattleSubMode::PvPClimbinglower},
                                  {"GuildEx", BattleSubMode::GuildEx},
                                  {"VaruvadIzurEx", BattleSubMode::VaruvadIzurEx}});
    // Named sub-modes run from 0 to 13, and 14 or -1 passes through without a range check.
    luabind::Function(state, "BattleSubMode.IntToEnum", [](int value) { return static_cast<BattleSubMode>(value); });
}

} // namespace rpg
