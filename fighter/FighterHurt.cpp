// How a fighter's life and SP are written, how a hit's damage passes its shield into its life and
// moves it, how reflected damage and life steal land, what it reports, and its death and return.
#include "fighter/Fighter.h"

#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattleOutput.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"
#include "foundation/NumericUtil.h"
#include "presentation/FighterGoCtrl.h"
#include "presentation/FighterHPBar.h"
#include "presentation/RageEffect2D.h"
#include "presentation/SkillName2D.h"
#include "skills/BaseSkill.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace rpg {

namespace {

constexpr int kSleepFunction = 33;
constexpr int kSuckPhysicFunction = 153;
constexpr int kSuckMagicFunction = 154;

// The smallest integer not below the value; NaN gives 0, beyond the range saturates.
std::int32_t CeilToInt32(float value) {
    // 12.1 becomes 13 and -2.5 becomes -2, so even a tiny positive damage costs at least one point
    // before the shield.
    return TruncateToInt32(std::ceil(static_cast<double>(value)));
}

// The damage left after the fighter's shield.
std::int32_t AfterShield(std::shared_ptr<FighterBuffFunctionMgr> functions, std::int32_t damage) {
    // The parameter is a copy, which keeps the manager alive while the shield is worked out, even
    // if the fighter drops its own pointer meanwhile.
    return functions != nullptr ? functions->DamageOnShield(damage) : damage;
}

// A damaging hit wakes the fighter: every sleep function goes.
void EndSleep(const std::shared_ptr<FighterBuffFunctionMgr>& functions) {
    // Copied because the reference may be to the fighter's own pointer, which could change while
    // the functions are being removed.
    if (const std::shared_ptr<FighterBuffFunctionMgr> held = functions;
        held != nullptr && held->HaveBuffFunction(kSleepFunction)) {
        held->RemoveFunctionByFunType(kSleepFunction);
    }
}

} // namespace

// --- life and SP ---

void Fighter::set_Life(std::int64_t value) {
    // Caps the value at MaxLife but sets no lower bound here. The event goes out on each write,
    // heals and unchanged values included, and the fighter is held until it has been sent.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    mStateData->set_Life(std::min(value, MaxLife));
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_HP_Lower, self));
}

// Not called by set_Life: a path that wants the bar and the life event updated calls it after the
// write, as ProcessSuckDamage does.
void Fighter::RefreshLife() {
    if (mHpBarHud != nullptr) {
        mHpBarHud->OnLifeChanged(Life(), MaxLife);
    }
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_FIGHTER_LIFE_CHANGED, weak_from_this().lock()));
}

void Fighter::RefreshSp() {
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_FIGHTER_ENERGY_CHAGNED, weak_from_this().lock()));
}

// --- hits ---

