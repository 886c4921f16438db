/*
 * Holds one fighter's battle data (life, flags, hit-stop, cast progress) and runs its state
 * machine. The flag setters ignore unchanged values and report a change to the current state,
 * which may answer by calling ChangeState; news arriving during a change can be set aside as
 * IsStateDirty for a later Update. Update runs the cast countdown, pending news, hit-stop and
 * state, then skills, buffs, buff functions and marks. Calls out may release the fighter or a
 * helper, so shared pointers are held across them.
 */
#include "fighter/FighterStateData.h"

#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterState.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/NumericUtil.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/BaseSkill.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FighterSkillStateData.h"
#include "skills/MarkMgr.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rpg {

namespace {

// One logic step of a hit-stop: 0.03 s in fixed point (raw 122).
constexpr Fix64 kStarkStep = Fix64(0.03f);

// Holds the fighter, when it is shared, for the length of a call that may let it go.
std::shared_ptr<Fighter> Hold(Fighter* fighter) {
    // Null when no shared_ptr owns the fighter or its destruction has begun; callers then go on
    // without a hold.
    return fighter != nullptr ? fighter->weak_from_this().lock() : nullptr;
}

} // namespace

FighterStateData::FighterStateData(Fighter& fighter)
    : mFighter(&fighter),
      mSkillStateData(std::make_shared<FighterSkillStateData>(fighter)),
      mBuffMgr(std::make_shared<FighterBuffManager>(fighter)),
      mFuncMgr(std::make_shared<FighterBuffFunctionMgr>(fighter)),
      mMarkMgr(std::make_shared<MarkMgr>(fighter)) {}

FighterStateData::~FighterStateData() = default;

FighterStateType FighterStateData::StateId() const noexcept {
    return mState != nullptr ? mState->State() : FighterStateType::None;
}

// Leaves the old state, creates and enters the new one, plays its animation and gives it a first
// update of zero time. The current state is entered again only if it is reentrant. Asking for None
// leaves the fighter without a state.
void FighterStateData::ChangeState(FighterStateType state, const FighterStateParam& param) {
    const std::shared_ptr<Fighter> held = Hold(mFighter);
    FighterStateType fromState = FighterStateType::None;
    if (mState != nullptr) {
        if (state == mState->State() && !mState->Reentrant()) {
            return;
        }
        fromState = mState->State();
        // Raised before OnLeave so that setters called while leaving or entering mark the data
        // dirty instead of calling a state that is only half in place.
        mIgnoreStateDataChange = true;
        const std::shared_ptr<FighterState> leaving = mState;
        leaving->OnLeave();
    } else {
        if (state == FighterStateType::None) {
            return;
        }
        mIgnoreStateDataChange = true;
    }
    mState = FighterState::Create(mFighter, state);
    if (const std::shared_ptr<FighterState> entering = mState) {
        entering->OnEnter(fromState, param);
        // A change made inside the entry has completed: the rest acts on the state now current.
        if (const std::shared_ptr<FighterState> current = mState) {
            // Plays whatever name OnEnter left in mAnimName; a cached state that sets none plays
            // the one from its previous visit.
            current->PlayAnimState();
            mStateFrame = 0;
            current->Update(0.0f);
        }
    }
    mIgnoreStateDataChange = false;
}

// A refused trigger changes nothing. True means accepted, even if ChangeState then returns early
// because that state is already current and not reentrant.
bool FighterStateData::ProcessTrigger(FighterStateTriggerType triggerType, const FighterStateParam& param,
                                      int checkVal) {
    const std::shared_ptr<FighterState> current = mState;
    if (current == nullptr) {
        return false;
    }
    const FighterStateType next = current->GetTriggerNextState(triggerType, checkVal);
    if (next == FighterStateType::None) {
        return false;
    }
    if (triggerType == FighterStateTriggerType::BeHit) {
        // Stamped before the change, so the state being entered already sees this hit in
        // TimeFromLastBeHit.
        mLastBeHitTime = engine::Time::time();
    }
    ChangeState(next, param);
    return true;
}

