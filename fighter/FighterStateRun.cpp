/*
 * Moves a fighter in two ways. FighterStateRun keeps a fixed-point position of its own,
 * mLastDestPos, advances it by a constant step per update towards a destination it recomputes each
 * time, and hands the result to the view. FigterStateNavRun leaves the movement to the view's
 * agent and watches for arrival. In both, a death, stun, sleep or hit-stop, tested in that order,
 * cuts the run short.
 */
#include "fighter/FighterStateRun.h"

#include "actors/ActorData.h"
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "presentation/FighterAnimatorHash.h"
#include "presentation/FighterGoCtrl.h"

#include <algorithm>
#include <cmath>

namespace rpg {

using engine::Vector3;
using T = FighterStateType;

// --- Run ---

FighterStateRun::FighterStateRun(Fighter& fighter) : FighterState(T::Run, fighter) {
    mAnimName = FighterAnimatorHash::StateRun;
}

void FighterStateRun::OnEnter(T, const FighterStateParam& param) {
    if (const auto* run = std::get_if<FighterStateRunParam>(&param)) {
        mParam = *run;
    } else {
        mParam = {};
    }
    if (mFighter->Ctrl() == nullptr) {
        // Nothing glides the fighter: it is put there, and the first update arrives.
        bChaseTarget = false;
        mChaseFighter.reset();
        mMoveDestPos = mParam.runDest;
        mLastDestPos = FixVector3(mParam.runDest);
        mFighter->SyncPosition(mParam.runDest);
        return;
    }
    const std::shared_ptr<Fighter> target = mParam.chaseTarget.lock();
    MoveTo(mParam.runDest, target != nullptr, target, mParam.stopDist);
}

void FighterStateRun::MoveTo(Vector3 destPos, bool chaseTarget, const std::shared_ptr<Fighter>& chaseFighter,
                             float stopDist) {
    bChaseTarget = chaseTarget;
    mMoveDestPos = destPos;
    mLastDestPos = FixVector3(mFighter->Position());
    mChaseFighter = chaseFighter;
    mStopDist = stopDist;
    // MoveSpeed is per second and the logic takes 30 steps a second, so a speed of 6 gives 0.2 a
    // step.
    mMoveSpeedPerFrame = Fix64(mFighter->MoveSpeed) / Fix64(30);
    // Must come before LookAt, which needs the destination already on the floor and, for a chase,
    // shortened by the stop distance.
    CheckDestPos();
    mFighter->LookAt(mMoveDestPos, Vector3::up());
}

bool FighterStateRun::CheckDestPos() {
    const float floor = mFighter->FloorY();
    Vector3 dest = mMoveDestPos;
    if (bChaseTarget) {
        const std::shared_ptr<Fighter> target = mChaseFighter.lock();
        if (target == nullptr || !target->IsAlive()) {
            mChaseFighter.reset();
            Change(IdleNext());
            return false;
        }
        Vector3 to = target->Position();
        Vector3 from = mFighter->Position();
        to.y = floor;
        from.y = floor;
        const Vector3 offset = to - from;
        // A target 5 away with a stop distance of 2 gives 3, so the run ends 2 short of it; a
        // target already within 2 gives 0 and the fighter stays where it is.
        const float d = std::max(offset.magnitude() - mStopDist, 0.0f);
        dest = from + LogicTransform::Normalize(offset) * d;
    }
    dest.y = floor;
    mMoveDestPos = dest;
    return true;
}

void FighterStateRun::Update(float) {
    if (!CheckAnimState()) {
        PlayAnimState();
    }
    if (!CheckDestPos()) {
        return;
    }
    const FixVector3 cur = mLastDestPos;
    const FixVector3 dest(mMoveDestPos);
    const FixVector3 dir = (dest - cur).GetNormalized();
    const FixVector3 next = cur + dir * mMoveSpeedPerFrame;
    FighterGoCtrl* ctrl = mFighter->Ctrl();
    // Once a step goes past the destination, the direction to it turns round and the dot product
    // is negative. With 0.1 left and a step of 0.2, next lies 0.1 beyond, the product is about -1,
    // and the run ends on dest, not on next.
    if (FixVector3::Dot(dir, (dest - next).GetNormalized()) <= Fix64::Zero) {
        if (ctrl != nullptr) {
            ctrl->EndMoveTo();
        }
        Arrive(dest);
        return;
    }
    mLastDestPos = next;
    if (ctrl != nullptr) {
        ctrl->MoveTo(next);
    }
    // A step that does not move, as with a speed of 0, would never get there, so it counts as an
    // arrival.
    if (next == cur) {
        Arrive(dest);
    }
}

void FighterStateRun::Arrive(const FixVector3& dest) {
    mChaseFighter.reset();
    mFighter->SyncPosition(dest.ToVector3());
    Change(IdleNext());
}

void FighterStateRun::OnLeave() {
    mFighter->SyncPosition(mMoveDestPos);
    if (FighterGoCtrl* ctrl = mFighter->Ctrl()) {
        ctrl->HideRunSmoke();
    }
    mFighter->mSpeedRatio = 1.0f;
}

// A data change that matches none of the four tests ends this run too, whereas FigterStateNavRun
// carries on.
void FighterStateRun::OnDataChanged() {
    if (Dead()) {
        Change(T::Die);
    } else if (Stun()) {
        Change(T::Vertigo);
    } else if (Sleep()) {
        Change(T::Sleep);
    } else if (Stark()) {
        Change(T::Stark);
    } else {
        Change(IdleNext());
    }
}

// --- NavRun ---

FigterStateNavRun::FigterStateNavRun(Fighter& fighter) : FighterState(T::NavRun, fighter) {
    mAnimName = FighterAnimatorHash::StateRun;
}

void FigterStateNavRun::OnEnter(T, const FighterStateParam&) {
    mFighter->RunToWithNav(mFighter->DestPosition());
    PlaySound(mFighter->RunSound(), true);
}

void FigterStateNavRun::Update(float) {
    const Vector3 pos = mFighter->Position();
    const Vector3 dest = mFighter->DestPosition();
    // The test is per axis, so the arrival zone is a box: 0.4 off on both x and z counts, though
    // that is about 0.57 away. SetPosition closes the gap.
    if (std::fabs(pos.x - dest.x) <= 0.5f && std::fabs(pos.z - dest.z) <= 0.5f && std::fabs(pos.y - dest.y) <= 0.5f) {
        mFighter->SetPosition(dest);
        Change(IdleNext());
        return;
    }
    FighterGoCtrl* ctrl = mFighter->Ctrl();
    const bool loading = BattleMgr::HasInstance() && BattleMgr::Instance()->IsLoadingBattleAssets();
    // The agent is held back while battle assets load; since each update asks again, it starts on
    // the first one after loading.
    if (ctrl != nullptr && !ctrl->NavAgentEnabled() && !loading) {
        ctrl->EnableNavAgent(true);
    }
}

void FigterStateNavRun::OnLeave() {
    if (FighterGoCtrl* ctrl = mFighter->Ctrl()) {
        ctrl->EnableNavAgent(false);
    }
    const int baseId = mFighter->Actor() != nullptr ? mFighter->Actor()->mBaseId : 0;
    // Sent however the run ends, also when a stun or death cuts it short; the id is 0 without an
    // actor.
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_Fighter_Move_End, baseId));
    StopSound(mFighter->RunSound());
}

void FigterStateNavRun::OnDataChanged() {
    if (Dead()) {
        Change(T::Die);
    } else if (Stun()) {
        Change(T::Vertigo);
    } else if (Sleep()) {
        Change(T::Sleep);
    } else if (Stark()) {
        Change(T::Stark);
    }
}

} // namespace rpg
