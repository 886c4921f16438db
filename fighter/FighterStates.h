// The fighter states other than the runs: standing, coming in, casting, being hit, dying, lying,
// reviving, stunned, frozen in a hit-stop, breaking off and sleeping. Each reacts to data changes
// and triggers by its own rules.
#pragma once

#include "fighter/FighterState.h"

namespace rpg {

class FighterStateIdle final : public FighterState {
public:
    explicit FighterStateIdle(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnLeave() override;
    void OnDataChanged() override;
};

// Lasts the fighter's coming time; the entry's own update is the first step.
class FighterStateComing final : public FighterState {
public:
    explicit FighterStateComing(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void Update(float deltaTime) override;
    void OnDataChanged() override {}

    int nOverFrame = 0;
};

// Casts the skill of its parameter; re-entered by a replayed skill.
class FighterStateAttack final : public FighterState {
public:
    explicit FighterStateAttack(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnLeave() override;
    void Update(float deltaTime) override;
    void OnDataChanged() override;

    FighterStateAttackParam mAttackParam;
};

// A hit: with a movement the passive mover starts and the fighter freezes for its time.
class FighterStateBeHit final : public FighterState {
public:
    explicit FighterStateBeHit(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnLeave() override;
    void OnDataChanged() override;

    FighterStateBeHitParam mParam;
};

// Dying for 2 seconds: a summon is disposed then, the others stay until revived.
class FighterStateDie final : public FighterState {
public:
    explicit FighterStateDie(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnLeave() override;
    void Update(float deltaTime) override;
    void OnDataChanged() override;

    int nOverFrame = 0;
};

class FighterStateDown final : public FighterState {
public:
    explicit FighterStateDown(Fighter& fighter);
    void OnDataChanged() override;
};

class FighterStateDownIdle final : public FighterState {
public:
    static constexpr float state_end_time = 0.5f;

    explicit FighterStateDownIdle(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void Update(float deltaTime) override;
    void OnDataChanged() override;

    int nOverFrame = 0;
};

// Knocked down in the air or dying there.
class FighterStateBeHitDown final : public FighterState {
public:
    explicit FighterStateBeHitDown(Fighter& fighter);
    void Update(float deltaTime) override;
    void OnDataChanged() override;
};

class FighterStateResurrection final : public FighterState {
public:
    explicit FighterStateResurrection(Fighter& fighter);
    void OnDataChanged() override;
};

class FighterStateVertigo final : public FighterState {
public:
    explicit FighterStateVertigo(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnLeave() override;
    void OnDataChanged() override;
};

// The hit-stop: the pose freezes until the stark time has run out.
class FighterStateStark final : public FighterState {
public:
    explicit FighterStateStark(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnLeave() override;
    void OnDataChanged() override;
};

class FighterStateBreak final : public FighterState {
public:
    explicit FighterStateBreak(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnDataChanged() override;
};

class FighterStateSleep final : public FighterState {
public:
    explicit FighterStateSleep(Fighter& fighter);
    void OnDataChanged() override;
};

} // namespace rpg
