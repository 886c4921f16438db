/*
 * Runs the life of the buff functions on one fighter, from admission through stepping to removal,
 * together with a single shield kept as plain numbers beside them. AddFunctionEvent sorts each
 * request: shield types go to CheckShield, instant ones to ExecuteInstanceFunc, and the rest
 * either refresh a like function already held or are created, entered and put in mFunEventList.
 * Update then counts the shield down, steps the functions and takes out the expired ones, while
 * the Remove methods and Clear take them out early. Entries, exits and event listeners can call
 * back into this object, so the methods that call out hold the manager and the bearer in local
 * shared pointers. A null mFighter is the sign that Dispose has run, and it is tested again after
 * such calls.
 */
#include "skills/FighterBuffFunctionMgr.h"

#include "battle/BaseBattle.h"
#include "battle/BattleOutput.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterStateData.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/NumberParse.h"
#include "foundation/NumericUtil.h"
#include "skills/BaseSkill.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"
#include "skills/FunctionEvent.h"
#include "skills/SkillHitFighterInfo.h"
#include "presentation/EffectManager.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace rpg {

namespace {

using BFT = Buff_Function_Type;

// Records and events carry the buff type as an int, so the enumerators are converted once here for
// the compares below.
constexpr int kBuffTypeHurt = static_cast<int>(BattleBuffType::Hurt);
constexpr int kBuffTypeEnhance = static_cast<int>(BattleBuffType::Enhance);
constexpr int kBuffTypeNegative = static_cast<int>(BattleBuffType::Negative);

// A battle-log line in the bearer's battle, when it is in one. An empty skill name is none.
void Log(Fighter& bearer, OutputType type, const std::shared_ptr<Fighter>& caster, const std::string& skillName,
         const OutputValue& value) {
    if (const std::shared_ptr<BaseBattle> battle = bearer.Battle()) {
        battle->Output(type, caster, bearer.weak_from_this().lock(), skillName, value);
    }
}

// AddFunctionEvent sends these types to CheckShield, so they do not become list entries through
// it, and the list queries do not report a shield. mIsShield has to be asked as well.
bool IsShieldType(int type) {
    return type == static_cast<int>(BFT::Shield_AbsortAttack_Change_Percent) ||
           type == static_cast<int>(BFT::Shield_AbsortAttack_Fixed_Change_Value) ||
           type == static_cast<int>(BFT::Shield_AbsortAttack_Change_Percent_From_Caster);
}

} // namespace

FighterBuffFunctionMgr::FighterBuffFunctionMgr(Fighter& fighter) : mFighter(&fighter) {
    RegisterCreators();
}

void FighterBuffFunctionMgr::RegisterCreators() {
    creators = FunctionCreatorTable::Shared();
}

// --- applying functions ---

