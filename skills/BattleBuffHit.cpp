// The running buff's hit bookkeeping: the fighter credited as caster and the damage dealt so far
// per hit target.
#include "fighter/Fighter.h"
#include "foundation/NumericUtil.h"
#include "skills/BattleBuff.h"

namespace rpg {

void BattleBuff::SetSourceFighter(const std::shared_ptr<Fighter>& fighter) {
    // Never set: the empty reference, not one whose fighter is gone since.
    const bool neverSet = !mSourceFighter.owner_before(std::weak_ptr<Fighter>()) &&
                          !std::weak_ptr<Fighter>().owner_before(mSourceFighter);
    if (neverSet) {
        mSourceFighter = fighter;
    }
}

std::shared_ptr<Fighter> BattleBuff::GetSourceFighter() const {
    if (std::shared_ptr<Fighter> source = mSourceFighter.lock()) {
        return source;
    }
    return OwnerFighter();
}

std::shared_ptr<Fighter> BattleBuff::OwnerFighter() const {
    return mFighter != nullptr ? mFighter->weak_from_this().lock() : nullptr;
}

int BattleBuff::GetTotalDamageByHitFighterIndex(int index) {
    return mDicTotalDamage[index];
}

void BattleBuff::AddTotalDamageByHitFighterIndex(int index, int damage) {
    int& total = mDicTotalDamage[index];
    total = WrapAdd(total, damage);
}

} // namespace rpg
