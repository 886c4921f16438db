/*
 * Decides how long a fighter stays in its standing, fighting and fallen states and which state
 * follows. Entering a state sets up its animation, sound or timer; OnDataChanged then reads the
 * shared flags, and the order of its tests is the priority when several are set, in Idle for one
 * death, stun, sleep, hit-stop. Timed states count their own updates in m_nFrame up to nOverFrame.
 * OnGround chooses between a ground state and its airborne counterpart, and IdleNext serves where
 * a state has no fixed successor.
 */
#include "fighter/FighterStates.h"

#include "fighter/Fighter.h"
#include "fighter/PassiveMove.h"
#include "presentation/EffectManager.h"
#include "presentation/FighterAnimatorHash.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/BaseSkill.h"
#include "skills/FighterSkillStateData.h"

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace rpg {

using T = FighterStateType;

// --- Idle ---

FighterStateIdle::FighterStateIdle(Fighter& fighter) : FighterState(T::Idle, fighter) {
    mAnimName = FighterAnimatorHash::StateIdle;
}

void FighterStateIdle::OnEnter(T, const FighterStateParam&) {
    FighterGoCtrl* ctrl = mFighter->Ctrl();
    engine::Animator* animator = Animator();
    if (mFighter->IsVisible() && ctrl != nullptr && ctrl->gameObject()->activeInHierarchy() && animator != nullptr &&
        animator->runtimeAnimatorController != nullptr) {
        animator->Play(FighterAnimatorHash::StateIdle);
    }
    PlaySound(mFighter->IdleSound(), false);
}

void FighterStateIdle::OnLeave() {
    StopSound(mFighter->IdleSound());
}

void FighterStateIdle::OnDataChanged() {
    if (Dead()) {
        Change(OnGround(T::Die, T::BeHitDown));
    } else if (Stun()) {
        Change(OnGround(T::Vertigo, T::BeHitDown));
    } else if (Sleep()) {
        Change(OnGround(T::Sleep, T::BeHitDown));
    } else if (Stark()) {
        // Hit-stop is tested before the ground, so a fighter held in the air goes to Stark first
        // and on to Down from there.
        Change(T::Stark);
    } else if (!Ground()) {
        Change(T::Down);
    }
}

// --- Coming ---

FighterStateComing::FighterStateComing(Fighter& fighter) : FighterState(T::Coming, fighter) {
    mAnimName = FighterAnimatorHash::StateComing;
}

void FighterStateComing::OnEnter(T, const FighterStateParam&) {
    nOverFrame = ChangeFrame(mFighter->ComingTime);
    m_nFrame = 0;
}

void FighterStateComing::Update(float) {
    ++m_nFrame;
    // With >= a length of 0 frames still ends on the first update, where m_nFrame is already 1.
    if (m_nFrame >= nOverFrame) {
        Change(T::Idle);
    }
}

// --- Attack ---

FighterStateAttack::FighterStateAttack(Fighter& fighter) : FighterState(T::Attack, fighter, true) {}

void FighterStateAttack::OnEnter(T, const FighterStateParam& param) {
    if (const auto* attack = std::get_if<FighterStateAttackParam>(&param)) {
        mAttackParam = *attack;
    } else {
        mAttackParam = {};
    }
    const std::shared_ptr<BaseSkill> skill = mAttackParam.skill;
    if (mAttackParam.attackInt > 0 && skill != nullptr) {
        mFighter->ShowSkillName(skill->SkillName());
    }
    if (skill != nullptr) {
        // Chosen here because ChangeState plays the animation after OnEnter; a sung skill starts
        // with its sing animation.
        mAnimName = skill->IsSingSkill ? skill->SkillSingAnimName : skill->SkillAnimName;
        if (const std::shared_ptr<FighterSkillStateData> cast = mStateData->SkillStateData()) {
            cast->OnEnter(skill);
        }
    }
}

void FighterStateAttack::OnLeave() {
    if (mAttackParam.skill != nullptr) {
        if (const std::shared_ptr<FighterSkillStateData> cast = mStateData->SkillStateData()) {
            cast->OnLeave();
        }
        mAttackParam.skill.reset();
    }
    if (engine::Animator* animator = Animator()) {
        animator->speed = 1.0f;
    }
}

void FighterStateAttack::Update(float) {
    const std::shared_ptr<FighterSkillStateData> cast = mStateData->SkillStateData();
    // Without a skill or a casting state nothing could report an end, so the first update leaves;
    // otherwise the state lasts until the cast sets mIsNormalEnd.
    if (mAttackParam.skill == nullptr || cast == nullptr || cast->mIsNormalEnd) {
        Change(IdleNext());
    }
}

void FighterStateAttack::OnDataChanged() {
    // An Alternative skill is not interrupted by data changes, not even by death or a stun; it
    // lasts until Update sees the cast end.
    if (mAttackParam.attackInt == static_cast<int>(SkillType::Alternative)) {
        return;
    }
    if (Dead()) {
        Change(OnGround(T::Die, T::BeHitDown));
    } else if (Stun()) {
        Change(OnGround(T::Vertigo, T::BeHitDown));
    } else if (Sleep()) {
        Change(OnGround(T::Sleep, T::BeHitDown));
    } else if (Stark()) {
        Change(T::Stark);
    }
}

// --- BeHit ---

FighterStateBeHit::FighterStateBeHit(Fighter& fighter) : FighterState(T::BeHit, fighter, true) {
    mAnimName = FighterAnimatorHash::StateBeHit1;
}

void FighterStateBeHit::OnEnter(T, const FighterStateParam& param) {
    if (const auto* hit = std::get_if<FighterStateBeHitParam>(&param)) {
        mParam = *hit;
    } else {
        mParam = {};
    }
    if (mParam.hitMoveType > 0) {
        if (PassiveMove* mover = mFighter->GetPassiveMove()) {
            mover->BeHitToMove(mParam.hitMoveType, mParam.moveInitSpeed, mParam.moveAcceleration, mParam.hitMovePos);
            // The push has to be started first, because its duration is read back from the mover;
            // the hit-stop then lasts as long as the push. A hit of type 0 sets neither.
            mStateData->SetStarkTime(mover->MoveTime());
        }
    }
    PlaySound(mFighter->HitSound(), false);
}

void FighterStateBeHit::OnLeave() {
    StopSound(mFighter->HitSound());
}

void FighterStateBeHit::OnDataChanged() {
    if (Dead()) {
        Change(OnGround(T::Die, T::BeHitDown));
    } else if (Stun()) {
        Change(T::Vertigo);
    } else if (Sleep()) {
        Change(T::Sleep);
    } else if (Stark()) {
        Change(T::Stark);
    } else if (!Stiff()) {
        Change(IdleNext());
    }
}

// --- Die ---

FighterStateDie::FighterStateDie(Fighter& fighter) : FighterState(T::Die, fighter) {
    mAnimName = FighterAnimatorHash::StateDie;
}

void FighterStateDie::OnEnter(T, const FighterStateParam&) {
    EffectManager::Instance().RemoveEffectByOwnerFighter(mFighter);
    mStateData->set_DyingTime(2.0f);
    PlaySound(mFighter->DieSound(), false);
    nOverFrame = ChangeFrame(mStateData->DyingTime());
    m_nFrame = 0;
}

void FighterStateDie::OnLeave() {
    StopSound(mFighter->DieSound());
}

void FighterStateDie::Update(float) {
    ++m_nFrame;
    // The == makes the disposal happen once, although later updates go on counting. Only a
    // summoned fighter is removed this way; a player or pet can still leave through OnDataChanged
    // when it is alive again.
    if (mFighter->IsSummoned() && m_nFrame == nOverFrame) {
        mFighter->Dispose();
    }
}

void FighterStateDie::OnDataChanged() {
    if (!Dead() && (mFighter->IsPlayer() || mFighter->IsPet())) {
        Change(T::Revive);
    }
}

// --- Down ---

FighterStateDown::FighterStateDown(Fighter& fighter) : FighterState(T::Down, fighter) {
    mAnimName.clear();
}

void FighterStateDown::OnDataChanged() {
    if (Dead()) {
        // The fighter is still in the air, so its death goes through BeHitDown, whose update moves
        // it on to Die.
        Change(T::BeHitDown);
    } else if (Stun()) {
        Change(T::Vertigo);
    } else if (Sleep()) {
        Change(T::Sleep);
    } else if (Stark()) {
        Change(T::Stark);
    } else if (Ground()) {
        Change(T::Idle);
    }
}

// --- DownIdle ---

FighterStateDownIdle::FighterStateDownIdle(Fighter& fighter) : FighterState(T::DownIdle, fighter) {
    mAnimName.clear();
}

void FighterStateDownIdle::OnEnter(T, const FighterStateParam&) {
    nOverFrame = ChangeFrame(state_end_time);
    m_nFrame = 0;
}

void FighterStateDownIdle::Update(float) {
    ++m_nFrame;
    // The count is 1 at the first test, so state_end_time must come to at least one frame for this
    // to match. A death or stun that arrives meanwhile waits for this point, as OnDataChanged
    // reacts to hit-stop alone.
    if (m_nFrame == nOverFrame) {
        Change(Dead() ? T::Die : IdleNext());
    }
}

void FighterStateDownIdle::OnDataChanged() {
    if (Stark()) {
        Change(T::Stark);
    }
}

// --- BeHitDown ---

FighterStateBeHitDown::FighterStateBeHitDown(Fighter& fighter) : FighterState(T::BeHitDown, fighter) {
    mAnimName = FighterAnimatorHash::StateBeHitDown;
}

void FighterStateBeHitDown::Update(float) {
    // Polled on updates, so a fighter that was already dead on entry goes on to Die without a
    // further data change.
    if (Dead()) {
        Change(T::Die);
    }
}

void FighterStateBeHitDown::OnDataChanged() {
    if (Stark()) {
        Change(T::Stark);
    }
}

// --- Revive ---

FighterStateResurrection::FighterStateResurrection(Fighter& fighter) : FighterState(T::Revive, fighter) {
    mAnimName = FighterAnimatorHash::StateResurrection;
}

void FighterStateResurrection::OnDataChanged() {
    if (Stun()) {
        Change(T::Vertigo);
    } else if (Sleep()) {
        Change(T::Sleep);
    } else if (Stark()) {
        Change(T::Stark);
    } else {
        Change(IdleNext());
    }
}

// --- Vertigo ---

FighterStateVertigo::FighterStateVertigo(Fighter& fighter) : FighterState(T::Vertigo, fighter) {
    mAnimName = FighterAnimatorHash::StateVertigo;
}

void FighterStateVertigo::OnEnter(T, const FighterStateParam&) {
    // Paired with the false in OnLeave, so the call is undone whichever state follows.
    mFighter->ProcessVertigo(true);
}

void FighterStateVertigo::OnLeave() {
    mFighter->ProcessVertigo(false);
}

void FighterStateVertigo::OnDataChanged() {
    if (Dead()) {
        Change(OnGround(T::Die, T::BeHitDown));
    } else if (Sleep()) {
        Change(T::Sleep);
    } else if (Stark()) {
        Change(T::Stark);
    } else {
        // The stun itself is not tested: while it lasts on the ground, the idle successor is
        // Vertigo again, and a change to the state already current does nothing.
        Change(IdleNext());
    }
}

// --- Stark ---

FighterStateStark::FighterStateStark(Fighter& fighter) : FighterState(T::Stark, fighter) {
    mAnimName = FighterAnimatorHash::StateStark;
}

void FighterStateStark::OnEnter(T, const FighterStateParam&) {
    if (FighterGoCtrl* ctrl = mFighter->Ctrl()) {
        ctrl->PauseAnim();
    }
}

void FighterStateStark::OnLeave() {
    if (FighterGoCtrl* ctrl = mFighter->Ctrl()) {
        ctrl->ResumeAnim();
    }
}

void FighterStateStark::OnDataChanged() {
    if (Dead()) {
        Change(OnGround(T::Die, T::BeHitDown));
    } else if (Stark()) {
        // A stun or sleep set during the hit-stop waits. With 0.2 left, a new stun changes
        // nothing; when the time reaches 0 this handler runs again, the test fails and Vertigo
        // follows. Only death breaks in earlier.
        return;
    } else if (Stun()) {
        Change(T::Vertigo);
    } else if (Sleep()) {
        Change(T::Sleep);
    } else if (!Ground()) {
        Change(T::Down);
    } else {
        Change(T::Idle);
    }
}

// --- Break ---

FighterStateBreak::FighterStateBreak(Fighter& fighter) : FighterState(T::Break, fighter) {}

void FighterStateBreak::OnEnter(T, const FighterStateParam&) {
    mAnimName = FighterAnimatorHash::StateBreak;
}

void FighterStateBreak::OnDataChanged() {
    if (Dead()) {
        Change(OnGround(T::Die, T::BeHitDown));
    } else if (Stun()) {
        Change(OnGround(T::Vertigo, T::BeHitDown));
    } else if (Sleep()) {
        Change(OnGround(T::Sleep, T::BeHitDown));
    } else if (Stark()) {
        // The other states here that react to hit-stop go to Stark even in the air; Break sends an
        // airborne fighter to BeHitDown instead.
        Change(OnGround(T::Stark, T::BeHitDown));
    } else {
        Change(IdleNext());
    }
}

// --- Sleep ---

FighterStateSleep::FighterStateSleep(Fighter& fighter) : FighterState(T::Sleep, fighter) {
    mAnimName = FighterAnimatorHash::StateSleep;
}

void FighterStateSleep::OnDataChanged() {
    if (Dead()) {
        // Death is tested first, so a sleeper that is killed does not pass through Vertigo or
        // Stark; in the air it reaches Die by way of BeHitDown.
        Change(OnGround(T::Die, T::BeHitDown));
    } else if (Stun()) {
        Change(T::Vertigo);
    } else if (Stark()) {
        Change(T::Stark);
    } else {
        Change(IdleNext());
    }
}

} // namespace rpg
