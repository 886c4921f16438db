/*
 * Decides when a held trigger buff may fire, and fires it. Occurrence types are gated by a
 * cooldown, a random roll and a condition on the fighter, while the fixed-time type runs on its
 * own frame counter and uses only the roll. DoTrigger checks nothing itself, but the frame and
 * count it stores feed back into the cooldown and the damage thresholds.
 */
#include "skills/TriggerBuffData.h"

#include "battle/BaseBattle.h"
#include "battle/BattleMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/Constants.h"
#include "foundation/NumericUtil.h"
#include "fighter/Fighter.h"

#include <utility>

namespace rpg {

TriggerBuffData::TriggerBuffData(std::int32_t buffId, float ratio, float cd, std::int32_t triggerType,
                                 std::int32_t casterType, const std::string& extendParam, std::string funParam)
    : mBuffId(buffId),
      mTriggerRatio(ratio),
      mTriggerType(triggerType),
      mCasterType(casterType),
      mCD(cd),
      mCDFrame(TruncateToInt32(Constants::frame_to_time * cd)),
      mFunParamStr(std::move(funParam)) {
    if (extendParam.empty()) {
        return;
    }
    mExtendParam = ParseConfigInt(extendParam).value_or(0);
    // The counter is later compared for equality, so the period must be a whole number of frames:
    // 5 seconds give 150.
    if (mTriggerType == static_cast<std::int32_t>(BuffTriggerType::Trigger_FixedTime)) {
        mTriggerFrame = Fix64(mExtendParam) * Fix64(30.0);
    }
}

bool TriggerBuffData::CanExcut() const {
    if (!BattleMgr::HasInstance()) {
        return false;
    }
    const std::shared_ptr<BaseBattle> battle = BattleMgr::Instance()->mBattle;
    // Each roll takes a number from the battle's generator, so an extra call shifts later results.
    // A ratio of 0 never passes, as the comparison is strict.
    return battle != nullptr && battle->RandomValue(true) < mTriggerRatio;
}

bool TriggerBuffData::CanTrigger(std::int32_t frame) const {
    // With a cooldown of 45 frames and a trigger at frame 100, frame 144 is refused and 145 may
    // roll. A refusal uses up no random number.
    if (mLastTriggerFrame != 0 && WrapSub(frame, mLastTriggerFrame) < mCDFrame) {
        return false;
    }
    return CanExcut();
}

void TriggerBuffData::DoTrigger(Fighter& fighter, std::int32_t frame) {
    fighter.CastBuff(nullptr, mBuffId, mBuffLevel);
    // Written after the cast, so code running inside CastBuff still sees the previous frame and
    // count.
    mLastTriggerFrame = frame;
    mTriggeredNum = WrapAdd(mTriggeredNum, 1);
}

void TriggerBuffData::DoUpdateTrigger(Fighter& fighter, std::int32_t frame) {
    if (mCurFrame == mTriggerFrame) {
        if (CanExcut()) {
            DoTrigger(fighter, frame);
        }
        // A failed roll also restarts the counter, so the next chance comes a full period later.
        mCurFrame = Fix64::Zero;
    } else {
        mCurFrame = mCurFrame + 1;
    }
}

bool TriggerBuffData::CanCheckCondition(const Fighter* fighter) const {
    const auto type = static_cast<BuffTriggerType>(mTriggerType);
    // Guards the fighter reads below. A new type that reads the fighter must be listed here as
    // well as in the second switch, or it returns true at once.
    switch (type) {
    case BuffTriggerType::Trigger_HP_Lower:
    case BuffTriggerType::Trigger_Negative_Fun:
    case BuffTriggerType::Trigger_Accumulative_TakeDamage:
    case BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage:
    case BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage_Precent:
    case BuffTriggerType::Trigger_Accumulative_TakeDamage_Precent:
        if (fighter == nullptr) {
            return false;
        }
        break;
    default: return true;
    }
    const std::int64_t taken = fighter->mTotalTakeDamage;
    const bool neverTriggered = mLastTriggerFrame == 0;
    // The damage share of the maximum life, in single precision and truncated.
    const auto lifeShare = [&] {
        // The parameter is a percentage: a maximum life of 5000 and 20 give 1000.
        const float share =
            static_cast<float>(WrapMul(fighter->MaxLife, static_cast<std::int64_t>(mExtendParam))) * 0.01f;
        return TruncateToInt64(share);
    };
    switch (type) {
    case BuffTriggerType::Trigger_HP_Lower:
        // In double as IEEE divides: a maximum life of 0 gives infinity or NaN, never below.
        return static_cast<double>(fighter->Life()) / static_cast<double>(fighter->MaxLife) * 100.0 <
               static_cast<double>(mExtendParam);
    case BuffTriggerType::Trigger_Negative_Fun: return fighter->NegativeBuffCnt() >= mExtendParam;
    case BuffTriggerType::Trigger_Accumulative_TakeDamage: return taken >= mExtendParam && neverTriggered;
    case BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage:
        // The threshold climbs with each trigger: for 1000 it is 1000 first, then 2000, then 3000.
        return taken >= WrapMul(WrapAdd(mTriggeredNum, 1), mExtendParam);
    case BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage_Precent:
        return taken >= WrapMul(lifeShare(), static_cast<std::int64_t>(WrapAdd(mTriggeredNum, 1)));
    case BuffTriggerType::Trigger_Accumulative_TakeDamage_Precent: return taken >= lifeShare() && neverTriggered;
    default: return true;
    }
}

// Afterwards the cooldown no longer blocks, the once-only damage types can fire again, and the
// rising thresholds start from their first step.
void TriggerBuffData::ResetData() noexcept {
    mLastTriggerFrame = 0;
    mTriggeredNum = 0;
    mCurFrame = Fix64::Zero;
}

} // namespace rpg
