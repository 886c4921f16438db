/*
 * Changes life, maximum life and SP for buff functions. The interval functions remember the bearer
 * weakly from Enter to Exit, act once on entering and then count frames in Update. The instant
 * ones work out a single amount in Enter and pass it to InstantHeal or InstantSp. Life or SP is
 * changed before the statistics, the log line and the value event go out, so their receivers find
 * the new state on the fighter.
 */
#include "skills/LifeFunctionEvents.h"

#include "battle/BaseBattle.h"
#include "battle/BattleOutput.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/NumericUtil.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"

#include <optional>
#include <string>
#include <utility>

namespace rpg {

namespace {

using BFT = Buff_Function_Type;

constexpr int kHealBonus = static_cast<int>(BFT::Heal_Change_Percent);

// The interval in whole frames, cut toward zero; 0 without a record. An interval of 0 or 1 makes
// the function act on every Update, since the countdown is then at or below 0 after each step.
int IntervalFrames(const std::shared_ptr<BuffFunctionData>& data) {
    return data != nullptr ? TruncateToInt32(data->intervalTime * Constants::frame_to_time) : 0;
}

// The attributes the record lists, summed on the fighter; 0 for a fighter that is gone. The
// interval effects form their amounts with it in double, with a double percent factor.
double Attributes(const Fighter* fighter, const std::shared_ptr<BuffFunctionData>& data) {
    return fighter != nullptr && data != nullptr ? fighter->GetAttrByType(&data->fromAttr) : 0.0;
}

// Keeps the fighter alive while the caller keeps the result, because events sent midway may
// release its last other owner. The result is null if no shared pointer owns the fighter.
std::shared_ptr<Fighter> Hold(Fighter& fighter) {
    return fighter.weak_from_this().lock();
}

// The sum stops at the 64-bit limits instead of wrapping. Damage comes through here too, as a
// negative amount. Nothing is clamped to 0 or to the maximum life at this point.
void AddLife(Fighter& fighter, std::int64_t amount) {
    fighter.set_Life(SaturatingAdd(fighter.Life(), amount));
}

// The heal report of every heal: the caster's statistics and, for a heal above 0, its log line
// and event 101 with the bearer.
void HealReport(Fighter& bearer, const std::shared_ptr<Fighter>& caster, const std::string& skillName, int heal,
                bool eventForNothing) {
    const std::shared_ptr<Fighter> held = Hold(bearer);
    if (caster != nullptr) {
        // The statistics receive the amount even when it is 0 or less, unlike the log line below.
        if (const std::shared_ptr<FighterStatistics> statistics = caster->Statistics()) {
            statistics->StatHealInfo(caster, heal);
        }
        if (heal > 0) {
            if (const std::shared_ptr<BaseBattle> battle = bearer.Battle()) {
                battle->Output(OutputType::Heal, caster, held, skillName, heal);
            }
        }
    }
    // Outside the caster check: a heal whose caster is gone still sends its event.
    if (heal > 0 || eventForNothing) {
        EventMgr::DispatchEvent(FighterValueEvent(ECoreEventType::EID_FIGHTER_HEAL, held, heal));
    }
}

// An instant heal lands: life, event 115 with a caster, then the heal report.
void InstantHeal(Fighter& bearer, const std::shared_ptr<Fighter>& caster, const std::string& skillName, int heal) {
    const std::shared_ptr<Fighter> held = Hold(bearer);
    // Life goes first, so that listeners to both events below see the healed fighter. The
    // treatment event goes out even for a heal of 0.
    AddLife(bearer, heal);
    if (caster != nullptr) {
        EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Treatment, caster));
    }
    HealReport(bearer, caster, skillName, heal, false);
}

