// The running buff's hits: the fighter credited as caster, the attacks on the current targets
// with their functions, damage, follow-up buffs and marks, and the damage dealt so far per hit
// target. A hit may kill or destroy the owner or a target and clear their managers: every walk
// goes by index with the length read again, and the fighters involved are held while it runs.
#include "skills/BattleBuff.h"

#include "battle/BaseBattle.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/NumericUtil.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/MusicMgr.h"
#include "skills/BaseSkill.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/SkillActionAttackInfo.h"

#include <string>

namespace rpg {

namespace {

// The buffType of functions that make a hit deal damage. ExecuteFunction puts the instant ones on
// the owner for one hit and takes them off by this same value.
constexpr int kBuffTypeHurt = 1;

void CountHit(Fighter& owner, const SkillHitFighterInfo& hitInfo) {
    if (const std::shared_ptr<FighterStatistics> statistics = owner.Statistics()) {
        statistics->StatHitInfo(hitInfo);
    }
}

// A fighter without a view, as in a battle that is not shown, simply gets no effect.
void PlayHitEffect(Fighter& target, const std::shared_ptr<Fighter>& caster, int effectId) {
    if (FighterGoCtrl* view = target.Ctrl()) {
        view->DoBeHitEffect(effectId, caster);
    }
}

std::string SkillNameOf(const SkillHitFighterInfo& hitInfo) {
    return hitInfo.Skill != nullptr ? hitInfo.Skill->SkillName() : std::string();
}

} // namespace

// The first fighter given stays for the life of the buff; later calls are ignored. Passing null
// leaves the reference empty, so a later call can still set it.
void BattleBuff::SetSourceFighter(const std::shared_ptr<Fighter>& fighter) {
    // Never set: the empty reference, not one whose fighter is gone since.
    const bool neverSet = !mSourceFighter.owner_before(std::weak_ptr<Fighter>()) &&
                          !std::weak_ptr<Fighter>().owner_before(mSourceFighter);
    if (neverSet) {
        mSourceFighter = fighter;
    }
}

// Falls back to the owner when no source was set and also once the source has been destroyed, so
// hits go on being credited to someone as long as the owner lives.
std::shared_ptr<Fighter> BattleBuff::GetSourceFighter() const {
    if (std::shared_ptr<Fighter> source = mSourceFighter.lock()) {
        return source;
    }
    return OwnerFighter();
}

// Gives null both without a fighter and when the fighter is no longer held by a shared pointer,
// for instance during its destruction. Callers therefore test the result even where mFighter is
// set.
std::shared_ptr<Fighter> BattleBuff::OwnerFighter() const {
    return mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr;
}

// The index is the place of the record in mHitFighterInfoList, as RunHits passes it on, not a
// fighter's id.
int BattleBuff::GetTotalDamageByHitFighterIndex(int index) {
    return mDicTotalDamage[index];
}

void BattleBuff::AddTotalDamageByHitFighterIndex(int index, int damage) {
    int& total = mDicTotalDamage[index];
    total = WrapAdd(total, damage);
}

namespace {

// Steps 4 to 6 of an attack whose records are made: the mark rule, then per record while the buff
// runs its functions and damage, the description's follow-up buff and the damage record; then the
// sound.
void RunHits(BattleBuff& buff, const std::shared_ptr<SkillActionAttackInfo>& attack,
             const std::shared_ptr<Fighter>& owner) {
    // Has to follow the making of the records, which the mark rule reads, and precede the hits:
    // when it casts a follow-up buff it stops this one, and the loop then ends at the first record
    // with no damage dealt.
    buff.CheckMark();
    for (std::size_t i = 0; i < buff.mHitFighterInfoList.size(); ++i) {
        // Tested only at the start of a record. If a hit stops the buff, its own follow-up buff
        // and damage entry are still completed; the remaining records and the sound are dropped.
        if (buff.mHasBeenStop) {
            return;
        }
        const std::shared_ptr<SkillHitFighterInfo> hit = buff.mHitFighterInfoList[i];
        if (hit == nullptr) {
            continue;
        }
        buff.ExecuteFunction(hit, static_cast<int>(i));
        if (attack->buffID > 0) {
            const std::shared_ptr<BaseBattle> battle = owner != nullptr ? owner->Battle() : nullptr;
            // One draw for each record, so every target has its own chance. A draw of 0.5 gives
            // 50, which a rate of 50 passes and a rate of 49 does not.
            const float draw = battle != nullptr ? battle->RandomValue(true) : 0.0f;
            if (attack->rate >= TruncateToInt32(draw * 100.0f)) {
                if (const std::shared_ptr<Fighter> target = hit->Target()) {
                    // The target itself casts the buff, so the buff runs on the target; the source
                    // set afterwards keeps the credit with the attacker.
                    if (const std::shared_ptr<BattleBuff> cast = target->CastBuff(nullptr, attack->buffID)) {
                        cast->SetSourceFighter(buff.GetSourceFighter());
                    }
                }
            }
        }
        buff.mDamageList.push_back(hit->HitParam());
    }
    // Once for the whole attack, not once per target, and also when nobody was hit.
    if (!attack->sound.empty() && MusicMgr::HasInstance()) {
        MusicMgr::Instance()->PlayFightSound(attack->sound, false);
    }
}

} // namespace

// One attack on all current targets. The order matters: old records are cleared, the attack is
// announced and counted, the new records are made, and only then do the hits run. With no targets
// the event, the count, the mark rule and the sound still happen.
void BattleBuff::PerformAttackInfo(const std::shared_ptr<SkillActionAttackInfo>& attackInfo) {
    if (attackInfo == nullptr) {
        return;
    }
    const std::shared_ptr<SkillActionAttackInfo> attack = attackInfo;
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    // Written into the description itself, so that each hit record made from it can reach the
    // skill.
    attack->skill = mSkill;
    mHitFighterInfoList.clear();
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Attack, owner));
    // Raised before the hits, because ExecuteFunction passes the number to ProcessBeHit as that of
    // the present attack. All targets of one attack see the same number.
    hurtTimes = WrapAdd(hurtTimes, 1);
    const std::shared_ptr<Fighter> caster = GetSourceFighter();
    // A copy: the hits below may reselect the targets.
    const std::vector<std::weak_ptr<Fighter>> targets = mTempHitFighters;
    for (const std::weak_ptr<Fighter>& weak : targets) {
        // Only destroyed fighters are left out here. Dead ones still get a record, and
        // ExecuteFunction decides what a dead target receives.
        if (const std::shared_ptr<Fighter> target = weak.lock()) {
            mHitFighterInfoList.push_back(std::make_shared<SkillHitFighterInfo>(caster, target, BuffId(), attack));
        }
    }
    RunHits(*this, attack, owner);
}