std::shared_ptr<FunctionEvent>
FighterBuffFunctionMgr::AddFunctionEvent(int buffId, const std::shared_ptr<BuffFunctionData>& data,
                                         const std::shared_ptr<Fighter>& caster,
                                         const std::shared_ptr<SkillHitFighterInfo>& hitInfo) {
    // A dead bearer is refused before anything visible happens: no text, no statistics, no count.
    if (mFighter == nullptr || data == nullptr || !mFighter->IsAlive()) {
        return nullptr;
    }
    // Entries, exits and listeners may dispose the bearer or drop this manager.
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    // Taken while mFighter is still set. If a listener or an entry disposes the bearer, mFighter
    // becomes null, but target can still be used for the exit further down.
    const std::shared_ptr<Fighter> bearer = mFighter->weak_from_this().lock();
    Fighter& target = *mFighter;
    const FighterStateData& state = mFighter->StateData();
    // This stands before the shield branch, so a shield record of the Enhance buff type is refused
    // on a cursed bearer too.
    if ((state.IsImmunity && data->buffType == kBuffTypeNegative) ||
        (state.IsCurse && data->buffType == kBuffTypeEnhance)) {
        return nullptr;
    }
    // The name stays empty without hit info, without a skill and for a normal attack; the log then
    // shows no skill.
    const std::shared_ptr<BaseSkill> skill = hitInfo != nullptr ? hitInfo->Skill : nullptr;
    std::string skillName;
    if (skill != nullptr && !skill->IsNormalAttack()) {
        skillName = skill->SkillName();
    }
    const int type = data->functionType;
    // The result is null even when the shield was raised, and mAdmittedCnt is not touched. A
    // caller cannot read null as a refusal for these types.
    if (IsShieldType(type)) {
        CheckShield(caster, data, skillName);
        return nullptr;
    }
    // The text goes out ahead of the refresh, creator and break checks, so it does not depend on
    // whether a new function is entered in the end.
    if (!data->word.empty()) {
        const int id = data->buffType == kBuffTypeNegative ? ECoreEventType::EID_NEGATIVE_FUNCTION
                                                           : ECoreEventType::EID_ADD_FUNCTION;
        EventMgr::DispatchEvent(FighterTextEvent(id, bearer, data->word));
        if (mFighter == nullptr) {
            return nullptr;
        }
    }
    // Counted for the caster, not the bearer. Hurt functions are left out, and a function that
    // later refreshes a held one is still counted here.
    if (caster != nullptr && (data->buffType == kBuffTypeEnhance || data->buffType == kBuffTypeNegative)) {
        if (const std::shared_ptr<FighterStatistics> statistics = caster->Statistics()) {
            statistics->StatBuffInfo(caster, data->buffType == kBuffTypeNegative);
        }
    }
    // The casting skill's level wins over the record's own, and the result is at least 1: with no
    // skill and a record level of 0, the function runs at level 1.
    if (data->IsInstantFunc()) {
        const int level = std::max(skill != nullptr ? skill->mSkillLv : data->mSkillLv, 1);
        std::shared_ptr<TickFunctionEvent> tick = ExecuteInstanceFunc(buffId, data, caster, level, skillName);
        if (tick != nullptr) {
            ++mAdmittedCnt;
        }
        return tick;
    }
    // The test covers both lists, but the lookup inside reads the duration list alone, so it may
    // come back empty after a true test.
    if (ExistBuffFunction(type, data->buffType, data->mGroup)) {
        if (const std::shared_ptr<DurationFunctionEvent> held = GetFunctionByType(type, data->mGroup)) {
            const float heldValue = held->mData != nullptr ? held->mData->value() : 0.0f;
            // A strictly stronger function stays as it is, with its caster and remaining time, and
            // is not counted. With 30 held, a new 20 changes nothing, while a new 30 takes the
            // refresh path below.
            if (heldValue > data->value()) {
                return held;
            }
            // A refresh changes the held object in place: it keeps its position in the list, and
            // Enter is not called here a second time.
            held->set_Caster(caster);
            held->mBuffId = buffId;
            held->mHitInfo = hitInfo;
            held->ResetData(data);
            held->ResetDuration(data->duration());
            ++mAdmittedCnt;
            return held;
        }
        // Only a like instant function of this step: the new one is admitted as new.
    }
    // Held for the call: an entry may give this manager another table.
    const std::shared_ptr<const FunctionCreatorTable> table = creators;
    // This points into the table, so it is valid just as long as the local table pointer above
    // holds it.
    const DurationFunctionEventCreator* const creator = table != nullptr ? table->FindDuration(type) : nullptr;
    if (creator == nullptr) {
        return nullptr;
    }
    // Tested before the event is created, so a break with nothing breakable to act on leaves no
    // trace in the list.
    if (type == static_cast<int>(BFT::Break)) {
        const std::shared_ptr<BaseSkill> casting = mFighter->CurrentSkill();
        if (casting == nullptr || !casting->CanBreak()) {
            return nullptr;
        }
    }
    const std::shared_ptr<DurationFunctionEvent> event = (*creator)(data);
    if (event == nullptr) {
        return nullptr;
    }
    event->set_Caster(caster);
    event->mBuffId = buffId;
    event->mHitInfo = hitInfo;
    if (type != static_cast<int>(BFT::Break)) {
        event->mSkillName = skillName;
    }
    // The entry runs before the function joins the list, so queries made during it, such as
    // GetBuffValue or HaveBuffFunction, do not count it yet. For the same reason a Clear during
    // the entry cannot reach it, which is why the branch below calls Exit itself.
    event->Enter(target);
    if (mFighter == nullptr) {
        // The entry disposed the bearer: the function leaves again.
        event->Exit(target);
        return nullptr;
    }
    // Appending keeps the list in order of admission. The lookups that return the first match
    // therefore find the oldest one.
    mFunEventList.push_back(event);
    ++mAdmittedCnt;
    if (type == static_cast<int>(BFT::Break)) {
        if (caster != nullptr) {
            // Read after the entry. If the caster is no longer casting by then, neither the log
            // line nor the event is sent.
            if (const std::shared_ptr<BaseSkill> casterSkill = caster->CurrentSkill()) {
                // The value is what the bearer casts after the break, the empty text for nothing.
                const std::shared_ptr<BaseSkill> after = target.CurrentSkill();
                Log(target, OutputType::Break, caster,
                    casterSkill->IsNormalAttack() ? std::string() : casterSkill->SkillName(),
                    after != nullptr ? after->SkillName() : std::string());
                EventMgr::DispatchEvent(
                    FighterSkillEvent(ECoreEventType::EID_Fighter_Break_Skill, caster, casterSkill));
            }
        }
    } else if (data->buffType == kBuffTypeHurt) {
        // Reached when a new Hurt duration function has been entered; instant and refreshed ones
        // have returned above and do not set off this removal.
        RemoveFunctionByHurtBreak();
    }
    return event;
}