// An instant SP change lands: SP, the caster's total, the display and event 123, also for 0 or
// less.
void InstantSp(Fighter& bearer, const std::shared_ptr<Fighter>& caster, float change) {
    const std::shared_ptr<Fighter> held = Hold(bearer);
    bearer.set_Sp(bearer.Sp() + change);
    // SP takes the full fraction, while the statistics and the event get only the whole part: a
    // change of 2.7 adds 2.7 and reports 2, and -2.7 reports -2.
    const int whole = TruncateToInt32(change);
    if (caster != nullptr) {
        if (const std::shared_ptr<FighterStatistics> statistics = caster->Statistics()) {
            statistics->StatSPInfo(caster, whole);
        }
    }
    bearer.RefreshSp();
    EventMgr::DispatchEvent(FighterValueEvent(ECoreEventType::EID_Fighter_AddSp, held, whole));
}

// Used as a fraction that callers add to 1: a bonus of 0.25 turns a heal of 100 into 125. It is
// read from the fighter being healed, even where the amount comes from the caster.
float HealBonus(const Fighter& fighter) {
    return fighter.GetBuffPercentValue(kHealBonus);
}

} // namespace

// --- maximum life ---

ChangeMaxHpPercent::ChangeMaxHpPercent(std::shared_ptr<BuffFunctionData> data)
    : DurationFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Change_MaxHP_Percent);
}

// The Creators of a family share one signature and return the base type, so a caller can build a
// function without knowing its class.
std::shared_ptr<DurationFunctionEvent> ChangeMaxHpPercent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeMaxHpPercent>(data);
}

// A value of 50 on a saved maximum of 1000 gives (0.5 + 1) * 1000 = 1500; a negative value lowers
// the maximum. Enter calls this virtually, which lets the fixed-amount class replace the formula
// alone. Single precision holds every whole number exactly only up to 16777216.
float ChangeMaxHpPercent::NewMaxLife(float saved) const {
    return (GetValue() * 0.01f + 1.0f) * saved;
}

void ChangeMaxHpPercent::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    DurationFunctionEvent::Enter(fighter);
    // Saved in 64 bits before the change, so Exit restores the exact number rather than one that
    // has passed through float.
    maxLife = fighter.MaxLife;
    // Half to even into 64 bits, saturating.
    fighter.MaxLife = RoundToInt64(static_cast<double>(NewMaxLife(static_cast<float>(maxLife))));
    fighter.RefreshLife();
}

// Relies on a preceding Enter: without one, maxLife is still 0 and would become the fighter's
// maximum.
void ChangeMaxHpPercent::Exit(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    fighter.MaxLife = maxLife;
    fighter.RefreshLife();
    DurationFunctionEvent::Exit(fighter);
}

ChangeMaxHpValue::ChangeMaxHpValue(std::shared_ptr<BuffFunctionData> data) : ChangeMaxHpPercent(std::move(data)) {
    // Replaces the type that the base constructor has just set, so it has to stand in the body.
    mType = static_cast<int>(BFT::Change_MaxHP_Value);
}

std::shared_ptr<DurationFunctionEvent> ChangeMaxHpValue::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeMaxHpValue>(data);
}

// A value of 250 on a saved maximum of 1000 gives 1250.
float ChangeMaxHpValue::NewMaxLife(float saved) const {
    return GetValue() + saved;
}

// --- healing at intervals ---

ChangeHP_FromAttrFunEvent::ChangeHP_FromAttrFunEvent(std::shared_ptr<BuffFunctionData> data)
    : ChangeHP_FromAttrFunEvent(std::move(data), static_cast<int>(BFT::ChangeHP_FromAttr_Percent)) {}

// Takes the type as an argument so that the caster variant can share the setup. The interval is
// read from mData because data was passed on with std::move and may be empty by now.
ChangeHP_FromAttrFunEvent::ChangeHP_FromAttrFunEvent(std::shared_ptr<BuffFunctionData> data, int type)
    : DurationFunctionEvent(std::move(data)) {
    mType = type;
    internalFrame = IntervalFrames(mData);
}

std::shared_ptr<DurationFunctionEvent>
ChangeHP_FromAttrFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeHP_FromAttrFunEvent>(data);
}

void ChangeHP_FromAttrFunEvent::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    DurationFunctionEvent::Enter(fighter);
    // Sent once per entry, before the first heal, and also when the caster is gone. Later ticks do
    // not repeat it.
    EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Treatment, Caster()));
    // Must be set before HealHp, which finds the bearer only through this pointer.
    mFighter = held;
    HealHp();
}

