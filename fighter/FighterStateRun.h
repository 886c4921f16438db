// The two runs: the logic-side run to a point or after a target, stepped in fixed point and glided
// by the view, and the navigation-mesh run led by the view's agent.
#pragma once

#include "fighter/FighterState.h"
#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"

#include "platform/engine/Vector3.h"

#include <memory>

namespace rpg {

class FighterStateRun final : public FighterState {
public:
    explicit FighterStateRun(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnLeave() override;
    void Update(float deltaTime) override;
    void OnDataChanged() override;

    // Starts a run from the fighter's position; a chase follows the target to the stop distance.
    void MoveTo(engine::Vector3 destPos, bool chaseTarget, const std::shared_ptr<Fighter>& chaseFighter,
                float stopDist);

    FighterStateRunParam mParam;
    engine::Vector3 mMoveDestPos;
    FixVector3 mLastDestPos;
    bool bChaseTarget = false;
    std::weak_ptr<Fighter> mChaseFighter;
    float mStopDist = 0.0f;
    Fix64 mMoveSpeedPerFrame;

private:
    // The destination on the floor, after a living chase target; false (and idle next) when the
    // chase target is gone or dead.
    bool CheckDestPos();
    void Arrive(const FixVector3& dest);
};

class FigterStateNavRun final : public FighterState {
public:
    explicit FigterStateNavRun(Fighter& fighter);
    void OnEnter(FighterStateType fromState, const FighterStateParam& param) override;
    void OnLeave() override;
    void Update(float deltaTime) override;
    void OnDataChanged() override;
};

} // namespace rpg
