// A level's row: rewards divided by the reward hours, lists, delays, the monsters and the boss as
// NPC records; a map's levels and its record; the registry and the interlude record.
#include "actors/ActorData.h"
#include "battle/AutoInterludeInfo.h"
#include "battle/LevelItem.h"
#include "battle/MapItemData.h"
#include "battle/SceneData.h"
#include "battle/SceneItem.h"
#include "foundation/CommonUtil.h"
#include "tests/battle/LevelDataTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {
namespace {

using IntList = std::optional<std::vector<std::int32_t>>;

// Rows under these keys need 18 cells in this order. LevelType is the ninth, BossId the tenth and
// Monsters the last, so a row that leaves the tail empty still needs its commas.
constexpr const char* kLevelKeys = "id,Name,BaseExpOl,KrelOl,ParterOl,CruiseOl,GoldOl,EvilOl,LevelType,BossId,"
                                   "BossDeadDelay,MonsterDeadDelay,Drops,PathList,BossPosition,BossRageBuffId,"
                                   "BattleBgm,Monsters";
// 2002 is absent on purpose: monster entries naming it must be skipped. The Position values differ
// from the positions in the monster lists (2001 has 3 here and 1 there), so a test can tell which
// one was used.
constexpr const char* kNpcs = "id,Name,Position\n2001,npc_a,3\n2003,npc_c,5\n2,npc_boss,1\n";

class LevelItemTest : public rpgtest::LevelDataTest {
protected:
    // Map 3 with the level rows given under kLevelKeys.
    void Levels(const std::string& rows, int minutes = 0) {
        Map(3);
        RewardMinutes(minutes);
        Table("NpcCfg", kNpcs);
        // A level's row id is the map id × 10000 + the level id: level 12 of map 3 is row 30012.
        // Load() comes last because it reads the tables written before it.
        Table("LevelCfg", std::string(kLevelKeys) + "\n" + rows);
        Load();
    }
};

// The divisor is minutes / 60 in whole hours. With less than one whole hour, or without the global
// row, the rewards stay as written instead of being divided by zero.
TEST_F(LevelItemTest, RewardsAreDividedByTheWholeHoursOfTheRewardMinutes) {
    struct Case {
        int minutes;
        std::int32_t exp;  // of 125
        std::int32_t gold; // of -125
    };
    // 119 minutes are still one hour, so 125 stays. 120 minutes are two: 125 / 2 gives 62 and -125
    // / 2 gives -62, where rounding down would give -63. 185 minutes are three hours: 125 / 3
    // gives 41.
    const Case cases[] = {{0, 125, -125},   {59, 125, -125}, {60, 125, -125},
                          {119, 125, -125}, {120, 62, -62},  {185, 41, -41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        Levels("30001,first,125,125,125,125,-125,7,1,0,,,,,,,,\n", c.minutes);
        const LevelItem level(3, 1);
        EXPECT_TRUE(level.Valid());
        EXPECT_EQ(level.Exp(), c.exp);
        EXPECT_EQ(level.Krel(), c.exp);
        EXPECT_EQ(level.PartnerExp(), c.exp);
        EXPECT_EQ(level.CruiseVal(), c.exp);
        EXPECT_EQ(level.Gold(), c.gold) << "truncated toward zero";
        // The evil value is 7, so two hours give 3 and three give 2. The condition also keeps the
        // test from dividing by 0 for 0 and 59 minutes.
        EXPECT_EQ(level.Evil(), c.minutes >= 120 ? 7 / (c.minutes / 60) : 7);
        // Needed before the next round, which loads another GlobalCfg; a level reads the
        // configuration that is loaded when it is made.
        Unload();
    }
}

TEST_F(LevelItemTest, MonstersAreTheWellFormedEntriesAtTheirPositions) {
    // Of the five entries in level 12 two remain: 7:2002 names an NPC without a row, 3:0 has the
    // NPC id 0, and 4 has no id at all. In level 14 the unknown NPC and the text x:y both drop
    // out.
    Levels("30012,twelve,,,,,,,1,0,,,,,,,,1:2001;7:2002;3:0;4;2:2003\n"
           "30013,none,,,,,,,1,0,,,,,,,,\n"
           "30014,skipped,,,,,,,1,0,,,,,,,,7:2002;x:y\n");
    const LevelItem level(3, 12);
    ASSERT_TRUE(level.Monsters());
    const auto& monsters = *level.Monsters();
    ASSERT_EQ(monsters.size(), 2u);
    // Pairs of position and NPC id, in the order of the cell.
    const std::int32_t expected[][2] = {{1, 2001}, {2, 2003}};
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        SCOPED_TRACE(i);
        const ActorData& monster = *monsters[i];
        EXPECT_TRUE(monster.IsNpc());
        EXPECT_EQ(monster.BaseId(), expected[i][1]);
        EXPECT_EQ(monster.PositionValue(), expected[i][0]) << "the entry's position, not the row's";
        EXPECT_EQ(monster.Level(), 1);
        EXPECT_EQ(monster.ID(), CommonUtil::CalcNpcUniqueId(3, 12, expected[i][0], expected[i][1]));
        EXPECT_FALSE(monster.IsBoss());
    }
    // Spells out the unique id: map 3 × 10000000, level 12 × 100000, position 1, NPC 2001 × 10,
    // together 31220011. The check above only compares with the helper; this one pins the numbers.
    EXPECT_EQ(monsters[0]->ID(), 30000000 + 1200000 + 1 + 20010);

    EXPECT_FALSE(LevelItem(3, 13).Monsters()) << "an empty cell gives no list";
    const LevelItem skipped(3, 14);
    ASSERT_TRUE(skipped.Monsters()) << "a cell with text gives a list, even when every entry is skipped";
    EXPECT_TRUE(skipped.Monsters()->empty());
}

TEST_F(LevelItemTest, TheBossCodeGivesTheNpcAndItsLevel) {
    // The boss code is the NPC id × 1000 + the level: 2012 is NPC 2 at level 12. Codes of 0 and
    // below give no boss, although the cells for position (4) and rage buff (10051) are filled in
    // those rows too.
    Levels("30001,boss,,,,,,,1,2012,,,,,4,10051,,\n"
           "30002,no boss,,,,,,,1,0,,,,,4,10051,,\n"
           "30003,negative,,,,,,,1,-2012,,,,,4,10051,,\n");
    const LevelItem level(3, 1);
    ASSERT_TRUE(level.BossActor());
    const ActorData& boss = *level.BossActor();
    EXPECT_EQ(boss.BaseId(), 2);
    EXPECT_EQ(boss.Level(), 12);
    EXPECT_TRUE(boss.IsBoss());
    EXPECT_EQ(boss.PositionValue(), 4);
    EXPECT_EQ(boss.RageId(), 10051);
    // The boss gets its id by the same rule as the monsters, with the level's boss position 4 in
    // the place of an entry's position.
    EXPECT_EQ(boss.ID(), CommonUtil::CalcNpcUniqueId(3, 1, 4, 2));
    EXPECT_FALSE(LevelItem(3, 2).BossActor());
    EXPECT_FALSE(LevelItem(3, 3).BossActor());
}

TEST_F(LevelItemTest, CellsListsAndDefaults) {
    struct Case {
        const char* keys;
        const char* row;
        // nullopt stands for an empty cell or a missing column, which is not the same as a list
        // without elements.
        IntList drops;
        IntList path;
        float bossDelay;
        float monsterDelay;
        std::int32_t levelType;
        std::int32_t exp;
        std::string bgm;
    };
    // In the first row the gap in 5;;7 reads as 0 and the blanks around the music name are
    // trimmed. In the second, 12a is no integer and gives 0, 1.9 and -2.7 are cut to 1 and -2, and
    // x becomes 0. The third has no delay columns, so the delays keep 3 and 1.
    const Case cases[] = {
        {kLevelKeys, "30001,a,,,,,,,2,0,,,5;;7,2;0,,,  bgm_boss ,", IntList({5, 0, 7}), IntList({2, 0}), 0.0f, 0.0f, 2,
         0, "bgm_boss"},
        {kLevelKeys, "30001,a,12a,,,,,,big,0,2.5,0.5,,1.9;-2.7;x,,,,", std::nullopt, IntList({1, -2, 0}), 2.5f, 0.5f, 1,
         0, ""},
        {"id,Name,BaseExpOl,LevelType,BossId", "30001,a,40,3,0", std::nullopt, std::nullopt, 3.0f, 1.0f, 3, 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Map(3);
        // No GlobalCfg is written in this test, so the experience of 40 in the third row comes
        // back undivided.
        Table("LevelCfg", std::string(c.keys) + "\n" + c.row + "\n");
        Load();
        const LevelItem level(3, 1);
        EXPECT_TRUE(level.Valid());
        EXPECT_EQ(level.DropItems(), c.drops);
        EXPECT_EQ(level.PathList, c.path);
        EXPECT_EQ(level.BossDelayEndTime(), c.bossDelay) << "an empty cell is 0; only a missing column keeps 3";
        EXPECT_EQ(level.MonsterDelayEndTime(), c.monsterDelay);
        EXPECT_EQ(level.LevelType, c.levelType) << "a level type that is no integer keeps 1";
        EXPECT_EQ(level.Exp(), c.exp);
        EXPECT_EQ(level.BattleBgm(), c.bgm);
        Unload();
    }
}

TEST_F(LevelItemTest, AMissingRequiredColumnLeavesTheLevelInvalidButCounted) {
    struct Case {
        const char* keys;
        const char* row;
        const char* column;
    };
    // Each case leaves out one of the three required columns. NpcCfg holds both 2 and 2001, so a
    // missing boss or monster list is not due to an unknown NPC.
    const Case cases[] = {
        {"id,BossId,LevelType,Monsters", "30001,2012,1,1:2001", "key 'Name'"},
        {"id,Name,BossId,Monsters", "30001,a,2012,1:2001", "key 'LevelType'"},
        {"id,Name,LevelType,Monsters", "30001,a,1,1:2001", "key 'BossId'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Map(3);
        Table("NpcCfg", kNpcs);
        // Row 30002 only has to exist; its cells are not matched to the changing keys. The map
        // counts 2 only if counting goes on past the invalid level 1.
        Table("LevelCfg", std::string(c.keys) + "\n" + c.row + "\n30002,b,1,0\n");
        Load();
        const LevelItem level(3, 1);
        EXPECT_FALSE(level.Valid());
        EXPECT_FALSE(level.BossActor());
        EXPECT_FALSE(level.Monsters());
        EXPECT_TRUE(log.Has(engine::LogType::Error, "LevelCfg: row 30001"));
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.column));
        EXPECT_EQ(SceneItem(3).LevelNum(), 2) << "the invalid level still counts for its map";
        Unload();
    }
}

TEST_F(LevelItemTest, WithoutARowTheLevelKeepsItsDefaults) {
    Levels("30001,a,,,,,,,1,0,,,,,,,,\n");
    // There is no row 30009. The level and map ids still come from the constructor's arguments;
    // the rest keeps its initial values.
    const LevelItem level(3, 9);
    EXPECT_FALSE(level.Valid());
    EXPECT_EQ(level.LevelId, 9);
    EXPECT_EQ(level.MapId, 3);
    EXPECT_EQ(level.LevelType, 1);
    EXPECT_EQ(level.BossDelayEndTime(), 3.0f);
    EXPECT_EQ(level.MonsterDelayEndTime(), 1.0f);
    EXPECT_FALSE(level.BossActor());
    // The comparison gives the difference of the level ids, 9 - 1.
    EXPECT_EQ(level.CompareTo(LevelItem(3, 1)), 8);
    EXPECT_TRUE(level.UnLocked());
}

TEST_F(LevelItemTest, AMapHoldsItsLevelsUpToTheFirstGap) {
    // Row 30003 is missing, so counting stops at 2 and level 4 is not found although it has a row.
    Levels("30001,one,,,,,,,1,0,,,,,,,,\n30002,two,,,,,,,1,0,,,,,,,,\n30004,four,,,,,,,1,0,,,,,,,,\n");
    SceneItem map(3);
    EXPECT_EQ(map.LevelNum(), 2);
    ASSERT_EQ(map.LevelItems().size(), 2u);
    EXPECT_EQ(map.LevelItems()[1]->Name, "two");
    // The argument is the level id, not an index: level 2 is the second element, and the very same
    // object is returned.
    EXPECT_EQ(map.GetLevelItem(2), map.LevelItems()[1]);
    EXPECT_EQ(map.GetLevelItem(4), nullptr);
    EXPECT_EQ(map.GetLevelIndex(2), 1);
    EXPECT_EQ(map.GetLevelIndex(4), 0) << "an unknown level gives the index of level 1";
    EXPECT_EQ(map.CompareTo(SceneItem(2)), 1);
    EXPECT_EQ(map.CompareTo(SceneItem(3)), 0);

    const MapItemData record(3, map.LevelItems());
    EXPECT_EQ(record.id, 3);
    EXPECT_EQ(record.name, "map_3");
    EXPECT_EQ(record.levelname, "Arena");
    EXPECT_EQ(record.bgmusic, "bgm_map");
    EXPECT_EQ(record.description, "") << "an absent column reads empty";
    EXPECT_EQ(record.battles, map.LevelItems());
    EXPECT_EQ(record.cameraGroup, -1);

    // A reference of the test's own, so that the level's flag can still be read after the map has
    // let go of it.
    const auto first = map.LevelItems()[0];
    map.set_CurrentLevelItem(first);
    // Disposing the map disposes its levels, empties its list and clears the current level. The
    // record built above has a list of its own and is not emptied with it.
    map.Dispose();
    EXPECT_TRUE(first->mbDisposed);
    EXPECT_TRUE(map.LevelItems().empty());
    EXPECT_FALSE(map.CurrentLevelItem());
    EXPECT_EQ(record.battles.size(), 2u) << "the map record keeps its levels";
}

TEST_F(LevelItemTest, AMapWithoutItsRowHasNoLevelsAndAnEmptyRecord) {
    // Levels() writes a MapCfg for map 3 only. Map 7 thus has a level row but no map row, and the
    // missing map row decides: no levels are read.
    Levels("70001,one,,,,,,,1,0,,,,,,,,\n");
    SceneItem map(7);
    EXPECT_EQ(map.LevelNum(), 0);
    EXPECT_TRUE(map.LevelItems().empty());
    const MapItemData record(7, map.LevelItems());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "7 map配置不存在"));
    // The record keeps id 0, not the 7 it was asked for, so a caller can tell that the map was not
    // found.
    EXPECT_EQ(record.id, 0);
    EXPECT_EQ(record.levelname, "");
    EXPECT_EQ(record.cameraGroup, -1);
    EXPECT_TRUE(record.battles.empty());
}