void ChangeHP_FromAttrFunEvent::Exit(Fighter& fighter) {
    DurationFunctionEvent::Exit(fighter);
    // From here on HealHp finds no bearer and returns, should another Update arrive.
    mFighter.reset();
}

// Counts calls, not time; deltaTime only goes to the base. With an interval of 30, Enter heals and
// sets the counter to 30, and the 30th Update brings it to 0 and heals again. HealHp is virtual,
// so the caster variant uses this same countdown.
void ChangeHP_FromAttrFunEvent::Update(float deltaTime) {
    DurationFunctionEvent::Update(deltaTime);
    nextRecoverFrame = WrapSub(nextRecoverFrame, 1);
    if (nextRecoverFrame <= 0) {
        HealHp();
    }
}

void ChangeHP_FromAttrFunEvent::Report(Fighter& bearer, int heal, bool eventForNothing) const {
    HealReport(bearer, Caster(), mSkillName, heal, eventForNothing);
}

void ChangeHP_FromAttrFunEvent::HealHp() {
    const std::shared_ptr<Fighter> bearer = mFighter.lock();
    if (bearer == nullptr || !bearer->IsAlive()) {
        return;
    }
    // Restarted only after the check above: while the bearer is dead the counter stays at or below
    // 0, so a revived bearer is healed on the next Update.
    nextRecoverFrame = internalFrame;
    const float bonus = 1.0f + HealBonus(*bearer);
    // The value is a percent number here, hence the 0.01: attributes of 2000, a value of 5 and a
    // bonus of 0.25 give 2000 * 5 * 0.01 * 1.25 = 125. The product stays in double and is cut
    // once, at the end.
    const int heal = TruncateToInt32(Attributes(bearer.get(), mData) * static_cast<double>(GetValue()) * 0.01 *
                                     static_cast<double>(bonus));
    AddLife(*bearer, heal);
    Report(*bearer, heal, false);
}

ChangeHP_FromCasterAttrFunEvent::ChangeHP_FromCasterAttrFunEvent(std::shared_ptr<BuffFunctionData> data)
    : ChangeHP_FromAttrFunEvent(std::move(data), static_cast<int>(BFT::ChangeHP_From_CasterAttr_Percent)) {}

std::shared_ptr<DurationFunctionEvent>
ChangeHP_FromCasterAttrFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeHP_FromCasterAttrFunEvent>(data);
}

void ChangeHP_FromCasterAttrFunEvent::HealHp() {
    // Restarted before the checks, unlike in the base class: a tick missed because either fighter
    // is dead or gone is lost, and the next try comes a full interval later.
    nextRecoverFrame = internalFrame;
    const std::shared_ptr<Fighter> bearer = mFighter.lock();
    const std::shared_ptr<Fighter> caster = Caster();
    if (bearer == nullptr || !bearer->IsAlive() || caster == nullptr || !caster->IsAlive()) {
        return;
    }
    const float bonus = 1.0f + HealBonus(*bearer);
    // The attributes are the caster's, but the heal bonus is the bearer's.
    const int heal = TruncateToInt32(Attributes(caster.get(), mData) * static_cast<double>(GetValue()) * 0.01 *
                                     static_cast<double>(bonus));
    AddLife(*bearer, heal);
    Report(*bearer, heal, true);
}

// --- damage at intervals ---

HurtChangeValueFromCasterAttr::HurtChangeValueFromCasterAttr(std::shared_ptr<BuffFunctionData> data)
    : DurationFunctionEvent(std::move(data)) {
    // The type is not set here, since one class serves several types and AddHurt picks its formula
    // by Type().
    intervalFrame = IntervalFrames(mData);
}

std::shared_ptr<DurationFunctionEvent>
HurtChangeValueFromCasterAttr::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<HurtChangeValueFromCasterAttr>(data);
}

void HurtChangeValueFromCasterAttr::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    DurationFunctionEvent::Enter(fighter);
    // Set before AddHurt for the same reason as in the interval heals: the tick reaches the bearer
    // only through it.
    mFighter = held;
    AddHurt();
}

