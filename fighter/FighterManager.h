// The roster of one battle: its fighters in lists by side and role and on the current field,
// the summons their skills need, stepped once per logic step, torn down with the battle.
#pragma once

#include "platform/engine/Vector3.h"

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
    using ActorList = std::vector<std::shared_ptr<ActorData>>;

    // The summon walk makes no summon once the roster holds this many fighters: a summon whose
    // own skills summon it again would otherwise never end.
    static constexpr std::size_t kMaxSummonRoster = 1024;

    // The lists only.
    FighterManager() = default;
    explicit FighterManager(const std::shared_ptr<BaseBattle>& battle) : mBattle(battle) {}
    FighterManager(const FighterManager&) = delete;
    FighterManager& operator=(const FighterManager&) = delete;

    [[nodiscard]] std::shared_ptr<BaseBattle> Battle() const { return mBattle.lock(); }
    [[nodiscard]] const FighterList& AllFighters() const noexcept { return mAllFighters; }
    [[nodiscard]] const FighterList& TeamFighters() const noexcept { return mTeamFigters; }
    [[nodiscard]] const FighterList& TeamHeroFighters() const noexcept { return mTeamHeroFighters; }
    [[nodiscard]] const FighterList& TeamPetFighters() const noexcept { return mTeamPetFighters; }
    [[nodiscard]] const FighterList& EnemyFighters() const noexcept { return mEnemyFighters; }
    [[nodiscard]] const FighterList& BattleFieldFighters() const noexcept { return mBattleFieldFighters; }

    // --- creation ---
    // The battle's team and enemy actors (time, versus and boss battles), then the summons.
    // Nothing without a battle or once done.
    void InitFighters();
    // The same from the battle's own and enemy fighter records (the normal battle).
    void InitializeCurrentSceneFighters();
    // The fighter of that actor id on that side, else a new one filed by side and kind (friendly
    // ones in the team list and then the pet or hero list, enemies in the enemy list) and last in
    // the list of all fighters.
    std::shared_ptr<Fighter> AddFighter(const std::shared_ptr<ActorData>& actor, int side);
    void AddFighters(const ActorList& actors, int side);
    // Every fighter's view registers its model assets for pre-loading, in roster order.
    void ParseLoad();

    // --- membership ---
    // The battle fields call these when fighters enter and leave them.
    void AddFighterToBattleField(const std::shared_ptr<Fighter>& fighter);
    void RemoveFighterFromBattleField(const std::shared_ptr<Fighter>& fighter);
    // Out of the all, friendly, pet, hero, field and enemy lists (not the cache).
    void RemoveFighter(const std::shared_ptr<Fighter>& fighter);
    // Empties the all, friendly, pet, hero, field and enemy lists.
    void RemoveAllFighters();
    // The friendly fighters set aside (a replay swaps them out) and taken back: those in their
    // place are destroyed, last first.
    void CacheTeamFighters();
    void RestoreTeamFighters();
    // Into the friendly, all and pet or hero lists, each where it is missing.
    void AddTeamFighter(const std::shared_ptr<Fighter>& f);

    // --- lookups: the first match in the named list, or none ---
    // All fighters by side and actor id; the index is not used.
    [[nodiscard]] std::shared_ptr<Fighter> GetFighterByID(std::int64_t id, int teamid, int idx) const;
    [[nodiscard]] std::shared_ptr<Fighter> GetFighterByBaseId(std::int32_t baseId, int teamId) const;
    [[nodiscard]] std::shared_ptr<Fighter> GetFighterByInstanceID(std::uint64_t instanceid) const;
    [[nodiscard]] std::shared_ptr<Fighter> GetTeamMemberById(std::int64_t id) const;
    [[nodiscard]] std::shared_ptr<Fighter> GetNpcByBaseId(std::int32_t baseId) const;
    [[nodiscard]] bool HasTeamHero(std::int64_t id) const;
    [[nodiscard]] bool HasPet(std::int64_t id) const;
    [[nodiscard]] bool HasTeamMember(std::int64_t id) const;
    // The enemies not spawned yet, in roster order; the roster keeps no waves.
    [[nodiscard]] FighterList GetUnSpawnedFighters(int wave) const;
    // The friendly fighters by position value, high first, equals in roster order.
    [[nodiscard]] FighterList GetAllLeftSortedFighters() const;
    // Appends the friendly heroes of that profession, in hero-list order.
    void FindFightersByProfessionType(int proType, FighterList& list) const;
    // Ready orders 1, 2, 3 ... within each profession 0 to 5 in turn.
    void SortTeamFighters();
    // Every friendly fighter takes its record's PvE mark.
    void SetPveMark();

    // --- camera support ---
    // The centre of the box around the friendly fighters, one unit up; zero without any. A
    // swapped replay takes the visible enemies' objects instead.
    [[nodiscard]] engine::Vector3 TeamFighterFocus() const;
    // The first friendly (swapped: enemy) fighter's facing; +z without one.
    [[nodiscard]] engine::Vector3 TeamFighterForward() const;

    // Hooks the fighters call; they do nothing.
    void OnFighterSpawned(const std::shared_ptr<Fighter>& /*fighter*/) {}
    void OnFighterDie(const std::shared_ptr<Fighter>& /*fighter*/) {}
    void OnFighterRelive(const std::shared_ptr<Fighter>& /*fighter*/) {}

    // One logic step: every spawned, not disposed fighter of the field list, then, only while
    // the battle fights, the AI of every such fighter that is alive with its AI on. Both walks
    // go by index with the length read again, so fighters joining or leaving during the step
    // are taken as they come; each fighter is held through its own step.
    void FixedUpdate(float deltaTime);
    // Once: every fighter destroyed, the lists emptied, the battle forgotten. A fighter whose
    // teardown fails is logged and finished here; the others go on.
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
    ActorList AssistActors;
    int AssistValue = 0;
    bool IsDisposed = false;
    bool HasInitializedFighters = false;

