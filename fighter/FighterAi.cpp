#include "fighter/FighterAi.h"

#include "foundation/ConfigMgr.h"
#include "foundation/GlobalConfig.h"

namespace rpg {

namespace {

constexpr int kMaxNormalAttacksId = 124;

} // namespace

FighterAi::FighterAi(Fighter& fighter) : mFighter(&fighter) {
    if (GlobalConfig::HasInstance() || (ConfigMgr::HasInstance() && ConfigMgr::InitFinished())) {
        maxCnt = GlobalConfig::Instance().GetConfigIntValue(kMaxNormalAttacksId);
    }
}

void FighterAi::Reset() noexcept {
    mNextSelectAttack = 1;
    mNormalAttackCnt = 0;
}

} // namespace rpg
