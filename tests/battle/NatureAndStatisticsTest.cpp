// The nature counter table and bonus, the battle's statistics entries and the hits they count,
// the bullet rows' preparation cache, and the link points the fighter view reports.
#include "tests/fighter/FighterTest.h"

#include "battle/BattlePrepareManager.h"
#include "battle/BattleStatistics.h"
#include "battle/FighterStatistics.h"
#include "battle/StrategyMgr.h"
#include "foundation/ConfigTable.h"
#include "skills/BaseSkill.h"
#include "skills/Bullet.h"
#include "skills/BulletData.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/LogCapture.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rpg {
namespace {

using rpgtest::FixtureActor;

// Checks how natures turn into a damage bonus, how battle statistics are kept and counted, how
// bullet rows are cached, and how link points are found on a fighter's model. NatureActor gives a
// spawned fighter a chosen nature id, which StrategyMgr uses to look up the counter table.
// StrategyMgr and BattlePrepareManager are singletons, so what one step loads or caches stays for
// the next until it is replaced or cleared. The statistics tests depend on order: entries can be
// had only after StartStatistics, and fighters are bound to them during a later step with fighting
// on.
class NatureActor : public FixtureActor {
public:
    NatureActor(std::int64_t id, int natureId, Kind kind = Kind::Npc)
        : FixtureActor(kind, id, 0, "n" + std::to_string(id)), m_natureId(natureId) {}
    [[nodiscard]] std::int32_t NatureId() const override { return m_natureId; }

private:
    int m_natureId;
};

// Puts a title line and the column names before the given rows. Both value columns hold key:value
// pairs joined by semicolons, and either may be empty.
std::shared_ptr<const ConfigTable> NatureTable(const std::string& rows) {
    return ConfigTable::Parse("NatureCfg", "natures\nid,AntiNature,NatureAttribute\n" + rows, {});
}

class NatureAndStatisticsTest : public rpgtest::FighterTest {};

TEST_F(NatureAndStatisticsTest, NatureBonusPerElementAndInAll) {
    StrategyMgr& natures = StrategyMgr::Instance();
    // Values are ten-thousandths, so 5000 means 0.5 and 20000 a factor of 2. Counter key 4, damage
    // attribute 74 and resistance attribute 84 belong to the same element.
    const auto table = NatureTable("1,,74:5000\n"                             // fire damage 0.5
                                   "2,4:20000,84:1000\n"                      // fire resistance 0.1
                                   "3,4:20000,84:-3000\n"                     // a negative resistance
                                   "5,4:20000,84:6000\n"                      // resistance above damage
                                   "6,4:1000;2:1000,84:1000\n"                // countered weakly
                                   "8,,71:10000;72:10000;73:10000;74:10000\n" // four elements
                                   "9,1:10000;2:10000;3:10000;4:10000,\n");   // countered by all four
    ASSERT_TRUE(natures.ReadAntiNatureCfg(table.get()));
    struct Row {
        int caster, target;
        float bonus;
    };
    // An element gives (damage - resistance) * counter factor, with a negative resistance taken as
    // 0, and is held between 0 and 0.3. For 8 on 9, each of four elements gives 1.0 * 1.0, is cut
    // to 0.3, and their sum of 1.2 is cut to 1.0.
    const Row rows[] = {
        {1, 2, 0.3f},  // (0.5 - 0.1) x 2 = 0.8, capped per element
        {1, 3, 0.3f},  // the resistance counts as 0
        {1, 5, 0.0f},  // no negative contribution
        {1, 6, 0.04f}, // (0.5 - 0.1) x 0.1
        {7, 2, 0.0f},  // a caster nature without a row
        {-1, 2, 0.0f}, // a negative nature id
        {1, 4, 0.0f},  // a target without "AntiNature"
        {8, 9, 1.0f},  // 4 x 0.3, capped in all
    };
    std::int64_t id = 10;
    for (const Row& row : rows) {
        // The fighters of earlier rows stay in the same battle, so every new one takes a fresh id.
        const auto caster = Spawn(std::make_shared<NatureActor>(++id, row.caster), 0);
        const auto target = Spawn(std::make_shared<NatureActor>(++id, row.target), 1);
        // Starting from -1 proves that the rows expecting 0 really have the result written and not
        // just left alone.
        float bonus = -1.0f;
        natures.GetAllAntiVals(*caster, *target, bonus);
        EXPECT_NEAR(bonus, row.bonus, 1e-6f) << row.caster << " on " << row.target;
    }
    float value = -1.0f;
    natures.GetAddAntiAttr(1, 74, value);
    EXPECT_EQ(value, 5000.0f * 0.0001f);
    // Nature 2 has no counter entry for 3. The result is overwritten with 0, not left at the 0.5
    // from the call before.
    natures.GetAntiVals(2, 3, value);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(NatureAndStatisticsTest, MalformedNatureRowStopsTheReadingKeepingEarlierRows) {
    StrategyMgr& natures = StrategyMgr::Instance();
    struct Row {
        const char* what;
        const char* rows;
        const char* logged;
    };
    // The faulty row is always the second, so nature 1 must survive and nature 3 must never be
    // reached. In the last case "01" parses to the same id as "1", while the log shows the cell's
    // text as written.
    const Row rows[] = {
        {"not an integer", "1,2:100,\n2,3:x,\n3,4:1,\n", "NatureCfg row 2 cell AntiNature"},
        {"a repeated key", "1,2:100,\n2,,72:1;72:2\n3,4:1,\n", "NatureCfg row 2 cell NatureAttribute"},
        {"a repeated nature id", "1,2:100,\n01,3:1,\n3,4:1,\n", "NatureCfg row 01"},
    };
    for (const Row& row : rows) {
        rpgtest::LogCapture log;
        log.Silence();
        EXPECT_FALSE(natures.ReadAntiNatureCfg(NatureTable(row.rows).get())) << row.what;
        EXPECT_TRUE(log.Has(engine::LogType::Error, row.logged)) << row.what;
        EXPECT_EQ(natures.AntiNatureCfg().size(), 1u) << row.what;
        EXPECT_EQ(natures.AntiNatureCfg().count(3), 0u) << row.what << ": the rest is not read";
        float value = 0.0f;
        natures.GetAntiVals(1, 2, value);
        // For the repeated id this also shows that the first row wins: its entry for 2 is still
        // there after the second row was refused.
        EXPECT_EQ(value, 100.0f * 0.0001f) << row.what;
    }
    // Ids that are no positive numbers, and the key line, are skipped; pieces of other than two
    // parts too.
    EXPECT_TRUE(natures.ReadAntiNatureCfg(NatureTable("int,1:1,\n0,1:1,\nx,1:1,\n4,1:1:1;;2:3,\n").get()));
    // Only row 4 is kept, and of its pieces 1:1:1 has three parts and the next is empty, which
    // leaves 2:3. Nature 1 from the tables read above is gone, so a new reading replaces the old
    // contents.
    ASSERT_EQ(natures.AntiNatureCfg().size(), 1u);
    EXPECT_EQ(natures.AntiNatureCfg().at(4), (std::map<int, int>{{2, 3}}));
}

TEST_F(NatureAndStatisticsTest, SampleNaturesAreRead) {
    // No table is read in this test, so natures 4 and 2 must already be loaded when it starts. The
    // tables of the other tests here do not hold these values.
    const StrategyMgr& natures = StrategyMgr::Instance();
    float value = 0.0f;
    natures.GetAntiVals(4, 2, value);
    EXPECT_EQ(value, 15000.0f * 0.0001f);
    natures.GetAddAntiAttr(2, 72, value);
    EXPECT_EQ(value, 2000.0f * 0.0001f);
}

TEST_F(NatureAndStatisticsTest, StatisticsEntriesBySideAndPets) {
    const std::shared_ptr<BattleStatistics>& statistics = battle->BattleStatistics;
    ASSERT_NE(statistics, nullptr) << "made with the battle";
    const auto friendFighter = Spawn(Actor(Kind::Hero, 1), 0);
    const auto enemy = Spawn(Actor(Kind::Npc, 2), 1);
    const auto pet = Spawn(Actor(Kind::Pet, 3), 0);
    EXPECT_EQ(statistics->GetFighterStatistics(friendFighter), nullptr) << "before Start";
    Step(4);
    battle->StartStatistics();
    EXPECT_EQ(statistics->mBeginFrame, field->BattleFrame());
    // The first lookup after the start makes the entry; StartStatistics itself leaves the lists
    // empty, as the end of this test shows.
    const auto own = statistics->GetFighterStatistics(friendFighter);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(statistics->GetFighterStatistics(friendFighter), own) << "found again by instance id";
    EXPECT_EQ(own->mBeginFrame, 4);
    const auto theirs = statistics->GetFighterStatistics(enemy);
    const auto petEntry = statistics->GetFighterStatistics(pet);
    // Two fighters stand on side 0, but the pet is kept in a list of its own, so the friend list
    // holds one entry.
    EXPECT_EQ(statistics->mFriendStatistics->size(), 1u);
    EXPECT_EQ(statistics->mEnemyStatistics->size(), 1u);
    ASSERT_EQ(statistics->mFriendPetStatistics->size(), 1u);
    EXPECT_EQ(statistics->GetPetStatistics(3, 0), petEntry);
    // The pet lookup goes by id and side, and finds nothing for the right id on the wrong side.
    EXPECT_EQ(statistics->GetPetStatistics(3, 1), nullptr);
    EXPECT_NE(theirs, own);
    EXPECT_TRUE(statistics->Exist());
    // This fighter already has an entry from side 1. The lookup goes by its present side, so the
    // old entry is no longer returned.
    enemy->set_TeamSide(2);
    EXPECT_EQ(statistics->GetFighterStatistics(enemy), nullptr) << "a side of neither team";
    Step(6);
    battle->EndStatistics();
    EXPECT_EQ(statistics->mEndFrame, 6);
    // Thirty frames make a second, so frame 6 gives 0.2.
    EXPECT_FLOAT_EQ(statistics->EndTime(), 6.0f / 30.0f);
    battle->StartStatistics();
    EXPECT_EQ(statistics->mEndFrame, 0);
    EXPECT_TRUE(statistics->mFriendStatistics->empty()) << "a new start empties the lists";
}

TEST_F(NatureAndStatisticsTest, FightingStartBindsPlayersPetsAndBossesToTheirEntries) {
    const auto hero = Spawn(Actor(Kind::Hero, 1), 0);
    const auto pet = Spawn(Actor(Kind::Pet, 2), 0);
    const auto monster = Spawn(Actor(Kind::Npc, 3), 1);
    const auto clone = Spawn(Actor(Kind::Fellow, 4), 0);
    // The mark has to be set before the step below, in which fighters are bound to their entries.
    clone->bIsCloned = true;
    // The statistics must be started before fighting begins, since lookups give null until then
    // and there would be nothing to bind.
    battle->StartStatistics();
    field->fighting = true;
    Step();
    const std::shared_ptr<BattleStatistics>& statistics = battle->BattleStatistics;
    EXPECT_EQ(hero->Statistics(), statistics->GetFighterStatistics(hero));
    EXPECT_EQ(pet->Statistics(), statistics->GetPetStatistics(2, 0));
    // The pet lookup gives null when there is no entry, so the equality above could also hold
    // between two nulls. This line rules that out.
    EXPECT_NE(pet->Statistics(), nullptr);
    // A plain monster fights without an entry, and so does the cloned fellow although it stands on
    // the players' side.
    EXPECT_EQ(monster->Statistics(), nullptr);
    EXPECT_EQ(clone->Statistics(), nullptr);
}

TEST_F(NatureAndStatisticsTest, StatHitInfoCountsBySkillTypeAndRoundsHalfToEven) {
    const auto caster = Spawn(Actor(Kind::Hero, 1), 0);
    const auto target = Spawn(Actor(Kind::Npc, 2), 1);
    const auto skill = std::make_shared<BaseSkill>(1002, 1, 2, 2, 0, 0, 0); // type 2
    auto attack = std::make_shared<SkillActionAttackInfo>();
    attack->skill = skill;
    struct Row {
        const char* what;
        bool withSkill, immune, dodge, perfect, crit;
        float damage, base, nature;
        int total, baseTotal, natureTotal, critCnt, skillDamage, skillCrit, block, dodged, perfectCnt;
    };
    // Totals accumulate row by row.
    const Row rows[] = {
        {"2.5 rounds to 2", true, false, false, false, false, 2.5f, 1.5f, 0.5f, 2, 2, 0, 0, 2, 0, 0, 0, 0},
        {"3.5 rounds to 4, critical", true, false, false, false, true, 3.5f, 2.5f, 1.5f, 6, 4, 2, 1, 6, 1, 0, 0, 0},
        {"immune counts a block only", true, true, false, false, true, 9.0f, 9.0f, 9.0f, 6, 4, 2, 1, 6, 1, 1, 0, 0},
        {"dodged", true, false, true, false, false, 9.0f, 9.0f, 9.0f, 6, 4, 2, 1, 6, 1, 1, 1, 0},
        {"perfectly dodged", true, false, false, true, false, 9.0f, 9.0f, 9.0f, 6, 4, 2, 1, 6, 1, 1, 1, 1},
        {"absorbed: no damage", true, false, false, false, false, 0.0f, 5.0f, 5.0f, 6, 4, 2, 1, 6, 1, 1, 1, 1},
        {"without a skill", false, false, false, false, true, 1.0f, 1.0f, 0.0f, 7, 5, 2, 1, 6, 1, 1, 1, 1},
    };
    // The entry is made directly for the caster, apart from any battle, and is shared by all rows,
    // so each expected number is a running total.
    FighterStatistics stats(*caster, 0);
    for (const Row& row : rows) {
        SkillHitFighterInfo hit(caster, target, 1, attack);
        // The attack still carries the skill when this is null, so the last row shows that the
        // hit's own field decides. Its damage of 1 raises the total from 6 to 7, but neither the
        // skill's damage nor, despite the critical flag, any critical count goes up.
        hit.Skill = row.withSkill ? skill : nullptr;
        hit.IsImmunity = row.immune;
        hit.IsDodge = row.dodge;
        hit.IsPerfectDodge = row.perfect;
        // The critical flag is set on the immune row too, where it must not count: a blocked hit
        // raises beBlockCnt and nothing else.
        hit.IsCrit = row.crit;
        // In the second row 3.5 becomes 4 and brings the total to 2 + 4 = 6, while its base of 2.5
        // becomes 2 and its nature part of 1.5 becomes 2. When the damage is 0, base and nature
        // parts of 5 are left out as well.
        hit.Damage = row.damage;
        hit.BaseDamge = row.base;
        hit.NatureDamge = row.nature;
        // Cleared before each hit, so that every row has to set it again, even those that add no
        // damage.
        stats.mDirty = false;
        stats.StatHitInfo(hit);
        EXPECT_TRUE(stats.Dirty()) << row.what;
        // The per-skill numbers are filed under the skill's type, not its id of 1002. A perfect
        // dodge has a counter of its own and does not raise beDodgeCnt.
        const SkillStatistics& s = stats.skillStatistics[2];
        EXPECT_EQ(stats.damage, row.total) << row.what;
        EXPECT_EQ(stats.basedamage, row.baseTotal) << row.what;
        EXPECT_EQ(stats.naturedamage, row.natureTotal) << row.what;
        EXPECT_EQ(stats.critCnt, row.critCnt) << row.what;
        EXPECT_EQ(s.damage, row.skillDamage) << row.what;
        EXPECT_EQ(s.critCnt, row.skillCrit) << row.what;
        EXPECT_EQ(s.beBlockCnt, row.block) << row.what;
        EXPECT_EQ(s.beDodgeCnt, row.dodged) << row.what;
        EXPECT_EQ(s.bePerfectDodgeCnt, row.perfectCnt) << row.what;
    }
    // A hit dealt by another fighter is not this entry's.
    SkillHitFighterInfo other(target, caster, 1, attack);
    // Were this hit counted, the total would jump from 7 to 57.
    other.Damage = 50.0f;
    stats.mDirty = false;
    stats.StatHitInfo(other);
    EXPECT_FALSE(stats.Dirty());
    EXPECT_EQ(stats.damage, 7);
}

TEST_F(NatureAndStatisticsTest, BulletRowsAreCachedOnceWithTheirEffectQueued) {
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    prepare.PrecacheBullets({201, 201, 999}, false);
    // Three ids were asked for, but the repeated 201 takes up only one place in the cache.
    EXPECT_EQ(prepare.CacheBulletCnt(), 2u);
    EXPECT_TRUE(prepare.PrecacheAssetList().empty()) << "without assets";
    const std::shared_ptr<BulletData> row = prepare.PopBulletData(201, false);
    // The flag for assets differs from the first call, yet the same row object comes back and no
    // second one is made.
    EXPECT_EQ(prepare.PopBulletData(201, true), row) << "the cached row";
    // Emptying the cache makes the next call fetch the row anew, this time with its effect queued.
    prepare.Clear();
    (void)prepare.PopBulletData(201, true);
    // The queue pairs a path with the list of asset names wanted from it, so the number of effects
    // is the size of the inner list.
    ASSERT_EQ(prepare.PrecacheAssetList().size(), 1u);
    EXPECT_EQ(prepare.PrecacheAssetList()[0].first, Bullet::kEffectPath);
    EXPECT_EQ(prepare.PrecacheAssetList()[0].second, std::vector<std::string>{"ArcaneBolt"});
    // The row is already cached here, and asking for it again with assets must not add its effect
    // a second time.
    prepare.PrecacheBullets({201}, true);
    EXPECT_EQ(prepare.PrecacheAssetList()[0].second.size(), 1u) << "queued once";
    const engine::Ref<engine::GameObject> go = prepare.PopAssetGo(Bullet::kEffectPath, "ArcaneBolt");
    EXPECT_NE(go, nullptr);
    EXPECT_EQ(prepare.PopAssetGo(Bullet::kEffectPath, "NoSuchEffect"), nullptr);
    prepare.Clear();
    EXPECT_EQ(prepare.CacheBulletCnt(), 0u);
    EXPECT_TRUE(prepare.PrecacheAssetList().empty());
    // Disposing a battle clears the caches.
    (void)prepare.PopBulletData(201, true);
    // The caches belong to the singleton and not to a battle, so disposing even a newly made
    // battle empties what was cached outside it.
    rpgtest::FixtureBattle::Create()->Dispose();
    EXPECT_EQ(prepare.CacheBulletCnt(), 0u);
    EXPECT_TRUE(prepare.PrecacheAssetList().empty());
}

TEST_F(NatureAndStatisticsTest, LinkPointsAreDirectChildrenOfTheModel) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 0, {2.0f, 0.0f, 3.0f});
    FighterGoCtrl* ctrl = fighter->Ctrl();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->AvatarObject(), nullptr);
    engine::GameObject* link = engine::GameObject::Create("probe_point");
    link->transform()->SetParent(ctrl->AvatarObject()->transform(), false);
    // Set in world space after the parenting, so the point lies at 7, 1, 8 wherever the model
    // stands.
    link->transform()->set_position({7.0f, 1.0f, 8.0f});
    engine::GameObject* deep = engine::GameObject::Create("deep_point");
    // Passing false keeps the local position of 0, so this point coincides with its parent at 7,
    // 1, 8. That differs from the fighter's own 2, 0, 3, and the rows below can tell a point found
    // from the fallback.
    deep->transform()->SetParent(link->transform(), false);
    struct Row {
        const char* name;
        engine::Vector3 expected;
    };
    // An empty or unfound name gives the fighter's own position. A bare name matches direct
    // children only, but a path with a slash reaches the deeper point.
    const Row rows[] = {{"", {2.0f, 0.0f, 3.0f}},
                        {"probe_point", {7.0f, 1.0f, 8.0f}},
                        {"deep_point", {2.0f, 0.0f, 3.0f}}, // not searched below the first level
                        {"probe_point/deep_point", deep->transform()->position()},
                        {"none", {2.0f, 0.0f, 3.0f}}};
    for (const Row& row : rows) {
        const engine::Vector3 got = ctrl->GetPosByLink(row.name);
        EXPECT_TRUE(LogicTransform::Near(got, row.expected, 1e-5f))
            << row.name << " " << got.x << "," << got.y << "," << got.z;
    }
    ctrl->DoBeHitEffect(0, fighter); // nothing for id 0
}

} // namespace
} // namespace rpg
