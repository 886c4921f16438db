// The battle states of the normal battle: building the battle, preloading, the field loop with
// the level flow and the replay load, the one-step win and the final end.
#pragma once

#include "battle/BattleStateMachine.h"
#include "battle/LogicBattle.h"
#include "battle/OwnerListeners.h"
#include "foundation/EventMgr.h"

#include <memory>

namespace rpg {

class Fighter;

class LogicBattleState : public BattleStateBase<LogicBattle, LogicBattleStateType, LogicBattleState> {
public:
    using BattleStateBase::BattleStateBase;
    using LogicBattleStateCreator = Creator;

    // One creator per state class; BattleFailed has none.
    static void RegisterCreators(CreatorTable& table);

    [[nodiscard]] std::shared_ptr<LogicBattle> mBattle() const { return GetOwner(); }
};

class LogicBattleStateStart final : public LogicBattleState {
public:
    explicit LogicBattleStateStart(const std::shared_ptr<LogicBattle>& battle)
        : LogicBattleState(battle, LogicBattleStateType::Start) {}
    [[nodiscard]] static std::shared_ptr<LogicBattleState> Creator(const std::shared_ptr<LogicBattle>& battle) {
        return std::make_shared<LogicBattleStateStart>(battle);
    }
    void OnEnter() override;
    void Update(float deltaTime) override;
};

class LogicBattleStatePreloading final : public LogicBattleState {
public:
    explicit LogicBattleStatePreloading(const std::shared_ptr<LogicBattle>& battle)
        : LogicBattleState(battle, LogicBattleStateType::Preloading) {}
    [[nodiscard]] static std::shared_ptr<LogicBattleState> Creator(const std::shared_ptr<LogicBattle>& battle) {
        return std::make_shared<LogicBattleStatePreloading>(battle);
    }
    void OnEnter() override;
    void OnLeave() override;
    void Update(float deltaTime) override;

    int mStep = 0;

private:
    void LoadScene();
    void LoadRole();
    void LoadFlyWord();
    void LoadPrepareAssets();
    void EndLoad();
};

class LogicBattleStateBattle final : public LogicBattleState {
public:
    explicit LogicBattleStateBattle(const std::shared_ptr<LogicBattle>& battle)
        : LogicBattleState(battle, LogicBattleStateType::Battle) {}
    [[nodiscard]] static std::shared_ptr<LogicBattleState> Creator(const std::shared_ptr<LogicBattle>& battle) {
        return std::make_shared<LogicBattleStateBattle>(battle);
    }
    ~LogicBattleStateBattle() override;
    void OnEnter() override;
    // The replay load's listeners go.
    void OnLeave() override;
    void Update(float deltaTime) override;

    // The replay's fighters and assets load, then its field starts.
    void LoadReplayActors();
    void OnReplayFighterLoaded(const CoreEvent<std::shared_ptr<Fighter>>& e);
    void OnReplayPrepareLoadOk(const CoreEvent<bool>& e);
    void CheckReplayLoadOK();
    // One more replay actor loaded; the last one spawns the team.
    void CountReplayFighter();
    // Every replay actor is in: the team spawns at the origin, then the load check.
    void OnReplayFightersLoaded();
    [[nodiscard]] std::size_t ListenerCount() const noexcept { return mListeners.Count(); }

    float timeout = LogicBattle::kServerAckTimeout;
    bool prepareResOk = false;
    bool fighterResOk = false;
    int curLoadCnt = 0;
    int totalLoadCnt = 0;
    bool bLoadedReplayActor = false;

private:
    // The level continues when the record's level cannot be found on the battle's map.
    void AbandonReplay(const char* why);

    std::vector<std::weak_ptr<Fighter>> mAwaitedFighters;
    OwnerListeners<LogicBattleStateBattle> mListeners{*this};
};

class LogicBattleStateWin final : public LogicBattleState {
public:
    explicit LogicBattleStateWin(const std::shared_ptr<LogicBattle>& battle)
        : LogicBattleState(battle, LogicBattleStateType::BattleWin) {}
    [[nodiscard]] static std::shared_ptr<LogicBattleState> Creator(const std::shared_ptr<LogicBattle>& battle) {
        return std::make_shared<LogicBattleStateWin>(battle);
    }
    void Update(float deltaTime) override;

    float mWaitTime = 0.0f;
};

class LogicBattleStateEnd final : public LogicBattleState {
public:
    explicit LogicBattleStateEnd(const std::shared_ptr<LogicBattle>& battle)
        : LogicBattleState(battle, LogicBattleStateType::End) {}
    [[nodiscard]] static std::shared_ptr<LogicBattleState> Creator(const std::shared_ptr<LogicBattle>& battle) {
        return std::make_shared<LogicBattleStateEnd>(battle);
    }
};

} // namespace rpg
