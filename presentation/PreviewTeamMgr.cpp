/*
 * Runs a team preview as a chain of events: a request starts the scene load, the scene-loaded
 * event starts battle preparation, and a successful preparation report leads to completion, with a
 * Lua table told of progress on the way. Lua callbacks and event handlers may clean the preview or
 * destroy the manager, so the steps after them first test a reference to the manager and a weak
 * copy of mAlive. StopListeningAll replaces that token, which ends whatever request was still
 * under way.
 */
#include "presentation/PreviewTeamMgr.h"

#include "actors/ActorData.h"
#include "app/Extensions.h"
#include "battle/BattlePrepareManager.h"
#include "battle/TowerBattleCfgMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "presentation/BattleCamera.h"
#include "presentation/BattleFlyWordMgr.h"
#include "resources/SceneMgr.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"

#include <string_view>
#include <utility>

namespace rpg {

template <class E> void PreviewTeamMgr::Listen(int id, void (PreviewTeamMgr::*method)(const E&)) {
    const engine::Ref<PreviewTeamMgr> owner = this;
    // Reset when the listeners go, so that a dispatch that began before skips them.
    const std::weak_ptr<const char> alive = mAlive;
    const EventDelegate<E> listener([owner, alive, method](const E& e) {
        if (!alive.expired() && owner) {
            (owner.get()->*method)(e);
        }
    });
    // Recorded only when the add succeeded. The closure keeps a copy of the same delegate, because
    // removal has to be given the listener that was added.
    if (EventMgr::AddEventListener(id, listener)) {
        mListeners.push_back(Entry{id, [id, listener] { EventMgr::RemoveEventListener(id, listener); }});
    }
}

template <class E> void PreviewTeamMgr::StopListening(int id) {
    // Walks from the back, so erasing index i does not shift the lower indexes still to be
    // visited.
    for (auto i = mListeners.size(); i-- > 0;) {
        if (mListeners[i].id == id) {
            // Taken out of the list before remove runs, so that call never works on an entry the
            // list still holds.
            const Entry entry = std::move(mListeners[i]);
            mListeners.erase(mListeners.begin() + static_cast<std::ptrdiff_t>(i));
            entry.remove();
        }
    }
}

void PreviewTeamMgr::StopListeningAll() {
    // The old token has no other owner, so weak copies held by handlers and by calls in progress
    // expire here. The new one serves the next request.
    mAlive = std::make_shared<const char>();
    const std::vector<Entry> entries = std::exchange(mListeners, {});
    for (const Entry& entry : entries) {
        entry.remove();
    }
}

template <class... A> bool PreviewTeamMgr::CallLuaAndGoOn(std::string_view name, const A&... args) {
    // Both are taken before the call, since afterwards this object may be gone. The reference
    // tells whether the manager still exists, the token whether its request does; callers must
    // return without touching members when the result is false.
    const engine::Ref<PreviewTeamMgr> self = this;
    const std::weak_ptr<const char> request = mAlive;
    // A copy: the call may drop the table.
    const luabind::LuaTable table = mLuaTbl;
    Extensions::CallLua(table, name, args...);
    return self && !request.expired();
}

void PreviewTeamMgr::LoadPreviewActorsAndScene(const ActorArray& actors, const std::string& sceneName,
                                               const luabind::LuaTable& tbl) {
    if (!actors || actors->empty() || sceneName.empty()) {
        return;
    }
    mActors = *actors;
    mLuaTbl = tbl;
    TowerBattleCfgMgr& towerCfg = TowerBattleCfgMgr::Instance();
    if (towerCfg.TeamBornData() == nullptr) {
        towerCfg.ReadCfg();
    }
    mTeamBornInfo = towerCfg.TeamBornData();
    DebugHelper::LogWarning("PreviewTeamMgr: preview avatars are not part of this build; {0} records stand in",
                            static_cast<int>(mActors.size()));
    // A request made again before the scene answered waits for the one event, not two.
    StopListening<CoreEvent<std::string>>(ECoreEventType::EID_Scene_Loaded);
    // Registered before the load starts, so a scene that reports early is still heard.
    Listen(ECoreEventType::EID_Scene_Loaded, &PreviewTeamMgr::OnSceneLoaded);
    SceneMgr::Instance().AsyncLoadMainScene(sceneName);
    // The flag is set only if the request outlived the callback; otherwise a Clean made inside
    // OnLoadBegin would be undone here.
    if (CallLuaAndGoOn("OnLoadBegin")) {
        bInPreview = true;
    }
}

void PreviewTeamMgr::OnSceneLoaded(const CoreEvent<std::string>& e) {
    if (!CallLuaAndGoOn("OnLoadProgress", 0.3f)) {
        return;
    }
    StopListening<CoreEvent<std::string>>(ECoreEventType::EID_Scene_Loaded);
    bSceneLoaded = true;
    const engine::Scene scene = engine::SceneManager::GetSceneByName(e.Data());
    if (scene.isLoaded()) {
        // Only root objects are searched, and the first one with this name is used. Without one,
        // loading goes on with no camera set up.
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            if (root != nullptr && root->name() == "camera_target") {
                mCamGo = root;
                root->SetActive(true);
                SetupCamera();
                break;
            }
        }
    }
    // The avatars' colliders lie on this layer.
    layerMask = engine::LayerMask::GetMask({"Model"});
    StopListening<CoreEvent<bool>>(ECoreEventType::EID_PREPARE_LOAD_OK);
    Listen(ECoreEventType::EID_PREPARE_LOAD_OK, &PreviewTeamMgr::OnPrepareLoadOk);
    BattlePrepareManager::Instance().StartLoad();
}

