#include "battle/BattleMgr.h"

#include "actors/ActorData.h"
#include "actors/ActorDataMgr.h"
#include "skills/SkillManager.h"

namespace rpg {

// --- the player's team: skills and profession ---

void BattleMgr::UpdateTeamSkills(std::int32_t uid, const std::optional<std::vector<SkillParam>>& skillParams) {
    if (!skillParams) {
        return;
    }
    dirtySkills.insert_or_assign(uid, *skillParams);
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

std::shared_ptr<ActorData> BattleMgr::GetEnemyFighterActor(std::int64_t) const {
    // The battle's roster answers once there is one; until then no battle holds fighters.
    return nullptr;
}

} // namespace rpg
