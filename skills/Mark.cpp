#include "skills/Mark.h"

#include "foundation/Constants.h"
#include "foundation/NumericUtil.h"
#include "presentation/EffectManager.h"

namespace rpg {

Mark::Mark(std::int32_t markId) : mData(std::make_unique<MarkData>(markId)) {
    if (mData->Valid()) {
        mTotalFrame = TruncateToInt32(mData->duration * Constants::frame_to_time);
    }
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