void PreviewTeamMgr::OnPrepareLoadOk(const CoreEvent<bool>& e) {
    // The listener stays registered, so a later report with true can still complete the preview.
    if (!e.Data()) {
        return;
    }
    if (!CallLuaAndGoOn("OnLoadProgress", 0.7f)) {
        return;
    }
    StopListening<CoreEvent<bool>>(ECoreEventType::EID_PREPARE_LOAD_OK);
    bActorsLoaded = true;
    Check();
}

void PreviewTeamMgr::Check() {
    // Completion needs both loads. OnSceneLoaded sets its flag before it starts the preparation,
    // so a report arriving during StartLoad already finds it set.
    if (!bSceneLoaded || !bActorsLoaded) {
        return;
    }
    if (!PlaceActors() || !CallLuaAndGoOn("OnLoadComplete")) {
        return;
    }
    // DispatchEvent does not go through CallLuaAndGoOn, so the same check is made by hand: a
    // handler of this event may clean the preview too.
    const engine::Ref<PreviewTeamMgr> self = this;
    const std::weak_ptr<const char> request = mAlive;
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_LOAD_COMPLETE, true));
    if (self && !request.expired()) {
        CallLuaAndGoOn("OnStartPreview");
    }
}

bool PreviewTeamMgr::PlaceActors() {
    // A copy: Lua may start or clean a preview from a progress call.
    const std::vector<std::shared_ptr<ActorData>> actors = mActors;
    const auto n = static_cast<float>(actors.size());
    for (std::size_t i = 0; i < actors.size(); ++i) {
        // Progress fills the span from 0.7 up to, but not including, 1.0: three actors report 0.7,
        // 0.8 and 0.9. An empty team skips the loop, so n is never a zero divisor.
        if (!CallLuaAndGoOn("OnLoadProgress", 0.7f + 0.3f * static_cast<float>(i) / n)) {
            return false;
        }
    }
    if (BattleFlyWordMgr::HasInstance()) {
        BattleFlyWordMgr::Instance()->SetHudVisible(true, 0.0f);
    }
    return true;
}

void PreviewTeamMgr::SetupCamera() {
    if (!mCamGo) {
        return;
    }
    // Without born information the camera keeps the pose and field of view given by the scene.
    if (mTeamBornInfo != nullptr) {
        mCamGo->transform()->set_position(mTeamBornInfo->camPos);
        mCamGo->transform()->set_rotation(engine::Quaternion::Euler(mTeamBornInfo->camRot));
    }
    mCam = mCamGo->GetComponentInChildren<engine::Camera>();
    if (mCam) {
        if (mTeamBornInfo != nullptr) {
            mCam->fieldOfView = mTeamBornInfo->fov;
        }
        mCam->set_enabled(true);
        if (BattleCamera::HasInstance()) {
            mCam->cullingMask = BattleCamera::Instance().CullingMask();
        }
    }
    mCamGo->SetActive(true);
}

void PreviewTeamMgr::Clean() {
    // Left listening, a cleaned preview would complete on the next scene or preparation report
    // of whatever comes after it and send its 302 into that.
    StopListeningAll();
    mActors.clear();
    mTeamBornInfo.reset();
    mLuaTbl = {};
    mCamGo = nullptr;
    mCam = nullptr;
    bSceneLoaded = false;
    bActorsLoaded = false;
    bInPreview = false;
}

void PreviewTeamMgr::Dispose() {
    // Unlike Clean, this leaves the team, table and camera as they are and drops just the
    // listeners before the base's part.
    StopListeningAll();
    SingletonComponent<PreviewTeamMgr>::Dispose();
}

} // namespace rpg
