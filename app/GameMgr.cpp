/*
 * Runs the process-wide root component. Awake publishes it as the instance and keeps its engine
 * object across scene loads, Start opens the log once, and Update steps the timers before the
 * network. The language key is not stored here: both accessors forward to ConfigMgr.
 */
#include "app/GameMgr.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/StartUpValues.h"
#include "foundation/TimerManager.h"
#include "network/NetworkMgr.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GC.h"
#include "platform/engine/GameObject.h"

#include <utility>

namespace rpg {

namespace {
// Built from RandSeed so that Restore can put its start-up value, 100000, back after battles have
// stored their own seeds.
const internal::StartUpValues kStartUp{GameMgr::RandSeed};
} // namespace

void GameMgr::ResetStatics() {
    kStartUp.Restore();
}

namespace internal {

// Answers null while there is no root instance, so callers must check the result.
engine::GameObject* RootGameObject() {
    GameMgr* root = GameMgr::instance().get();
    return root != nullptr ? root->gameObject() : nullptr;
}

} // namespace internal

void GameMgr::Awake() {
    DebugHelper::set_LogLevel(LogLevel::Error);
    set_instance(this);
    engine::Object::DontDestroyOnLoad(gameObject());
}

void GameMgr::Start() {
    // A repeated Start ends here and does not begin the log files again.
    if (m_bInited) {
        return;
    }
    StartLog();
    m_bInited = true;
}

void GameMgr::StartLog() {
    // Looking for the component first keeps a second StartLog from adding another logger.
    if (gameObject()->GetComponent<DebugHelper>() == nullptr) {
        gameObject()->AddComponent<DebugHelper>();
    }
    DebugHelper::set_enableLog(true);
    DebugHelper::BeginLogs();
}

namespace {

engine::Routine CleanUnusedAssetsRoutine() {
    co_yield nullptr;
    co_yield engine::Resources::UnloadUnusedAssets();
    engine::GC::Collect();
}

} // namespace

void GameMgr::CleanUnusedAssets() {
    StartCoroutine(CleanUnusedAssetsRoutine());
}

const std::string& GameMgr::CurLangKey() const noexcept {
    return ConfigMgr::CurLangKey();
}

void GameMgr::set_CurLangKey(std::string value) {
    ConfigMgr::set_CurLangKey(std::move(value));
}

void GameMgr::Update() {
    TimerManager::Instance().Update();
    if (NetworkMgr::HasInstance()) {
        NetworkMgr::Instance().Update();
    }
}

} // namespace rpg
