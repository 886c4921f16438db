/*
 * Runs one fighter's skill cast from start to release, along with the cooldowns and bullets that
 * go on between casts. OnEnter opens a cast, Update steps it, and UpdateFrame or EndSkill merely
 * raises mIsNormalEnd; mIsPlaying stays set until OnLeave releases the cast, and until then
 * OnEnter ignores a new skill. Buff casts, events and bullet hits can lead back into Dispose,
 * which nulls mFighter, so OnEnter and Update test IsDisposed again after them. OnFightingStart
 * sets the cooldowns and looks up the statistics that OnEnter reports to.
 */
#include "skills/FighterSkillStateData.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattleRecorder.h"
#include "battle/BattleStatistics.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"
#include "fighter/FighterAi.h"
#include "fighter/FighterEvents.h"
#include "foundation/BattleFormulaParamMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/NumericUtil.h"
#include "presentation/EffectManager.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/BulletManager.h"
#include "skills/SkillHitRange.h"
#include "skills/SkillActionFrameEvent.h"
#include "skills/SkillData.h"

#include <algorithm>

namespace rpg {

namespace {

// The formula parameter of the sing time that each point of DEX takes off.
constexpr int kSingDexParam = 28;

} // namespace

FighterSkillStateData::FighterSkillStateData(Fighter& fighter)
    : mFighter(&fighter),
      mSkillMoveProcessor(std::make_unique<SkillMoveProcessor>(fighter)),
      mBulletMgr(std::make_shared<BulletManager>()),
      mSkillHitRange(std::make_unique<SkillHitRange>()) {}

// Defined here, where SkillHitRange is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
FighterSkillStateData::~FighterSkillStateData() = default;

// With 1 s fixed, 2 s variable, 50 DEX at 0.01 and decreases of 0.2 and 0.1, the variable part
// falls to 1.5 and the result is 0.8 + 1.35 = 2.15 s.
float FighterSkillStateData::SingTime(float fixedSing, float variableSing, float dex, float dexFactor,
                                      float fixedDecrease, float variableDecrease) noexcept {
    const float variable = std::max(variableSing - dex * dexFactor, 0.0f);
    const float sing = fixedSing * (1.0f - fixedDecrease) + variable * (1.0f - variableDecrease);
    // The fixed decrease can therefore only offset variable time: 1 s fixed, halved, with no
    // variable part gives 0.5 and is raised back to 1 s.
    return sing < fixedSing ? fixedSing : sing;
}

int FighterSkillStateData::CastFrames(float duration, float attrSpeed, float skillSpeed, bool singSkill) noexcept {
    // The single-precision 0.3, as the peers compute it.
    constexpr float kMinSpeedFactor = 0.3f;
    float d = duration;
    if (!singSkill) {
        // Each factor is limited on its own, so together they leave at least 0.09 of the length;
        // speeds of 0.5 and 0.9 turn 2 s into 2 * 0.5 * 0.3 = 0.3 s. A negative speed lengthens
        // the cast.
        d = d * std::max(1.0f - attrSpeed, kMinSpeedFactor) * std::max(1.0f - skillSpeed, kMinSpeedFactor);
    }
    return TruncateToInt32(d * Constants::frame_to_time);
}

void FighterSkillStateData::OnEnter(const std::shared_ptr<BaseSkill>& skill) {
    if (mIsPlaying || IsDisposed || skill == nullptr) {
        return;
    }
    // A strong reference, so the caster outlives whatever the buffs and listeners below do to it;
    // the statistics and the event receive it too.
    const std::shared_ptr<Fighter> fighter = mFighter->weak_from_this().lock();
    mSkill = skill;
    mSkillInfo = skill->mSkillData;
    // Set before the buffs are cast, so an OnEnter made from within one of them returns at the
    // guard.
    mIsPlaying = true;
    if (mSkillInfo != nullptr) {
        skill->SingTotalTime = SingTime(mSkillInfo->fixedSingTime, mSkillInfo->variableSingTime, mFighter->DEX(),
                                        BattleFormulaParamMgr::Instance().GetParam(kSingDexParam),
                                        mFighter->FixedSingDecreasePercent(), mFighter->VariableSingDecreasePercent());
    }
    mIsNormalEnd = false;
    mSkillTotalFrame = CastFrames(skill->Duration(), mFighter->AttrAttackSpeedPercent(),
                                  mFighter->SkillAttackSpeedPercent(), skill->IsSingSkill);
    mPredictHitFighters.clear();
    mFixHurtWordPositionEvt.reset();
    if (FighterGoCtrl* ctrl = mFighter->Ctrl()) {
        ctrl->OnEnterSkill(skill);
    }
    // A cast may change the skill's list: walk a copy.
    const std::vector<std::shared_ptr<BuffData>> buffs = skill->BuffList();
    for (const std::shared_ptr<BuffData>& buff : buffs) {
        // A cast, or a listener of the cast, may tear the caster down, which disposes this.
        if (IsDisposed) {
            return;
        }
        mFighter->CastBuff(skill, buff);
    }
    if (IsDisposed) {
        return;
    }
    if (const std::shared_ptr<FighterStatistics> statistics = mStatistics) {
        statistics->OnEnterSkill(fighter, skill->SkillTypeID(), mSkillInfo != nullptr ? mSkillInfo->skillIcon : "",
                                 skill->Id(), skill->Level());
    }
    const std::shared_ptr<BaseBattle> battle = mFighter->Battle();
    // A battle that plays back a record is not recorded again.
    if (battle != nullptr && !battle->IsPlayRecord && battle->Recorder != nullptr) {
        battle->Recorder->RecordFighterSkill(*mFighter, skill->SkillTypeID(), skill->Id());
    }
    if (!skill->IsNormalAttack()) {
        EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_FIGHTER_DO_SKILL, fighter));
    }
    // A listener of the event may have disposed this, and the log below reads mFighter.
    if (IsDisposed) {
        return;
    }
    if (battle != nullptr && battle->CanPrintLog()) {
        const std::shared_ptr<BattleField> field = mFighter->CurrentBattleField();
        DebugHelper::LogError(
            "<color=#00ff00>{0} castskill= {1}  skillName={2}   mSkillCd={3}， stateFrame={4}</color>", mFighter->Id(),
            skill->mId, skill->SkillName(), mSkillCd, field != nullptr ? field->mCurrentStateFrame : 0);
    }
}

