// The normal battle's scene: the map record, the map's wave and boss spawn-point groups, the
// walk of the current level's path of wave points and one field per wave or boss fight; once the
// engine scene has loaded, its special objects, the culling of its decorations and the scene
// events that switch objects and the skybox.
#pragma once

#include "battle/BaseBattleScene.h"
#include "battle/MapItemData.h"
#include "battle/OwnerListeners.h"
#include "battle/ReadyPoint.h"
#include "foundation/EventMgr.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class BossBattleEffect;
class CruiseEffect;
class LevelItem;
class LogicBattle;
class LogicBattleField;
class ReadyPoint;
class SceneObjData;
class SceneSkyboxMatContainer;
class SpawnPointCfg;
class Tree;

// Main thread only. Made by the normal battle's start state.
class LogicBattleScene : public BaseBattleScene {
public:
    using GroupList = std::vector<std::shared_ptr<SpawnPointCfg>>;

    static constexpr std::string_view bossintro_camera_go = "bossIntro_cam";
    static constexpr std::string_view scene_root_name = "SceneRoot";
    static constexpr std::string_view actor_born_point_name = "ActorBornPoint";
    // Decorations nearer than this to the team's first fighter are drawn.
    static constexpr float kVisibleDistance = 60.0f;

    // The map record and its groups; the scene to load is the map's; the start level's index - 1,
    // so the first NextBattle makes the start level's field; the three scene events listen.
    explicit LogicBattleScene(const std::shared_ptr<LogicBattle>& battle);
    ~LogicBattleScene() override;

    void OnSceneLoaded() override;
    void SetSceneOjbVis(SceneObjData* obj) override;
    void Dispose() override;

    // Reads the groups of the text "Born_" + sceneName: boss groups (type 2) and wave groups.
    void LoadMapSpawnPointCfg(const std::string& sceneName);
    // The next level's field; false, without a field, past the map's last level.
    bool NextBattle();
    // A new field of the current level at the next wave point.
    void ReopenBattle();
    // The boss field of the level at battleIdx that replays a record; the level index stays.
    void CreateReplayBattle(int battleIdx);
    // The next wave point of the current path.
    void SelectSpawnPoint();
    // A new field of the battle for CurrentBattleInfo; the id is not used.
    [[nodiscard]] std::shared_ptr<LogicBattleField> CreateBattleField(int fieldId);

    void SetEffectVisible(bool bossBattle);
    // Culls the decorations against the battle camera; the position is not used.
    void UpdateSceneTree(engine::Vector3 pos);
    void RestoreSkyboxMat();
    void ChangeSkyboxMat(const std::string& matName);

    // --- scene events ---
    void OnShowSceneGo(const CoreEvent<std::string>& e);
    void OnRestoreScene(const CoreEvent<bool>& e);
    void OnChangeSkyboxMat(const CoreEvent<std::string>& e);

    // --- properties ---
    [[nodiscard]] ReadyPoint* ActorBornPoint() const { return mActorBornPoint.get(); }
    [[nodiscard]] const GroupList& SpawnPointList() const noexcept { return mSpawnPointList; }
    [[nodiscard]] const GroupList& BossSpawnPointList() const noexcept { return mBossSpawnPointList; }
    [[nodiscard]] const std::shared_ptr<SpawnPointCfg>& MapMonsterSpawnPoint() const noexcept {
        return mCurrentMonsterSpawnPoint;
    }
    // The current level's boss group; none without boss groups or outside the list.
    [[nodiscard]] std::shared_ptr<SpawnPointCfg> BossSpawnPoint() const;
    [[nodiscard]] std::shared_ptr<LogicBattle> Battle() const { return mLogicBattle.lock(); }
    [[nodiscard]] const std::optional<MapItemData>& MapData() const noexcept { return mMapItem; }
    [[nodiscard]] int CurrentBattleIdx() const noexcept { return mBattleIdx; }
    // The map's game mode, 0 without a map record.
    [[nodiscard]] int GameMode() const;
    [[nodiscard]] bool HasNextBattle() const;
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& RootObjs() const noexcept { return mRootObjs; }
    [[nodiscard]] CruiseEffect* CurCruiseEffect() const;
    [[nodiscard]] BossBattleEffect* CurBattleEffect() const;
    [[nodiscard]] SceneSkyboxMatContainer* SkyboxMatContainer() const;
    [[nodiscard]] const std::shared_ptr<Tree>& SceneTree() const noexcept { return mTree; }
    [[nodiscard]] int PathCounter() const noexcept { return mCurMonsterSpawnPointIdx; }
    [[nodiscard]] const std::vector<std::int32_t>& PathList() const noexcept { return pathList; }
    [[nodiscard]] bool RestoreSkyboxDirty() const noexcept { return bRestoreSkyboxDirty; }

    std::string switchGoName;
    std::shared_ptr<LevelItem> CurrentBattleInfo;
    std::shared_ptr<LogicBattleField> CurrentBattleField;
    engine::Ref<engine::GameObject> BossIntroCamGo;
    engine::Ref<engine::GameObject> SceneRootGo;

private:
    // The common steps of the three field makers, for the level.
    void MakeFieldOfLevel(const std::shared_ptr<LevelItem>& level);
    [[nodiscard]] engine::GameObject* FindRootObj(std::string_view name) const;
    void RegisterEvents();
    void UnregisterEvents();

    std::vector<engine::Ref<engine::GameObject>> mRootObjs;
    GroupList mBossSpawnPointList;
    GroupList mSpawnPointList;
    engine::Ref<ReadyPoint> mActorBornPoint;
    std::weak_ptr<LogicBattle> mLogicBattle;
    std::optional<MapItemData> mMapItem;
    int mBattleIdx = -1;
    std::vector<std::int32_t> pathList;
    int mCurMonsterSpawnPointIdx = 0;
    std::shared_ptr<SpawnPointCfg> mCurrentMonsterSpawnPoint;
    engine::Ref<BossBattleEffect> mBattleEffect;
    engine::Ref<CruiseEffect> mCruiseEffect;
    engine::Ref<SceneSkyboxMatContainer> mSceneSkyboxMatContainer;
    std::shared_ptr<Tree> mTree;
    std::vector<engine::Ref<SceneObjData>> mObjDataList;
    bool bRestoreSkyboxDirty = false;
    bool mSceneDisposed = false;
    OwnerListeners<LogicBattleScene> mSceneListeners{*this};
};

} // namespace rpg
