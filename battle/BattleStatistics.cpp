/*
 * Collects combat totals per fighter, with heroes and pets of each side in separate lists, and
 * turns them into shares of the side's totals. Start empties the lists and notes the first frame;
 * until End, fighters get their entries on request and code elsewhere can add to them. AnalyzeData
 * first works out each side's shares, folding a pet's numbers into its hero, and then the
 * breakdown by damage kind, which relies on the pet damage stored by the first pass. It does
 * nothing once End has run, so the last analysis must come before End.
 */
#include "battle/BattleStatistics.h"

#include "battle/BaseBattle.h"
#include "battle/BattleField.h"
#include "battle/BattleMgr.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/GlobalConfig.h"
#include "foundation/NumericUtil.h"

#include <algorithm>
#include <cstdint>

namespace rpg {

namespace {

// Configuration ids of the three weights used in the support share; the constructor reads them
// into factorB, factorA and factorC in this order.
constexpr int kBuffWeightId = 190;
constexpr int kHealWeightId = 191;
constexpr int kSpWeightId = 192;

// Entries are keyed by instance id, so two fighters with the same fighter id keep separate totals.
// The list itself is created on first use, and beginFrame matters only for a new entry.
std::shared_ptr<FighterStatistics> FindOrAdd(BattleStatistics::StatisticsList& list, const Fighter& fighter,
                                             int beginFrame) {
    if (!list) {
        list.emplace();
    }
    for (const std::shared_ptr<FighterStatistics>& entry : *list) {
        if (entry != nullptr && entry->fighterInstId == fighter.InstanceId) {
            return entry;
        }
    }
    auto entry = std::make_shared<FighterStatistics>(fighter, beginFrame);
    list->push_back(entry);
    return entry;
}

} // namespace

BattleStatistics::BattleStatistics() {
    // Not before the tables: a configuration read too early would stay empty.
    if (GlobalConfig::Ready()) {
        const GlobalConfig& config = GlobalConfig::Instance();
        factorB = config.GetConfigFloatValue(kBuffWeightId);
        factorA = config.GetConfigFloatValue(kHealWeightId);
        factorC = config.GetConfigFloatValue(kSpWeightId);
    }
}

// Gives 0 when there is no manager, battle or field, so callers can subtract frames without
// checking for a battle.
int BattleStatistics::CurrentBattleFrame() {
    if (!BattleMgr::HasInstance()) {
        return 0;
    }
    const std::shared_ptr<BaseBattle>& battle = BattleMgr::Instance()->Battle();
    const std::shared_ptr<BattleField> field = battle != nullptr ? battle->CurBattleField() : nullptr;
    return field != nullptr ? field->BattleFrame() : 0;
}

// Calling it during a running count discards the totals and restarts the clock from the current
// frame.
void BattleStatistics::Start() {
    bStarted = true;
    Clear();
    mBeginFrame = CurrentBattleFrame();
}

void BattleStatistics::Clear() {
    mEndFrame = 0;
    // A list that was never created stays absent, and one that exists is emptied but kept. Entries
    // still held by other owners outlive the clearing.
    for (StatisticsList* list : {&mEnemyPetStatistics, &mFriendPetStatistics, &mEnemyStatistics, &mFriendStatistics}) {
        if (*list) {
            (*list)->clear();
        }
    }
}

// Stores a length, not a frame number: begun at frame 120 and ended at 420, mEndFrame is 300. A
// second call returns early and so cannot overwrite that length.
void BattleStatistics::End() {
    if (!bStarted) {
        return;
    }
    bStarted = false;
    mEndFrame = WrapSub(CurrentBattleFrame(), mBeginFrame);
}

// Creates the entry on the first request. Callers must expect null: for no fighter, outside Start
// and End, or for a side that is neither enemy nor friend.
std::shared_ptr<FighterStatistics> BattleStatistics::GetFighterStatistics(const std::shared_ptr<Fighter>& fighter) {
    if (fighter == nullptr || !bStarted) {
        return nullptr;
    }
    const bool pet = fighter->IsPet();
    switch (fighter->TeamSide()) {
    case static_cast<int>(eTeamType::Enemy):
        return FindOrAdd(pet ? mEnemyPetStatistics : mEnemyStatistics, *fighter, mBeginFrame);
    case static_cast<int>(eTeamType::Friend):
        return FindOrAdd(pet ? mFriendPetStatistics : mFriendStatistics, *fighter, mBeginFrame);
    default: return nullptr;
    }
}

// Looks up by fighter id, unlike FindOrAdd, because a hero's entry names its pet by that id. It
// never creates an entry, and the first match wins.
std::shared_ptr<FighterStatistics> BattleStatistics::GetPetStatistics(std::int64_t petId, int teamType) const {
    const StatisticsList* list = nullptr;
    if (teamType == static_cast<int>(eTeamType::Friend)) {
        list = &mFriendPetStatistics;
    } else if (teamType == static_cast<int>(eTeamType::Enemy)) {
        list = &mEnemyPetStatistics;
    }
    if (list == nullptr || !*list) {
        return nullptr;
    }
    for (const std::shared_ptr<FighterStatistics>& entry : **list) {
        if (entry != nullptr && entry->fighterId == petId) {
            return entry;
        }
    }
    return nullptr;
}

namespace {

struct Totals {
    int heal = 0;
    int hurt = 0;
    int damage = 0;
    int buff = 0;
    int sp = 0;
};

int OwnDamage(const FighterStatistics& f) noexcept {
    return WrapAdd(WrapAdd(f.reflectdamage, f.basedamage), f.naturedamage);
}

void AddTo(Totals& t, const BattleStatistics::StatisticsList& list) noexcept {
    if (!list) {
        return;
    }
    for (const std::shared_ptr<FighterStatistics>& f : *list) {
        if (f == nullptr) {
            continue;
        }
        t.heal = WrapAdd(t.heal, f->heal);
        t.hurt = WrapAdd(t.hurt, f->hurt);
        t.damage = WrapAdd(t.damage, OwnDamage(*f));
        t.buff = WrapAdd(t.buff, f->buffCnt);
        t.sp = WrapAdd(t.sp, f->addSp);
    }
}

// x / total in single precision; `otherwise` when the total is not above 0.
float ShareOf(int x, int total, float otherwise) noexcept {
    // Both operands are converted before dividing, since integer division would turn 3 of 4 into 0
    // instead of 0.75.
    return total > 0 ? static_cast<float>(x) / static_cast<float>(total) : otherwise;
}

} // namespace

// Fills the shares of one side's heroes and tells whether any entry had been marked dirty since
// the last pass. Shares are recomputed for every entry, dirty or not.
bool BattleStatistics::AnalyzeSide(const StatisticsList& fighters, int teamType) {
    if (!fighters || fighters->empty()) {
        return false;
    }
    const StatisticsList& pets =
        teamType == static_cast<int>(eTeamType::Friend) ? mFriendPetStatistics : mEnemyPetStatistics;
    Totals t;
    AddTo(t, fighters);
    // Pets count towards the totals, so a hero's share is measured against everything its side
    // did.
    AddTo(t, pets);
    // The equal share, used when nobody on the side has a given kind of support: 0.25 each among
    // four heroes. The early return above keeps the divisor from being zero.
    const float e = 1.0f / static_cast<float>(fighters->size());
    // With four heroes, 30 of 100 healing, no buffs on the side and 10 of 20 sp, the result is 0.3
    // * factorA + 0.25 * factorB + 0.5 * factorC.
    const auto support = [&](int heal, int buff, int sp) {
        return ShareOf(heal, t.heal, e) * factorA + ShareOf(buff, t.buff, e) * factorB + ShareOf(sp, t.sp, e) * factorC;
    };
    bool changed = false;
    for (const std::shared_ptr<FighterStatistics>& entry : *fighters) {
        if (entry == nullptr) {
            continue;
        }
        FighterStatistics& f = *entry;
        const int own = OwnDamage(f);
        f.damage = own;
        // Without a pet, the combined share and the hero's own share are the same number.
        if (f.usedPetId <= 0) {
            f.petdamage = 0;
            f.damagePercent = f.heroDamagePercent = ShareOf(own, t.damage, 0.0f);
            f.hurtPercent = f.heroHurtPercent = ShareOf(f.hurt, t.hurt, 0.0f);
            f.healPercent = f.heroHealPercent = support(f.heal, f.buffCnt, f.addSp);
        } else {
            const std::shared_ptr<FighterStatistics> pet = GetPetStatistics(f.usedPetId, teamType);
            const FighterStatistics* p = pet.get();
            f.petdamage = p != nullptr ? OwnDamage(*p) : 0;
            // The combined share includes the pet and the hero share does not: own 300 and pet 100
            // of a total 800 give 0.5 here and 0.375 below. A pet without an entry counts as 0.
            f.damagePercent = ShareOf(WrapAdd(own, f.petdamage), t.damage, 0.0f);
            f.heroDamagePercent = ShareOf(own, t.damage, 0.0f);
            f.hurtPercent = ShareOf(WrapAdd(f.hurt, p != nullptr ? p->hurt : 0), t.hurt, 0.0f);
            f.heroHurtPercent = ShareOf(f.hurt, t.hurt, 0.0f);
            f.healPercent =
                support(WrapAdd(f.heal, p != nullptr ? p->heal : 0), WrapAdd(f.buffCnt, p != nullptr ? p->buffCnt : 0),
                        WrapAdd(f.addSp, p != nullptr ? p->addSp : 0));
            f.heroHealPercent = support(f.heal, f.buffCnt, f.addSp);
        }
        if (f.mDirty) {
            f.mDirty = false;
            changed = true;
        }
    }
    return changed;
}

// Scales each damage kind against the largest single value on the side, not against a sum, so the
// largest one reads 1. With a largest value of 400, a part of 100 gives 0.25.
void BattleStatistics::AnalyzeParts(const StatisticsList& fighters) {
    if (!fighters) {
        return;
    }
    int most = 0;
    for (const std::shared_ptr<FighterStatistics>& f : *fighters) {
        if (f != nullptr) {
            most = std::max({most, WrapAdd(f->reflectdamage, f->basedamage), f->naturedamage, f->petdamage});
        }
    }
    for (const std::shared_ptr<FighterStatistics>& f : *fighters) {
        if (f == nullptr) {
            continue;
        }
        f->basedamagePercent = ShareOf(WrapAdd(f->reflectdamage, f->basedamage), most, 0.0f);
        f->naturedamagePercent = ShareOf(f->naturedamage, most, 0.0f);
        f->petdamagePercent = ShareOf(f->petdamage, most, 0.0f);
        if (most == 0) {
            f->basedamagePercent = f->naturedamagePercent = f->petdamagePercent = 0.0f;
        }
    }
}

void BattleStatistics::AnalyzeData() {
    if (!bStarted) {
        return;
    }
    bool changed = AnalyzeSide(mEnemyStatistics, static_cast<int>(eTeamType::Enemy));
    // The call stands left of the || so that it runs even when the enemy side has changed; the
    // other way round, the friend side's shares would go stale.
    changed = AnalyzeSide(mFriendStatistics, static_cast<int>(eTeamType::Friend)) || changed;
    AnalyzeParts(mEnemyStatistics);
    AnalyzeParts(mFriendStatistics);
    // Listeners are told last, once both passes are done, and only if some entry was dirty.
    if (changed && BattleMgr::HasInstance()) {
        BattleMgr::Instance()->RefreshStatistics();
    }
}

// Reads the length stored by End, so it is 0 from Start until then.
float BattleStatistics::EndTime() const noexcept {
    return static_cast<float>(mEndFrame) / Constants::frame_to_time;
}

// Measured against the current frame on each call, so unlike EndTime it is usable while the count
// is running.
float BattleStatistics::PassedTime() const {
    return static_cast<float>(WrapSub(CurrentBattleFrame(), mBeginFrame)) / Constants::frame_to_time;
}

} // namespace rpg