void FighterSkillStateData::Update(float deltaTime) {
    if (IsDisposed) {
        return;
    }
    // Both fall by the fixed step, not by deltaTime, whether or not a cast runs.
    mNormalAttackCd -= Constants::s_internaltime;
    mSkillCd -= Constants::s_internaltime;
    // Held: a bullet's hit may end its caster's battle and clear or dispose of this.
    if (const std::shared_ptr<BulletManager> bullets = mBulletMgr) {
        bullets->Update(deltaTime);
    }
    if (IsDisposed) {
        return;
    }
    if (mIsPlaying) {
        mSkillMoveProcessor->Update(deltaTime);
        UpdateFrame(deltaTime);
    }
}

void FighterSkillStateData::UpdateFrame(float) {
    if (const std::shared_ptr<BattleField> field = mFighter->CurrentBattleField();
        field != nullptr && field->Result != FightingResult::None) {
        mIsNormalEnd = true;
    }
    // A count of 3 raises the flag on the third step. A cast of 0 frames is not ended by the
    // count; it waits for the field's result or EndSkill.
    if (mSkillTotalFrame > 0) {
        --mSkillTotalFrame;
        if (mSkillTotalFrame == 0) {
            mIsNormalEnd = true;
        }
    }
}

void FighterSkillStateData::OnLeave() {
    if (!mIsPlaying || IsDisposed) {
        return;
    }
    const std::shared_ptr<Fighter> held = mFighter->weak_from_this().lock();
    const std::shared_ptr<BaseSkill> skill = mSkill;
    for (const int instanceId : mTriggeredEffects) {
        EffectManager::Instance().RemoveEffectByInstanceID(instanceId, false);
    }
    const FighterAi* ai = mFighter->AI();
    // Leaving a normal attack keeps the skill cooldown as it stands. After another skill it
    // restarts from the coming one, or at 0 without an AI, a next skill or that skill's data.
    if (skill != nullptr && !skill->IsNormalAttack()) {
        const std::shared_ptr<BaseSkill> next = ai != nullptr ? mFighter->GetSkill(ai->NextSelectAttack()) : nullptr;
        mSkillCd = next != nullptr && next->mSkillData != nullptr ? next->mSkillData->cd : 0.0f;
    }
    mTriggeredEffects.clear();
    mPredictHitFighters.clear();
    if (FighterGoCtrl* ctrl = mFighter->Ctrl()) {
        ctrl->OnLeaveSkill(skill);
    }
    if (ai != nullptr) {
        mNextSkillIdex = ai->NextSelectAttack();
    }
    // Called while mIsPlaying and mSkill are still set: the cast stays readable during the call,
    // and an OnEnter from inside it is ignored.
    mFighter->EndSkill(false);
    mIsPlaying = false;
    mSkill.reset();
    mSkillInfo.reset();
    mTargetFighter.reset();
    mFixHurtWordPositionEvt.reset();
}

