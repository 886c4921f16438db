/*
 * Keeps a stacking mark on a fighter, with values that grow by layer and a countdown in frames.
 * AddLayer binds the target, then starts the mark or renews its time; Update counts down, and both
 * running out of time and losing the last layer end in Stop. The value getters read only the
 * record and the layer count. The target is held weakly, so a mark does not keep its fighter
 * alive.
 */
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
    // Added first and capped after: 4 layers plus 3 with a maximum of 5 leave 5.
    mCurLayer = WrapAdd(mCurLayer, layer);
    if (mData != nullptr && mCurLayer > mData->maxLayer) {
        mCurLayer = mData->maxLayer;
    }
    if (bStarted) {
        // A running mark gets its full time back without playing its effect a second time.
        mLeftFrame = mTotalFrame;
    } else {
        Start();
    }
    ShowIcon();
}

void Mark::DecLayer(int layer) {
    const int left = WrapSub(mCurLayer, layer);
    mCurLayer = std::max(left, 0);
    // Taking 5 from 3 layers leaves 0 and stops the mark; a partial loss leaves the remaining time
    // alone.
    if (left <= 0) {
        Stop();
    } else {
        ShowIcon();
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
            // The first layer counts the base value alone: base 10, increase 2 and 3 layers give
            // 10 + 2 * 2 = 14. Several entries of one type add up, each with the increase.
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
            // As in GetFunValue, in fractions: 10, 2 and 3 layers give 0.14.
            sum += pair.val * 0.01f + GetFunIncPercent(funType) * static_cast<float>(mCurLayer - 1);
        }
    }
    return sum;
}

namespace {

// Display kind 2 is the fighter's HUD; kind 1 is asked by no display of this system.
constexpr std::int32_t kHudDisplay = 2;

bool HudIcon(const MarkData* data) {
    return data != nullptr && !data->markIcon.empty() && data->IsShow(kHudDisplay);
}

} // namespace

void Mark::ShowIcon() {
    if (!HudIcon(mData.get())) {
        return;
    }
    if (const std::shared_ptr<Fighter> target = mTarget.lock()) {
        // A mark that cannot stack passes 0 instead of its layer count.
        target->ShowBuffIcon(mData->markIcon, mData->maxLayer == 1 ? 0 : mCurLayer);
    }
}

void Mark::Update(float) {
    if (!bStarted) {
        return;
    }
    // A total of 0 frames ends the mark on its first Update.
    --mLeftFrame;
    if (mLeftFrame <= 0) {
        Stop();
    }
}

void Mark::Stop() {
    if (HudIcon(mData.get())) {
        // Held: the icon's listeners may drop the bearer's last other holder.
        if (const std::shared_ptr<Fighter> target = mTarget.lock()) {
            target->RemoveBuffIcon(mData->markIcon);
        }
    }
    if (mEffectInstId != 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(mEffectInstId, false);
        // Cleared so that a repeated Stop does not remove the effect again.
        mEffectInstId = 0;
    }
    bStop = true;
    bStarted = false;
}

// Call Stop first if the icon is showing: without the record and the target, Stop can no longer
// remove it.
void Mark::Dispose() {
    mData.reset();
    mTarget.reset();
}

} // namespace rpg
