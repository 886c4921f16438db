// One resolved hit of a buff or a bullet on one fighter: who hits whom with which attack, and,
// once resolved, whether it was avoided or critical and how much damage, reflection and life
// conversion it carries. CalculateDamage is the damage formula of every hit of the battle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class BaseSkill;
class Bullet;
class Fighter;
class SkillActionAttackInfo;
class SkillActionFrameEvent;
class SkillData;

// Bits of a buff's hit type: which rolls a hit takes. Resist is not consulted.
enum class BuffHitType : int {
    Perfect_Dodge = 1,
    Dodge = 2,
    Resist = 4,
    Critical = 8,
};

// A buff's damage type; any value but 1 and 2 deals real damage.
enum class Damage_Type : int {
    Attack_Type_Physic = 1,
    Attack_Type_Magic = 2,
    Attack_Type_Realtime = 3,
};

// The inputs and the result of one hit, kept by value.
struct stDamageParam {
    std::int64_t targetId = 0;
    std::int32_t targetBaseId = 0;
    std::int32_t targetTeamSide = 0;
    float perfectDodge = 0.0f;
    float dodge = 0.0f;
    float critRate = 0.0f;
    bool IsPerfectDodge = false;
    bool IsDodge = false;
    bool IsCrit = false;
    float attack = 0.0f;
    float magicAttack = 0.0f;
    float physicDamPercent = 0.0f;
    float magicDamPercent = 0.0f;
    float antiPhysicDamPercent = 0.0f;
    float antiMagicDamPercent = 0.0f;
    float casterNatureDamPer = 0.0f;
    float targetAntiNatureDamPer = 0.0f;
    float critDamPercent = 0.0f;
    float realHurt = 0.0f;
    float defense = 0.0f;
    float defPercent = 0.0f;
    float ignoreDefense = 0.0f;
    float decreaseDefPercent = 0.0f;
    float magicDefense = 0.0f;
    float magicDefPercent = 0.0f;
    float ignoreMagicDefense = 0.0f;
    float decreaseMagicDefPercent = 0.0f;
    std::int32_t damage = 0;
    std::int32_t realDamage = 0;

    // Every number and flag back to 0 and false; the target fields stay.
    void Reset();
    // The debug line of the inputs: flags as "True"/"False", numbers in their shortest text.
    [[nodiscard]] std::string ToString() const;
};

// One per hit and target, shared by the buff's hit list, the target's hit processing and the
// functions that arrived through it. The fighters are held weakly: a destroyed one reads as none.
class SkillHitFighterInfo {
public:
    // The skill and its data come from the attack description; the numbers start at 0, the check
    // flags at true; the target's ids are noted in the record.
    SkillHitFighterInfo(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                        std::int32_t buffId, std::shared_ptr<SkillActionAttackInfo> attackInfo,
                        std::shared_ptr<Bullet> bullet = nullptr);

    // Resolves the hit with the buff's damage type and hit-type bits: the rolls on the battle's
    // generator (perfect dodge, dodge, crit, in that order, each only when its bit is set), then
    // the caster's attack and the damage. The final damage as an integer; 0 for an invincible
    // target, an avoided hit, or a caster or target that is gone.
    int CalculateDamage(int damageType, int hitType);
    // The three rolls, each one closed draw of the caster's battle; each sets its flag.
    void PerfectDodge();
    void RandomDodge();
    void RandomCrit();

    [[nodiscard]] std::shared_ptr<Fighter> Caster() const { return mCaster.lock(); }
    void set_Caster(const std::shared_ptr<Fighter>& value) { mCaster = value; }
    [[nodiscard]] std::shared_ptr<Fighter> Target() const { return mTarget.lock(); }
    void set_Target(const std::shared_ptr<Fighter>& value) { mTarget = value; }
    [[nodiscard]] std::int32_t BuffId() const noexcept { return mBuffId; }
    [[nodiscard]] stDamageParam HitParam() const noexcept { return mHitParam; }
    void SetRealDamage(std::int32_t damage) noexcept { mHitParam.realDamage = damage; }

    // May be none.
    std::shared_ptr<SkillActionAttackInfo> AttackInfo;
    std::shared_ptr<Bullet> HitBullet;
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
    std::shared_ptr<SkillActionFrameEvent> FixHurtWordEvent;
    stDamageParam mHitParam;
    std::int32_t mBuffId = 0;

private:
    std::weak_ptr<Fighter> mCaster;
    std::weak_ptr<Fighter> mTarget;
};

} // namespace rpg
