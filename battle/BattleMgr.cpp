#include "battle/BattleMgr.h"

#include "actors/ActorData.h"
#include "actors/ActorDataMgr.h"
#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/StartUpValues.h"
#include "skills/SkillManager.h"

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

// --- the player's team: skills and profession ---

void BattleMgr::UpdateTeamSkills(std::int32_t uid, const std::optional<std::vector<SkillParam>>& skillParams) {
    if (!skillParams) {
        return;
    }
    dirtySkills.insert_or_assign(uid, *skillParams);
    if (mInFighting) {
        ForceStopBattle();
    }
    skillDirty = true;
    CheckSkill();
}

void BattleMgr::SetProfessionDirty(bool dirty, std::int32_t jobId) {
    professionDirty = dirty;
    mCacheJobId = jobId;
}

void BattleMgr::CheckSkill() {
    // A copy: applying levels may reach code that changes the pending lists.
    const std::map<std::int32_t, std::vector<SkillParam>> pending = dirtySkills;
    for (const auto& [uid, params] : pending) {
        const std::shared_ptr<ActorData> actor = ActorDataMgr::Instance().GetActorsById(uid);
        if (!actor || !actor->SkillMgr()) {
            continue;
        }
        const std::shared_ptr<SkillManager> skills = actor->SkillMgr();
        (void)skills->SetSkillLevels(params, false);
        actor->ResetFirstSkill();
    }
    if (!mBattle || !skillDirty) {
        return;
    }
    skillDirty = false;
}

std::shared_ptr<ActorData> BattleMgr::GetEnemyFighterActor(std::int64_t uid) const {
    const std::shared_ptr<FighterManager> roster = mBattle ? mBattle->FighterMgr : nullptr;
    if (!roster) {
        return nullptr;
    }
    // As the roster's lookup by id does: every fighter, on the enemy side, by its record's id.
    constexpr int kEnemySide = 1;
    const FighterManager::FighterList fighters = roster->mAllFighters;
    for (const std::shared_ptr<Fighter>& fighter : fighters) {
        if (fighter && fighter->TeamSide() == kEnemySide && fighter->Actor() && fighter->Actor()->mId == uid) {
            return fighter->Actor();
        }
    }
    return nullptr;
}

} // namespace rpg
