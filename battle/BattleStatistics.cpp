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

#include <cstdint>

namespace rpg {

namespace {

constexpr int kBuffWeightId = 190;
constexpr int kHealWeightId = 191;
constexpr int kSpWeightId = 192;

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

int BattleStatistics::CurrentBattleFrame() {
    if (!BattleMgr::HasInstance()) {
        return 0;
    }
    const std::shared_ptr<BaseBattle>& battle = BattleMgr::Instance()->Battle();
    const std::shared_ptr<BattleField> field = battle != nullptr ? battle->CurBattleField() : nullptr;
    return field != nullptr ? field->BattleFrame() : 0;
}

void BattleStatistics::Start() {
    bStarted = true;
    Clear();
    mBeginFrame = CurrentBattleFrame();
}

void BattleStatistics::Clear() {
    mEndFrame = 0;
    for (StatisticsList* list : {&mEnemyPetStatistics, &mFriendPetStatistics, &mEnemyStatistics, &mFriendStatistics}) {
        if (*list) {
            (*list)->clear();
        }
    }
}

void BattleStatistics::End() {
    if (!bStarted) {
        return;
    }
    bStarted = false;
    mEndFrame = WrapSub(CurrentBattleFrame(), mBeginFrame);
}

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

float BattleStatistics::EndTime() const noexcept {
    return static_cast<float>(mEndFrame) / Constants::frame_to_time;
}

float BattleStatistics::PassedTime() const {
    return static_cast<float>(WrapSub(CurrentBattleFrame(), mBeginFrame)) / Constants::frame_to_time;
}

} // namespace rpg
