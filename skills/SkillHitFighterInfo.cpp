#include "skills/SkillHitFighterInfo.h"

#include "skills/BaseSkill.h"
#include "skills/SkillActionAttackInfo.h"

#include <utility>

namespace rpg {

SkillHitFighterInfo::SkillHitFighterInfo(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                                         std::int32_t buffId, std::shared_ptr<SkillActionAttackInfo> attackInfo)
    : AttackInfo(std::move(attackInfo)), mBuffId(buffId), mCaster(caster), mTarget(target) {
    if (AttackInfo != nullptr) {
        Skill = AttackInfo->skill.lock();
    }
    if (Skill != nullptr) {
        SkillDataInfo = Skill->SkillDataInfo();
    }
}

} // namespace rpg
