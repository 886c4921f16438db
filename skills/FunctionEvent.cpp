/*
 * Gives buff functions their record-backed values and, for those with a life, start and end
 * effects and a frame count that Update raises until Expired.
 */
#include "skills/FunctionEvent.h"

#include "fighter/Fighter.h"
#include "foundation/Constants.h"
#include "foundation/NumericUtil.h"
#include "presentation/EffectManager.h"
#include "skills/BuffFunctionData.h"
#include "skills/SkillHitFighterInfo.h"

#include <utility>

namespace rpg {

// Reads mData, not the moved-from parameter, which relies on mData being declared before mType.
// The type is fixed here; ResetData does not change it.
FunctionEvent::FunctionEvent(std::shared_ptr<BuffFunctionData> data)
    : mData(std::move(data)), mType(mData != nullptr ? mData->functionType : 0) {}

float FunctionEvent::GetValue() const {
    return mData != nullptr ? mData->value() : 0.0f;
}

int FunctionEvent::BuffType() const noexcept {
    return mData != nullptr ? mData->buffType : 0;
}

int FunctionEvent::Group() const noexcept {
    return mData != nullptr ? mData->mGroup : 0;
}

DurationFunctionEvent::DurationFunctionEvent(std::shared_ptr<BuffFunctionData> data) : FunctionEvent(std::move(data)) {
    mTotalFrame = mData != nullptr ? TruncateToInt32(mData->duration() * Constants::frame_to_time) : 0;
}

void DurationFunctionEvent::Enter(Fighter& fighter) {
    if (mData != nullptr && mData->effectId > 0) {
        effectInstanceId = EffectManager::Instance().PlayEffect(mData->effectId, &fighter, &fighter);
    }
}

void DurationFunctionEvent::Exit(Fighter& fighter) {
    if (effectInstanceId != 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(effectInstanceId, false);
        effectInstanceId = 0;
    }
    if (mData != nullptr && mData->endeffectId > 0) {
        EffectManager::Instance().PlayEffect(mData->endeffectId, &fighter, &fighter);
    }
}

void DurationFunctionEvent::Update(float) {
    ++mFrame;
}

// A life of 3 frames expires after the third Update; one of 0 has expired before any.
bool DurationFunctionEvent::Expired(const Fighter&) const {
    return mFrame >= mTotalFrame;
}

// With 90 frames in total and 60 lived, 30 remain: a refresh of 30 or fewer changes nothing, one
// of 45 restarts the count at 0 of 45.
void DurationFunctionEvent::ResetDuration(float duration) {
    const int frames = TruncateToInt32(duration * Constants::frame_to_time);
    if (WrapSub(mTotalFrame, mFrame) < frames) {
        mTotalFrame = frames;
        mFrame = 0;
    }
}

// The life already counted stays; only ResetDuration alters it.
void DurationFunctionEvent::ResetData(std::shared_ptr<BuffFunctionData> data) {
    mData = std::move(data);
}

} // namespace rpg
