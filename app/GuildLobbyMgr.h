// The guild lobby's scene entry: one load of the lobby scene at a time, reported on the event bus
// as the battle scenes report theirs.
#pragma once

#include "battle/OwnerListeners.h"
#include "foundation/EventMgr.h"
#include "foundation/Singleton.h"

#include "platform/lua/LuaFunction.h"

#include <memory>
#include <string>

namespace rpg {

class GuildLobbyMgr : public Singleton<GuildLobbyMgr>, public std::enable_shared_from_this<GuildLobbyMgr> {
public:
    static inline const std::string kLobbySceneName = "scene_quendara_02";

    // Nothing while a lobby load is under way; else it starts one.
    void EnterGuildLobby();
    // Waits for the next scene-loaded event, announces the load (301) and loads the lobby scene.
    void LoadScene();
    // The first scene-loaded event after the request, whatever its scene: loaded, and 302.
    void OnSceneLoaded(const CoreEvent<std::string>& e);
    // Back to idle; a load still under way is no longer waited for.
    void Clear();
    void Dispose() { Clear(); }
    void RegisterEvents() {}
    void UnregisterEvents() {}
    void UnInit() override { Clear(); }

    // Set by Lua through the battle bridge; the host never calls it.
    [[nodiscard]] const luabind::LuaTable& LuaGuildLobbyMgr() const noexcept { return mLuaGuildLobbyMgr; }
    void set_LuaGuildLobbyMgr(luabind::LuaTable table) { mLuaGuildLobbyMgr = std::move(table); }

    luabind::LuaTable mLuaGuildLobbyMgr;
    bool bLoaded = false;
    bool mHasStartLoad = false;

private:
    OwnerListeners<GuildLobbyMgr> mListeners{*this};
};

} // namespace rpg
