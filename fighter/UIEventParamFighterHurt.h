// The payload of event 100 (a fighter took damage): who hurt whom, how much and by what.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace rpg {

class Fighter;

// Both fighters are held by shared ownership, so they stay alive at least as long as the payload
// does. A default-built payload has null fighters and zero values, so code that reads one must be
// ready for that.
struct UIEventParamFighterHurt {
    std::shared_ptr<Fighter> mCaster;
    std::shared_ptr<Fighter> mTarget;
    std::int32_t mHurtVal = 0;
    bool mIsCrit = false;
    std::int32_t mMultiSkillNum = 0;
    float mMultiKillInterval = 0.0f;
    std::int32_t mAttackSeq = 0;
    std::int32_t mSkillId = 0;
    std::int32_t mBuffId = 0;
    std::int32_t mHurtByType = 0;
    std::int32_t mLastDamage = 0;

    UIEventParamFighterHurt() = default;
    // The parameter order differs from the field order: hurtByType follows isCrit here.
    // isMultiSkill is an integer stored unchanged in mMultiSkillNum. Neighbouring integers swapped
    // in a call would still compile.
    UIEventParamFighterHurt(std::shared_ptr<Fighter> caster, std::shared_ptr<Fighter> target, std::int32_t hurtVal,
                            bool isCrit, std::int32_t hurtByType, std::int32_t isMultiSkill, float killInterval,
                            std::int32_t seq, std::int32_t skillId, std::int32_t buffId, std::int32_t lastDamage)
        : mCaster(std::move(caster)),
          mTarget(std::move(target)),
          mHurtVal(hurtVal),
          mIsCrit(isCrit),
          mMultiSkillNum(isMultiSkill),
          mMultiKillInterval(killInterval),
          mAttackSeq(seq),
          mSkillId(skillId),
          mBuffId(buffId),
          mHurtByType(hurtByType),
          mLastDamage(lastDamage) {}
};

} // namespace rpg
