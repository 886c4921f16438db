/*
 * Collects one fighter's battle figures. The entry copies the fighter's identity when it is made,
 * and later calls report casts, hits given and taken, reflections, buffs, heals and SP. The Stat
 * methods compare the reported fighter with the stored instance id before they add to a total, and
 * they set mDirty to show that the figures changed. Figures per skill sit in skillStatistics,
 * indexed by skill type.
 */
#include "battle/FighterStatistics.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "fighter/Fighter.h"
#include "foundation/NumericUtil.h"
#include "skills/BaseSkill.h"
#include "skills/SkillHitFighterInfo.h"

namespace rpg {

FighterStatistics::FighterStatistics(const Fighter& fighter, int frameCnt)
    : fighterInstId(fighter.InstanceId),
      fighterId(fighter.Id()),
      usedPetId(fighter.mUsedPetId),
      actorName(fighter.Name()),
      level(fighter.Level()),
      mBeginFrame(frameCnt) {
    // The actor may be missing; both icons then keep their initial values.
    if (const std::shared_ptr<ActorData>& actor = fighter.Actor()) {
        jobIcon = actor->ProfessionIcon();
        headIcon = actor->HeadIcon();
    }
    // Each entry's skillType equals its index, so entries can be told apart before any cast.
    for (int type = 0; type < kSkillTypes; ++type) {
        skillStatistics[static_cast<std::size_t>(type)].skillType = type;
    }
}

// ---- skill casts ----
void SkillStatistics::Casting(float castingTime) {
    // The list is made at the first cast, so an unset list means that Casting has not run.
    if (!castingTimeList) {
        castingTimeList.emplace();
    }
    castingTimeList->push_back(castingTime);
    cnt = WrapAdd(cnt, 1);
}

void SkillStatistics::AddCreateCnt() noexcept {
    createdCnt = WrapAdd(createdCnt, 1);
}

void FighterStatistics::OnEnterSkill(const std::shared_ptr<Fighter>& fighter, int skillType,
                                     const std::string& skillIcon, int skillId, int skillLevel) {
    // A type outside the array is ignored completely: no cast is counted and no time stored.
    if (skillType < 0 || skillType >= kSkillTypes) {
        return;
    }
    SkillStatistics& entry = skillStatistics[static_cast<std::size_t>(skillType)];
    // Icon, id and level are overwritten by each cast, so they show the latest skill of this type,
    // while the counters go on adding up.
    entry.skillIcon = skillIcon;
    entry.skillId = skillId;
    entry.skillLevel = skillLevel;
    const std::shared_ptr<BaseBattle> battle = fighter != nullptr ? fighter->Battle() : nullptr;
    const int frame = battle != nullptr ? battle->FrameCount() : mBeginFrame;
    // Frames since the entry's begin frame, divided by 30: begin frame 100 and frame 190 give 3.0.
    // Without a battle, frame equals mBeginFrame and the time is 0.
    entry.Casting(static_cast<float>(frame - mBeginFrame) / 30.0f);
}
// ---- end skill casts ----

bool FighterStatistics::IsOwn(const Fighter* fighter) const noexcept {
    // Compares ids, not pointers, so the entry need not keep the fighter alive. Null matches
    // nobody, which lets callers pass a lookup's result unchecked.
    return fighter != nullptr && fighter->InstanceId == fighterInstId;
}

void FighterStatistics::StatHitInfo(const SkillHitFighterInfo& hitInfo) {
    const std::shared_ptr<Fighter> caster = hitInfo.Caster();
    if (!IsOwn(caster.get())) {
        return;
    }
    // Rounds the three amounts separately for each hit, so the base and nature sums need not add
    // up to the damage total.
    const auto addDamage = [&] {
        damage = WrapAdd(damage, RoundToInt32(hitInfo.Damage));
        basedamage = WrapAdd(basedamage, RoundToInt32(hitInfo.BaseDamge));
        naturedamage = WrapAdd(naturedamage, RoundToInt32(hitInfo.NatureDamge));
    };
    const int type = hitInfo.Skill != nullptr ? hitInfo.Skill->SkillTypeID() : -1;
    if (type >= 0 && type < kSkillTypes) {
        SkillStatistics& skill = skillStatistics[static_cast<std::size_t>(type)];
        // The first flag that is set decides, and such a hit adds no damage. Only a hit with none
        // of the three can count as critical, and it does so even when its damage is 0.
        if (hitInfo.IsImmunity) {
            skill.beBlockCnt = WrapAdd(skill.beBlockCnt, 1);
        } else if (hitInfo.IsDodge) {
            skill.beDodgeCnt = WrapAdd(skill.beDodgeCnt, 1);
        } else if (hitInfo.IsPerfectDodge) {
            skill.bePerfectDodgeCnt = WrapAdd(skill.bePerfectDodgeCnt, 1);
        } else {
            if (hitInfo.IsCrit) {
                critCnt = WrapAdd(critCnt, 1);
                skill.critCnt = WrapAdd(skill.critCnt, 1);
            }
            if (hitInfo.Damage > 0.0f) {
                addDamage();
                skill.damage = WrapAdd(skill.damage, RoundToInt32(hitInfo.Damage));
            }
        }
    } else if (hitInfo.Damage > 0.0f) {
        // Without a known skill type, damage goes to the fighter's totals only, as there is no
        // entry to credit.
        addDamage();
    }
    mDirty = true;
}

void FighterStatistics::StatBeHitInfo(const SkillHitFighterInfo& hitInfo) {
    const std::shared_ptr<Fighter> target = hitInfo.Target();
    if (!IsOwn(target.get())) {
        return;
    }
    if (hitInfo.IsImmunity) {
        blockCnt = WrapAdd(blockCnt, 1);
    } else if (hitInfo.IsDodge) {
        dodgeCnt = WrapAdd(dodgeCnt, 1);
    } else if (hitInfo.IsCrit) {
        beCritCnt = WrapAdd(beCritCnt, 1);
    }
    // Stands outside the chain above, so the outcome flags do not matter here. Hurt is taken from
    // Attack and truncated, whereas the caster's damage is Damage rounded; the two sides' sums can
    // therefore differ.
    if (hitInfo.Attack > 0.0f) {
        hurt = WrapAdd(hurt, TruncateToInt32(hitInfo.Attack));
    }
    mDirty = true;
}

void FighterStatistics::StatReflectInfo(const std::shared_ptr<Fighter>& fighter, int reflectDamage) {
    if (!IsOwn(fighter.get()) || reflectDamage <= 0) {
        return;
    }
    // Reflected damage enters the total and its own part, so reflectdamage is already contained in
    // damage and must not be added to it again.
    damage = WrapAdd(damage, reflectDamage);
    reflectdamage = WrapAdd(reflectdamage, reflectDamage);
    mDirty = true;
}

void FighterStatistics::StatReflectHurtInfo(const std::shared_ptr<Fighter>& fighter, int reflectHurt) {
    if (reflectHurt == 0) {
        return;
    }
    if (IsOwn(fighter.get())) {
        hurt = WrapAdd(hurt, reflectHurt);
    }
    mDirty = true;
}

// --- functions given ---

void FighterStatistics::StatBuffInfo(const std::shared_ptr<Fighter>& fighter, bool /*negative*/) {
    if (!IsOwn(fighter.get())) {
        return;
    }
    buffCnt = WrapAdd(buffCnt, 1);
    mDirty = true;
}

// --- function effects: heals, damage over time, SP ---

void FighterStatistics::StatOtherDamage(const std::shared_ptr<Fighter>& fighter, int dmg) {
    if (!IsOwn(fighter.get()) || dmg <= 0) {
        return;
    }
    // Raises the total but none of the parts, so damage can exceed the sum of its parts.
    damage = WrapAdd(damage, dmg);
    mDirty = true;
}

void FighterStatistics::StatHealInfo(const std::shared_ptr<Fighter>& fighter, int healHp) {
    if (!IsOwn(fighter.get())) {
        return;
    }
    // The amount is added as given, without the sign test that damage gets.
    heal = WrapAdd(heal, healHp);
    mDirty = true;
}

void FighterStatistics::StatSPInfo(const std::shared_ptr<Fighter>& fighter, int sp) {
    if (!IsOwn(fighter.get())) {
        return;
    }
    addSp = WrapAdd(addSp, sp);
    mDirty = true;
}

// --- end function effects ---

} // namespace rpg
