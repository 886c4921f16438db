#include "skills/BattleBuff.h"

#include "fighter/Fighter.h"
#include "foundation/Constants.h"
#include "foundation/Fix64.h"
#include "foundation/NumericUtil.h"
#include "presentation/EffectManager.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"

#include "platform/engine/Time.h"

#include <utility>

namespace rpg {

namespace {

// The function type of a break.
constexpr int kBreakFunction = 37;

// The floor of an attack-speed factor: the fixed-point 0.3, slightly below 0.3.
constexpr Fix64 kMinSpeedFactor = Fix64(0.3);
static_assert(kMinSpeedFactor.RawValue() == 1228);

// 1 - speed, not below the floor.
constexpr Fix64 SpeedFactor(float speedPercent) noexcept {
    const Fix64 factor = Fix64::One - Fix64(speedPercent);
    return factor > kMinSpeedFactor ? factor : kMinSpeedFactor;
}

} // namespace

BattleBuff::BattleBuff(std::shared_ptr<BuffData> buffData, Fighter& owner, std::shared_ptr<BaseSkill> skill)
    : mBuffData(std::move(buffData)), mFighter(&owner), mSkill(std::move(skill)) {
    mCastingTime = engine::Time::realtimeSinceStartup();
    mCastFrameCnt = engine::Time::frameCount();
    if (mSkill != nullptr) {
        mSingTotalFrame = static_cast<std::int32_t>(Fix64(mSkill->SingTotalTime) * Fix64(30.0));
        skillLv = mSkill->mSkillLv;
        if (mBuffData != nullptr) {
            mBuffData->SetLevel(skillLv);
        }
    } else if (mBuffData != nullptr) {
        skillLv = mBuffData->BuffLevel();
    }
    // The frames an integer times a fixed-point factor (the raw product), then the second factor
    // as a fixed-point product, truncated through a float.
    const std::int64_t frames = mBuffData != nullptr ? mBuffData->totalFrame : 0;
    const Fix64 attack = Fix64::FromRaw(WrapMul(frames, SpeedFactor(owner.AttrAttackSpeedPercent()).RawValue()));
    mTotalFrame = static_cast<std::int32_t>(attack * SpeedFactor(owner.SkillAttackSpeedPercent()));
    totalHurtCnt = mBuffData != nullptr ? mBuffData->multiHurtCnt : 1;
}

int BattleBuff::BuffId() const noexcept {
    return mBuffData != nullptr ? mBuffData->buffID : 0;
}

void BattleBuff::Start() {
    bCheckMark = false;
    mCurTime = 0.0f;
    mFrame = 0;
    SelectTarget();
}

void BattleBuff::Update(float) {
    if (mHasBeenStop) {
        return;
    }
    const std::shared_ptr<FighterBuffFunctionMgr> functions = mFighter->FuncMgr();
    const bool pastProtection = mFrame >= Constants::s_protectframe;
    const bool silenced = pastProtection && !mExecuteDelayHurt && mSkill != nullptr && mSkill->IsAutoSkill() &&
                          functions != nullptr && functions->HaveForbidSkillFunc();
    if (silenced) {
        Stop();
        return;
    }
    const bool broken = pastProtection && functions != nullptr && functions->HaveBuffFunction(kBreakFunction);
    if (broken || mTotalFrame < mFrame) {
        Stop();
        return;
    }
    ++mFrame;
}

void BattleBuff::Stop() {
    if (mHasBeenStop) {
        return;
    }
    // Marked first: what the stop reaches (a function's exit, the owner's points) may stop it again.
    mHasBeenStop = true;
    const std::shared_ptr<Fighter> owner = mFighter->weak_from_this().lock();
    const std::shared_ptr<BuffData> data = mBuffData;
    if (data != nullptr && data->removeFunAfterStop) {
        if (const std::shared_ptr<FighterBuffFunctionMgr> functions = mFighter->FuncMgr()) {
            const std::vector<std::shared_ptr<BuffFunctionData>> records = data->BuffFunList();
            for (auto i = records.size(); i-- > 0;) {
                if (records[i] != nullptr) {
                    functions->RemoveDurationFunEvent(records[i]->id, records[i]->Group());
                }
            }
        }
    }
    mFighter->RemoveFunctionPoint(BuffId());
    if (changeSpeed) {
        mFighter->StateData().SetAnimSpeed(1.0f);
    }
    mDicTotalDamage.clear();
    const std::vector<int> effects = std::exchange(mTriggeredEffects, {});
    for (const int instanceId : effects) {
        EffectManager::Instance().RemoveEffectByInstanceID(instanceId, false);
    }
    changeSpeed = false;
}

} // namespace rpg
