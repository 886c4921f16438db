#include "fighter/FighterAi.h"

#include "battle/BaseBattle.h"
#include "battle/BattleRecorder.h"
#include "fighter/Fighter.h"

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

// The choice between the next skill and a normal attack comes with the fighter's skill
// operations.
void FighterAi::Update(float) {
    if (!mEnabled) {
        return;
    }
    const std::shared_ptr<BaseBattle> battle = mFighter->Battle();
    if (battle != nullptr && battle->IsPlayRecord) {
        if (const std::shared_ptr<BattleRecorder> recorder = battle->Recorder) {
            recorder->ProcessFrameRecord(BattleRecorder::RecordType::FighterMove, mFighter);
            recorder->ProcessFrameRecord(BattleRecorder::RecordType::FighterSkill, mFighter);
        }
    }
}

void FighterAi::Reset() noexcept {
    mNextSelectAttack = 1;
    mNormalAttackCnt = 0;
}

} // namespace rpg
