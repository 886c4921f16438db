/*
 * Resolves one hit from start to finish: avoidance rolls, crit roll, the caster's attack,
 * reduction by the target's defence, then life conversion, reflection and the kill check.
 * CalculateDamage runs these steps in a fixed order, and the order matters because the rolls draw
 * from the battle's shared generator. The inputs are noted in the hit record along the way for the
 * debug line, while the amounts go to the object's public fields. Fighters are locked from weak
 * pointers at the start of each step that needs them, and a missing one ends the step early.
 */
#include "skills/SkillHitFighterInfo.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "battle/StrategyMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "foundation/BattleFormulaParamMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringFormat.h"
#include "skills/BaseSkill.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FunctionEvent.h"
#include "skills/SkillActionAttackInfo.h"

#include "platform/engine/Mathf.h"

#include <cmath>
#include <utility>

namespace rpg {

namespace {

using BFT = Buff_Function_Type;
using engine::Mathf;

// The engine's comparisons: a NaN operand loses to the other, so a NaN from missing formula
// parameters flows exactly as the peers' formula lets it.
double MaxD(double a, double b) {
    // With a NaN in either place the second operand is returned: MaxD(NaN, 0.01) is 0.01, but
    // MaxD(0.01, NaN) is NaN. The callers therefore pass their constant bound second.
    return a > b ? a : b;
}

float Param(int id) {
    return BattleFormulaParamMgr::Instance().GetParam(id);
}

float Pct(const Fighter& fighter, BFT type) {
    return fighter.GetBuffPercentValue(static_cast<int>(type));
}

float Val(const Fighter& fighter, BFT type) {
    return fighter.GetBuffFunctionValue(static_cast<int>(type));
}

// Truncation toward zero through the checked helper, kept as a float.
float Trunc(float value) {
    return static_cast<float>(TruncateToInt32(value));
}

float Trunc(double value) {
    return static_cast<float>(TruncateToInt32(value));
}

// The closed unit draw of the fighter's battle; 0 without a battle.
float ClosedDraw(const Fighter& fighter) {
    const std::shared_ptr<BaseBattle> battle = fighter.Battle();
    // The rolls compare with a strict "<", so a draw of 0 succeeds for any rate above 0 and fails
    // for a rate of 0.
    return battle != nullptr ? battle->RandomValue(true) : 0.0f;
}

// The nature counter bonus of the caster against the target, in [0, 1]; the counter table is read
// on the first hit.
float NatureBonus(const Fighter& caster, const Fighter& target) {
    float bonus = 0.0f;
    StrategyMgr::Instance().GetAllAntiVals(caster, target, bonus);
    return bonus;
}

// The formula's steps in double precision (the level factor, the attribute-based additions) take
// the double 0.01, not the single-precision literal widened: their products truncate apart
// (100 × 0.01 is 1, 100 × 0.01f widened is 0.99999998).
constexpr double kHundredth = 0.01;

} // namespace

void stDamageParam::Reset() {
    // Assigning a fresh record clears new fields without further work; a field that has to survive
    // a reset must be saved and restored here like these three.
    const std::int64_t id = targetId;
    const std::int32_t baseId = targetBaseId;
    const std::int32_t side = targetTeamSide;
    *this = stDamageParam();
    targetId = id;
    targetBaseId = baseId;
    targetTeamSide = side;
}

std::string stDamageParam::ToString() const {
    // The placeholders below index this array by position, {21} being perfectDodge. Add new
    // entries at the end, or every later number in the text shifts.
    const FormatArg args[] = {
        IsPerfectDodge,
        IsDodge,
        IsCrit,
        attack,
        magicAttack,
        physicDamPercent,
        magicDamPercent,
        antiPhysicDamPercent,
        antiMagicDamPercent,
        casterNatureDamPer,
        targetAntiNatureDamPer,
        critDamPercent,
        realHurt,
        defense,
        defPercent,
        ignoreDefense,
        decreaseDefPercent,
        magicDefense,
        magicDefPercent,
        ignoreMagicDefense,
        decreaseMagicDefPercent,
        perfectDodge,
        dodge,
        critRate,
    };
    return StringFormat::FormatArgs(
               " perfectDodge:{21},dodge:{22},critRate:{23}IsPerfectDodge:{0},IsDodge:{1},IsCrit:{2},attack:{3},"
               "magicAttack:{4},physicDamPercent:{5},magicDamPercent:{6},antiPhysicDamPercent:{7},"
               "antiMagicDamPercent:{8},casterNatureDamPer:{9},targetAntiNatureDamPer:{10},critDamPercent:{11},"
               "realHurt:{12},defense:{13},defPercent:{14},ignoreDefense:{15},decreaseDefPercent:{16}"
               "magicDefense:{17},magicDefPercent:{18},ignoreMagicDefense:{19},decreaseMagicDefPercent:{20}",
               args)
        .text;
}

SkillHitFighterInfo::SkillHitFighterInfo(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                                         std::int32_t buffId, std::shared_ptr<SkillActionAttackInfo> attackInfo,
                                         std::shared_ptr<Bullet> bullet)
    : AttackInfo(std::move(attackInfo)),
      HitBullet(std::move(bullet)),
      mBuffId(buffId),
      mCaster(caster),
      mTarget(target) {
    // Reads the member because the parameter of similar name has been moved from and is empty by
    // now. The skill is held weakly there, so it can be gone; from here on this object keeps it
    // alive.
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

void SkillHitFighterInfo::PerfectDodge() {
    const std::shared_ptr<Fighter> caster = Caster();
    const std::shared_ptr<Fighter> target = Target();
    if (caster == nullptr || target == nullptr) {
        IsPerfectDodge = false;
        return;
    }
    // The draw is made even when the rate is 0, so the generator advances by one step whatever the
    // fighter's stats are.
    const float r = ClosedDraw(*caster);
    IsPerfectDodge = r < target->PerfectDodgeRate();
}

void SkillHitFighterInfo::RandomDodge() {
    const std::shared_ptr<Fighter> caster = Caster();
    const std::shared_ptr<Fighter> target = Target();
    if (caster == nullptr || target == nullptr) {
        IsDodge = false;
        return;
    }
    // Both values are percentage points, added to the base before it is scaled to a rate.
    const float bonus = Val(*target, BFT::Change_Doge_Value) - Val(*caster, BFT::Change_Hit_Value);
    const float d = target->Dodge();
    const float h = caster->Hit();
    // With equal dodge and hit this is 25 / 5 = 5 points, a rate of 0.05 without bonus. Once hit
    // exceeds dodge by 25 the base is 0.
    const float base = Mathf::Max(d + 25.0f - h, 0.0f) / (Mathf::Max((d - h) * Param(16), 0.0f) + 5.0f);
    // Capped at 95 points, so a bonus alone cannot make a fighter impossible to hit.
    const float rate = Mathf::Max(Mathf::Min(Mathf::Max(base + bonus, 0.0f), 95.0f) * 0.01f, 0.0f);
    const float r = ClosedDraw(*caster);
    IsDodge = r < rate;
}

void SkillHitFighterInfo::RandomCrit() {
    const std::shared_ptr<Fighter> caster = Caster();
    const std::shared_ptr<Fighter> target = Target();
    if (caster == nullptr || target == nullptr) {
        IsCrit = false;
        return;
    }
    const float bonus = Val(*caster, BFT::Change_Crit_Value) - Val(*target, BFT::Change_Ten_Value);
    const float x = Mathf::Max(caster->Crit() - target->Ten(), 0.0f);
    // When the target's Ten matches or exceeds the caster's Crit, x is 0 and the base is 1 point;
    // a bonus of 10 then gives a rate of 0.11.
    const float base = x / (Param(17) + x * Param(18)) + 1.0f;
    // Unlike the dodge rate, this one may reach 1.
    const float rate = Mathf::Min(Mathf::Max(base + bonus, 0.0f) * 0.01f, 1.0f);
    const float r = ClosedDraw(*caster);
    IsCrit = r < rate;
}

int SkillHitFighterInfo::CalculateDamage(int damageType, int hitType) {
    // Only the record is reset; the object's own flags and amounts keep their values until a step
    // below writes them.
    mHitParam.Reset();
    // Both held for the whole hit: event 118's listeners may dispose or destroy either.
    const std::shared_ptr<Fighter> caster = Caster();
    const std::shared_ptr<Fighter> target = Target();
    if (caster == nullptr || target == nullptr) {
        return 0;
    }
    // Leaves before any roll, so an invincible target uses up no random numbers.
    if (target->StateData().IsInvincible) {
        return 0;
    }
    const float nature = NatureBonus(*caster, *target);

    // --- avoidance ---
    const std::shared_ptr<FighterBuffFunctionMgr> targetFuncs = target->FuncMgr();
    // When the target's functions report true here, both avoidance rolls are skipped along with
    // their draws; the crit roll below still takes place.
    if (targetFuncs == nullptr || !targetFuncs->HaveIgoreDodgeFunction()) {
        bool avoided = false;
        if ((hitType & static_cast<int>(BuffHitType::Perfect_Dodge)) != 0) {
            PerfectDodge();
            mHitParam.IsPerfectDodge = IsPerfectDodge;
            avoided = IsPerfectDodge;
        }
        // A successful perfect dodge skips this draw. Hit type 11 (1 + 2 + 8) thus takes one draw
        // when perfectly dodged, two when dodged, and three when it lands.
        if (!avoided && (hitType & static_cast<int>(BuffHitType::Dodge)) != 0) {
            RandomDodge();
            mHitParam.IsDodge = IsDodge;
            avoided = IsDodge;
        }
        if (avoided) {
            mHitParam.damage = 0;
            return 0;
        }
    }
    if ((hitType & static_cast<int>(BuffHitType::Critical)) != 0) {
        RandomCrit();
        mHitParam.IsCrit = IsCrit;
        mHitParam.realHurt = 0.0f;
        // Noted whether or not the roll succeeded.
        mHitParam.critDamPercent = caster->CritDamagePercent();
    }

    // Stays set while the attributes are read and the crit event goes out, and is cleared near the
    // end. A return added in between has to clear it too.
    caster->set_HitTarget(target);

    // --- level factor: the GodPow difference, in double, stored as a float ---
    const double g = caster->GetAttrByType(ActorData::Attr_GodPow) - target->GetAttrByType(ActorData::Attr_GodPow);
    // If Param(37) were 0.1, a lead of 100 would give 1 + 1 / (10 + 10) = 1.05 and a deficit of
    // 100 would give 0.95. The floor of 0.01 keeps the factor positive.
    const float level = static_cast<float>(
        MaxD(1.0 + kHundredth * g / (std::fabs(g) * static_cast<double>(Param(37)) + 10.0), kHundredth));

    // --- attack: the caster's attack is read before its magic attack (an NPC draws on each) ---
    const float attackPart = caster->Attack() * Pct(*caster, BFT::Phyx_Damage_Change_Percent);
    const float magicPart = caster->MagicAttack() * Pct(*caster, BFT::Magic_Damage_Change_Percent);
    float a = attackPart + magicPart + Val(*caster, BFT::Fixed_Damage_Change_Value);

    // The instant additions the buff put on the caster for this hit, from the last to the first.
    if (const std::shared_ptr<FighterBuffFunctionMgr> casterFuncs = caster->FuncMgr()) {
        const FighterBuffFunctionMgr::InstantEventList& instants = casterFuncs->TickEventList();
        for (std::size_t i = instants.size(); i-- > 0;) {
            // The size is checked again on each step, so the loop stays in bounds if the list has
            // shrunk meanwhile.
            if (i >= instants.size() || instants[i] == nullptr || instants[i]->mData == nullptr) {
                continue;
            }
            const std::shared_ptr<BuffFunctionData> data = instants[i]->mData;
            const float v = data->value();
            switch (static_cast<BFT>(instants[i]->Type())) {
            case BFT::Add_Hurt_From_Caster_Attr:
                // An attribute of 500 with a value of 20 adds 100. The fraction is kept here,
                // unlike in the cases below that truncate.
                a += static_cast<float>(caster->GetAttrByType(&data->fromAttr) * static_cast<double>(v) * kHundredth);
                break;
            case BFT::Add_Hurt_From_Target_Attr:
                a += static_cast<float>(target->GetAttrByType(&data->fromAttr) * static_cast<double>(v) * kHundredth);
                break;
            case BFT::Target_Hurt_FixVal_ByTargetCostHp:
                // Scales with the life the target has lost: 601 missing points at a value of 50
                // give 300.5, which adds 300. The next case does the same with the caster's own
                // lost life.
                a += Trunc(v * 0.01f * static_cast<float>(SaturatingSub(target->MaxLife, target->Life())));
                break;
            case BFT::Target_Hurt_FixVal_BySourceCostHp:
                a += Trunc(v * 0.01f * static_cast<float>(SaturatingSub(caster->MaxLife, caster->Life())));
                break;
            case BFT::Target_Hurt_FixVal_BySourceTargetAttrDiff: {
                const double diff = caster->GetAttrByType(&data->fromAttr) - target->GetAttrByType(&data->fromAttr);
                // 300 against 100 at a value of 50 adds 100. A negative product adds nothing, so
                // this case cannot lower the attack.
                a += Trunc(MaxD(diff * static_cast<double>(v) * kHundredth, 0.0));
                break;
            }
            default: break;
            }
        }
    }
    Attack = a;
    // Here the percentage is added to 1, so 0 is neutral: 500 with 0.2 becomes about 600.
    a = a * (1.0f + Pct(*caster, BFT::Damage_Change_Percent));
    Attack = a;

    // --- damage by case ---
    const bool physic = damageType == static_cast<int>(Damage_Type::Attack_Type_Physic);
    const bool magic = damageType == static_cast<int>(Damage_Type::Attack_Type_Magic);
    if (physic || magic) {
        float b = 0.0f;
        const float p = physic ? caster->PhysicDamagePercent() : caster->MagicDamagePercent();
        const float q = physic ? target->AntiPhysicDamPercent() : target->AntiMagicDamPercent();
        if (physic) {
            mHitParam.attack = a;
            mHitParam.physicDamPercent = p;
            mHitParam.antiPhysicDamPercent = q;
        } else {
            mHitParam.magicAttack = a;
            mHitParam.magicDamPercent = p;
            mHitParam.antiMagicDamPercent = q;
        }
        // 0.5 against a resistance of 0.25 gives 1.25. The floor means resistance alone cannot
        // bring the factor to 0.
        const float spread = Mathf::Max(p + 1.0f - q, 0.01f);
        if (IsCrit) {
            // A crit leaves defence out entirely: attack 100, factor 1.25 and a crit multiplier of
            // 2 make 250.
            b = Trunc(a * spread * (Param(23) + caster->CritDamagePercent()));
        } else {
            float e = physic
                          ? target->Defense() * (target->DefPercent() + 1.0f - caster->IgnoreDefense())
                          : target->MagicDefense() * (target->MagicDefPercent() + 1.0f - caster->IgnoreMagicDefense());
            // Ignored defence can exceed the target's own percentage plus 1; the clamp stops that
            // from turning into extra damage.
            if (e < 0.0f) {
                e = 0.0f;
            }
            const float r = physic ? e * 9.0f / (Param(19) + e * Param(20)) : e * 9.0f / (Param(21) + e * Param(22));
            if (physic) {
                mHitParam.defense = e;
                mHitParam.decreaseDefPercent = r;
            } else {
                mHitParam.magicDefense = e;
                mHitParam.decreaseMagicDefPercent = r;
            }
            // Defence counts twice, once subtracted and once as the ratio r. Attack 500, defence
            // 150, r 0.25 and factor 1 give 350 × 0.75 = 262.5, cut to 262.
            b = Trunc(Mathf::Max(a - e, 1.0f) * (1.0f - r) * spread);
        }
        b = b * level;
        BaseDamge = b;
        // Continuing with 262 and a level factor of 1.05, b is 275.1; a nature bonus of 0.5 adds
        // 137, for 412.1 in total. A negative bonus counts as 0.
        NatureDamge = Trunc(b * Mathf::Max(nature, 0.0f));
        Damage = b + NatureDamge;
    } else {
        // Real damage is the attack as it stands: no defence, crit multiplier, level factor or
        // nature bonus.
        BaseDamge = a;
        NatureDamge = 0.0f;
        Damage = a;
    }
    if (IsCrit) {
        EventMgr::DispatchEvent(FighterSkillEvent(ECoreEventType::EID_Fighter_Damage_WithCrit, caster, Skill));
    }

    // --- life conversion, owned by the target and capped by its maximum life ---
    float suckPercent = 0.0f;
    int suckCap = 0;
    if (target->IsSuckDamage(damageType, suckPercent, suckCap)) {
        const std::int32_t cap =
            TruncateToInt32(static_cast<float>(suckCap) * 0.01f * static_cast<float>(target->MaxLife));
        // The smaller of two amounts counts: 25 percent of 412.1 damage is 103, and a cap of 50
        // percent of 1000 maximum life is 500, so 103 is converted. Once the target converts at
        // all, it gets at least 1.
        std::int32_t suck = Mathf::Min(cap, TruncateToInt32(suckPercent * 0.01f * Damage));
        if (suck < 1) {
            suck = 1;
        }
        SuckDamge = static_cast<float>(suck);
    }

    // Uses the damage before the rounding below; every type other than physical takes the magic
    // reflection.
    ReflectDamage = Damage * (physic ? target->PhysicDamageReflectPercent() : target->MagicDamageReflectPercent());

    if (const std::shared_ptr<BaseBattle> battle = caster->Battle(); battle != nullptr && battle->CanPrintLog()) {
        DebugHelper::LogError("------fighter:" + std::to_string(caster->Id()) + " skillName: " +
                              (Skill != nullptr ? Skill->SkillName() : std::string()) + mHitParam.ToString());
    }
    caster->set_HitTarget(nullptr);

    // A hit that gets this far deals at least 1. Otherwise halves go to the even neighbour: 2.5
    // becomes 2 and 3.5 becomes 4.
    if (Damage < 1.0f) {
        Damage = 1.0f;
        BaseDamge = 1.0f;
    } else {
        Damage = RoundHalfEven(Damage);
    }
    // Judged on the rounded damage and the life the target has now, after the crit event's
    // listeners have run; damage equal to the remaining life counts as a kill.
    IsKillEnemyHit = Damage >= static_cast<float>(target->Life()) && !target->IsUndead();
    mHitParam.damage = TruncateToInt32(Damage);
    return mHitParam.damage;
}

} // namespace rpg
