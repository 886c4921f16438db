#include "skills/Mark.h"

#include "fighter/Fighter.h"
#include "foundation/Constants.h"
#include "foundation/NumericUtil.h"
#include "presentation/EffectManager.h"

#include <algorithm>

namespace rpg {

Mark::Mark(std::int32_t markId) : mData(std::make_unique<MarkData>(markId)) {
    if (mData->Valid()) {
        mTotalFrame = TruncateToInt32(mData->duration * Constants::frame_to_time);
    }
}

void Mark::AddLayer(const std::shared_ptr<Fighter>& target, int layer) {
    mTarget = target;
    mCurLayer = WrapAdd(mCurLayer, layer);
    if (mData != nullptr && mCurLayer > mData->maxLayer) {
        mCurLayer = mData->maxLayer;
    }
    if (bStarted) {
        mLeftFrame = mTotalFrame;
    } else {
        Start();
    }
}

void Mark::DecLayer(int layer) {
    const int left = WrapSub(mCurLayer, layer);
    mCurLayer = std::max(left, 0);
    if (left <= 0) {
        Stop();
    }
}

void Mark::Start() {
    bStop = false;
    bStarted = true;
    mLeftFrame = mTotalFrame;
    if (mData != nullptr && mData->effectId > 0) {
        if (const std::shared_ptr<Fighter> target = mTarget.lock()) {
            mEffectInstId = EffectManager::Instance().PlayEffect(mData->effectId, target.get(), target.get());
        }
    }
}

float Mark::GetFunIncVal(std::int32_t funType) const {
    if (mCurLayer == 0 || mData == nullptr) {
        return 0.0f;
    }
    for (const FValType& pair : mData->funIncList) {
        if (pair.id == funType) {
            return pair.val;
        }
    }
    return 0.0f;
}

float Mark::GetFunValue(std::int32_t funType) const {
    if (mCurLayer == 0 || mData == nullptr) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const FValType& pair : mData->funList) {
        if (pair.id == funType) {
            sum += pair.val + GetFunIncVal(funType) * static_cast<float>(mCurLayer - 1);
        }
    }
    return sum;
}

float Mark::GetFunIncPercent(std::int32_t funType) const {
    return GetFunIncVal(funType) * 0.01f;
}

float Mark::GetFunPercent(std::int32_t funType) const {
    if (mCurLayer == 0 || mData == nullptr) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const FValType& pair : mData->funList) {
        if (pair.id == funType) {
            sum += pair.val * 0.01f + GetFunIncPercent(funType) * static_cast<float>(mCurLayer - 1);
        }
    }
    return sum;
}

void Mark::Stop() {
    if (mEffectInstId != 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(mEffectInstId, false);
        mEffectInstId = 0;
    }
    bStop = true;
    bStarted = false;
}

void Mark::Dispose() {
    mData.reset();
    mTarget.reset();
}

} // namespace rpg