private:
    void AddSides(const ActorList* friends, const ActorList* enemies);
    // Walks all fighters by index, the new ones too: each owner's rage clone and skill summons.
    void CreateSummons();
    // A summon of the owner's side whose record takes the owner's uid.
    std::shared_ptr<Fighter> CreateSummon(const std::shared_ptr<Fighter>& owner, std::int64_t uid, std::int32_t baseId,
                                          std::int32_t positionValue);
    // The fighter whose teardown threw: out of its field and the engine, its state cache gone.
    static void FinishFailedDestroy(Fighter& fighter);

    std::weak_ptr<BaseBattle> mBattle;
};

// A per-side record nothing reads beyond making it.
class FightTeamInfo {
public:
    static constexpr int FlyPointThreshold = 100;
    static constexpr int FlyPointPerHit = 5;
    static constexpr float CritFlyPointRate = 4.0f;
    static constexpr float AutoFlyHeight = 0.5f;

    explicit FightTeamInfo(int side) noexcept : mSide(side) {}

    [[nodiscard]] int Side() const noexcept { return mSide; }
    [[nodiscard]] int FlyPoint() const noexcept { return mFlyPoint; }
    void set_FlyPoint(int value) noexcept { mFlyPoint = value; }

private:
    int mSide;
    int mFlyPoint = 0;
};

// The two sides' records, made on first use.
class FightTeamMgr {
public:
    [[nodiscard]] static FightTeamMgr& Instance();
    // Forgets the instance.
    static void ResetStatics();

    [[nodiscard]] FightTeamInfo& Left() noexcept { return mLeft; }
    [[nodiscard]] FightTeamInfo& Right() noexcept { return mRight; }

private:
    FightTeamInfo mLeft{1};
    FightTeamInfo mRight{2};
};

} // namespace rpg
