/*
 * Loads one level's config row into a record and builds the NPC actors that stand in it. The
 * constructor drives everything: the row is read first, with the small monsters parsed from one of
 * its cells, and the boss is created afterwards from the values just read. The required cells
 * decide whether the record becomes valid; the optional ones keep their defaults when absent.
 * Rewards are scaled down while they are read, so the stored numbers are already divided.
 */
#include "battle/LevelItem.h"

#include "actors/ActorData.h"
#include "actors/NpcActorData.h"
#include "actors/ConfigRowReader.h"
#include "foundation/ConfigMgr.h"
#include "foundation/GlobalConfig.h"
#include "foundation/StringUtil.h"

namespace rpg {

namespace {

// The reward divisor: whole hours of the reward minutes, at least 1.
std::int32_t RewardDivisor() {
    // Integer division drops the rest: 150 minutes give 2 hours. 59 minutes give 0, which is
    // replaced by 1 so that the rewards are never divided by zero.
    const std::int32_t hours = GlobalConfig::Instance().GetConfigIntValue(LevelItem::kRewardMinutesId) / 60;
    return hours == 0 ? 1 : hours;
}

// An integer list: each ";" part as an integer, else a truncated decimal, else 0; none for an
// empty cell.
LevelItem::IntList IntListCell(std::string_view cell) {
    if (cell.empty()) {
        return std::nullopt;
    }
    return StringUtil::split2Int(cell, ';');
}

} // namespace

LevelItem::LevelItem(std::int32_t mapId, std::int32_t levelId) : LevelId(levelId), MapId(mapId) {
    // The row must be read first: InitMonsterData depends on bValid, bossId, bossPos and rageId,
    // which are filled here.
    ReadFromConfig();
    InitMonsterData();
}

std::int32_t LevelItem::RowId(std::int32_t mapId, std::int32_t levelId) noexcept {
    // Map 12, level 3 gives 120003. Ids stay distinct only while level ids are below 10000, since
    // map 1 with level 10000 equals map 2 with level 0.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(mapId) * 10000u + static_cast<std::uint32_t>(levelId));
}

std::int32_t LevelItem::CompareTo(const LevelItem& other) const noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(LevelId) - static_cast<std::uint32_t>(other.LevelId));
}

void LevelItem::ReadFromConfig() {
    const std::optional<ConfigRow> row = internal::ActorConfigLine(RowId(MapId, LevelId), Config::LevelCfgName);
    if (!row) {
        return;
    }
    const std::int32_t n = RewardDivisor();
    internal::RowReader cells(*row);
    // A missing required column stops the reading where the row's indexer would have failed.
    const auto missing = [&cells] {
        if (cells.Failed()) {
            cells.LogFailure();
        }
        return cells.Failed();
    };

    Name = cells.Text("Name");
    if (missing()) {
        return;
    }
    const auto reward = [&cells, n](std::string_view key, std::int32_t& out) {
        // Only a cell that was read is divided; 1000 with a divisor of 2 is stored as 500.
        if (cells.TryInt(key, out)) {
            // C++ integer division truncates toward zero; n is at least 1.
            out /= n;
        }
    };
    reward("BaseExpOl", mExp);
    reward("KrelOl", mKrel);
    reward("ParterOl", mPartnerExp);
    reward("CruiseOl", mCruiseVal);
    reward("GoldOl", mGold);
    reward("EvilOl", mEvil);
    const std::string levelType = cells.Text("LevelType");
    if (missing()) {
        return;
    }
    // Unlike the other cells, a level type that is no integer keeps the default.
    LevelType = ParseConfigInt(levelType).value_or(LevelType);
    bossId = cells.Int("BossId");
    if (missing()) {
        return;
    }

    cells.TryFloat("BossDeadDelay", bossDelayEndTime);
    cells.TryFloat("MonsterDeadDelay", monsterDelayEndTime);
    cells.TryInt("BossAnimation", mShowBossIntroType);
    cells.TryFloat("UiShowTime", mShowBossIntroUITime);
    cells.TryFloat("BossAnimationTime", mShowBossIntroDuration);
    if (const std::optional<std::string_view> drops = row->TryGetValue("Drops")) {
        dropItems = IntListCell(*drops);
    }
    cells.TryFloat("DropTime", showDropDuration);
    cells.TryInt("BossPosition", bossPos);
    cells.TryInt("BossRageBuffId", rageId);
    if (const std::optional<std::string_view> path = row->TryGetValue("PathList")) {
        PathList = IntListCell(*path);
    }
    cells.TryInt("BossBorn", bossBornIdx);
    cells.TryInt("MonsterLv", mMonsterLv);
    cells.TryInt("FightLv", mChallengeLv);
    cells.TryInt("DlgId", mDlgId);
    if (const std::optional<std::string_view> bgm = row->TryGetValue("BattleBgm")) {
        mBattleBgm = StringUtil::Trim(*bgm);
    }
    if (const std::optional<std::string_view> monsters = row->TryGetValue("Monsters")) {
        ReadMonsters(*monsters);
    }
    // Set last, so every early return above leaves the record invalid even though some fields are
    // already filled.
    bValid = true;
}

void LevelItem::ReadMonsters(std::string_view cell) {
    if (cell.empty()) {
        return;
    }
    constexpr std::int32_t kFirstPosition = 1;
    constexpr std::int32_t kLastPosition = 6;
    // Created before the parsing, so a non-empty cell without a usable entry gives an empty list,
    // while an empty cell leaves no list at all.
    mMonsters.emplace();
    for (const std::string& entry : StringUtil::split(cell, ';')) {
        // Entries read "position:baseId". In "2:3001;7:3002;4" the first is placed at position 2,
        // the second is dropped because 7 is past the last position, and the third because it has
        // one number.
        const std::vector<std::int32_t> numbers = StringUtil::split2Int(entry, ':');
        if (numbers.size() < 2) {
            continue;
        }
        const std::int32_t position = numbers[0];
        const std::int32_t baseId = numbers[1];
        if (position < kFirstPosition || position > kLastPosition || baseId <= 0) {
            continue;
        }
        std::shared_ptr<ActorData> monster = ActorData::CreateNpcPlayerActor(MapId, LevelId, position, baseId, 1);
        monster->set_PositionValue(position);
        mMonsters->push_back(std::move(monster));
    }
}

void LevelItem::InitMonsterData() {
    // Without a valid row or a boss id, mBossActor stays null, so users of BossActor() must expect
    // that.
    if (!bValid || bossId <= 0) {
        return;
    }
    // The boss id packs two values: 3001025 is NPC 3001 at level 25.
    mBossActor = ActorData::CreateNpcPlayerActor(MapId, LevelId, bossPos, bossId / 1000, bossId % 1000);
    mBossActor->set_IsBoss(true);
    mBossActor->set_PositionValue(bossPos);
    mBossActor->set_RageId(rageId);
}

} // namespace rpg