// The same attack as PerformAttackInfo but on the bullet's target alone, whatever the current
// targets are by now. The list holds at most one record, so its damage total is kept under index
// 0. A null target gives an attack without hits.
void BattleBuff::PerformBullteAttackInfo(const std::shared_ptr<SkillActionAttackInfo>& attackInfo,
                                         const std::shared_ptr<Fighter>& bulletTarget) {
    if (attackInfo == nullptr) {
        return;
    }
    const std::shared_ptr<SkillActionAttackInfo> attack = attackInfo;
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    const std::shared_ptr<Fighter> target = bulletTarget;
    attack->skill = mSkill;
    mHitFighterInfoList.clear();
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Attack, owner));
    hurtTimes = WrapAdd(hurtTimes, 1);
    if (target != nullptr) {
        mHitFighterInfoList.push_back(
            std::make_shared<SkillHitFighterInfo>(GetSourceFighter(), target, BuffId(), attack));
    }
    RunHits(*this, attack, owner);
}

// Only the visible part of an attack: no record, no damage and no count. It plays the
// description's effect, while a hit without damage plays its hitEffect in ExecuteFunction.
void BattleBuff::PerformAttackEffect(const std::shared_ptr<SkillActionAttackInfo>& attackInfo) {
    if (attackInfo == nullptr) {
        return;
    }
    const int effectId = attackInfo->effect;
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    const std::vector<std::weak_ptr<Fighter>> targets = mTempHitFighters;
    for (const std::weak_ptr<Fighter>& weak : targets) {
        if (const std::shared_ptr<Fighter> target = weak.lock()) {
            PlayHitEffect(*target, owner, effectId);
        }
    }
}

