#include "battle/BattleMgr.h"

#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/StartUpValues.h"

#include "platform/engine/Time.h"

namespace rpg {

namespace {
const internal::StartUpValues kStartUp{BattleMgr::speed_up_rate, BattleMgr::s_reward_pos};
} // namespace

void BattleMgr::ResetStatics() {
    kStartUp.Restore();
}

void BattleMgr::Start() {
    engine::Time::set_timeScale(speed_up_rate);
}

void BattleMgr::Update() {
    if (mBattle == nullptr || mBattle->IsShutDown()) {
        return;
    }
    UpdateLogic();
}

void BattleMgr::UpdateLogic() {
    const float deltaTime = engine::Time::deltaTime();
    if (mNextActionTime > 0.0f) {
        mNextActionTime -= deltaTime;
        passedTime += deltaTime;
    }
    if (mNextActionTime > 0.0f) {
        return;
    }
    // Held through the step: the step may shut the battle down or dispose of it.
    const std::shared_ptr<BaseBattle> battle = mBattle;
    battle->Update(passedTime);
    mNextActionTime = c_targetFrameTime;
    passedTime = 0.0f;
}

void BattleMgr::SetSpeedUp(float speedUp) {
    if (speedUp == speed_up_rate) {
        return;
    }
    speed_up_rate = speedUp;
    engine::Time::set_timeScale(speed_up_rate);
}

void BattleMgr::ShutDownCurrentBattle(bool bIsDispose) {
    if (const std::shared_ptr<BaseBattle> battle = mBattle) {
        battle->ShutDown();
    }
    if (bIsDispose) {
        DisposeCurrentBattle();
    }
}

void BattleMgr::DisposeCurrentBattle() {
    if (const std::shared_ptr<BaseBattle> battle = mBattle) {
        battle->Dispose();
        if (mBattle == battle) {
            mBattle.reset();
        }
    }
}

void BattleMgr::ForceStopBattle() {
    if (mBattle == nullptr) {
        return;
    }
    if (const std::shared_ptr<BattleField> field = mBattle->CurBattleField()) {
        field->PeaceEnd();
    }
}

void BattleMgr::OnFightingStart() {
    mInFighting = true;
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BATTLE_NEW_FIGHTING_START, true));
}

float BattleMgr::FightingTime() const {
    if (mBattle == nullptr || mBattle->CurBattleField() == nullptr) {
        return 0.0f;
    }
    return mBattle->CurBattleField()->FightingTime;
}

bool BattleMgr::IsLoadingBattleAssets() const {
    return mBattle != nullptr && mBattle->mIsLoadingActor;
}

} // namespace rpg