void FighterSkillStateData::EndSkill() {
    if (IsDisposed) {
        return;
    }
    // The fall keeps the fighter's x and z and aims at the field's floor height, or at the
    // fighter's own height without a field. OnLeave must still follow to release the cast.
    if (mSkillMoveProcessor->IsMoving() && mSkillMoveProcessor->IsMovingUp()) {
        FixVector3 floor(mFighter->Position());
        const std::shared_ptr<BattleField> field = mFighter->CurrentBattleField();
        floor.y = Fix64(field != nullptr ? field->FloorY() : mFighter->Position().y);
        mSkillMoveProcessor->Start(Fix64::Zero, Fix64(Constants::gravity), floor);
    }
    mIsNormalEnd = true;
}

void FighterSkillStateData::ClearAllCd() noexcept {
    mNormalAttackCd = 0.0f;
    mSkillCd = 0.0f;
}

void FighterSkillStateData::ClearCd(int skillType) noexcept {
    if (skillType > 0) {
        mSkillCd = 0.0f;
    } else if (skillType == 0) {
        mNormalAttackCd = 0.0f;
    }
}

// A negative type reads the normal-attack cooldown here, while ClearCd leaves both alone for it.
float FighterSkillStateData::GetCd(int skillTypeId) const noexcept {
    return skillTypeId < 1 ? mNormalAttackCd : mSkillCd;
}

void FighterSkillStateData::OnFightingStart() {
    if (IsDisposed || mFighter == nullptr) {
        return;
    }
    // Players, bosses and pets that are not clones get statistics. For other fighters mStatistics
    // stays as it was, and OnEnter skips the report while it is null.
    if (const std::shared_ptr<BaseBattle> battle = mFighter->Battle();
        battle != nullptr && battle->BattleStatistics != nullptr &&
        (mFighter->IsPlayer() || mFighter->IsBoss() || mFighter->IsPet()) && !mFighter->bIsCloned) {
        mStatistics = battle->BattleStatistics->GetFighterStatistics(mFighter->weak_from_this().lock());
    }
    mNormalAttackCd = 0.0f;
    const std::shared_ptr<BaseSkill> first = mFighter->GetSkill(1);
    if (first == nullptr) {
        mSkillCd = 0.0f;
        return;
    }
    mSkillCd = first->mSkillData != nullptr ? first->mSkillData->cd : 0.0f;
    if (FighterGoCtrl* ctrl = mFighter->Ctrl()) {
        ctrl->OnFightingStart(first);
    }
}

void FighterSkillStateData::ResetNormalAttackCd() {
    // After Dispose there is no fighter to ask, and the cooldown keeps its value.
    if (mFighter != nullptr) {
        mNormalAttackCd = mFighter->AttackCD();
    }
}

// A running cast is not left by this: mIsPlaying, mSkill and the frame count stay until OnLeave.
void FighterSkillStateData::Clear() {
    if (IsDisposed) {
        return;
    }
    if (const std::shared_ptr<BulletManager> bullets = mBulletMgr) {
        bullets->Clear();
    }
    mSkillMoveProcessor->Stop();
    mNextSkillIdex = 0;
    if (const std::shared_ptr<ActorData>& actor = mFighter->Actor()) {
        actor->ResetFirstSkill();
    }
    mNormalAttackCd = 0.0f;
    mSkillCd = 0.0f;
}

void FighterSkillStateData::Dispose() {
    if (IsDisposed) {
        return;
    }
    mNextSkillIdex = 0;
    // Raised before the bullets are cleared, so an OnEnter, Update or Dispose that comes back from
    // there returns at once. mFighter is nulled last and is still set during that clearing.
    IsDisposed = true;
    if (const std::shared_ptr<BulletManager> bullets = mBulletMgr) {
        bullets->Clear();
    }
    mSkill.reset();
    mSkillInfo.reset();
    mTriggeredEffects.clear();
    mPredictHitFighters.clear();
    mTempHitFighters.clear();
    mFixHurtWordPositionEvt.reset();
    mCurrentHitFighter.reset();
    mTargetFighter.reset();
    mFighter = nullptr;
}

} // namespace rpg
