// The roster of one battle: its fighters in lists by side and role and on the current field,
// stepped once per logic step, torn down with the battle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class ActorData;
class BaseBattle;
class Fighter;

// One roster per battle; the battle owns it, it refers to the battle weakly. Main thread only.
class FighterManager : public std::enable_shared_from_this<FighterManager> {
public:
    using FighterList = std::vector<std::shared_ptr<Fighter>>;

    // The lists only.
    FighterManager() = default;
    explicit FighterManager(const std::shared_ptr<BaseBattle>& battle) : mBattle(battle) {}
    FighterManager(const FighterManager&) = delete;
    FighterManager& operator=(const FighterManager&) = delete;

    [[nodiscard]] std::shared_ptr<BaseBattle> Battle() const { return mBattle.lock(); }

    // The fighter of that actor id on that side, else a new one filed by side and kind (friendly
    // ones in the team list and then the pet or hero list, enemies in the enemy list) and last in
    // the list of all fighters.
    std::shared_ptr<Fighter> AddFighter(const std::shared_ptr<ActorData>& actor, int side);
    // The first fighter of all with that side and actor id; the index is not used.
    [[nodiscard]] std::shared_ptr<Fighter> GetFighterByID(std::int64_t id, int teamid, int idx) const;

    // Hooks the fighters call; they do nothing.
    void OnFighterSpawned(const std::shared_ptr<Fighter>& /*fighter*/) {}
    void OnFighterDie(const std::shared_ptr<Fighter>& /*fighter*/) {}
    void OnFighterRelive(const std::shared_ptr<Fighter>& /*fighter*/) {}

    // The battle fields call these when fighters enter and leave them.
    void AddFighterToBattleField(const std::shared_ptr<Fighter>& fighter);
    void RemoveFighterFromBattleField(const std::shared_ptr<Fighter>& fighter);
    // Empties the all, friendly, pet, hero, field and enemy lists.
    void RemoveAllFighters();

    // One logic step: every spawned, not disposed fighter of the field list, by index with the
    // length read again, so fighters joining or leaving during the step are taken as they come.
    void FixedUpdate(float deltaTime);
    // Once: every fighter destroyed, the lists emptied, the battle forgotten.
    void Dispose();

    FighterList mTeamHeroFighters;
    FighterList mTeamPetFighters;
    FighterList mTeamFigters;
    FighterList mEnemyFighters;
    FighterList mAllFighters;
    FighterList mBattleFieldFighters;
    FighterList mCacheTeamFighters;
    FighterList tempList;
    std::shared_ptr<Fighter> LeftCaptain;
    std::shared_ptr<Fighter> RightCaptain;
    bool IsDisposed = false;
    bool HasInitializedFighters = false;

private:
    std::weak_ptr<BaseBattle> mBattle;
};

} // namespace rpg
