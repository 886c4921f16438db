// One hit of a buff or bullet on one fighter: who hits whom with which attack description, and,
// once resolved, what the hit carries (damage, shield absorption, reflection, rolls).
#pragma once

#include <cstdint>
#include <memory>

namespace rpg {

class BaseSkill;
class Fighter;
class SkillActionAttackInfo;
class SkillData;

// Shared by the buff's hit list, the target's hit processing and the functions that arrived
// through it. The fighters are held weakly: a destroyed one reads as none.
class SkillHitFighterInfo {
public:
    // The skill and its data come from the attack description; the numbers start at 0, the check
    // flags at true.
    SkillHitFighterInfo(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                        std::int32_t buffId, std::shared_ptr<SkillActionAttackInfo> attackInfo);

    [[nodiscard]] std::shared_ptr<Fighter> Caster() const { return mCaster.lock(); }
    void set_Caster(const std::shared_ptr<Fighter>& value) { mCaster = value; }
    [[nodiscard]] std::shared_ptr<Fighter> Target() const { return mTarget.lock(); }
    void set_Target(const std::shared_ptr<Fighter>& value) { mTarget = value; }
    [[nodiscard]] std::int32_t BuffId() const noexcept { return mBuffId; }

    std::shared_ptr<SkillActionAttackInfo> AttackInfo;
    std::shared_ptr<BaseSkill> Skill;
    std::shared_ptr<SkillData> SkillDataInfo;
    float Damage = 0.0f;
    float BaseDamge = 0.0f;
    float NatureDamge = 0.0f;
    float ReflectDamage = 0.0f;
    float Absorb = 0.0f;
    float Attack = 0.0f;
    float SuckDamge = 0.0f;
    bool IsCrit = false;
    bool IsDodge = false;
    bool IsPerfectDodge = false;
    bool IsImmunity = false;
    bool HitflyCheckFlag = true;
    bool HitBreakCheckFlag = true;
    bool IsDamage = false;
    bool IsKillEnemyHit = false;
    std::int32_t mBuffId = 0;

private:
    std::weak_ptr<Fighter> mCaster;
    std::weak_ptr<Fighter> mTarget;
};

} // namespace rpg