void HurtChangeValueFromCasterAttr::Exit(Fighter& fighter) {
    DurationFunctionEvent::Exit(fighter);
    mFighter.reset();
}

// The same countdown as for the interval heals, with the first hit already dealt in Enter.
void HurtChangeValueFromCasterAttr::Update(float deltaTime) {
    DurationFunctionEvent::Update(deltaTime);
    nextFrame = WrapSub(nextFrame, 1);
    if (nextFrame <= 0) {
        AddHurt();
    }
}

// The bearer must not be null. Without a caster, as a fixed-amount tick allows, the statistics and
// the log line are left out and the hurt event goes out with a null caster.
void HurtChangeValueFromCasterAttr::Report(const std::shared_ptr<Fighter>& bearer, int damage) const {
    const std::shared_ptr<Fighter> caster = Caster();
    if (caster != nullptr) {
        if (const std::shared_ptr<FighterStatistics> statistics = caster->Statistics()) {
            statistics->StatOtherDamage(caster, damage);
        }
        if (const std::shared_ptr<BaseBattle> battle = bearer->Battle()) {
            battle->Output(OutputType::Damage, caster, bearer, std::string(), damage);
        }
    }
    EventMgr::DispatchEvent(
        FighterHurtEvent(ECoreEventType::EID_FIGHTER_HURT,
                         UIEventParamFighterHurt(caster, bearer, damage, false, 0, 1, 1.0f, 1, 0, 0, 0)));
}

void HurtChangeValueFromCasterAttr::AddHurt() {
    // Restarted before anything can return, so a tick skipped for a missing caster or an
    // invincible bearer is not made up later.
    nextFrame = intervalFrame;
    int damage = 0;
    if (Type() == static_cast<int>(BFT::Add_Duration_Hurt)) {
        damage = TruncateToInt32(GetValue());
    } else {
        const std::shared_ptr<Fighter> caster = Caster();
        if (caster == nullptr) {
            return;
        }
        // Caster attributes of 2000 and a value of 5 give 100 damage. The fixed type above uses
        // its value directly, so 5 there means 5 damage.
        damage = TruncateToInt32(Attributes(caster.get(), mData) * static_cast<double>(GetValue()) * 0.01);
    }
    const std::shared_ptr<Fighter> bearer = mFighter.lock();
    // Damage of 0 or less is dropped, so a negative value cannot turn into a heal.
    if (bearer == nullptr || damage <= 0 || bearer->StateData().IsInvincible) {
        return;
    }
    AddLife(*bearer, WrapNeg(static_cast<std::int64_t>(damage)));
    if (bearer->Life() <= 0) {
        // Kept: the killing tick goes unreported; the hurt events and statistics of a replay
        // match the record only so.
        return;
    }
    Report(bearer, damage);
}

// Hides the inherited static Creator, which would build the caster variant.
std::shared_ptr<DurationFunctionEvent>
HurtChangeValueFromTargetAttr::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<HurtChangeValueFromTargetAttr>(data);
}

void HurtChangeValueFromTargetAttr::AddHurt() {
    nextFrame = intervalFrame;
    const std::shared_ptr<Fighter> bearer = mFighter.lock();
    // Attributes answers 0 for a null bearer, so the amount can be formed before the null check
    // below.
    const int damage = TruncateToInt32(Attributes(bearer.get(), mData) * static_cast<double>(GetValue()) * 0.01);
    if (bearer == nullptr || damage <= 0 || !bearer->IsAlive() || bearer->StateData().IsInvincible) {
        return;
    }
    AddLife(*bearer, WrapNeg(static_cast<std::int64_t>(damage)));
    Report(bearer, damage);
}

// --- instant heals ---

HealHP::HealHP(std::shared_ptr<BuffFunctionData> data) : TickFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Heal_Target_HP_Change_Value);
}

std::shared_ptr<TickFunctionEvent> HealHP::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<HealHP>(data);
}