// Runs the buff's functions for one hit in two steps. First each function is handed to its bearer;
// then, if one of them was an instant hurt and the target survived them, the damage is worked out,
// applied, added to the totals and followed by reflected and sucked damage. Otherwise the target
// only shows the hit effect.
void BattleBuff::ExecuteFunction(const std::shared_ptr<SkillHitFighterInfo>& hitInfo, int index) {
    if (hitInfo == nullptr || mBuffData == nullptr) {
        return;
    }
    const std::shared_ptr<SkillHitFighterInfo> hit = hitInfo;
    const std::shared_ptr<BuffData> data = mBuffData;
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    const std::shared_ptr<Fighter> caster = hit->Caster();
    const std::shared_ptr<Fighter> target = hit->Target();
    bool damaging = false;
    const std::vector<std::shared_ptr<BuffFunctionData>>& functions = data->BuffFunList();
    for (std::size_t i = 0; i < functions.size() && !mHasBeenStop; ++i) {
        const std::shared_ptr<BuffFunctionData> function = functions[i];
        if (function == nullptr) {
            continue;
        }
        std::shared_ptr<Fighter> bearer = target;
        // Instant hurt functions go on the owner, all others on the target. They also mark the hit
        // as damaging; a buff without one deals no damage here.
        if (function->IsInstantFunc() && function->buffType == kBuffTypeHurt) {
            bearer = owner;
            damaging = true;
        }
        if (bearer == nullptr) {
            continue;
        }
        if (const std::shared_ptr<FighterBuffFunctionMgr> manager = bearer->FuncMgr()) {
            manager->AddFunctionEvent(BuffId(), function, caster, hit);
        }
    }
    // Run on both ways out, so that the hurt functions added for this hit do not stay on the owner
    // for the next one. It removes by type, not by buff.
    const auto removeHurtFunctions = [&owner] {
        if (owner == nullptr) {
            return;
        }
        if (const std::shared_ptr<FighterBuffFunctionMgr> manager = owner->FuncMgr()) {
            manager->RemoveFunctionByBuffType(kBuffTypeHurt);
        }
    };
    // Checked after the functions have run, since one of them may have killed or disposed of the
    // target.
    if (target != nullptr && !target->IsDisposed && target->IsAlive() && damaging) {
        const int damage = hit->CalculateDamage(data->damageType, data->hitType);
        // A buff that ignores multiple hurts reports hurt number 0 for every hit. Otherwise the
        // count and interval set by FE_Delay_Hurt go into the description before the target
        // processes the hit.
        if (data->ignoreMultiHurt) {
            hurtTimes = 0;
        } else if (hit->AttackInfo != nullptr) {
            hit->AttackInfo->multiHitCount = totalHurtCnt;
            hit->AttackInfo->multiHitIntervalTime = data->multiHurtIntervalTime;
        }
        if (const std::shared_ptr<BaseBattle> battle = owner != nullptr ? owner->Battle() : nullptr;
            battle != nullptr && battle->CanPrintLog()) {
            DebugHelper::LogError("{0}-------------Fighter={1} target:{2} damage={3} IsPerfactDodge:{4} IsDodge:{5} "
                                  "IsCrit:{6} 无敌:{7}",
                                  BuffId(), owner != nullptr ? owner->Name() : std::string(), target->Name(), damage,
                                  hit->IsPerfectDodge, hit->IsDodge, hit->IsCrit, target->StateData().IsInvincible);
        }
        // The total passed is the damage before this hit. With hits of 100 and then 50 on the same
        // index, the second call gets 100 and the total becomes 150 only afterwards.
        target->ProcessBeHit(*hit, hurtTimes, GetTotalDamageByHitFighterIndex(index));
        // Taken from the record once ProcessBeHit is through, not from the value CalculateDamage
        // returned, which serves only the log. The fraction is cut off: 99.9 counts as 99.
        const std::int32_t dealt = TruncateToInt32(hit->Damage);
        hit->SetRealDamage(dealt);
        AddTotalDamageByHitFighterIndex(index, dealt);
        removeHurtFunctions();
        if (owner != nullptr && owner->Statistics() != nullptr) {
            CountHit(*owner, *hit);
        }
        // Reflected damage goes to the caster with the target as the other side; sucked damage is
        // handled by the target with the caster passed along. Both come last, after the hit has
        // been counted.
        if (hit->ReflectDamage > 0.0f && caster != nullptr) {
            caster->ProcessReflectDamage(hit->ReflectDamage, SkillNameOf(*hit), target);
        }
        if (hit->SuckDamge > 0.0f) {
            target->ProcessSuckDamage(hit->SuckDamge, SkillNameOf(*hit), caster);
        }
        return;
    }
    removeHurtFunctions();
    if (target != nullptr && target->IsAlive() && !target->IsDisposed && hit->AttackInfo != nullptr) {
        PlayHitEffect(*target, caster, hit->AttackInfo->hitEffect);
    }
}

