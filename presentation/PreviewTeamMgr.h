// The team preview: a small scene with the player's team standing at the tower battle
// configuration's born points, looked at through the scene's own camera, reporting its loading to
// a Lua table.
#pragma once

#include "foundation/EventMgr.h"
#include "foundation/SingletonComponent.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/lua/LuaFunction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class ActorData;
class TowerTeamBornInfo;

class PreviewTeamMgr : public SingletonComponent<PreviewTeamMgr> {
public:
    using ActorArray = std::optional<std::vector<std::shared_ptr<ActorData>>>;

    // Nothing without actors or a scene name. Otherwise the team replaces the previous one, the
    // table is kept, the team born information read (the configuration first when it has not
    // been), and the scene loads ("OnLoadBegin"); the preview is then requested.
    void LoadPreviewActorsAndScene(const ActorArray& actors, const std::string& sceneName,
                                   const luabind::LuaTable& tbl);
    // The team, born information, table and camera are forgotten, the flags cleared, and the
    // loads of the request no longer waited for.
    void Clean();
    [[nodiscard]] bool InPreview() const noexcept { return bInPreview; }
    // The listeners go, then the base's.
    void Dispose() override;

    // The first scene-loaded event after a request, whatever scene it names.
    void OnSceneLoaded(const CoreEvent<std::string>& e);
    // A false payload is ignored.
    void OnPrepareLoadOk(const CoreEvent<bool>& e);

    // The team's records in team order. Their preview avatars come with the avatar models; until
    // then the records are placed by progress only.
    std::vector<std::shared_ptr<ActorData>> mActors;
    bool bSceneLoaded = false;
    bool bActorsLoaded = false;
    luabind::LuaTable mLuaTbl;
    std::shared_ptr<TowerTeamBornInfo> mTeamBornInfo;
    engine::Ref<engine::GameObject> mCamGo;
    engine::Ref<engine::Camera> mCam;
    bool bInPreview = false;
    int layerMask = 0;

private:
    // Both loads done: placed, "OnLoadComplete", event 302, "OnStartPreview".
    void Check();
    // False when a progress call ended the preview or the manager.
    bool PlaceActors();
    void SetupCamera();
    // The table's function; false when the call cleaned the preview or destroyed the manager.
    template <class... A> bool CallLuaAndGoOn(std::string_view name, const A&... args);
    template <class E> void Listen(int id, void (PreviewTeamMgr::*method)(const E&));
    template <class E> void StopListening(int id);
    void StopListeningAll();

    struct Entry {
        int id;
        std::function<void()> remove;
    };
    std::vector<Entry> mListeners;
    std::shared_ptr<const char> mAlive = std::make_shared<const char>();
};

} // namespace rpg