// A missing caster does not stop this heal; it only costs the treatment event, the statistics and
// the log line.
void HealHP::Enter(Fighter& fighter) {
    if (!fighter.IsAlive()) {
        return;
    }
    const float value = fighter.GetBuffFunctionValue(Type());
    // Worked out in float and cut once: a value of 200 with a bonus of 0.25 heals 250.
    const int heal = TruncateToInt32(value * (1.0f + HealBonus(fighter)));
    InstantHeal(fighter, Caster(), mSkillName, heal);
}

HealHPFromCaster::HealHPFromCaster(std::shared_ptr<BuffFunctionData> data) : TickFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Heal_Change_Percent_From_Caster);
}

std::shared_ptr<TickFunctionEvent> HealHPFromCaster::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<HealHPFromCaster>(data);
}

void HealHPFromCaster::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> caster = Caster();
    if (fighter.IsPet() || !fighter.IsAlive() || caster == nullptr) {
        return;
    }
    // The percent is already a fraction here, so no 0.01 appears: attributes of 2000 times 0.25
    // give 500, and a bonus of 0.5 makes that 750. The attributes are the caster's, the percent
    // the bearer's.
    const float part =
        static_cast<float>(Attributes(caster.get(), mData) * static_cast<double>(fighter.GetBuffPercentValue(Type())));
    const int heal = TruncateToInt32((1.0f + HealBonus(fighter)) * part);
    InstantHeal(fighter, caster, mSkillName, heal);
}

HealHPPercent::HealHPPercent(std::shared_ptr<BuffFunctionData> data) : TickFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Heal_Change_Percent_From_Target);
}

std::shared_ptr<TickFunctionEvent> HealHPPercent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<HealHPPercent>(data);
}

// The same formula as the heal from the caster, but both factors come from the bearer, so the
// caster may be missing and pets are healed too.
void HealHPPercent::Enter(Fighter& fighter) {
    if (!fighter.IsAlive()) {
        return;
    }
    const float part =
        static_cast<float>(Attributes(&fighter, mData) * static_cast<double>(fighter.GetBuffPercentValue(Type())));
    const int heal = TruncateToInt32((1.0f + HealBonus(fighter)) * part);
    InstantHeal(fighter, Caster(), mSkillName, heal);
}

// --- instant SP changes ---

SPChange::SPChange(std::shared_ptr<BuffFunctionData> data) : TickFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::SP_Change_Value);
}

std::shared_ptr<TickFunctionEvent> SPChange::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<SPChange>(data);
}

void SPChange::Enter(Fighter& fighter) {
    if (!fighter.IsAlive()) {
        return;
    }
    // Cut before it is applied, so this function moves SP in whole steps: 2.7 adds 2. The two
    // attribute-based changes below keep their fraction.
    const int change = TruncateToInt32(fighter.GetBuffFunctionValue(Type()));
    InstantSp(fighter, Caster(), static_cast<float>(change));
}

SPChangeFromCaster::SPChangeFromCaster(std::shared_ptr<BuffFunctionData> data) : TickFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Add_SP_From_Caster);
}

std::shared_ptr<TickFunctionEvent> SPChangeFromCaster::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<SPChangeFromCaster>(data);
}

// Needs a caster because the attributes are read from it; without one SP stays unchanged and no
// event is sent.
void SPChangeFromCaster::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> caster = Caster();
    if (caster == nullptr || !fighter.IsAlive()) {
        return;
    }
    const float change =
        static_cast<float>(Attributes(caster.get(), mData) * static_cast<double>(fighter.GetBuffPercentValue(Type())));
    InstantSp(fighter, caster, change);
}

SPChangePercent::SPChangePercent(std::shared_ptr<BuffFunctionData> data) : TickFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::SP_Change_Percent);
}

std::shared_ptr<TickFunctionEvent> SPChangePercent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<SPChangePercent>(data);
}

void SPChangePercent::Enter(Fighter& fighter) {
    if (!fighter.IsAlive()) {
        return;
    }
    const float change =
        static_cast<float>(Attributes(&fighter, mData) * static_cast<double>(fighter.GetBuffPercentValue(Type())));
    // The caster serves only the statistics here and may be null.
    InstantSp(fighter, Caster(), change);
}

} // namespace rpg
