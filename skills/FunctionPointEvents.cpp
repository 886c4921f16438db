/*
 * Adds points to a point buff on a fighter, or measures them against thresholds to swap a carried
 * buff for another. PointHolder turns the record's target type into the fighter whose points
 * count. Both swapping events run UsePoints and differ only in its deduct flag. UsePoints first
 * reads the points and picks an entry, then deducts, then stops the carrying buff and casts the
 * replacement.
 */
#include "skills/FunctionPointEvents.h"

#include "fighter/Fighter.h"
#include "foundation/NumericUtil.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffManager.h"

#include <cstddef>
#include <optional>

namespace rpg {

namespace {

// The fighter whose points count: 2 the bearer, 1 the caster, none for any other target type.
Fighter* PointHolder(const BuffFunctionData& data, Fighter& bearer, Fighter* caster) noexcept {
    switch (data.mTargetType) {
    case 2: return &bearer;
    case 1: return caster;
    default: return nullptr;
    }
}

} // namespace

std::shared_ptr<TickFunctionEvent> AddFunctionPoint::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<AddFunctionPoint>(data);
}

void AddFunctionPoint::Enter(Fighter& fighter) {
    if (mData == nullptr) {
        return;
    }
    // Kept as a shared pointer for the whole call, because holder is a raw pointer that may point
    // at the caster.
    const std::shared_ptr<Fighter> caster = Caster();
    Fighter* const holder = PointHolder(*mData, fighter, caster.get());
    if (holder == nullptr) {
        return;
    }
    const std::shared_ptr<BuffFunctionData> data = mData;
    holder->AddFunctionPoint(TruncateToInt32(data->mVal), TruncateToInt32(data->mIncVal), data->mSkillLv);
}

std::shared_ptr<TickFunctionEvent>
TriggerBuffUsingFunctionPoint::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<TriggerBuffUsingFunctionPoint>(data);
}

void TriggerBuffUsingFunctionPoint::Enter(Fighter& fighter) {
    UsePoints(fighter, false);
}

void TriggerBuffUsingFunctionPoint::UsePoints(Fighter& fighter, bool deduct) {
    // The swap acts on the caster's buffs: nothing without a caster.
    const std::shared_ptr<Fighter> caster = Caster();
    if (mData == nullptr || caster == nullptr) {
        return;
    }
    // The bearer is held too: stopping and casting buffs may tear either down.
    const std::shared_ptr<Fighter> bearer = fighter.weak_from_this().lock();
    const std::shared_ptr<BuffFunctionData> data = mData;
    Fighter* const holder = PointHolder(*data, fighter, caster.get());
    const int pointBuffId = TruncateToInt32(data->mVal);
    // Without a holder the points count as 0, so an entry with a threshold of 0 can still be
    // chosen.
    const int points = holder != nullptr ? holder->GetFunctionPoint(pointBuffId) : 0;
    const std::shared_ptr<FighterBuffManager> buffs = caster->BuffMgr();
    const std::shared_ptr<BattleBuff> carrying = buffs != nullptr ? buffs->GetBuff(mBuffId) : nullptr;
    if (carrying == nullptr || carrying->Data() == nullptr || carrying->Data()->extendBuffs.empty()) {
        return;
    }
    // The last entry whose threshold the points reach.
    std::optional<ValType> chosen;
    const std::vector<ValType>& entries = carrying->Data()->extendBuffs;
    // Searching from the back finds the highest threshold reached if the list rises: with 10, 20,
    // 30 and 25 points, 30 fails and 20 is taken. The entry is copied, so it stays valid after the
    // buff stops.
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i].val <= points) {
            chosen = entries[i];
            break;
        }
    }
    // Too few points or an id of 0 or less leaves the carrying buff running and the points
    // unspent.
    if (!chosen || chosen->id <= 0) {
        return;
    }
    if (deduct && holder != nullptr) {
        holder->DetuctFunctionPoint(pointBuffId, chosen->val);
    }
    // Read before the stop and handed on, so the replacement keeps the skill level.
    const int level = carrying->skillLv;
    carrying->Stop();
    if (const std::shared_ptr<BattleBuff> enhanced = caster->CastBuff(nullptr, chosen->id, level)) {
        enhanced->mIsEnhance = true;
    }
}

// Needed here although the base has one: the inherited static Creator would build the variant that
// spends nothing.
std::shared_ptr<TickFunctionEvent> DetectFunctionPoint::Creator(const std::shared_ptr<BuffFunctionData>& data) {
    return std::make_shared<DetectFunctionPoint>(data);
}

void DetectFunctionPoint::Enter(Fighter& fighter) {
    UsePoints(fighter, true);
}

} // namespace rpg
