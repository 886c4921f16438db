/*
 * Puts control and status effects on a fighter and takes them off again, as functions held for a
 * duration. A static Creator builds the event through Make, its constructor stamps the function
 * type into mType, and Enter and Exit then bracket the time it is held. Most classes share one
 * template that writes a plain flag, while vertigo, sleep, fear, break and taunt have bodies of
 * their own. The order around the base class's Enter and Exit matters: the mark changes before the
 * base call, except for break, which acts after it.
 */
#include "skills/ControlFunctionEvents.h"

#include "battle/BaseBattle.h"
#include "battle/BattleOutput.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "foundation/NumericUtil.h"
#include "skills/BuffFunctionData.h"

#include <optional>
#include <string>

namespace rpg {

namespace {

using BFT = Buff_Function_Type;

// Converts the new event to the base pointer, so that the Creators share one signature and are
// interchangeable as plain function pointers.
template <typename Event> std::shared_ptr<DurationFunctionEvent> Make(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<Event>(data);
}

} // namespace

// The flag is reached through a member pointer that is a template argument, so one body serves
// each plain flag without a lookup at run time.
template <bool FighterStateData::*Flag, Buff_Function_Type FunctionType, int Notice>
void StateFlagFunEvent<Flag, FunctionType, Notice>::Enter(Fighter& fighter) {
    // A notice's listeners may drop the bearer's last other holder.
    const std::shared_ptr<Fighter> bearer = fighter.weak_from_this().lock();
    // Written before the notice and the base call, so that listeners already read the new state
    // when they look at the bearer.
    fighter.StateData().*Flag = true;
    // Decided at compile time: with the default notice id 0 no dispatch is built in at all.
    if constexpr (Notice != 0) {
        EventMgr::DispatchEvent(FighterEvent(Notice, bearer));
    }
    DurationFunctionEvent::Enter(fighter);
}

template <bool FighterStateData::*Flag, Buff_Function_Type FunctionType, int Notice>
void StateFlagFunEvent<Flag, FunctionType, Notice>::Exit(Fighter& fighter) {
    // Cleared before the base call, so that whatever runs on the end of the function sees the
    // bearer without the mark.
    fighter.StateData().*Flag = false;
    DurationFunctionEvent::Exit(fighter);
}

// The template's Enter and Exit are defined in this source file only, so these lines provide them
// to other translation units. The arguments must match the base class named in the header exactly,
// the notice included: Silence without its 127 would be a different class. A new flag function
// needs its own line here.
template class StateFlagFunEvent<&FighterStateData::IsInvincible, BFT::Invincible>;
template class StateFlagFunEvent<&FighterStateData::IsImmunity, BFT::Immunity>;
template class StateFlagFunEvent<&FighterStateData::IsSilence, BFT::Silence, 127>;
template class StateFlagFunEvent<&FighterStateData::IsForget, BFT::Forget>;
template class StateFlagFunEvent<&FighterStateData::IsConfused, BFT::Confusion>;
template class StateFlagFunEvent<&FighterStateData::IsFrozen, BFT::Frozen>;
template class StateFlagFunEvent<&FighterStateData::IsStiff, BFT::Stiff>;
template class StateFlagFunEvent<&FighterStateData::IsCurse, BFT::Curse, 127>;
template class StateFlagFunEvent<&FighterStateData::IsPoison, BFT::Poison>;
template class StateFlagFunEvent<&FighterStateData::IsForbidNormalSkill, BFT::Forbid_NormalSkill>;

std::shared_ptr<DurationFunctionEvent> InvincibleFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<InvincibleFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent> ImmunityFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<ImmunityFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent> SilenceFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<SilenceFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent> ForgetFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<ForgetFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent> ConfusionFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<ConfusionFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent> FrozenFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<FrozenFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent> StiffFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<StiffFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent> CurseFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<CurseFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent> PoisonFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<PoisonFunEvent>(data);
}

std::shared_ptr<DurationFunctionEvent>
ForbidNormalSkillFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<ForbidNormalSkillFunEvent>(data);
}

// --- vertigo ---

VertigoFunEvent::VertigoFunEvent(std::shared_ptr<BuffFunctionData> data) : DurationFunctionEvent(std::move(data)) {
    // The base constructor receives the data only, so each class outside the flag template sets
    // its own type.
    mType = static_cast<int>(BFT::Vertigo);
}

std::shared_ptr<DurationFunctionEvent> VertigoFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<VertigoFunEvent>(data);
}

