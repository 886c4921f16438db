// The scene manager as Lua sees it.
//
//     SceneMgr.Instance:SetOnSceneLoadedLuaFunc(function(mgr, additive, name) ... end)
//     SceneMgr.Instance:AsyncLoadMainScene("Scene_CreateRole")
//     SceneMgr.Instance:AsyncLoadAdditiveScene("relogin")
//     local name = SceneMgr.Instance.MainSceneName
#include "resources/LuaRegistrations.h"
#include "foundation/SingletonLua.h"
#include "resources/SceneMgr.h"
#include "platform/lua/Class.h"

namespace rpg {

// Only the members chained here are bound by this function; NotifySceneLoaded, UnloadScene and the
// engine hooks are not among them. The MainSceneName lambda returns a copy of the string, not a
// reference into the manager.
void RegisterSceneMgrLua(luabind::State& state) {
    luabind::Class<SceneMgr> cls(state, "SceneMgr");
    // Lets a script construct a manager of its own, besides the shared one.
    cls.Constructor<>()
        .Method("SetOnSceneLoadedLuaFunc", &SceneMgr::SetOnSceneLoadedLuaFunc)
        .Method("LoadMainScene", &SceneMgr::LoadMainScene)
        .Method("AsyncLoadMainScene", &SceneMgr::AsyncLoadMainScene)
        .Method("AsyncLoadAdditiveScene", &SceneMgr::AsyncLoadAdditiveScene)
        .Method("RemoveAdditiveScene", &SceneMgr::RemoveAdditiveScene)
        .Method("RemoveAllAdditiveScene", &SceneMgr::RemoveAllAdditiveScene)
        .Method("ActiveScene", &SceneMgr::ActiveScene)
        .Property("MainSceneName", [](const SceneMgr& self) { return self.MainSceneName(); });
    // Must get the same class object, as scripts reach the shared manager through
    // SceneMgr.Instance.
    AddSingletonAccessors(cls);
}

} // namespace rpg