TEST_F(LevelItemTest, TheRegistryFindsMapsAndPassedLevels) {
    Map(3);
    Table("LevelCfg", "id,Name,LevelType,BossId\n30001,a,1,0\n30002,b,1,0\n");
    Load();
    SceneData registry;
    EXPECT_EQ(registry.mCurrentLevelTurn, 1);
    EXPECT_FALSE(registry.IsGotSceneList(SceneData::SCENE_TYPE_COMMON));
    auto map = registry.GetSceneFromConfig(3);
    EXPECT_EQ(registry.GetSceneCount(1), 0) << "a map read from the tables is not listed";
    registry.mSceneItems.push_back(map);
    // Map 4 has no row, yet an item is returned and listed. The lookups below have to work with
    // such a map without levels in the list.
    registry.mSceneItems.push_back(registry.GetSceneFromConfig(4));
    // Map 3 is found under type 9 as well: the lookup goes by the map id and the type does not
    // narrow it.
    EXPECT_EQ(registry.GetSceneItem(9, 3), map);
    EXPECT_EQ(registry.GetSceneItem(1, 5), nullptr);
    EXPECT_EQ(registry.GetLevelByID(2), map->LevelItems()[1]);
    map->LevelItems()[1]->HasPassed = true;
    EXPECT_EQ(registry.GetPassLevelCount(1), 1);
    registry.mDictGotSceneFlags[1] = true;
    EXPECT_TRUE(registry.IsGotSceneList(1));
    registry.ResetDictGotSceneFlags(1);
    // Type 2 has no flag yet. Resetting it must not create one, as a plain index into the map
    // would; the contains() check below looks for that.
    registry.ResetDictGotSceneFlags(2);
    EXPECT_FALSE(registry.IsGotSceneList(1));
    EXPECT_FALSE(registry.mDictGotSceneFlags.contains(2));
    EXPECT_EQ(registry.GetSceneTypeDes(1), "");
    registry.set_CurSceneItem(map);
    registry.Dispose();
    EXPECT_TRUE(map->IsDisposed());
    EXPECT_TRUE(registry.mSceneItems.empty());
    EXPECT_FALSE(registry.CurSceneItem());
    // A second Dispose() on the emptied registry must do no harm.
    registry.Dispose();
    EXPECT_TRUE(registry.mbDisposed);
}