// There are two ways through. A type with a tick creator runs its entry at once and is out of the
// list before the return. Any other type gets a plain event that stays in the instant list, where
// the queries can find it, until Update sees it expired or a removal takes it.
std::shared_ptr<TickFunctionEvent>
FighterBuffFunctionMgr::ExecuteInstanceFunc(int BuffId, const std::shared_ptr<BuffFunctionData>& data,
                                            const std::shared_ptr<Fighter>& caster, int castingSkillLv,
                                            const std::string& skillName) {
    if (mFighter == nullptr || data == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    const std::shared_ptr<Fighter> bearer = mFighter->weak_from_this().lock();
    Fighter& target = *mFighter;
    const std::shared_ptr<const FunctionCreatorTable> table = creators;
    const TickFunctionEventCreator* const creator = table != nullptr ? table->FindTick(data->functionType) : nullptr;
    if (creator != nullptr) {
        // The shared record takes the cast's level.
        data->mSkillLv = castingSkillLv;
        const std::shared_ptr<TickFunctionEvent> event = (*creator)(data);
        if (event == nullptr) {
            return nullptr;
        }
        event->set_Caster(caster);
        event->mSkillName = skillName;
        event->mBuffId = BuffId;
        // Listed before its entry, unlike a duration function, so queries made while the entry
        // runs already count it.
        mInstanceEventList.push_back(event);
        event->Enter(target);
        // Searched for by pointer because the entry may have changed the list. If a removal or
        // Clear has already taken the event out, the search fails and nothing else is erased by
        // mistake.
        const auto it = std::find(mInstanceEventList.begin(), mInstanceEventList.end(), event);
        if (it != mInstanceEventList.end()) {
            mInstanceEventList.erase(it);
        }
        return event;
    }
    const auto event = std::make_shared<TickFunctionEvent>(data);
    event->mSkillName = skillName;
    // This must come before the Clean and Disperse tests below, which look in the lists and so
    // find the function that has just been added.
    mInstanceEventList.push_back(event);

    if (HaveBuffFunction(static_cast<int>(BFT::Clean))) {
        // This decides about the log line and the event alone: they are sent when there is a
        // caster and something to remove. The removal itself runs in either case.
        if (caster != nullptr && HaveBuffType(kBuffTypeNegative)) {
            Log(target, OutputType::Clean, caster, skillName, 0);
            const std::shared_ptr<BaseSkill> casting = caster->CurrentSkill();
            // The event goes out only if the skill the caster is casting right now carries this
            // buff. A clean from another source is logged without it.
            if (casting != nullptr && casting->HasBuff(BuffId)) {
                EventMgr::DispatchEvent(FighterSkillEvent(ECoreEventType::EID_Fighter_Purify_Debuff, caster, casting));
            }
        }
        RemoveFunctionByBuffType(kBuffTypeNegative);
    }
    // The clean above calls listeners and exits, so the bearer may be gone by now.
    if (mFighter != nullptr && HaveBuffFunction(static_cast<int>(BFT::Disperse))) {
        // The shield is in neither list, so it is tested here and cleared below on its own. A
        // bearer with a shield and no Enhance function still gets the log line.
        if (caster != nullptr && (HaveBuffType(kBuffTypeEnhance) || mIsShield)) {
            Log(target, OutputType::Disperse, caster, skillName, 0);
            const std::shared_ptr<BaseSkill> casting = caster->CurrentSkill();
            if (casting != nullptr && casting->HasBuff(BuffId)) {
                EventMgr::DispatchEvent(FighterSkillEvent(ECoreEventType::EID_Fighter_Disperse_Buff, caster, casting));
            }
        }
        RemoveFunctionByBuffType(kBuffTypeEnhance);
        ClearShield(false);
    }
    return event;
}

// Shields do not add up; the larger one wins. With 300 points left, an offer of 250 changes
// neither points nor time, while an offer of 500 sets the points to 500 and starts its own time.
void FighterBuffFunctionMgr::CheckShield(const std::shared_ptr<Fighter>& caster,
                                         const std::shared_ptr<BuffFunctionData>& data, const std::string& skillName) {
    if (mFighter == nullptr || data == nullptr) {
        return;
    }
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    const std::shared_ptr<Fighter> bearer = mFighter->weak_from_this().lock();
    const int type = data->functionType;
    // The attribute sum in double, the value widened, 0.01 the single-precision constant widened.
    const auto fromAttributes = [&](const Fighter& source) {
        return TruncateToInt32(source.GetAttrByType(&data->fromAttr) * static_cast<double>(data->value()) *
                               static_cast<double>(0.01f));
    };
    // Stays 0 for the caster-based type when there is no caster, and 0 does not beat the 0 points
    // of a bearer without a shield.
    int offer = 0;
    if (type == static_cast<int>(BFT::Shield_AbsortAttack_Fixed_Change_Value)) {
        offer = TruncateToInt32(data->value());
    } else if (type == static_cast<int>(BFT::Shield_AbsortAttack_Change_Percent)) {
        offer = fromAttributes(*mFighter);
    } else if (type == static_cast<int>(BFT::Shield_AbsortAttack_Change_Percent_From_Caster) && caster != nullptr) {
        offer = fromAttributes(*caster);
    }
    const bool wasUp = mIsShield;
    if (offer > mCurrentShieldValue) {
        mCurrentShieldValue = offer;
        // Turned into a number of steps, because Update takes one off per call whatever its
        // deltaTime is.
        mShieldFrame = TruncateToInt32(data->duration() * Constants::frame_to_time);
        if (caster != nullptr) {
            Log(*mFighter, OutputType::Shield, caster, skillName, mCurrentShieldValue);
            if (mFighter == nullptr) {
                return;
            }
        }
    }
    // Entered only when the shield goes from down to up. A larger offer on a standing shield keeps
    // the running effect and the end effect of the record that first raised it.
    if (!wasUp && mCurrentShieldValue > 0) {
        EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_FIGHTER_ADD_SHIELD, bearer));
        if (mFighter == nullptr) {
            return;
        }
        if (data->effectId > 0) {
            mShieldEffectInstanceID = EffectManager::Instance().PlayEffect(data->effectId, mFighter, mFighter);
        }
        mShieldEndEffectId = data->endeffectId;
    }
    // Set last and from the points, so listeners of the add event still see IsShield() false for a
    // new shield. If one of them clears the shield, the points are 0 and the flag stays false.
    mIsShield = mCurrentShieldValue > 0;
}