bool Fighter::ProcessDamage(SkillHitFighterInfo& hitInfo) {
    // False for a fighter already dead, so true means that this very hit killed it, and
    // ProcessBeHit reports a death once.
    if (!IsAlive()) {
        return false;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    if (hitInfo.Damage > 0.0f) {
        const std::int32_t d = CeilToInt32(hitInfo.Damage);
        const std::int32_t r = AfterShield(FuncMgr(), d);
        // From here on Damage is what passed the shield. Damage 12.3 rounds up to 13; if the
        // shield takes 5, life loses 8, Damage becomes 8 and Absorb 5. A fighter that ignores life
        // still gets both numbers reported.
        hitInfo.Damage = static_cast<float>(r);
        if (!bIgnoreLife) {
            set_Life(SaturatingSub(Life(), r));
        }
        hitInfo.Absorb = static_cast<float>(WrapSub(d, r));
    }
    const std::shared_ptr<BaseSkill>& skill = hitInfo.Skill;
    // Normal attacks are reported without a skill name.
    const std::optional<std::string> skillName =
        skill == nullptr || skill->IsNormalAttack() ? std::nullopt : std::optional<std::string>(skill->SkillName());
    const std::shared_ptr<BaseBattle> battle = Battle();
    if (hitInfo.Damage > 0.0f && battle != nullptr) {
        battle->Output(OutputType::Damage, hitInfo.Caster(), hitInfo.Target(), skillName,
                       TruncateToInt32(hitInfo.Damage));
    }
    if (battle != nullptr && battle->CanPrintLog()) {
        const std::shared_ptr<BattleField> field = CurrentBattleField();
        DebugHelper::LogError("<color=#ffff00>{0} pos = {5} frame={6} skillName={4} Absorb = {1}-----Damage = {2} ---- "
                              "Life = {3}</color>",
                              Id(), hitInfo.Absorb, hitInfo.Damage, Life(), skillName.value_or(std::string()),
                              PositionValue(), field != nullptr ? field->mCurrentStateFrame : 0);
    }
    return !IsAlive();
}

void Fighter::ProcessBeHit(SkillHitFighterInfo& hitInfo, int seq, int lastDamage) {
    // A hit meant for another fighter, or one whose target is gone, is dropped before anything
    // changes.
    if (hitInfo.Target().get() != this) {
        return;
    }
    // Listeners below may dispose or destroy this fighter or the caster: both are held.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    const std::shared_ptr<Fighter> caster = hitInfo.Caster();
    // Copied, so listeners that change or release the attack info cannot alter the rest of this
    // hit; without any, the defaults apply.
    const SkillActionAttackInfo attack = hitInfo.AttackInfo != nullptr ? *hitInfo.AttackInfo : SkillActionAttackInfo();
    const std::shared_ptr<BaseSkill> attackSkill = attack.skill.lock();
    // Has to come first: it replaces Damage by the amount after the shield, which the steps below
    // test. A fully absorbed hit therefore neither wakes nor moves the fighter and sends no hurt
    // event, but still counts as being hit.
    const bool killed = ProcessDamage(hitInfo);
    if (killed) {
        if (const std::shared_ptr<BaseBattle> battle = Battle()) {
            battle->Output(OutputType::Dead, self, nullptr, std::nullopt, std::nullopt);
        }
    }
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_BeHit, self));
    if (hitInfo.Damage > 0.0f) {
        EndSleep(FuncMgr());
        if (hitInfo.HitBreakCheckFlag) {
            const FixVector3 p(Position());
            // A caster that is gone gives no direction, as one on the same spot.
            const FixVector3 c = caster != nullptr ? FixVector3(caster->Position()) : p;
            FixVector3 movePos = FixVector3::Zero();
            Fix64 acceleration = Fix64::Zero;
            if (attack.hitMoveType == static_cast<int>(FighterMoveType::Beat_Back)) {
                // Normalised before the height is dropped, so a difference in height shortens the
                // push: an offset of (3, 4, 0) gives about (0.6, 0, 0), and a distance of 5 moves
                // it 3.
                FixVector3 dir = (p - c).GetNormalized();
                dir.y = Fix64::Zero;
                movePos = p + dir * Fix64(attack.hitMoveDist);
                // The push ends on the floor, whatever height the fighter was hit at.
                movePos.y = Fix64(FloorY());
                acceleration = Fix64(attack.hitMoveAcceleration);
            } else if (attack.hitMoveType == static_cast<int>(FighterMoveType::Beat_Fly)) {
                movePos = p + FixVector3::Up() * Fix64(attack.hitMoveDist);
                acceleration = Fix64(attack.hitMoveAcceleration);
            }
            // The other move types come here with a zero target and no acceleration, but keep
            // their initial speed and stiff time.
            DoBeHit(attack.hitMoveType, Fix64(attack.hitMoveInitSpeed), acceleration, movePos, Fix64(attack.stiffTime));
        }
    }
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->OnBeHit(hitInfo, seq);
    }
    if (const std::shared_ptr<FighterStatistics> statistics = Statistics()) {
        statistics->StatBeHitInfo(hitInfo);
    }
    // A caster destroyed since the hit reads as none, as a disposed one.
    if (killed && caster != nullptr && !caster->IsDisposed && attackSkill != nullptr) {
        EventMgr::DispatchEvent(FighterSkillEvent(ECoreEventType::EID_Fighter_Kill, caster, attackSkill));
    }
    if (hitInfo.Damage > 0.0f) {
        // A hit on a fighter that was already dead skipped the shield and its rounding, so Damage
        // can still be fractional here: 12.3 adds 12 to the total.
        const std::int32_t hurt = RoundToInt32(hitInfo.Damage);
        mTotalTakeDamage = WrapAdd(mTotalTakeDamage, hurt);
        EventMgr::DispatchEvent(FighterHurtEvent(
            ECoreEventType::EID_FIGHTER_HURT,
            UIEventParamFighterHurt(caster, self, hurt, hitInfo.IsCrit,
                                    attackSkill != nullptr ? attackSkill->mTypeId : 0, attack.multiHitCount,
                                    attack.multiHitIntervalTime, seq, attackSkill != nullptr ? attackSkill->mId : 0,
                                    hitInfo.mBuffId, lastDamage)));
        if (hitInfo.IsCrit) {
            EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Damage_FromCrit, self));
        }
    }
}

