/*
 * Implements four timed buff functions that change a fighter on entry and undo the change on exit.
 * Each event runs the shared DurationFunctionEvent step as well as its own, and the order of the
 * two differs between events. What Enter works out, such as the swapped skill pairs or the buff
 * id, stays in the event's fields, because Exit needs the same values to undo it. The passive
 * trigger has two paths: the fixed-time type counts down in Update and casts by itself, while
 * other types hand a TriggerBuffData to the fighter and leave Update idle.
 */
#include "skills/SpecialFunctionEvents.h"

#include "fighter/Fighter.h"
#include "fighter/FighterStateData.h"
#include "foundation/Constants.h"
#include "foundation/NumberParse.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringUtil.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"
#include "skills/TriggerBuffData.h"

#include <string>
#include <utility>

namespace rpg {

namespace {

using BFT = Buff_Function_Type;

// Kept as an int because tType is cut out of a packed number and compared without a cast.
constexpr int kFixedTime = static_cast<int>(BuffTriggerType::Trigger_FixedTime);

// Gives a second owner for the length of a call, so the fighter outlives it even if a step inside
// drops the last other reference. For a fighter that no shared_ptr owns the result is null, not an
// exception.
std::shared_ptr<Fighter> Hold(Fighter& fighter) {
    return fighter.weak_from_this().lock();
}

} // namespace

// --- rage status ---

RageStatusFunEvent::RageStatusFunEvent(std::shared_ptr<BuffFunctionData> data)
    : DurationFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::RageStatus);
}

std::shared_ptr<DurationFunctionEvent> RageStatusFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<RageStatusFunEvent>(data);
}

void RageStatusFunEvent::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    DurationFunctionEvent::Enter(fighter);
    fighter.SetRageStatus(true);
}

void RageStatusFunEvent::Exit(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    DurationFunctionEvent::Exit(fighter);
    fighter.SetRageStatus(false);
}

// --- skill swaps ---

ChangeSkillFunEvent::ChangeSkillFunEvent(std::shared_ptr<BuffFunctionData> data)
    : DurationFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::ChangeSkill);
}

std::shared_ptr<DurationFunctionEvent> ChangeSkillFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeSkillFunEvent>(data);
}

void ChangeSkillFunEvent::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    DurationFunctionEvent::Enter(fighter);
    const std::shared_ptr<SkillActionAttackInfo> attack = mHitInfo != nullptr ? mHitInfo->AttackInfo : nullptr;
    if (attack == nullptr) {
        return;
    }
    // Pairs are matched by position: "10;11" and "20;21" swap 10 for 20 and 11 for 21. Lists of
    // unequal length are refused whole, and skillChanged then stays false, so Exit swaps nothing
    // back.
    fromSkills = StringUtil::split2Int(attack->fromSkills, ';');
    toSkills = StringUtil::split2Int(attack->toSkills, ';');
    if (fromSkills.empty() || toSkills.empty() || fromSkills.size() != toSkills.size()) {
        return;
    }
    for (std::size_t i = 0; i < fromSkills.size(); ++i) {
        // One successful swap is enough to set the flag that Exit and the slow look depend on.
        if (fighter.ChangeSkill(fromSkills[i], toSkills[i])) {
            skillChanged = true;
        }
    }
    if (skillChanged && BuffType() == static_cast<int>(BattleBuffType::Negative)) {
        // Remembered apart from skillChanged, so that Exit ends the slow look only if this event
        // began it.
        bProcessSlowing = true;
        fighter.ProcessSlow(true);
    }
}

void ChangeSkillFunEvent::Exit(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    // The swap is undone with the arguments reversed, before the base class runs its own exit.
    if (skillChanged) {
        for (std::size_t i = 0; i < fromSkills.size() && i < toSkills.size(); ++i) {
            fighter.ChangeSkill(toSkills[i], fromSkills[i]);
        }
    }
    if (bProcessSlowing) {
        fighter.ProcessSlow(false);
    }
    DurationFunctionEvent::Exit(fighter);
}