// Returns what gets through. With 500 points, damage of 200 leaves 300 and returns 0. With 120
// points, the same damage returns 80, and the clear event is sent before the absorb event with
// -120. Zero or negative damage comes back unchanged.
int FighterBuffFunctionMgr::DamageOnShield(int damage) {
    if (!mIsShield || damage <= 0) {
        return damage;
    }
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    // Taken before ClearShield, whose listeners may dispose the bearer; the absorb event still
    // needs it afterwards.
    const std::shared_ptr<Fighter> bearer = mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr;
    const int absorbed = std::min(damage, mCurrentShieldValue);
    mCurrentShieldValue -= absorbed;
    if (mCurrentShieldValue <= 0) {
        mCurrentShieldValue = 0;
        ClearShield(true);
    }
    if (absorbed > 0) {
        EventMgr::DispatchEvent(FighterValueEvent(ECoreEventType::EID_SHIELD_ABSORT_HURT, bearer, -absorbed));
    }
    return damage - absorbed;
}

// --- removal ---

namespace {

// From the last to the first, the length read again after every exit; each match leaves the
// list before it exits.
template <typename List, typename Match> void RemoveWhere(List& list, Fighter* const& bearer, Match match) {
    // An exit may shorten the list, so the index is checked again on each turn. If five entries
    // are walked and the exit of the last also removes three others, one is left: indexes 3, 2 and
    // 1 are skipped and 0 is tested.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) {
            continue;
        }
        // A copy of the shared pointer, which keeps the function alive from the erase until its
        // exit returns.
        const auto event = list[i];
        if (event == nullptr || !match(*event)) {
            continue;
        }
        // Erased before the exit, so that queries made in the exit no longer count the function
        // and a nested removal cannot make it exit twice.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        // The parameter refers to the manager's own mFighter, so a Dispose during an exit is seen
        // here at once.
        if (bearer != nullptr) {
            event->Exit(*bearer);
        }
    }
}

} // namespace