// The log line needs a caster and a battle, but the stun does not: when either is missing only the
// line is left out. Missing data logs a length of 0, and fractions are cut, so 2.9 seconds is
// logged as 2.
void VertigoFunEvent::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> bearer = fighter.weak_from_this().lock();
    if (const std::shared_ptr<Fighter> caster = Caster()) {
        if (const std::shared_ptr<BaseBattle> battle = fighter.Battle()) {
            const float seconds = mData != nullptr ? mData->duration() : 0.0f;
            battle->Output(OutputType::Vertigo, caster, bearer, mSkillName, TruncateToInt32(seconds));
        }
    }
    // Goes through the setter and not a bare flag, because the setter is what re-evaluates the
    // state and raises the event.
    fighter.StateData().set_IsVertigo(true);
    DurationFunctionEvent::Enter(fighter);
}

void VertigoFunEvent::Exit(Fighter& fighter) {
    // Looks unused, but holds the fighter alive to the end of the method: a listener of the
    // property's event may drop the last other holder, and the base call still needs the fighter.
    const std::shared_ptr<Fighter> bearer = fighter.weak_from_this().lock();
    fighter.StateData().set_IsVertigo(false);
    DurationFunctionEvent::Exit(fighter);
}

// --- fear ---

FearFunEvent::FearFunEvent(std::shared_ptr<BuffFunctionData> data) : DurationFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Fear);
}

std::shared_ptr<DurationFunctionEvent> FearFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<FearFunEvent>(data);
}

// Writes no state flag here: ProcessStiff is switched on, and Exit switches it off with the
// opposite argument.
void FearFunEvent::Enter(Fighter& fighter) {
    fighter.ProcessStiff(true);
    DurationFunctionEvent::Enter(fighter);
}

void FearFunEvent::Exit(Fighter& fighter) {
    fighter.ProcessStiff(false);
    DurationFunctionEvent::Exit(fighter);
}

// --- sleep ---

SleepFunEvent::SleepFunEvent(std::shared_ptr<BuffFunctionData> data) : DurationFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Sleep);
}

std::shared_ptr<DurationFunctionEvent> SleepFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<SleepFunEvent>(data);
}

void SleepFunEvent::Enter(Fighter& fighter) {
    // Held for its lifetime alone, as in vertigo: the sleep property raises an event before the
    // base call uses the fighter.
    const std::shared_ptr<Fighter> bearer = fighter.weak_from_this().lock();
    fighter.StateData().set_IsSleep(true);
    DurationFunctionEvent::Enter(fighter);
}

void SleepFunEvent::Exit(Fighter& fighter) {
    const std::shared_ptr<Fighter> bearer = fighter.weak_from_this().lock();
    fighter.StateData().set_IsSleep(false);
    DurationFunctionEvent::Exit(fighter);
}

// --- break ---

BreakFunEvent::BreakFunEvent(std::shared_ptr<BuffFunctionData> data) : DurationFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Break);
}

std::shared_ptr<DurationFunctionEvent> BreakFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<BreakFunEvent>(data);
}

// The base call comes first here, so the function is already entered when the cast is ended. The
// skill ends before the fighter is forced into the break.
void BreakFunEvent::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> bearer = fighter.weak_from_this().lock();
    DurationFunctionEvent::Enter(fighter);
    fighter.EndSkill(true);
    fighter.ForceBreak();
}

void BreakFunEvent::Exit(Fighter& fighter) {
    const std::shared_ptr<Fighter> bearer = fighter.weak_from_this().lock();
    DurationFunctionEvent::Exit(fighter);
    // Asked after the base call, so a bearer that dies during it is not forced back to idle.
    if (fighter.IsAlive()) {
        fighter.ForceIdle();
    }
}

// --- taunt ---

SneerFunEvent::SneerFunEvent(std::shared_ptr<BuffFunctionData> data) : DurationFunctionEvent(std::move(data)) {
    mType = static_cast<int>(BFT::Sneer);
}

std::shared_ptr<DurationFunctionEvent> SneerFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return Make<SneerFunEvent>(data);
}

// A pet's taunt, or one without a caster, sets no flag, yet the base Enter still runs and the
// function is held like the others.
void SneerFunEvent::Enter(Fighter& fighter) {
    const std::shared_ptr<Fighter> caster = Caster();
    if (caster != nullptr && !caster->IsPet()) {
        fighter.StateData().IsSneer = true;
    }
    DurationFunctionEvent::Enter(fighter);
}

void SneerFunEvent::Exit(Fighter& fighter) {
    fighter.StateData().IsSneer = false;
    DurationFunctionEvent::Exit(fighter);
}

// The caster's end cuts the taunt short whatever time is left; otherwise the base class decides.
// The null test must stay first, since the later tests read the caster.
bool SneerFunEvent::Expired(const Fighter& fighter) const {
    const std::shared_ptr<Fighter> caster = Caster();
    if (caster == nullptr || !caster->IsAlive() || caster->IsDisposed) {
        return true;
    }
    return DurationFunctionEvent::Expired(fighter);
}

} // namespace rpg
