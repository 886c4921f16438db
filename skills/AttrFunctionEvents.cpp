/*
 * Works out what attribute modifiers are worth and applies the model-size change. GetValue starts
 * from the base class's value and returns it unchanged unless the type lies in one of the special
 * ranges, where a life ratio or an attribute of the hit's target or caster scales it. The size
 * event acts on Enter and Exit instead, and Exit relies on the scale that Enter saved.
 */
#include "skills/AttrFunctionEvents.h"

#include "fighter/Fighter.h"
#include "foundation/NumberParse.h"
#include "foundation/NumericUtil.h"
#include "platform/engine/Mathf.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"
#include "skills/SkillHitFighterInfo.h"

#include <cstdint>
#include <utility>

namespace rpg {

namespace {

using BFT = Buff_Function_Type;

// Both ends count, so the enumerators between them must stay consecutive.
bool InRange(int type, BFT first, BFT last) {
    return type >= static_cast<int>(first) && type <= static_cast<int>(last);
}

// The hit's target or caster; a hit or fighter that is gone reads as none.
std::shared_ptr<Fighter> HitTarget(const DurationFunctionEvent& event) {
    return event.mHitInfo != nullptr ? event.mHitInfo->Target() : nullptr;
}

std::shared_ptr<Fighter> HitCaster(const DurationFunctionEvent& event) {
    return event.mHitInfo != nullptr ? event.mHitInfo->Caster() : nullptr;
}

// Lost or left life over the maximum: the lives are 64-bit, the division in double, the result
// narrowed. A fighter that is gone gives a ratio of 0.
float LifeRatio(const Fighter* fighter, bool lost) {
    if (fighter == nullptr) {
        return 0.0f;
    }
    // With a maximum of 1000 and 250 left, the lost part is 750 and the ratio 0.75; the left part
    // gives 0.25.
    const std::int64_t part = lost ? SaturatingSub(fighter->MaxLife, fighter->Life()) : fighter->Life();
    return static_cast<float>(static_cast<double>(part) / static_cast<double>(fighter->MaxLife));
}

} // namespace

std::shared_ptr<DurationFunctionEvent>
ChangeAttrPercentFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeAttrPercentFunEvent>(data);
}

float ChangeAttrPercentFunEvent::GetValue() const {
    const float value = DurationFunctionEvent::GetValue();
    const int type = Type();
    if (!InRange(type, BFT::Attack_Change_ByTargetCostHpPercent, BFT::MagicAttack_Change_BySourceCurHpPercent)) {
        return value;
    }
    // 139, 140 the target's lost life; 141, 142 the caster's; 143, 144 the target's life left;
    // 145, 146 the caster's.
    const int index = type - static_cast<int>(BFT::Attack_Change_ByTargetCostHpPercent);
    // The types run in pairs, so the index gives both choices: 141 has index 2, lost life of the
    // caster; 144 has index 5, and 5 % 4 = 1 means life left of the target.
    const bool lost = index < 4;
    const bool onTarget = index % 4 < 2;
    const std::shared_ptr<Fighter> fighter = onTarget ? HitTarget(*this) : HitCaster(*this);
    const float ratio = LifeRatio(fighter.get(), lost);
    const float result = value * ratio * 0.01f;
    // A value of 50 at ratio 0.75 gives 0.375 before the cap. With no record, or an extra
    // parameter that does not parse, the cap is 0: a positive result becomes 0 and a negative one
    // passes.
    const float cap = mData != nullptr ? static_cast<float>(ParseInt32(mData->extendParam).value_or(0)) : 0.0f;
    return engine::Mathf::Min(result, cap);
}

std::shared_ptr<DurationFunctionEvent> ChangeAttrValueFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeAttrValueFunEvent>(data);
}

float ChangeAttrValueFunEvent::GetValue() const {
    const float value = DurationFunctionEvent::GetValue();
    const int type = Type();
    const bool fromTarget = InRange(type, BFT::Attack_Change_ByTargetAttr, BFT::MagicDefense_Change_ByTargetAttr);
    const bool fromCaster = InRange(type, BFT::Attack_Change_BySourceAttr, BFT::MagicDefense_Change_BySourceAttr);
    if (!fromTarget && !fromCaster) {
        return value;
    }
    // Ends the recursion when GetAttrByType below comes back to this event. With an attribute of
    // 200 and a value of 10, the inner read adds 0 and the outer one returns 20.
    if (mComputing) {
        return 0.0f;
    }
    const std::shared_ptr<Fighter> fighter = fromTarget ? HitTarget(*this) : HitCaster(*this);
    mComputing = true;
    const double attributes = fighter != nullptr && mData != nullptr ? fighter->GetAttrByType(&mData->fromAttr) : 0.0;
    mComputing = false;
    // The factor is the float 0.01 widened to double, which differs slightly from the double 0.01;
    // replacing it would change the last digits of results.
    return static_cast<float>(attributes * static_cast<double>(value) * static_cast<double>(0.01f));
}

// --- model size ---

namespace {

// The pulse's fade-in and fade-out, seconds.
constexpr float kScaleFade = 0.1f;

} // namespace

ChangeModelSizeFunEvent::ChangeModelSizeFunEvent(std::shared_ptr<BuffFunctionData> data)
    : DurationFunctionEvent(std::move(data)) {
    // Set after the base constructor, so it replaces any type the base took from the record.
    mType = static_cast<int>(BFT::Body_Size_Change_Value);
}

std::shared_ptr<DurationFunctionEvent> ChangeModelSizeFunEvent::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<ChangeModelSizeFunEvent>(data);
}

void ChangeModelSizeFunEvent::Enter(Fighter& fighter) {
    // Saved even when the fighter is dead or has no view, so Exit has this entry's scale in every
    // case.
    mSavedScale = fighter.Scale();
    if (fighter.IsAlive()) {
        if (FighterGoCtrl* ctrl = fighter.Ctrl()) {
            const float duration = mData != nullptr ? mData->duration() : 0.0f;
            // The target scale is counted from 1, not from the saved scale: a value of 20 gives
            // 1.2.
            ctrl->StartScale(kScaleFade, 1.0f + GetValue() * 0.01f, duration, kScaleFade);
        }
    }
    DurationFunctionEvent::Enter(fighter);
}

void ChangeModelSizeFunEvent::Exit(Fighter& fighter) {
    // A dead fighter or one without a view gets no scale change, but the base Exit still runs.
    if (fighter.IsAlive()) {
        if (FighterGoCtrl* ctrl = fighter.Ctrl()) {
            const float duration = mData != nullptr ? mData->duration() : 0.0f;
            ctrl->StartScale(kScaleFade, mSavedScale, duration, kScaleFade);
        }
    }
    DurationFunctionEvent::Exit(fighter);
}

} // namespace rpg
