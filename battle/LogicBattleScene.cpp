/*
 * Runs a map as a row of levels: the constructor reads the spawn groups and sets the index one
 * before the start level, and NextBattle then steps the index and makes that level's field.
 * NextBattle, ReopenBattle and CreateReplayBattle meet in MakeFieldOfLevel, which sets the path,
 * takes a wave point, builds the field and hands it to the battle. Of these three only NextBattle
 * moves mBattleIdx, while all of them move the path counter. OnSceneLoaded later finds the engine
 * objects that the effect, culling and skybox methods work on; before it has run, those methods
 * skip what is not there.
 */
#include "battle/LogicBattleScene.h"

#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/SpawnPointCfg.h"
#include "fighter/Fighter.h"
#include "foundation/CommonUtil.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "presentation/BattleCamera.h"
#include "presentation/SceneEffects.h"
#include "resources/SceneObjData.h"
#include "resources/Tree.h"

#include <algorithm>
#include <cmath>

namespace rpg {

// The base gets an empty scene name because the real one is known only once the map record is
// built; mSceneName is filled in then. With a null battle the map record stays empty, so
// NextBattle returns false.
LogicBattleScene::LogicBattleScene(const std::shared_ptr<LogicBattle>& battle)
    : BaseBattleScene(battle, std::string()), mLogicBattle(battle) {
    mBattleIdx = -1;
    if (battle != nullptr) {
        const std::shared_ptr<SceneItem> map = battle->CurSceneItem();
        // A battle without a scene item still gets a record, built from an empty level array.
        mMapItem.emplace(battle->SceneId(), map != nullptr ? map->LevelItems() : SceneItem::LevelArray{});
        LoadMapSpawnPointCfg(mMapItem->levelname);
        mSceneName = mMapItem->levelname;
        if (battle->StartInfo()) {
            // NextBattle adds 1 before it reads: a start index of 3 is stored as 2, and the first
            // call opens battles[3].
            mBattleIdx = battle->StartInfo()->mStartBattleIdx - 1;
        }
    }
    RegisterEvents();
}

// Members are destroyed in reverse order of declaration, so mSceneListeners, declared last, goes
// first, while the members its handlers use still exist.
LogicBattleScene::~LogicBattleScene() = default;

// --- spawn points ---

void LogicBattleScene::LoadMapSpawnPointCfg(const std::string& sceneName) {
    const std::string textName = "Born_" + sceneName;
    const std::string* text = ConfigMgr::Instance().GetXmlCfg(textName);
    // This returns before the lists are cleared, so groups read by an earlier call stay in place.
    if (text == nullptr) {
        DebugHelper::LogError(sceneName + " 出生点文件不存在");
        return;
    }
    mBossSpawnPointList.clear();
    mSpawnPointList.clear();
    // Each list keeps the file's order and counts only its own kind. A file with wave, boss, wave
    // gives wave indices 0 and 1 and boss index 0; path entries and bossBornIdx refer to these
    // positions.
    for (std::shared_ptr<SpawnPointCfg>& group : SpawnPointCfg::ReadSpawnPointFile(*text, textName)) {
        if (group->PointType() == static_cast<std::int32_t>(SpawnPointType::Boss)) {
            mBossSpawnPointList.push_back(std::move(group));
        } else {
            mSpawnPointList.push_back(std::move(group));
        }
    }
}

// Takes the entry under the counter, then moves the counter on and wraps it at the end. With the
// path 2, 0 successive calls give group 2, group 0, then group 2 again.
void LogicBattleScene::SelectSpawnPoint() {
    // The null point is the signal on which MakeFieldOfLevel makes no field.
    if (pathList.empty() || mSpawnPointList.empty()) {
        mCurrentMonsterSpawnPoint = nullptr;
        return;
    }
    // The counter is kept across levels: past the end of a shorter path it starts that path again.
    if (mCurMonsterSpawnPointIdx < 0 || static_cast<std::size_t>(mCurMonsterSpawnPointIdx) >= pathList.size()) {
        mCurMonsterSpawnPointIdx = 0;
    }
    int i = pathList[static_cast<std::size_t>(mCurMonsterSpawnPointIdx)];
    // The counter moves before the entry is checked, so an entry that is out of range does not
    // hold up the walk.
    mCurMonsterSpawnPointIdx += 1;
    if (static_cast<std::size_t>(mCurMonsterSpawnPointIdx) >= pathList.size()) {
        mCurMonsterSpawnPointIdx = 0;
    }
    // An entry outside the groups reads as group 0, as a negative one does.
    if (i < 0 || static_cast<std::size_t>(i) >= mSpawnPointList.size()) {
        DebugHelper::LogError("mCurMonsterSpawnPointIdx 从pathList中获取的下表小于0" +
                              std::to_string(mCurMonsterSpawnPointIdx));
        i = 0;
    }
    mCurrentMonsterSpawnPoint = mSpawnPointList[static_cast<std::size_t>(i)];
}

// Reads CurrentBattleInfo, so the wanted level must be stored there before the call.
std::shared_ptr<LogicBattleField> LogicBattleScene::CreateBattleField(int /*fieldId*/) {
    return std::make_shared<LogicBattleField>(mLogicBattle.lock(), CurrentBattleInfo);
}

// The order matters: the level is stored first because CreateBattleField reads it, and the path is
// rebuilt before SelectSpawnPoint walks it. The counter is not reset, so the new path is entered
// wherever the last one stopped, if that position exists in it.
void LogicBattleScene::MakeFieldOfLevel(const std::shared_ptr<LevelItem>& level) {
    CurrentBattleInfo = level;
    pathList.clear();
    if (level != nullptr && level->PathList && !level->PathList->empty()) {
        pathList = *level->PathList;
    } else {
        // A level without a path of its own walks the wave groups in file order: three groups give
        // 0, 1, 2.
        for (std::size_t n = 0; n < mSpawnPointList.size(); ++n) {
            pathList.push_back(static_cast<std::int32_t>(n));
        }
    }
    SelectSpawnPoint();
    const std::shared_ptr<LogicBattle> battle = mLogicBattle.lock();
    if (mCurrentMonsterSpawnPoint == nullptr) {
        // A map without wave points makes no field.
        DebugHelper::LogError("the map " + std::to_string(mMapItem ? mMapItem->id : 0) +
                              " has no monster spawn points; no field is made");
        // The battle's field is cleared along with the scene's, so neither keeps the previous
        // level's field.
        CurrentBattleField = nullptr;
        if (battle != nullptr) {
            battle->SetBattleField(nullptr);
        }
        return;
    }
    CurrentBattleField = CreateBattleField(0);
    const std::vector<MonsterSpawnLoc>& points = mCurrentMonsterSpawnPoint->PointList();
    // A group of fewer than two points centres its field on the group itself.
    CurrentBattleField->set_FieldCenter(points.size() >= 2 ? points[1].pos : mCurrentMonsterSpawnPoint->Pos());
    if (battle != nullptr) {
        // The battle receives the field only after its centre is set.
        battle->SetBattleField(CurrentBattleField);
        if (battle->StartInfo()) {
            battle->StartInfo()->curLevelItem = level;
        }
    }
}

// True means that the map has a level at the new index. On a map without wave points it is still
// true while CurrentBattleField is null, so check the field before using it.
bool LogicBattleScene::NextBattle() {
    // The index moves even when no level follows: with three levels, a call at 2 leaves it at 3
    // and returns false. ReopenBattle then does nothing.
    mBattleIdx += 1;
    if (mMapItem && mBattleIdx >= 0 && static_cast<std::size_t>(mBattleIdx) < mMapItem->battles.size()) {
        MakeFieldOfLevel(mMapItem->battles[static_cast<std::size_t>(mBattleIdx)]);
        return true;
    }
    CurrentBattleInfo = nullptr;
    CurrentBattleField = nullptr;
    if (const std::shared_ptr<LogicBattle> battle = mLogicBattle.lock()) {
        battle->SetBattleField(nullptr);
    }
    return false;
}

// The level index stays, but the path counter moves on, so the same level can come up at another
// wave point. An index off the map leaves the present field untouched.
void LogicBattleScene::ReopenBattle() {
    if (mMapItem && mBattleIdx >= 0 && static_cast<std::size_t>(mBattleIdx) < mMapItem->battles.size()) {
        MakeFieldOfLevel(mMapItem->battles[static_cast<std::size_t>(mBattleIdx)]);
    }
}

// CurrentBattleInfo changes to the replayed level although mBattleIdx does not, so the two can
// name different levels until the next field is made.
void LogicBattleScene::CreateReplayBattle(int battleIdx) {
    if (!mMapItem || battleIdx < 0 || static_cast<std::size_t>(battleIdx) >= mMapItem->battles.size()) {
        DebugHelper::LogError("replay level index " + std::to_string(battleIdx) + " is not on the map");
        return;
    }
    MakeFieldOfLevel(mMapItem->battles[static_cast<std::size_t>(battleIdx)]);
    // The field is null here if the map has no wave points, even though a replay shows the boss
    // fight.
    if (CurrentBattleField != nullptr) {
        CurrentBattleField->set_killBoss(true);
        CurrentBattleField->mIsPlayingRecorder = true;
    }
}

// --- properties ---

std::shared_ptr<SpawnPointCfg> LogicBattleScene::BossSpawnPoint() const {
    if (mBossSpawnPointList.empty() || CurrentBattleInfo == nullptr) {
        return nullptr;
    }
    const std::int32_t idx = CurrentBattleInfo->bossBornIdx;
    // An index outside the list gives null, unlike a wave path entry, which falls back to group 0.
    if (idx < 0 || static_cast<std::size_t>(idx) >= mBossSpawnPointList.size()) {
        return nullptr;
    }
    return mBossSpawnPointList[static_cast<std::size_t>(idx)];
}

int LogicBattleScene::GameMode() const {
    return mMapItem ? static_cast<int>(mMapItem->gameMode) : 0;
}

bool LogicBattleScene::HasNextBattle() const {
    // The signed 64-bit comparison keeps an index of -1 correct: -1 + 1 = 0, which is below the
    // size of any map with levels. With three levels, index 1 gives true (2 < 3) and index 2 gives
    // false (3 < 3).
    return mMapItem && static_cast<std::int64_t>(mBattleIdx) + 1 < static_cast<std::int64_t>(mMapItem->battles.size());
}

CruiseEffect* LogicBattleScene::CurCruiseEffect() const {
    return mCruiseEffect.get();
}

BossBattleEffect* LogicBattleScene::CurBattleEffect() const {
    return mBattleEffect.get();
}

SceneSkyboxMatContainer* LogicBattleScene::SkyboxMatContainer() const {
    return mSceneSkyboxMatContainer.get();
}

// --- the loaded scene ---

engine::GameObject* LogicBattleScene::FindRootObj(std::string_view name) const {
    // Looks at root objects only, not their children, and the first match wins. The list is empty
    // before the scene loads and after Dispose, so the result is null then.
    for (const engine::Ref<engine::GameObject>& root : mRootObjs) {
        if (root != nullptr && root->name() == name) {
            return root.get();
        }
    }
    return nullptr;
}

// Collects the roots first, because both the effect search and FindRootObj go through mRootObjs.
void LogicBattleScene::OnSceneLoaded() {
    mRootObjs.clear();
    for (engine::GameObject* root : mScene.GetRootGameObjects()) {
        mRootObjs.emplace_back(root);
    }
    for (const engine::Ref<engine::GameObject>& root : mRootObjs) {
        // The two effects may sit under different roots; the first one found of each kind is kept,
        // and the search stops once both are known.
        if (mCruiseEffect != nullptr && mBattleEffect != nullptr) {
            break;
        }
        if (root == nullptr) {
            continue;
        }
        if (mCruiseEffect == nullptr) {
            mCruiseEffect = root->GetComponentInChildren<CruiseEffect>(true);
        }
        if (mBattleEffect == nullptr) {
            mBattleEffect = root->GetComponentInChildren<BossBattleEffect>(true);
        }
    }
    SceneRootGo = FindRootObj(scene_root_name);
    if (engine::GameObject* sceneRoot = SceneRootGo.get()) {
        mSceneSkyboxMatContainer = sceneRoot->GetComponentInChildren<SceneSkyboxMatContainer>(true);
        if (SceneRoot* rootCom = sceneRoot->GetComponent<SceneRoot>()) {
            mObjDataList.clear();
            for (SceneObjData* obj : sceneRoot->GetComponentsInChildren<SceneObjData>(true)) {
                mObjDataList.emplace_back(obj);
            }
            // The tree is built once, from the bounds of the scene root. A later call refreshes
            // the object list but keeps the existing tree.
            if (!mObjDataList.empty() && mTree == nullptr) {
                mTree = std::make_shared<Tree>(rootCom->mainBound);
                for (const engine::Ref<SceneObjData>& obj : mObjDataList) {
                    if (obj != nullptr) {
                        mTree->InsertObj(obj.get());
                    }
                }
            }
            // The tree is handed over before bInitEnd is set. Without decorations the pointer can
            // be null even though the flag is true.
            rootCom->mTree = mTree;
            rootCom->bInitEnd = true;
        }
    }
    BossIntroCamGo = FindRootObj(bossintro_camera_go);
    if (engine::GameObject* bornGo = FindRootObj(actor_born_point_name)) {
        mActorBornPoint = bornGo->GetComponent<ReadyPoint>();
    }
}

void LogicBattleScene::UpdateSceneTree(engine::Vector3 /*pos*/) {
    if (mTree == nullptr || !BattleCamera::HasInstance()) {
        return;
    }
    // The local copy keeps the tree alive for the whole call, even if mTree is replaced meanwhile.
    // The scene passes itself so that the tree can report back to it.
    const std::shared_ptr<Tree> tree = mTree;
    tree->TriggerMove(BattleCamera::Instance().RealCamera(), this);
}

// Switches the object's layer and leaves its active state alone. The distance is measured to the
// team's first fighter, not to the camera.
void LogicBattleScene::SetSceneOjbVis(SceneObjData* obj) {
    if (obj == nullptr) {
        return;
    }
    const std::shared_ptr<LogicBattle> battle = mLogicBattle.lock();
    const std::shared_ptr<BattleField> field = battle != nullptr ? battle->CurBattleField() : nullptr;
    // Without a team fighter on the field nothing changes.
    if (field == nullptr || field->mTeamFighters.empty() || field->mTeamFighters.front() == nullptr) {
        return;
    }
    const engine::Vector3 d = obj->Center() - field->mTeamFighters.front()->Position();
    // The limit itself counts as hidden: an offset of (30, 0, 40) gives 50 and is drawn, while
    // (36, 0, 48) gives exactly 60 and is not.
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    CommonUtil::SetGameObjectLayer(obj->gameObject(),
                                   dist < kVisibleDistance ? BattleCamera::defalutLayer() : BattleCamera::hideLayer());
}

// The two effects are kept opposite: one is on when the other is off. An effect missing from the
// scene is skipped without affecting the other.
void LogicBattleScene::SetEffectVisible(bool bossBattle) {
    if (BossBattleEffect* boss = mBattleEffect.get()) {
        boss->gameObject()->SetActive(bossBattle);
    }
    if (CruiseEffect* cruise = mCruiseEffect.get()) {
        cruise->gameObject()->SetActive(!bossBattle);
    }
}

// --- scene events ---

void LogicBattleScene::RegisterEvents() {
    // These are added in the constructor, so an event can arrive before the engine scene has
    // loaded; the handlers check for missing objects for that reason.
    mSceneListeners.Add<&LogicBattleScene::OnShowSceneGo>(ECoreEventType::EID_SHOW_SCENE_GO);
    mSceneListeners.Add<&LogicBattleScene::OnRestoreScene>(ECoreEventType::EID_RESTORE_SCENE);
    mSceneListeners.Add<&LogicBattleScene::OnChangeSkyboxMat>(ECoreEventType::EID_CHAGNE_SKYBOX_MATERIAL);
}

void LogicBattleScene::UnregisterEvents() {
    mSceneListeners.RemoveAll();
}

void LogicBattleScene::OnShowSceneGo(const CoreEvent<std::string>& e) {
    // The name is kept because the restore event does not carry it; OnRestoreScene looks the
    // object up again by this name.
    switchGoName = e.Data();
    if (engine::GameObject* go = FindRootObj(switchGoName)) {
        go->SetActive(true);
    }
    // The scene root is hidden even if no object of that name was found.
    if (engine::GameObject* root = SceneRootGo.get()) {
        root->SetActive(false);
    }
}

void LogicBattleScene::OnRestoreScene(const CoreEvent<bool>& /*e*/) {
    if (engine::GameObject* go = FindRootObj(switchGoName)) {
        go->SetActive(false);
    }
    if (engine::GameObject* root = SceneRootGo.get()) {
        root->SetActive(true);
    }
}

void LogicBattleScene::OnChangeSkyboxMat(const CoreEvent<std::string>& e) {
    ChangeSkyboxMat(e.Data());
}

void LogicBattleScene::ChangeSkyboxMat(const std::string& matName) {
    if (SceneSkyboxMatContainer* container = mSceneSkyboxMatContainer.get()) {
        // The flag is set only when the container reports a change, so a failed switch does not
        // call for a restore.
        if (container->ChangeSkyboxMat(matName)) {
            bRestoreSkyboxDirty = true;
        }
    }
}

void LogicBattleScene::RestoreSkyboxMat() {
    SceneSkyboxMatContainer* container = mSceneSkyboxMatContainer.get();
    // Repeated calls are harmless: after one restore the flag is down until ChangeSkyboxMat
    // succeeds again.
    if (container != nullptr && bRestoreSkyboxDirty) {
        container->RestoreSkyboxMat();
        bRestoreSkyboxDirty = false;
    }
}

// --- disposal ---

void LogicBattleScene::Dispose() {
    if (mSceneDisposed) {
        return;
    }
    // Set before the rest of the work, so a nested or second call returns at once.
    mSceneDisposed = true;
    // The base is disposed while this class's members are still filled; they are released only
    // afterwards.
    BaseBattleScene::Dispose();
    mObjDataList.clear();
    UnregisterEvents();
    mRootObjs.clear();
    mMapItem.reset();
    mLogicBattle.reset();
    // With the map record gone and the index at -1, a later NextBattle makes no field and returns
    // false.
    mBattleIdx = -1;
    CurrentBattleInfo = nullptr;
    CurrentBattleField = nullptr;
    mCurMonsterSpawnPointIdx = 0;
    mCurrentMonsterSpawnPoint = nullptr;
    // The point is disposed through its reference, so this must come before the reset below.
    if (ReadyPoint* born = mActorBornPoint.get()) {
        born->Dispose();
    }
    mActorBornPoint.reset();
    mBossSpawnPointList.clear();
    mSpawnPointList.clear();
}

} // namespace rpg
