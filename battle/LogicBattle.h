// The normal battle: the idle progress battle of the player's current map. The team marches
// from wave point to wave point and fights one field after another on the current level; a boss
// challenge turns the next field into the level's boss fight, and a won boss fight moves on to
// the map's next level once the server acknowledges it.
#pragma once

#include "battle/BaseBattle.h"
#include "battle/LogicBattleStartInfo.h"
#include "battle/OwnerListeners.h"
#include "foundation/EventMgr.h"

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class LogicBattleField;
class LogicBattleScene;
class LogicBattleState;
class SceneItem;

// The battle states of the normal battle.
enum class LogicBattleStateType : int {
    None = 0,
    Start = 1,
    Preloading = 2,
    Battle = 3,
    BattleWin = 4,
    BattleFailed = 5, // no state: the normal battle is never lost as a whole
    End = 6,
};

// Main thread only. Made by the battle manager, which steps it and forwards the server's
// acknowledgements, boss challenges, team changes and replays.
// Takes fighter off the list of team members awaited to load (players and pets only), so each
// counts once; false when it was not awaited.
bool TakeAwaitedFighter(std::vector<std::weak_ptr<Fighter>>& awaited, const std::shared_ptr<Fighter>& fighter);

class LogicBattle : public BaseBattle {
public:
    // The name and layer of the object the battle camera's rotation rig targets.
    static constexpr const char* kTeamCenterPointName = "TeamCenterPoint";
    static constexpr const char* kTeamCenterPointLayer = "Hide";
    // How long a passed level waits for the server's acknowledgement, seconds.
    static constexpr float kServerAckTimeout = 10.0f;
    // Only the first four team heroes move between wave points.
    static constexpr std::size_t kMovingHeroCount = 4;

    LogicBattle(LogicBattleStartInfo startData, bool logicOnly, EndConditions endCondList);
    ~LogicBattle() override;

    // --- what the normal battle answers ---
    [[nodiscard]] int CurLevelMonsterLv() const override;
    [[nodiscard]] const ActorList* MyFighters() const override;
    [[nodiscard]] const ActorList* EnemyFighters() const override;
    [[nodiscard]] const ActorList* TeamPlayerActors() const override;
    [[nodiscard]] std::shared_ptr<LevelItem> CurLevelItem() const override;
    // Of the current field's spawn-point group (the boss group once the boss has spawned);
    // zero without a field or a group.
    [[nodiscard]] engine::Vector3 BattleBossCamPos() const override;
    [[nodiscard]] engine::Vector3 BattleBossCamRot() const override;
    [[nodiscard]] float BattleCamFar() const override;
    [[nodiscard]] bool IsKillingBoss() const override;

    void Start(int seed, FactorList factors) override;
    void Update(float deltaTime) override;
    void ShutDown() override;
    void Dispose() override;
    // A fresh seed, the next level's field, and event 305 past the first level.
    void EnterNextBattle() override;
    // A fresh seed and a new field of the same level at the next wave point; event 313.
    void ContinueCurrentBattle() override;
    // Team changes; true while new team fighters load. spawn is not used.
    bool AddNewActors(const ActorList& actors, int teamside, bool spawn) override;
    // The first four heroes walk to their ready points; setStopDistance is not used.
    void MoveToNextBattleField(bool setStopDistance) override;
    [[nodiscard]] bool IsAllFightersReady() const override;

    // --- read by the states, the fields and the scene ---
    [[nodiscard]] std::int32_t SceneId() const noexcept;
    [[nodiscard]] std::int32_t LevelId() const noexcept;
    [[nodiscard]] static constexpr std::int32_t LevelType() noexcept { return 1; }
    [[nodiscard]] std::shared_ptr<SceneItem> CurSceneItem() const;
    [[nodiscard]] const std::optional<LogicBattleStartInfo>& StartInfo() const noexcept { return mStartInfo; }
    [[nodiscard]] std::optional<LogicBattleStartInfo>& StartInfo() noexcept { return mStartInfo; }
    // The scene's map game mode, 0 without a scene.
    [[nodiscard]] int GameMode() const;
    [[nodiscard]] LogicBattleStateType CurrentState() const;
    void set_CurrentState(LogicBattleStateType value);
    // The scene's current level index; -1 without a scene.
    [[nodiscard]] int BattleIdx() const;
    [[nodiscard]] std::shared_ptr<LogicBattleField> CurrentBattleField() const;
    // The current field's fighters are all idle; false without a field.
    [[nodiscard]] bool IsAllFighterIdle() const;
    // The map's music, or the default battle music.
    [[nodiscard]] std::string BgMusic() const;
    [[nodiscard]] bool NeedBackToLastPos() const noexcept { return bNeedBackToLastPos; }
    void set_NeedBackToLastPos(bool value) noexcept { bNeedBackToLastPos = value; }

    // --- steps used by the states and the fields ---
    // Before the team is carried to a boss point.
    void ReadyTransfer();
    // The team stands at the boss group's transfer point, the born point in front of the boss.
    void GoToTransferPoint();
    // The actor records of the team fighters that are not pets, in roster order.
    void CheckTeamPlayerActors();
    // Starts the scene's current field at DialogBeforeSearch; nothing without one.
    void StartBattleField();
    // After a boss fight: the team back at the wave group where the boss was challenged.
    void BackToLastPos();
    // The first record of the list with ad's id, or none.
    [[nodiscard]] static std::shared_ptr<ActorData> NeedRemove(const ActorList& actors, const ActorData& ad);
    // The team placed at the born point (the entry of Battle).
    void InitTeamFighterPos();
    // The start state's work: scene, camera layer, roster, common buffs and effects.
    void InitScene();
    void InitCamera();
    void InitFighterMgr();
    void InitCommonBuffs();
    void InitCommonAssets();

    // --- loading new team members ---
    void OnFighterAsyncLoaded(const CoreEvent<std::shared_ptr<Fighter>>& e);
    void OnPrepareLoadOk(const CoreEvent<bool>& e);
    void CheckLoadOK();
    // The load listeners held now (111 and 326), for the owner's tests.
    [[nodiscard]] std::size_t LoadListenerCount() const noexcept { return mLoadListeners.Count(); }

    std::optional<LogicBattleStartInfo> mStartInfo; // dropped at shut-down
    std::shared_ptr<LogicBattleState> mState;
    std::shared_ptr<LogicBattleScene> BattleScene;
    ActorList mTeamPlayerActors;
    engine::Ref<engine::Transform> TeamCenterPoint;
    bool bNeedBackToLastPos = false;
    engine::Vector3 BackToPos = engine::Vector3::zero();
    int actorCnt = 0;
    int curLoadCnt = 0;
    bool prepareResOk = false;
    bool fighterResOk = false;

private:
    [[nodiscard]] std::shared_ptr<LogicBattle> Self();
    // Every team hero with a pet record and that pet's fighter know each other.
    void RenewOwnerLinks();
    // Where a member that finished loading joins the team, next to its first fighter.
    void SpawnNewTeamMember(const std::shared_ptr<Fighter>& fighter);
    // One more member loaded (none: one that has no fighter); the last one ends the load.
    void CountLoadedMember(const std::shared_ptr<Fighter>& fighter);

    // Fresh seeds per field keep every field's draws its own.
    void Reseed();

    // The last lists handed out as MyFighters and EnemyFighters.
    mutable ActorList mMyFighters;
    mutable ActorList mEnemyFighters;
    // Fighters this battle asked to load and not yet counted.
    std::vector<std::weak_ptr<Fighter>> mAwaitedFighters;
    OwnerListeners<LogicBattle> mLoadListeners{*this};
};

} // namespace rpg
