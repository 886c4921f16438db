#include "fighter/FighterManager.h"

#include "actors/ActorData.h"
#include "fighter/Fighter.h"
#include "foundation/DebugHelper.h"

#include <algorithm>
#include <exception>

namespace rpg {

std::shared_ptr<Fighter> FighterManager::AddFighter(const std::shared_ptr<ActorData>& actor, int side) {
    if (actor == nullptr) {
        return nullptr;
    }
    if (std::shared_ptr<Fighter> existing = GetFighterByID(actor->mId, side, 0)) {
        return existing;
    }
    std::shared_ptr<Fighter> fighter = Fighter::CreateFighter(weak_from_this().lock(), actor, side, nullptr);
    if (fighter->IsTeamMember()) {
        mTeamFigters.push_back(fighter);
        (fighter->IsPet() ? mTeamPetFighters : mTeamHeroFighters).push_back(fighter);
    } else {
        mEnemyFighters.push_back(fighter);
    }
    mAllFighters.push_back(fighter);
    return fighter;
}

std::shared_ptr<Fighter> FighterManager::GetFighterByID(std::int64_t id, int teamid, int) const {
    for (const std::shared_ptr<Fighter>& fighter : mAllFighters) {
        if (fighter != nullptr && fighter->TeamSide() == teamid && fighter->Id() == id) {
            return fighter;
        }
    }
    return nullptr;
}

void FighterManager::AddFighterToBattleField(const std::shared_ptr<Fighter>& fighter) {
    if (std::find(mBattleFieldFighters.begin(), mBattleFieldFighters.end(), fighter) == mBattleFieldFighters.end()) {
        mBattleFieldFighters.push_back(fighter);
    }
}

void FighterManager::RemoveFighterFromBattleField(const std::shared_ptr<Fighter>& fighter) {
    const auto it = std::find(mBattleFieldFighters.begin(), mBattleFieldFighters.end(), fighter);
    if (it != mBattleFieldFighters.end()) {
        mBattleFieldFighters.erase(it);
    }
}

void FighterManager::RemoveAllFighters() {
    mAllFighters.clear();
    mTeamFigters.clear();
    mTeamPetFighters.clear();
    mTeamHeroFighters.clear();
    mBattleFieldFighters.clear();
    mEnemyFighters.clear();
}

void FighterManager::FixedUpdate(float deltaTime) {
    // A step may end the battle and with it this roster.
    const std::shared_ptr<FighterManager> self = weak_from_this().lock();
    for (std::size_t i = 0; i < mBattleFieldFighters.size(); ++i) {
        const std::shared_ptr<Fighter> fighter = mBattleFieldFighters[i];
        if (fighter != nullptr && fighter->IsSpawned && !fighter->IsDisposed) {
            fighter->FixedUpdate(deltaTime);
        }
    }
}

void FighterManager::Dispose() {
    if (IsDisposed) {
        return;
    }
    const std::shared_ptr<FighterManager> self = weak_from_this().lock();
    try {
        // A fighter's teardown may change the lists.
        const FighterList fighters = mAllFighters;
        for (const std::shared_ptr<Fighter>& fighter : fighters) {
            if (fighter != nullptr) {
                fighter->Destroy();
            }
        }
        RemoveAllFighters();
        LeftCaptain.reset();
        RightCaptain.reset();
        mBattle.reset();
        HasInitializedFighters = false;
    } catch (const std::exception& e) {
        DebugHelper::Log("error: {0}: {1}", e.what(), "");
    }
    IsDisposed = true;
}

} // namespace rpg