void FighterBuffFunctionMgr::RemoveFunctionByBuffType(int type) {
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    const std::shared_ptr<Fighter> bearer = mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr;
    const auto match = [type](const FunctionEvent& event) { return event.BuffType() == type; };
    // The member is passed, not the local bearer pointer, which would not turn null when the
    // manager is disposed midway.
    RemoveWhere(mFunEventList, mFighter, match);
    RemoveWhere(mInstanceEventList, mFighter, match);
}

void FighterBuffFunctionMgr::RemoveFunctionByBuffType(int type, int group) {
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    const std::shared_ptr<Fighter> bearer = mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr;
    const auto match = [type, group](const FunctionEvent& event) {
        return event.BuffType() == type && event.Group() == group;
    };
    RemoveWhere(mFunEventList, mFighter, match);
    RemoveWhere(mInstanceEventList, mFighter, match);
}

void FighterBuffFunctionMgr::RemoveFunctionByFunType(int type) {
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    const std::shared_ptr<Fighter> bearer = mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr;
    const auto match = [type](const FunctionEvent& event) { return event.Type() == type; };
    RemoveWhere(mFunEventList, mFighter, match);
    RemoveWhere(mInstanceEventList, mFighter, match);
}

// Goes by the record's id, not its function type, so functions of one type that come from
// different records can be removed separately. The instant list is left alone.
void FighterBuffFunctionMgr::RemoveDurationFunEvent(int funId, int group) {
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    const std::shared_ptr<Fighter> bearer = mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr;
    RemoveWhere(mFunEventList, mFighter, [funId, group](const FunctionEvent& event) {
        return event.mData != nullptr && event.mData->id == funId && event.Group() == group;
    });
}

