// The states of the normal battle's field: dialogue, search, start, boss introduction, fighting
// with the boss rage timer, win, failure and end, and the states no transition reaches.
#pragma once

#include "battle/BattleStateMachine.h"
#include "battle/LogicBattleField.h"
#include "battle/OwnerListeners.h"
#include "foundation/EventMgr.h"

#include <cstdint>
#include <memory>

namespace rpg {

// Gives each phase of a normal battle its own state class, and each constructor passes one fixed
// LogicBattleFieldStateType to the shared base, so an object's type cannot disagree with its
// class. RegisterCreators puts the static Creator functions into a table; they take the field and
// return the new state as a base pointer, so one table serves all the classes. The work of a phase
// sits in the OnEnter, Update and OnLeave overrides, and a class that omits one falls back to the
// base. Timers and flags live in the state object, so a new object starts from the defaults
// written here.
class BattleEndInfo;
class Fighter;

// Each state holds its field weakly: the field owns its state.
class LogicBattleFieldState
    : public BattleStateBase<LogicBattleField, LogicBattleFieldStateType, LogicBattleFieldState> {
public:
    using BattleStateBase::BattleStateBase;

    // The field's killBoss changed; every normal field state leaves it empty.
    virtual void OnDataChanged() {}

    // One creator per state class; Prepare (4) has none.
    static void RegisterCreators(CreatorTable& table);

protected:
    // The shared pointer keeps the field alive while the caller holds it. Keep it in a local for
    // the length of a method, not in a member: a state that stored it would form an ownership
    // cycle with its field.
    [[nodiscard]] std::shared_ptr<LogicBattleField> Field() const { return GetOwner(); }
};

// Shows a dialogue ahead of the search. The end of the dialogue arrives as an event, not as a
// return value, so the state needs a listener as well as its per-frame update.
class LogicBattleFieldStateDialogBS : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateDialogBS(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::DialogBeforeSearch) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void OnLeave() override;
    void Update(float deltaTime) override;
    // Through mListeners this handler can be reached only while Listening() is true.
    void OnDialogueFinished(const CoreEvent<int>& e);
    // Whether the state listens for the end of its dialogue (for tests).
    [[nodiscard]] bool Listening() const noexcept { return mListeners.Count() > 0; }

    // Stays 0 until a dialogue id is stored.
    int curDlgId = 0;
    bool dlgFinished = false;

private:
    // Gone with the state at the latest.
    OwnerListeners<LogicBattleFieldStateDialogBS> mListeners{*this};
};

// Has no OnLeave override, so cleanup added for the end of the search needs one declared here.
class LogicBattleFieldStateSearch : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateSearch(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::Search) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void Update(float deltaTime) override;

    bool switchCam = false;
    // A new state begins with a wait of 0.1, not 0.
    float waitingTime = 0.1f;
    bool hasSpawnedBoss = false;
    bool bMoveTo = false;
    float changeCamDist = 20.0f;

private:
    // Takes the field by reference, which does not keep it alive: the caller must hold the pointer
    // from Field() until the call returns.
    void UpdateWave(LogicBattleField& field, float deltaTime);
    // The same lifetime rule holds here as for UpdateWave.
    void UpdateBoss(LogicBattleField& field, float deltaTime);
};

class LogicBattleFieldStateStart : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateStart(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::Start) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void Update(float deltaTime) override;

    bool bSwitchBossIntro = false;
};

// No creator: setting the field's state to Prepare leaves it without a state.
class LogicBattleFieldStatePrepare : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStatePrepare(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::Prepare) {}

    // With no creator in the table, this override and Update run only on an object that is
    // constructed directly.
    void OnEnter() override;
    void Update(float deltaTime) override;
};

class LogicBattleFieldStateBossIntro : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateBossIntro(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::BossIntro) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void OnLeave() override;
    void Update(float deltaTime) override;

    float uiShowTime = 0.0f;
    float duration = 0.0f;
    bool openUI = false;
    // Holds the boss by id, so this state does not prolong the fighter's life; 0 until one is
    // stored.
    std::uint64_t bossId = 0;
};

// Overrides Update alone. There is no entry step here that rewinds leftTime, so a full wait
// depends on a new object.
class LogicBattleFieldStateBossIntroPrepare : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateBossIntroPrepare(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::BossIntroPrepare) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void Update(float deltaTime) override;

    // The wait still to run; a new state starts with 1.0.
    float leftTime = 1.0f;
};

class LogicBattleFieldStateStartingFight : public LogicBattleFieldState {
public:
    // The steps inside this one field state. They are separate from LogicBattleFieldStateType, so
    // moving between them does not by itself change the field's state.
    enum class StartingState : int { None = 0, Show_Boss_Intro = 1, Show_Starting = 2 };

    explicit LogicBattleFieldStateStartingFight(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::StartingFight) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void Update(float deltaTime) override;
    // Moves between the inner StartingState steps, not between field states.
    void NextState();

    StartingState mCurrentStartingState = StartingState::None;
    // Belongs to the current inner step, so it has meaning only together with
    // mCurrentStartingState.
    float mCurrentStartingStateTime = 0.0f;
};

class LogicBattleFieldStateFighting : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateFighting(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::Fighting) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void OnLeave() override;
    void Update(float deltaTime) override;

    float bossRangBeginTime = 0.0f;
    bool notifyShowBossLeftTime = false;
    // A shared pointer: the boss object lives at least as long as this member holds it, even if
    // its other owners let go.
    std::shared_ptr<Fighter> boss;

private:
    // Takes the shared pointer, unlike the search helpers, which take a plain reference.
    void UpdateRageTimer(const std::shared_ptr<LogicBattleField>& field);
};

class LogicBattleFieldStateWin : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateWin(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::Win) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void Update(float deltaTime) override;

    // Each new win state starts with the full 3.0; the failed state keeps its own separate delay.
    float delayTime = 3.0f;
};

// Unlike the win state it also overrides OnLeave, so leaving a failure has a step of its own.
class LogicBattleFieldStateFailed : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateFailed(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::Failed) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void OnLeave() override;
    void Update(float deltaTime) override;

    float delayTime = 3.0f;
};

class LogicBattleFieldStateEnd : public LogicBattleFieldState {
public:
    // The global value of the end wait after a boss fight.
    static constexpr int m_relive_delay_time_cfgid = 31;
    // The global value of the end wait after a wave.
    static constexpr int kMonsterEndWaitCfgId = 52;

    explicit LogicBattleFieldStateEnd(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::End) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void OnLeave() override;
    void Update(float deltaTime) override;

    // What the end hands to the battle manager; none before the entry.
    std::shared_ptr<BattleEndInfo> mEndInfo;
    bool isPlayRecord = false;
    // Starts at 0, so there is no wait until a value is stored.
    float mWaitTime = 0.0f;
};

// Has no Update override: per frame it does just what the base does, and its own work is limited
// to entry and leave.
class LogicBattleFieldStateEditorFighting : public LogicBattleFieldState {
public:
    explicit LogicBattleFieldStateEditorFighting(const std::shared_ptr<LogicBattleField>& field)
        : LogicBattleFieldState(field, LogicBattleFieldStateType::EditorFighting) {}
    static std::shared_ptr<LogicBattleFieldState> Creator(const std::shared_ptr<LogicBattleField>& field);

    void OnEnter() override;
    void OnLeave() override;
};

} // namespace rpg