// Hit-stop outranks everything, even death. A living, stunned fighter gets BeHitDown in the air
// and Vertigo on the ground; a dead one gets BeHitDown in the air and Die on the ground.
FighterStateType FighterStateData::GetIdleNext() const {
    if (IsStark()) {
        return FighterStateType::Stark;
    }
    if (mIsAlive) {
        if (mIsVertigo) {
            return mIsGround ? FighterStateType::Vertigo : FighterStateType::BeHitDown;
        }
        return mIsGround ? FighterStateType::Idle : FighterStateType::Down;
    }
    return mIsGround ? FighterStateType::Die : FighterStateType::BeHitDown;
}

// Only a time of zero or less is reported at once; a positive one reaches the state through
// Update. The report bypasses DataChanged, so a state change in progress does not hold it back.
void FighterStateData::SetStarkTime(Fix64 starkTime) {
    mStarkTime = starkTime;
    if (starkTime <= Fix64::Zero) {
        if (const std::shared_ptr<FighterState> current = mState) {
            current->OnDataChanged();
        }
    }
}

// Several changes set aside here reach the state as one OnDataChanged call from
// ValidateDirtyState.
void FighterStateData::DataChanged() {
    if (mState != nullptr && !mIgnoreStateDataChange) {
        const std::shared_ptr<FighterState> current = mState;
        current->OnDataChanged();
    } else {
        IsStateDirty = true;
    }
}

void FighterStateData::ValidateDirtyState() {
    if (mState != nullptr && IsStateDirty) {
        const std::shared_ptr<FighterState> current = mState;
        current->OnDataChanged();
        IsStateDirty = false;
    }
}

void FighterStateData::Update(float deltaTime, bool fighting) {
    if (IsDisposed) {
        return;
    }
    const std::shared_ptr<Fighter> held = Hold(mFighter);
    ++mStateFrame;
    if (fighting) {
        UpdateSing();
    }
    ValidateDirtyState();
    // Takes a fixed step per call, whatever deltaTime is. From raw 300 the time goes to 178, 56
    // and -66: three steps, each reported, the last with the time run out.
    if (mStarkTime > Fix64::Zero) {
        mStarkTime -= kStarkStep;
        if (const std::shared_ptr<FighterState> current = mState) {
            current->OnDataChanged();
        }
    }
    // ChangeState zeroes this count and has already updated the new state, so a state entered by
    // the steps above is not updated twice in one call.
    if (mStateFrame > 0) {
        if (const std::shared_ptr<FighterState> current = mState) {
            current->Update(deltaTime);
        }
    }
    if (!fighting) {
        return;
    }
    // Each held for its own step: a step may clear or dispose of this state data.
    if (const std::shared_ptr<FighterSkillStateData> cast = mSkillStateData) {
        cast->Update(deltaTime);
    }
    if (const std::shared_ptr<FighterBuffManager> buffs = mBuffMgr) {
        buffs->Update(deltaTime);
    }
    if (const std::shared_ptr<FighterBuffFunctionMgr> functions = mFuncMgr) {
        functions->Update(deltaTime);
    }
    if (const std::shared_ptr<MarkMgr> marks = mMarkMgr) {
        marks->Update(deltaTime);
    }
}

// Counts down before reporting: a cast of 15 steps reports 14 down to 0 and ends on the fifteenth
// call.
void FighterStateData::UpdateSing() {
    if (!mIsSing) {
        return;
    }
    --mSingCurFrame;
    if (mFighter != nullptr) {
        mFighter->RefreshSingProgress(static_cast<float>(mSingTotalFrame), static_cast<float>(mSingCurFrame));
    }
    if (mSingCurFrame <= 0) {
        EndSing();
    }
}

