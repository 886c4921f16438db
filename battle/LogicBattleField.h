// One fight of the normal battle: a wave of monsters at a wave point of the map's scene, or the
// level's boss fight at its boss point. The field spawns and removes the fighters, runs its own
// state machine from the dialogue to the end of the fight, drops, revives the team and hands the
// result to the battle manager.
#pragma once

#include "battle/BattleField.h"

#include "platform/engine/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class LevelItem;
class LogicBattle;
class LogicBattleFieldState;
class LogicBattleScene;
class SpawnPointCfg;

enum class LogicBattleFieldStateType : int {
    None = 0,
    DialogBeforeSearch = 1,
    Search = 2,
    Start = 3,
    Prepare = 4,
    BossIntro = 5,
    BossIntroPrepare = 6,
    StartingFight = 7,
    Fighting = 8,
    Win = 9,
    Failed = 10,
    End = 11,
    EditorFighting = 12,
};

// Made by the battle's scene for one wave or boss fight and never reused. Main thread only.
class LogicBattleField : public BattleField {
public:
    static constexpr float default_size_x = 8.0f;
    static constexpr float default_size_y = 0.0f;
    static constexpr float default_size_z = 10.0f;

    // At the origin, 8 x 0 x 10, facing +z; then Init.
    LogicBattleField(const std::shared_ptr<LogicBattle>& battle, const std::shared_ptr<LevelItem>& bi);
    ~LogicBattleField() override;
    LogicBattleField(const LogicBattleField&) = delete;
    LogicBattleField& operator=(const LogicBattleField&) = delete;

    // Takes the battle and the level; with a battle, the pending boss challenge becomes this
    // field's and is cleared there; a boss field's enemy records are the level's boss, then its
    // monsters.
    void Init(const std::shared_ptr<LogicBattle>& battle, const std::shared_ptr<LevelItem>& bi);

    // --- what the field answers ---
    [[nodiscard]] int CurrentFieldState() const override;
    // Fighting or EditorFighting.
    [[nodiscard]] bool IsFightingState() const override;
    [[nodiscard]] std::shared_ptr<LevelItem> BattleInfo() const override { return mBattleInfo; }
    // The spawn group's height, at least 0; 0 without a group.
    [[nodiscard]] float FloorY() const override;
    // The first enemy's facing (its engine object's when it has a view); +z without one.
    [[nodiscard]] engine::Vector3 FighterForward() const override;
    [[nodiscard]] engine::Vector3 FieldCenter() const override { return mFieldCenter; }
    void set_FieldCenter(engine::Vector3 value) override { mFieldCenter = value; }
    // The middle of the front-row fighters' box, one unit up; the group's position without fighters.
    [[nodiscard]] engine::Vector3 FieldFocus() const override;
    [[nodiscard]] bool killBoss() const override { return bKillBoss; }
    // A change tells the current state.
    void set_killBoss(bool value) override;
    // No state, or one before Start: the field can still become the boss fight.
    [[nodiscard]] bool CanKillBoss() const override;
    [[nodiscard]] bool IsIdleState() const override;
    [[nodiscard]] std::string Name() const override { return "LogicBattleField"; }
    // The base step, then the state's.
    void Update(float deltaTime) override;
    // The base's, then the roster's field list, then the team's ready order for a team fighter.
    void AddFighter(const std::shared_ptr<Fighter>& fighter) override;
    void RemoveFighter(const std::shared_ptr<Fighter>& fighter) override;
    // Point posVal (1-based) of the current group; both zero without a group or outside it.
    void GetFieldSummonPos(int posVal, engine::Vector3& pos, engine::Vector3& rot) override;
    // The end without a winner.
    void PeaceEnd() override;
    void DropState() override;

    // --- starts ---
    // No result, no fighting time, the dialogue state.
    void Start();
    // No result, no fighting time, the search state.
    void BeginReplay();

    // --- steps of the states ---
    // False without a battle; otherwise every fighter that is not yet spawned, or is spawned,
    // not disposed and alive, is idle.
    [[nodiscard]] bool bIsAllFighterIdle() const;
    // The scene's wave group becomes the current one.
    void RecordSpawnCfg();
    void SpawnMonster();
    // The wave's enemies leave the field and are disposed; the enemy records stay.
    void RemoveMonsters();
    void SpawnBoss();
    // A won wave's drop positions around the monsters (event 315).
    void DropItems();
    [[nodiscard]] bool HasTeamMemberDead() const;
    // The middle of the enemies' box, one unit up; the group's position without enemies.
    [[nodiscard]] engine::Vector3 MosterFighterFocus() const;

    // --- the rest ---
    [[nodiscard]] std::shared_ptr<LogicBattle> Battle() const { return mBattle.lock(); }
    // The battle's scene, or none.
    [[nodiscard]] std::shared_ptr<LogicBattleScene> Scene() const;
    // The scene's current level index; 0 without a scene.
    [[nodiscard]] int BattleIdx() const;
    [[nodiscard]] engine::Vector3 PreSpawnPos() const noexcept { return mPreSpawnPos; }
    [[nodiscard]] const std::shared_ptr<SpawnPointCfg>& CurrentWavePoint() const noexcept { return mCurrentSpawnCfg; }
    [[nodiscard]] LogicBattleFieldStateType CurrentState() const;
    // Same value: nothing; None without a state: nothing. Otherwise the old state leaves, a
    // fresh one (none without a creator) enters and the state frame starts again at 0.
    void set_CurrentState(LogicBattleFieldStateType value);
    [[nodiscard]] const std::shared_ptr<LogicBattleFieldState>& State() const noexcept { return mState; }
    [[nodiscard]] bool DisableWaitFighterReadyOnWin() const noexcept { return mDisableWaitFighterReadyOnWin; }
    void set_DisableWaitFighterReadyOnWin(bool value) noexcept { mDisableWaitFighterReadyOnWin = value; }
    // One step of the battle's roster.
    void RosterStep(float deltaTime) const;

    std::weak_ptr<LogicBattle> mBattle;
    std::shared_ptr<LevelItem> mBattleInfo;
    std::shared_ptr<LogicBattleFieldState> mState;
    std::shared_ptr<SpawnPointCfg> mCurrentSpawnCfg;
    bool playingBattleMusic = false;
    bool bKillBoss = false;
    bool mDisableWaitFighterReadyOnWin = false;
    engine::Vector3 mPreSpawnPos = engine::Vector3::zero();

private:
    // Spawns the fighter at point number posValue (1-based) of the group; out of range it is
    // logged and left unspawned.
    void SpawnAtPoint(const std::shared_ptr<Fighter>& fighter, int posValue, const SpawnPointCfg& group,
                      const char* what);
};

} // namespace rpg
