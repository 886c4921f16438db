// One level of one map: its "LevelCfg" row (rewards, boss, delays, drops, path of wave points)
// with the level's monsters and boss as NPC records. A plain object that owns its actors.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class ActorData;

enum class Level_Type : int { Small_Level = 1, Big_Level = 2, SwitchMap_Level = 3 };

// Declared with the level data; nothing in the battles reads them.
enum class LevelWinCondition : int {
    LevelWinCondition_LastField_Or_HaveNoEnemy = 0,
    LevelWinCondition_LastField = 1,
    LevelWinCondition_HaveNoEnemy = 2,
};
enum class BattleWinCondition : int {
    BattleWinCondition_All_Die = 0,
    BattleWinCondition_Life_Less = 1,
    BattleWinCondition_Timeout = 2,
};
enum class BattleLoseCondition : int {
    BattleLoseCondition_All_Die = 0,
    BattleLoseCondition_Life_Less = 1,
    BattleLoseCondition_Timeout = 2,
};

class LevelItem {
public:
    using IntList = std::optional<std::vector<std::int32_t>>;
    using ActorList = std::optional<std::vector<std::shared_ptr<ActorData>>>;

    // Global value 47: minutes of level rewards; the row's rewards are divided by its hours.
    static constexpr int kRewardMinutesId = 47;

    // Reads the row MapId × 10000 + LevelId and builds the level's monsters and boss. Without a
    // row the record stays invalid with its defaults. A row without "Name", "LevelType" or
    // "BossId" is logged with table, row and column and stays invalid: reading stops there.
    LevelItem(std::int32_t mapId, std::int32_t levelId);

    // The row's id: MapId × 10000 + LevelId in wrapping 32-bit arithmetic.
    [[nodiscard]] static std::int32_t RowId(std::int32_t mapId, std::int32_t levelId) noexcept;

    [[nodiscard]] float ShowBossIntroUITime() const noexcept { return mShowBossIntroUITime; }
    [[nodiscard]] float ShowBossIntroDuration() const noexcept { return mShowBossIntroDuration; }
    [[nodiscard]] const IntList& DropItems() const noexcept { return dropItems; }
    [[nodiscard]] float ShowDropDuration() const noexcept { return showDropDuration; }
    [[nodiscard]] std::int32_t ShowBossIntroType() const noexcept { return mShowBossIntroType; }
    [[nodiscard]] std::int32_t Exp() const noexcept { return mExp; }
    void set_Exp(std::int32_t value) noexcept { mExp = value; }
    [[nodiscard]] std::int32_t PartnerExp() const noexcept { return mPartnerExp; }
    void set_PartnerExp(std::int32_t value) noexcept { mPartnerExp = value; }
    [[nodiscard]] std::int32_t CruiseVal() const noexcept { return mCruiseVal; }
    [[nodiscard]] std::int32_t Gold() const noexcept { return mGold; }
    void set_Gold(std::int32_t value) noexcept { mGold = value; }
    [[nodiscard]] std::int32_t Evil() const noexcept { return mEvil; }
    void set_Evil(std::int32_t value) noexcept { mEvil = value; }
    [[nodiscard]] std::int32_t Krel() const noexcept { return mKrel; }
    void set_Krel(std::int32_t value) noexcept { mKrel = value; }
    [[nodiscard]] std::int32_t MonsterLv() const noexcept { return mMonsterLv; }
    [[nodiscard]] std::int32_t ChallengeLv() const noexcept { return mChallengeLv; }
    [[nodiscard]] const ActorList& Monsters() const noexcept { return mMonsters; }
    [[nodiscard]] bool Valid() const noexcept { return bValid; }
    [[nodiscard]] const std::shared_ptr<ActorData>& BossActor() const noexcept { return mBossActor; }
    [[nodiscard]] float BossDelayEndTime() const noexcept { return bossDelayEndTime; }
    [[nodiscard]] float MonsterDelayEndTime() const noexcept { return monsterDelayEndTime; }
    [[nodiscard]] std::int32_t DlgId() const noexcept { return mDlgId; }
    [[nodiscard]] const std::string& BattleBgm() const noexcept { return mBattleBgm; }

    // This level id minus the other's (wrapping).
    [[nodiscard]] std::int32_t CompareTo(const LevelItem& other) const noexcept;
    [[nodiscard]] bool UnLocked() const noexcept { return true; }
    // Marks the record disposed; nothing else.
    void Dispose() noexcept { mbDisposed = true; }

    std::int32_t LevelId = 0;
    std::int32_t MapId = 0;
    std::string Name;
    std::string Describe;
    std::int32_t LevelType = static_cast<std::int32_t>(Level_Type::Small_Level);
    bool mbDisposed = false;
    bool bValid = false;
    float bossDelayEndTime = 3.0f;
    float monsterDelayEndTime = 1.0f;
    std::int32_t mShowBossIntroType = 0; // 1 a boss warning, 2 the boss introduction
    float mShowBossIntroUITime = 0.0f;
    float mShowBossIntroDuration = 0.0f;
    IntList dropItems;
    float showDropDuration = 0.0f;
    IntList PathList; // 0-based indices of the map's wave points, in the order the waves use them
    std::int32_t bossBornIdx = 0;
    std::int32_t mExp = 0;
    std::int32_t mPartnerExp = 0;
    std::int32_t mCruiseVal = 0;
    std::int32_t mGold = 0;
    std::int32_t mEvil = 0;
    std::int32_t mKrel = 0;
    std::int32_t mMonsterLv = 0;
    std::int32_t mChallengeLv = 0;
    bool HasPassed = false;
    ActorList mMonsters;
    std::int32_t bossId = 0; // NPC id × 1000 + boss level; 0 or less: no boss
    std::int32_t bossPos = 0;
    std::shared_ptr<ActorData> mBossActor;
    std::int32_t rageId = 0;
    std::int32_t mDlgId = 0;
    std::string mBattleBgm;

private:
    void ReadFromConfig();
    void InitMonsterData();
    void ReadMonsters(std::string_view cell);
};

} // namespace rpg
