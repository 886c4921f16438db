#include "skills/SkillHitFighterInfo.h"

#include "fighter/Fighter.h"
#include "skills/BaseSkill.h"
#include "skills/SkillActionAttackInfo.h"

#include <utility>

namespace rpg {

void stDamageParam::Reset() {
    const std::int64_t id = targetId;
    const std::int32_t baseId = targetBaseId;
    const std::int32_t side = targetTeamSide;
    *this = stDamageParam();
    targetId = id;
    targetBaseId = baseId;
    targetTeamSide = side;
}

SkillHitFighterInfo::SkillHitFighterInfo(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                                         std::int32_t buffId, std::shared_ptr<SkillActionAttackInfo> attackInfo)
    : AttackInfo(std::move(attackInfo)), mBuffId(buffId), mCaster(caster), mTarget(target) {
    if (AttackInfo != nullptr) {
        Skill = AttackInfo->skill.lock();
    }
    if (Skill != nullptr) {
        SkillDataInfo = Skill->SkillDataInfo();
    }
    if (target != nullptr) {
        mHitParam.targetId = target->Id();
        mHitParam.targetBaseId = target->BaseId();
        mHitParam.targetTeamSide = target->TeamSide();
    }
}

} // namespace rpg