// The move type goes in twice, inside the parameter for the state and as the trigger's own
// argument; both must agree.
bool Fighter::DoBeHit(int hitMoveType, Fix64 initSpeed, Fix64 acceleration, FixVector3 movePos, Fix64 stiffTime) {
    return mStateData->ProcessTrigger(FighterStateTriggerType::BeHit,
                                      FighterStateBeHitParam{hitMoveType, initSpeed, acceleration, movePos, stiffTime},
                                      hitMoveType);
}

// Reflected damage has its own path: it passes the shield and can kill, but it neither moves the
// fighter nor sends a kill event.
void Fighter::ProcessReflectDamage(float damage, const std::optional<std::string>& skillName,
                                   const std::shared_ptr<Fighter>& caster) {
    // Invincibility is checked here, which ProcessDamage does not do itself.
    if (!IsAlive() || damage == 0.0f || mStateData->IsInvincible) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    const std::int32_t d = CeilToInt32(damage);
    if (caster != nullptr) {
        if (const std::shared_ptr<FighterStatistics> statistics = caster->Statistics()) {
            statistics->StatReflectInfo(caster, d);
        }
    }
    if (const std::shared_ptr<FighterStatistics> statistics = Statistics()) {
        // Both statistics get the amount before the shield, while the output, the damage total and
        // the hurt event below use what passed it. With 7.2 reflected and a shield taking 3, they
        // record 8 and the rest see 5.
        statistics->StatReflectHurtInfo(self, d);
    }
    // Kept: a negative amount passes the shield untouched and raises life; recorded battles
    // replay alike only so.
    const std::int32_t r = AfterShield(FuncMgr(), d);
    if (!bIgnoreLife) {
        set_Life(SaturatingSub(Life(), r));
    }
    const std::shared_ptr<BaseBattle> battle = Battle();
    if (r > 0) {
        if (battle != nullptr) {
            battle->Output(OutputType::Damage, caster, self, skillName, r);
        }
        EndSleep(FuncMgr());
        mTotalTakeDamage = WrapAdd(mTotalTakeDamage, r);
    }
    if (!IsAlive() && battle != nullptr) {
        battle->Output(OutputType::Dead, self, nullptr, std::nullopt, std::nullopt);
    }
    // Sent even when the shield took everything, then with 0. The hurt event comes before the
    // be-hit event here, the reverse of ProcessBeHit.
    EventMgr::DispatchEvent(FighterHurtEvent(ECoreEventType::EID_FIGHTER_HURT,
                                             UIEventParamFighterHurt(caster, self, r, false, 0, 1, 1.0f, 1, 0, 0, 0)));
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_BeHit, self));
    if (battle != nullptr && battle->CanPrintLog()) {
        DebugHelper::LogError("{0} 对 {1} 的反伤伤害值是{2}", caster != nullptr ? caster->Name() : std::string(),
                              Name(), r);
    }
}

