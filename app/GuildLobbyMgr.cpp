#include "app/GuildLobbyMgr.h"

#include "foundation/ECoreEventType.h"
#include "resources/SceneMgr.h"

namespace rpg {

void GuildLobbyMgr::EnterGuildLobby() {
    if (mHasStartLoad) {
        return;
    }
    mHasStartLoad = true;
    LoadScene();
}

void GuildLobbyMgr::LoadScene() {
    mListeners.Add<&GuildLobbyMgr::OnSceneLoaded>(ECoreEventType::EID_Scene_Loaded);
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_LOAD_BEGIN, true));
    SceneMgr::Instance().AsyncLoadMainScene(kLobbySceneName);
}

void GuildLobbyMgr::OnSceneLoaded(const CoreEvent<std::string>& /*e*/) {
    mListeners.Remove<&GuildLobbyMgr::OnSceneLoaded>(ECoreEventType::EID_Scene_Loaded);
    bLoaded = true;
    mHasStartLoad = false;
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_LOAD_COMPLETE, true));
}

void GuildLobbyMgr::Clear() {
    // Left listening, a lobby load abandoned for a battle would report the battle scene's load
    // as the lobby's and complete the battle's loading early.
    mListeners.RemoveAll();
    bLoaded = false;
    mHasStartLoad = false;
}

} // namespace rpg