// From 50, a value of -20 is stored as 0 and leads to OnDie through set_IsAlive, unless mIsUnead
// keeps the fighter alive at 0. A further blow at 0 returns early, because the clamped value is
// unchanged. No upper limit is applied.
void FighterStateData::set_Life(std::int64_t value) {
    if (IsFixLife) {
        return;
    }
    value = std::max<std::int64_t>(value, 0);
    if (value == mLife) {
        return;
    }
    mLife = value;
    const std::shared_ptr<Fighter> held = Hold(mFighter);
    if (mFighter != nullptr && mFighter->Ctrl() != nullptr) {
        mFighter->RefreshLife();
    }
    set_IsAlive(mLife > 0 || mIsUnead);
    // The death handled above may have led to Dispose, so mFighter is tested again. A dead owner
    // takes its pet along through the pet's own set_Life, so a pet with fixed life keeps it.
    if (mIsAlive || mFighter == nullptr || mFighter->mUsedPetId <= 0) {
        return;
    }
    if (const std::shared_ptr<FighterManager> roster = mFighter->FighterMgr()) {
        if (const std::shared_ptr<Fighter> pet =
                roster->GetFighterByID(mFighter->mUsedPetId, mFighter->TeamSide(), 0)) {
            pet->set_Life(0);
        }
    }
}

// Clamping comes before the comparison, so a negative value at 0 mana sends no notice; set_Rage
// works the same way.
void FighterStateData::set_Mana(int value) {
    if (IsFixMana) {
        return;
    }
    value = std::max(value, 0);
    if (value == mMana) {
        return;
    }
    mMana = value;
    if (FighterGoCtrl* ctrl = mFighter != nullptr ? mFighter->Ctrl() : nullptr) {
        ctrl->OnManaChanged();
    }
}

void FighterStateData::set_Rage(int value) {
    if (IsFixRage) {
        return;
    }
    value = std::max(value, 0);
    if (value == mRage) {
        return;
    }
    mRage = value;
    if (FighterGoCtrl* ctrl = mFighter != nullptr ? mFighter->Ctrl() : nullptr) {
        ctrl->OnRageChanged();
    }
}

// Taking the flag away at 0 life kills the fighter at once; setting it on one dead at 0 makes it
// alive again.
void FighterStateData::set_IsUnead(bool value) {
    mIsUnead = value;
    set_IsAlive(mLife > 0 || mIsUnead);
}

void FighterStateData::set_IsAlive(bool value) {
    if (value == mIsAlive) {
        return;
    }
    mIsAlive = value;
    // Reported before OnDie, so a state that is told at once still finds the buffs and marks in
    // place.
    DataChanged();
    if (!mIsAlive) {
        OnDie();
    }
}

void FighterStateData::set_IsGround(bool value) {
    if (value == mIsGround) {
        return;
    }
    mIsGround = value;
    DataChanged();
}

void FighterStateData::set_IsVertigo(bool value) {
    if (value == mIsVertigo) {
        return;
    }
    mIsVertigo = value;
    DataChanged();
    // The event marks only the start of a stun. The flag is read again because the state's
    // reaction may already have ended it; set_IsSleep does likewise.
    if (mIsVertigo && mFighter != nullptr) {
        EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Vertigo, Hold(mFighter)));
    }
}

void FighterStateData::set_IsSleep(bool value) {
    if (value == mIsSleep) {
        return;
    }
    mIsSleep = value;
    DataChanged();
    if (mIsSleep && mFighter != nullptr) {
        EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Sleep, Hold(mFighter)));
    }
}

void FighterStateData::set_DyingTime(float value) {
    // Written as a negated test so that NaN, for which the comparison is false, is turned away
    // too.
    if (!(std::fabs(value - mDyingTime) > std::numeric_limits<float>::denorm_min())) {
        return;
    }
    mDyingTime = value;
    DataChanged();
}

float FighterStateData::TimeFromLastBeHit() const noexcept {
    return engine::Time::time() - mLastBeHitTime;
}

std::shared_ptr<BaseSkill> FighterStateData::CurrentSkill() const {
    return mSkillStateData != nullptr ? mSkillStateData->mSkill : nullptr;
}