void FighterBuffFunctionMgr::RemoveFunctionByHurtBreak() {
    const std::shared_ptr<FighterBuffFunctionMgr> self = shared_from_this();
    const std::shared_ptr<Fighter> bearer = mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr;
    RemoveWhere(mFunEventList, mFighter,
                [](const FunctionEvent& event) { return event.mData != nullptr && event.mData->canHurtStop; });
}

void FighterBuffFunctionMgr::Update(float deltaTime) {
    if (mFighter == nullptr) {
        return;
    }
    // Unlike shared_from_this, this gives null and does not throw when no shared pointer owns the
    // manager.
    const std::shared_ptr<FighterBuffFunctionMgr> self = weak_from_this().lock();
    const std::shared_ptr<Fighter> held = mFighter->weak_from_this().lock();
    if (mIsShield) {
        // A shield whose time was already at the lowest count goes now, without wrapping round.
        if (mShieldFrame > std::numeric_limits<int>::min()) {
            --mShieldFrame;
        }
        // A shield set to 3 steps goes in the third update. One whose time came out as 0 lasts
        // until the next update, where it counts to -1 and is cleared.
        if (mShieldFrame <= 0) {
            ClearShield(true);
        }
    }
    // Forwards, with the length read again each time: a function appended by another one's step is
    // itself stepped in this same pass.
    for (std::size_t i = 0; i < mFunEventList.size(); ++i) {
        if (const std::shared_ptr<DurationFunctionEvent> event = mFunEventList[i]) {
            event->Update(deltaTime);
        }
    }
    // Expiry is a separate pass after all steps. Walking backwards means that an erase does not
    // move entries still to be tested, and functions appended by an exit wait for the next update.
    for (std::size_t i = mFunEventList.size(); i-- > 0;) {
        if (i >= mFunEventList.size()) {
            continue;
        }
        // An exit in this loop may have disposed the manager, and both the expiry test and the
        // exit need a bearer.
        if (mFighter == nullptr) {
            break;
        }
        // The expiry test only reads; a function is held from when it leaves until its exit returns.
        const DurationFunctionEvent* const candidate = mFunEventList[i].get();
        if (candidate != nullptr && !candidate->Expired(*mFighter)) {
            continue;
        }
        // Moving leaves an empty slot that the next line erases, so the function is out of the
        // list before its exit runs.
        const std::shared_ptr<DurationFunctionEvent> event = std::move(mFunEventList[i]);
        mFunEventList.erase(mFunEventList.begin() + static_cast<std::ptrdiff_t>(i));
        if (event != nullptr) {
            event->Exit(*mFighter);
        }
    }
    // Expired instant functions are dropped without Exit, whereas Clear and the removals by type
    // do call it for those they take out.
    for (std::size_t i = mInstanceEventList.size(); i-- > 0;) {
        if (i < mInstanceEventList.size() && (mInstanceEventList[i] == nullptr || mInstanceEventList[i]->Expired())) {
            mInstanceEventList.erase(mInstanceEventList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void FighterBuffFunctionMgr::Clear() {
    const std::shared_ptr<FighterBuffFunctionMgr> self = weak_from_this().lock();
    if (mFighter != nullptr) {
        // The bearer is held: an exit may dispose or destroy it, and every function still exits.
        const std::shared_ptr<Fighter> held = mFighter->weak_from_this().lock();
        Fighter& bearer = *mFighter;
        // Each list is taken first: an exit may add to it.
        const DurationEventList durations = std::exchange(mFunEventList, {});
        // Duration functions exit here from first to last, the instant ones below from last to
        // first. The member list is already empty, so an exit that asks for other functions does
        // not find those still waiting to exit.
        for (const std::shared_ptr<DurationFunctionEvent>& event : durations) {
            if (event != nullptr) {
                event->Exit(bearer);
            }
        }
        const InstantEventList instants = std::exchange(mInstanceEventList, {});
        for (auto it = instants.rbegin(); it != instants.rend(); ++it) {
            if (*it != nullptr) {
                (*it)->Exit(bearer);
            }
        }
    }
    // Whatever the exits left in the lists goes here without an exit, so Clear ends with both
    // empty.
    mFunEventList.clear();
    mInstanceEventList.clear();
    ClearShield(false);
}

// Clear has to come first because the exits need the bearer. Once mFighter is null, Update and
// AddFunctionEvent return at their first test.
void FighterBuffFunctionMgr::Dispose() {
    Clear();
    creators = nullptr;
    mFunEventList.clear();
    mFighter = nullptr;
}

void FighterBuffFunctionMgr::ClearShield(bool notified) {
    // The end effect depends on a running start effect: a shield raised without one goes down
    // without playing its end effect.
    if (mShieldEffectInstanceID != 0) {
        EffectManager::Instance().RemoveEffectByInstanceID(mShieldEffectInstanceID, false);
        if (mShieldEndEffectId > 0 && mFighter != nullptr) {
            EffectManager::Instance().PlayEffect(mShieldEndEffectId, mFighter, mFighter);
        }
        mShieldEffectInstanceID = 0;
    }
    mShieldEndEffectId = 0;
    mCurrentShieldValue = 0;
    mIsShield = false;
    mShieldFrame = 0;
    // Sent after the fields are reset, so listeners see no shield, and a new one raised by a
    // listener is not wiped by this call.
    if (notified && mFighter != nullptr) {
        EventMgr::DispatchEvent(
            FighterEvent(ECoreEventType::EID_FIGHTER_CLEAR_SHIELD, mFighter->weak_from_this().lock()));
    }
}

float FighterBuffFunctionMgr::GetBuffValue(int functionType) const {
    // Float addition depends on order, so walking the lists another way could change the last bits
    // of the sum.
    float sum = 0.0f;
    // By index from the last, the length read again: a value may read other fighters'
    // attributes. Only a match is held while its value runs; the type test needs no hold.
    for (std::size_t i = mFunEventList.size(); i-- > 0;) {
        if (i >= mFunEventList.size()) {
            continue;
        }
        const DurationFunctionEvent* candidate = mFunEventList[i].get();
        if (candidate != nullptr && candidate->Type() == functionType) {
            const std::shared_ptr<DurationFunctionEvent> event = mFunEventList[i];
            sum += event->GetValue();
        }
    }
    for (std::size_t i = mInstanceEventList.size(); i-- > 0;) {
        if (i >= mInstanceEventList.size()) {
            continue;
        }
        const TickFunctionEvent* candidate = mInstanceEventList[i].get();
        if (candidate != nullptr && candidate->Type() == functionType) {
            const std::shared_ptr<TickFunctionEvent> event = mInstanceEventList[i];
            sum += event->GetValue();
        }
    }
    return sum;
}

namespace {

// The flag tests just read the record and cannot change the list, so a plain loop is enough here,
// unlike the walks that call Update, Exit or GetValue.
template <typename Flag> bool AnyDurationRecord(const FighterBuffFunctionMgr::DurationEventList& events, Flag flag) {
    for (const auto& event : events) {
        if (event != nullptr && event->Data() != nullptr && flag(*event->Data())) {
            return true;
        }
    }
    return false;
}

} // namespace

bool FighterBuffFunctionMgr::HaveIgoreDodgeFunction() const {
    return AnyDurationRecord(mFunEventList, [](const BuffFunctionData& data) { return data.canIgnoreDodge; });
}

bool FighterBuffFunctionMgr::HaveForbidMoveFunc() const {
    return AnyDurationRecord(mFunEventList, [](const BuffFunctionData& data) { return data.forbidMove; });
}

bool FighterBuffFunctionMgr::HaveForbidSkillFunc() const {
    return AnyDurationRecord(mFunEventList, [](const BuffFunctionData& data) { return data.forbidSkill; });
}

bool FighterBuffFunctionMgr::HaveForbidNormalAttackFunc() const {
    return AnyDurationRecord(mFunEventList, [](const BuffFunctionData& data) { return data.forbidNormalAttack; });
}

bool FighterBuffFunctionMgr::HaveBuffFunction(int type) const {
    for (const auto& event : mFunEventList) {
        if (event != nullptr && event->Type() == type) {
            return true;
        }
    }
    for (const auto& event : mInstanceEventList) {
        if (event != nullptr && event->Type() == type) {
            return true;
        }
    }
    return false;
}

bool FighterBuffFunctionMgr::HaveBuffType(int buffType) const {
    for (const auto& event : mFunEventList) {
        if (event != nullptr && event->BuffType() == buffType) {
            return true;
        }
    }
    for (const auto& event : mInstanceEventList) {
        if (event != nullptr && event->BuffType() == buffType) {
            return true;
        }
    }
    return false;
}

// A match in the instant list alone also gives true, so true does not promise that
// GetFunctionByType will return something.
bool FighterBuffFunctionMgr::ExistBuffFunction(int type, int buffType, int group) const {
    for (const auto& event : mFunEventList) {
        if (event != nullptr && event->Type() == type && event->BuffType() == buffType && event->Group() == group) {
            return true;
        }
    }
    for (const auto& event : mInstanceEventList) {
        if (event != nullptr && event->Type() == type && event->BuffType() == buffType && event->Group() == group) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<DurationFunctionEvent> FighterBuffFunctionMgr::GetFunctionByType(int type) const {
    for (const auto& event : mFunEventList) {
        if (event != nullptr && event->Type() == type) {
            return event;
        }
    }
    return nullptr;
}

std::shared_ptr<DurationFunctionEvent> FighterBuffFunctionMgr::GetFunctionByType(int type, int group) const {
    for (const auto& event : mFunEventList) {
        if (event != nullptr && event->Type() == type && event->Group() == group) {
            return event;
        }
    }
    return nullptr;
}

// Both outputs are reset first, so they are 0 for any other function type. Values add up while
// caps do not: functions of 10 and 5 with the extra parameters 20 and 30 give a val of 15 and a
// cap of 30.
bool FighterBuffFunctionMgr::GetSuckDamage(int functionType, float& val, int& nMaxHpPercent) const {
    val = 0.0f;
    nMaxHpPercent = 0;
    if (functionType != static_cast<int>(BFT::Hurt_Attack_SuckDamage) &&
        functionType != static_cast<int>(BFT::Hurt_MagicAttack_SuckDamage)) {
        return false;
    }
    for (std::size_t i = mFunEventList.size(); i-- > 0;) {
        if (i >= mFunEventList.size()) {
            continue;
        }
        const std::shared_ptr<DurationFunctionEvent> event = mFunEventList[i];
        if (event == nullptr || event->Type() != functionType) {
            continue;
        }
        val += event->GetValue();
        const int cap = event->mData != nullptr ? ParseInt32(event->mData->extendParam).value_or(0) : 0;
        // Starting from 0, a negative cap has no effect.
        nMaxHpPercent = std::max(nMaxHpPercent, cap);
    }
    // Values that cancel out, such as 5 and -5, give false even though nMaxHpPercent may hold a
    // cap.
    return val != 0.0f;
}

int FighterBuffFunctionMgr::NegativeFunCnt() const {
    int count = 0;
    for (const auto& event : mFunEventList) {
        // The conditional covers the whole && expression, so an empty slot adds 0.
        count += event != nullptr && event->BuffType() == static_cast<int>(BattleBuffType::Negative) ? 1 : 0;
    }
    for (const auto& event : mInstanceEventList) {
        count += event != nullptr && event->BuffType() == static_cast<int>(BattleBuffType::Negative) ? 1 : 0;
    }
    return count;
}

} // namespace rpg