void Fighter::ProcessSuckDamage(float damage, const std::optional<std::string>& /*skillName*/,
                                const std::shared_ptr<Fighter>& /*caster*/) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // amounts.
    if (mStateData == nullptr || !IsAlive() || !(damage > 0.0f)) {
        return;
    }
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // Rounded down, unlike damage: 7.9 heals 7, and 0.6 heals nothing yet is still reported as 0.
    const std::int32_t amount = TruncateToInt32(damage);
    set_Life(SaturatingAdd(Life(), amount));
    RefreshLife();
    // Kept: the whole amount is reported also when the maximum cut it; the battle's heal
    // triggers hear it, so recorded battles replay alike only so.
    EventMgr::DispatchEvent(FighterValueEvent(ECoreEventType::EID_FIGHTER_HEAL, self, amount));
}

bool Fighter::IsSuckDamage(int DmgType, float& SuckPrecent, int& nMaxSuck) const {
    // Cleared first, so a caller reads zeros when there is no function manager or the damage type
    // is neither 1 nor 2.
    SuckPrecent = 0.0f;
    nMaxSuck = 0;
    const std::shared_ptr<FighterBuffFunctionMgr>& functions = FuncMgr();
    if (functions == nullptr) {
        return false;
    }
    switch (DmgType) {
    case 1: return functions->GetSuckDamage(kSuckPhysicFunction, SuckPrecent, nMaxSuck);
    case 2: return functions->GetSuckDamage(kSuckMagicFunction, SuckPrecent, nMaxSuck);
    default: return false;
    }
}

// --- death and return ---

void Fighter::OnDie() {
    // Held to the end because the battlefield and the roster are handed this fighter and may drop
    // their own references to it. Life is not touched here.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->OnDie();
    }
    if (const std::shared_ptr<BattleField> field = CurrentBattleField()) {
        field->OnFighterDie(self);
    }
    HudsDead();
    if (const std::shared_ptr<FighterManager> roster = FighterMgr()) {
        roster->OnFighterDie(self);
    }
}

// Writes life directly, so neither a shield nor bIgnoreLife stands in the way. Buffs are cleared
// and the undead flag is lifted first, so neither is in force when life becomes 0.
void Fighter::ProcessSelfKill() {
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    if (const std::shared_ptr<FighterBuffManager> buffs = BuffMgr()) {
        buffs->Clear();
    }
    set_IsUndead(false);
    set_Life(0);
}

// Fills up to the maxima from the last SyncActorData, without reading the actor again. No SP event
// is sent here.
void Fighter::ResetLife() {
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    set_Life(MaxLife);
    set_Sp(static_cast<float>(MaxSp));
    if (mSkillNameHud != nullptr) {
        mSkillNameHud->OnActorRevive();
    }
    if (mRageEffectHud != nullptr) {
        mRageEffectHud->OnActorRevive();
    }
}

void Fighter::Relive(int /*lifePercent*/) {
    // Kept: the fighter always comes back whole, whatever the percent; harmless, as its one
    // caller passes 100.
    const std::shared_ptr<Fighter> self = weak_from_this().lock();
    // Life comes back before the controller, the battlefield and the roster are told, so they
    // already see a living fighter. They are told in the same order as in OnDie.
    ResetLife();
    if (FighterGoCtrl* ctrl = Ctrl()) {
        ctrl->OnRelive();
    }
    if (const std::shared_ptr<BattleField> field = CurrentBattleField()) {
        field->OnFighterRelive(self);
    }
    if (const std::shared_ptr<FighterManager> roster = FighterMgr()) {
        roster->OnFighterRelive(self);
    }
}

} // namespace rpg
