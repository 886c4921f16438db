#include "skills/BattleBuff.h"

#include "fighter/Fighter.h"
#include "foundation/Constants.h"
#include "presentation/EffectManager.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/FighterBuffFunctionMgr.h"

#include "platform/engine/Time.h"

#include <utility>

namespace rpg {

namespace {

// The function type of a break.
constexpr int kBreakFunction = 37;

} // namespace

BattleBuff::BattleBuff(std::shared_ptr<BuffData> buffData, Fighter& owner, std::shared_ptr<BaseSkill> skill)
    : mBuffData(std::move(buffData)), mFighter(&owner), mSkill(std::move(skill)) {
    mCastFrameCnt = engine::Time::frameCount();
    if (mSkill != nullptr) {
        skillLv = mSkill->mSkillLv;
        if (mBuffData != nullptr) {
            mBuffData->SetLevel(skillLv);
        }
    } else if (mBuffData != nullptr) {
        skillLv = mBuffData->BuffLevel();
    }
    mTotalFrame = mBuffData != nullptr ? mBuffData->totalFrame : 0;
    totalHurtCnt = mBuffData != nullptr ? mBuffData->multiHurtCnt : 1;
}

int BattleBuff::BuffId() const noexcept {
    return mBuffData != nullptr ? mBuffData->buffID : 0;
}

void BattleBuff::Start() {
    bCheckMark = false;
    mCurTime = 0.0f;
    mFrame = 0;
}

void BattleBuff::Update(float) {
    if (mHasBeenStop) {
        return;
    }
    const std::shared_ptr<FighterBuffFunctionMgr>& functions = mFighter->FuncMgr();
    const bool broken =
        mFrame >= Constants::s_protectframe && functions != nullptr && functions->HaveBuffFunction(kBreakFunction);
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
    mHasBeenStop = true;
    mDicTotalDamage.clear();
    const std::vector<int> effects = std::exchange(mTriggeredEffects, {});
    for (const int instanceId : effects) {
        EffectManager::Instance().RemoveEffectByInstanceID(instanceId, false);
    }
}

} // namespace rpg