// Applies the buff's mark rule at most once in its life, at its first attack. A positive markVal
// adds marks; zero or less looks for marks and may replace this buff by another.
void BattleBuff::CheckMark() {
    if (bCheckMark) {
        return;
    }
    // Set before anything else, so that a cast further down that leads back here does not run the
    // rule again.
    bCheckMark = true;
    if (mBuffData == nullptr || !mBuffData->markData.has_value()) {
        return;
    }
    const std::shared_ptr<BuffData> data = mBuffData;
    const TriggerMarkParam mark = *data->markData;
    const std::shared_ptr<Fighter> owner = OwnerFighter();
    if (mark.markVal > 0) {
        if (mark.markTargetType == 1) {
            if (owner != nullptr) {
                owner->AddMark(mark.markId, mark.markVal);
            }
        } else if (mark.markTargetType == 2) {
            for (std::size_t i = 0; i < mHitFighterInfoList.size(); ++i) {
                const std::shared_ptr<SkillHitFighterInfo> hit = mHitFighterInfoList[i];
                if (const std::shared_ptr<Fighter> target = hit != nullptr ? hit->Target() : nullptr) {
                    target->AddMark(mark.markId, mark.markVal);
                }
            }
        }
        return;
    }
    int buffId = 0;
    const std::vector<ValType> extend = data->markExtendList;
    // Each entry pairs a number of layers, in id, with a buff to cast, in val, and the list is
    // tried from its end. With entries {1, 501} and {3, 502}, a match on 3 layers casts 502 and
    // the first entry is never looked at.
    for (std::size_t e = extend.size(); e-- > 0;) {
        const int layers = extend[e].id;
        std::shared_ptr<Fighter> matched;
        // Type 2 searches the hit fighters and takes the first match only; with no hits at all it
        // turns to the owner, as type 1 does.
        if (mark.markTargetType == 2 && !mHitFighterInfoList.empty()) {
            for (std::size_t i = 0; i < mHitFighterInfoList.size(); ++i) {
                const std::shared_ptr<SkillHitFighterInfo> hit = mHitFighterInfoList[i];
                const std::shared_ptr<Fighter> target = hit != nullptr ? hit->Target() : nullptr;
                if (target != nullptr && target->HasMarkNLayer(mark.markId, layers)) {
                    matched = target;
                    break;
                }
            }
        } else if (mark.markTargetType == 1 || mark.markTargetType == 2) {
            if (owner != nullptr && owner->HasMarkNLayer(mark.markId, layers)) {
                matched = owner;
            }
        }
        if (matched == nullptr) {
            continue;
        }
        // A negative markVal spends the marks that matched, by the entry's layers and not by
        // markVal; zero only checks for them. An entry without a buff to cast spends its marks
        // too, and the search goes on.
        if (mark.markVal < 0) {
            matched->DecMark(mark.markId, layers);
        }
        buffId = extend[e].val;
        if (buffId > 0) {
            break;
        }
    }
    if (buffId > 0) {
        if (owner != nullptr) {
            if (const std::shared_ptr<BattleBuff> cast = owner->CastBuff(nullptr, buffId, skillLv)) {
                cast->SetSourceFighter(GetSourceFighter());
            }
        }
        // The new buff takes this one's place, so this one stops even if the cast gave nothing.
        // RunHits sees the stop and deals none of the hits already recorded.
        Stop();
    }
}

} // namespace rpg