TEST(AutoInterludeInfoTest, GettersGiveNeutralValuesForAnythingMissing) {
    AutoInterludeInfo byPosition(AutoInterludeType::AutoInterlude_RunToNextField);
    // Six elements of mixed kinds. A getter asked for the wrong kind, a negative index or one past
    // the end returns 0, an empty text or a zero vector and does not throw.
    byPosition.parameters = AutoInterludeInfo::Parameters::parse(R"([7, "go", [1, 2, 3], [4, 5], 2.5, "last"])");
    EXPECT_EQ(byPosition.GetN(0), 7);
    EXPECT_EQ(byPosition.GetStr(1), "go");
    EXPECT_EQ(byPosition.GetVector3(2), engine::Vector3(1, 2, 3));
    EXPECT_EQ(byPosition.GetVector2(3), engine::Vector2(4, 5));
    EXPECT_EQ(byPosition.GetVector3(3), engine::Vector3::zero()) << "two numbers are no 3-vector";
    EXPECT_EQ(byPosition.GetN(1), 0) << "a text is no integer";
    EXPECT_EQ(byPosition.GetN(4), 0) << "a fraction is no integer";
    EXPECT_EQ(byPosition.GetStr(5), "") << "the last element is never taken by position";
    EXPECT_EQ(byPosition.GetN(-1), 0);
    EXPECT_EQ(byPosition.GetStr(-1), "");
    EXPECT_EQ(byPosition.GetN(99), 0);
    EXPECT_EQ(byPosition.GetN("n"), 0) << "an array has no names";

    AutoInterludeInfo byName(AutoInterludeType::AutoInterlude_SetToNextField);
    byName.parameters =
        AutoInterludeInfo::Parameters::parse(R"({"n": 3, "s": "x", "v": [1, 2, 3], "f": "2.5", "g": 2.5})");
    EXPECT_EQ(byName.GetN("n"), 3);
    EXPECT_EQ(byName.GetStr("s"), "x");
    EXPECT_EQ(byName.GetVector3("v"), engine::Vector3(1, 2, 3));
    EXPECT_EQ(byName.GetFloat("f"), 2.5f);
    EXPECT_EQ(byName.GetFloat("g"), 0.0f) << "only a text is read as a decimal";
    EXPECT_EQ(byName.GetN("missing"), 0);
    // Positions follow the order in which the fields were written: n is 0 and s is 1. In
    // alphabetical order f would come first.
    EXPECT_EQ(byName.GetN(0), 3) << "objects give their fields by position too";
    EXPECT_EQ(byName.GetStr(1), "x");

    // Its parameters are never set, so neither a position nor a name finds a value.
    AutoInterludeInfo none(AutoInterludeType::AutoInterlude_None);
    EXPECT_EQ(none.GetN(0), 0);
    EXPECT_EQ(none.GetStr("s"), "");
    EXPECT_EQ(none.GetVector3(0), engine::Vector3::zero());
}

} // namespace
} // namespace rpg