// --- animation speed ---

ChangeSkillAnimSpeed::ChangeSkillAnimSpeed(std::shared_ptr<BuffFunctionData> data)
    : DurationFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::ChangeSkillSpeed);
}

std::shared_ptr<DurationFunctionEvent> ChangeSkillAnimSpeed::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeSkillAnimSpeed>(data);
}

void ChangeSkillAnimSpeed::Enter(Fighter& fighter) {
    DurationFunctionEvent::Enter(fighter);
    FighterStateData& state = fighter.StateData();
    // Factors multiply while held: at speed 1, a value of 1.5 followed by a value of 2 gives 3.
    state.SetAnimSpeed(GetValue() * state.AnimSpeed());
}

void ChangeSkillAnimSpeed::Exit(Fighter& fighter) {
    DurationFunctionEvent::Exit(fighter);
    fighter.StateData().SetAnimSpeed(1.0f);
}

// --- passive triggers ---

PassiveSkillTriggerEvent::PassiveSkillTriggerEvent(std::shared_ptr<BuffFunctionData> data)
    : DurationFunctionEvent(std::move(data)) {}

std::shared_ptr<DurationFunctionEvent>
PassiveSkillTriggerEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<PassiveSkillTriggerEvent>(data);
}

void PassiveSkillTriggerEvent::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    DurationFunctionEvent::Enter(fighter);
    // The member is weak, so the event does not keep its bearer alive between updates.
    mFighter = held;
    if (mData == nullptr) {
        return;
    }
    // The base value, not scaled by level.
    buffId = TruncateToInt32(mData->mVal);
    // One number packs both settings: 207 gives type 7 and caster rule 2. Without an entry both
    // are 0.
    const int code = mData->fromAttr.empty() ? 0 : mData->fromAttr.front();
    tType = code % 100;
    const int casterType = code / 100;
    if (tType == kFixedTime) {
        // Fractions of a frame are dropped: 2 seconds become 60 frames, and 0.05 seconds become 1.
        intervalFrame = TruncateToInt32(mData->intervalTime * Constants::frame_to_time);
        nextFrame = intervalFrame;
        return;
    }
    // mIncVal is a percentage here: 30 becomes a chance of 0.3.
    auto trigger = std::make_shared<TriggerBuffData>(buffId, mData->mIncVal * 0.01f, mData->intervalTime, tType,
                                                     casterType, mData->extendParam, std::string());
    trigger->set_BuffLevel(mData->mSkillLv);
    if (!mData->extendParam.empty()) {
        trigger->set_CheckVal(ParseInt32(mData->extendParam).value_or(0));
    }
    fighter.AddTriggerBuffData(std::move(trigger));
}

void PassiveSkillTriggerEvent::Update(float deltaTime) {
    DurationFunctionEvent::Update(deltaTime);
    if (tType != kFixedTime) {
        return;
    }
    // Counts calls, not deltaTime: with an interval of 60 the cast comes on the 60th update.
    nextFrame = WrapSub(nextFrame, 1);
    if (nextFrame <= 0) {
        TriggerBuff();
    }
}

void PassiveSkillTriggerEvent::TriggerBuff() {
    // Restarted before the bearer is looked up, so the rhythm holds even when there is nobody to
    // cast.
    nextFrame = intervalFrame;
    if (const std::shared_ptr<Fighter> bearer = mFighter.lock()) {
        bearer->CastBuff(nullptr, buffId, mData != nullptr ? mData->mSkillLv : 1);
    }
}

void PassiveSkillTriggerEvent::Exit(Fighter& fighter) {
    const std::shared_ptr<Fighter> held = Hold(fighter);
    // The record is removed by buff id, so buffId must still hold what Enter stored.
    fighter.RemoveTriggerBuffData(buffId);
    DurationFunctionEvent::Exit(fighter);
    mFighter.reset();
}

} // namespace rpg