// Without a current skill neither the countdown nor the animation starts. Steps are cut down, not
// rounded up as in ChangeFrame: 0.55 s gives 16 here and 17 there.
void FighterStateData::BeginSing(std::string_view animName) {
    const std::shared_ptr<BaseSkill> skill = CurrentSkill();
    if (skill == nullptr) {
        return;
    }
    mIsSing = true;
    mSingTotalFrame = TruncateToInt32(skill->SingTotalTime * Constants::frame_to_time);
    mSingCurFrame = mSingTotalFrame;
    PlayAnim(animName);
}

// The fighter is told first, while mIsSing and the counts still describe the cast being ended.
void FighterStateData::EndSing() {
    if (mFighter != nullptr) {
        mFighter->EndSing();
    }
    mIsSing = false;
    mSingTotalFrame = 0;
    mSingCurFrame = 0;
}

void FighterStateData::EndSkill() {
    if (mIsSing) {
        EndSing();
    }
    if (const std::shared_ptr<FighterSkillStateData> cast = mSkillStateData) {
        cast->EndSkill();
    }
}

void FighterStateData::PlayAnim(std::string_view animName) {
    if (const std::shared_ptr<FighterState> current = mState) {
        current->mAnimName = std::string(animName);
        current->PlayAnimState();
    }
}

void FighterStateData::SetAnimSpeed(float speed) {
    mAnimSpeed = speed;
    if (const std::shared_ptr<FighterState> current = mState) {
        current->SetAnimatorSpeed(speed);
    }
}

// Fighter::OnDie comes last, when singing has ended and buffs, buff functions and marks are
// cleared. The cast data is left alone, unlike in Clear.
void FighterStateData::OnDie() {
    const std::shared_ptr<Fighter> held = Hold(mFighter);
    if (mIsSing) {
        EndSing();
    }
    if (const std::shared_ptr<FighterBuffManager> buffs = mBuffMgr) {
        buffs->Clear();
    }
    if (const std::shared_ptr<FighterBuffFunctionMgr> functions = mFuncMgr) {
        functions->Clear();
    }
    if (const std::shared_ptr<MarkMgr> marks = mMarkMgr) {
        marks->Clear();
    }
    if (mFighter != nullptr) {
        mFighter->OnDie();
    }
}

void FighterStateData::Clear() {
    const std::shared_ptr<Fighter> held = Hold(mFighter);
    if (const std::shared_ptr<FighterBuffManager> buffs = mBuffMgr) {
        buffs->Clear();
    }
    if (const std::shared_ptr<FighterBuffFunctionMgr> functions = mFuncMgr) {
        functions->Clear();
    }
    if (const std::shared_ptr<MarkMgr> marks = mMarkMgr) {
        marks->Clear();
    }
    if (const std::shared_ptr<FighterSkillStateData> cast = mSkillStateData) {
        cast->Clear();
    }
    if (mFighter != nullptr) {
        mFighter->ClearSkillBuffPoints();
        mFighter->ClearTriggerBuff();
    }
    // Set directly rather than through SetStarkTime, so the state gets no OnDataChanged from this
    // line.
    mStarkTime = Fix64::Zero;
}

void FighterStateData::Dispose() {
    if (IsDisposed) {
        return;
    }
    // Raised first so that a nested Dispose returns at once.
    IsDisposed = true;
    // The member is emptied before the helper is disposed, so code reached from there meets null,
    // not a helper half taken down.
    if (const std::shared_ptr<FighterBuffManager> buffs = std::exchange(mBuffMgr, nullptr)) {
        buffs->Dispose();
    }
    if (const std::shared_ptr<FighterBuffFunctionMgr> functions = std::exchange(mFuncMgr, nullptr)) {
        functions->Dispose();
    }
    if (const std::shared_ptr<MarkMgr> marks = std::exchange(mMarkMgr, nullptr)) {
        marks->Dispose();
    }
    if (const std::shared_ptr<FighterSkillStateData> cast = std::exchange(mSkillStateData, nullptr)) {
        cast->Dispose();
    }
    // Cleared last, so the fighter can still be reached from here while the helpers are disposed.
    mFighter = nullptr;
}

} // namespace rpg
