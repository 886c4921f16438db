// The skill manager as Lua holds it: a handle, reached through an actor record's SkillMgr. Its
// members are not part of the Lua surface.
#include "platform/lua/Class.h"
#include "skills/LuaRegistrations.h"
#include "skills/SkillManager.h"

namespace rpg {

void RegisterSkillManagerLua(luabind::State& state) {
    luabind::Class<SkillManager>(state, "SkillManager");
}

} // namespace rpg
