/*
 * Tests how skills are read from configuration tables, built, and held by a SkillManager for their
 * owner. The fixture serves small tables and one XML text from memory, loads them, then makes a
 * fresh owner and manager for each test. The tests go from the bottom up: SkillData parses the
 * rows, BaseSkill builds buffs from that data and gathers assets from their timelines, and
 * SkillManager keeps the slot, normal, passive, random and alternative lists. The expected values
 * come from the rows in SetUp, so a changed row has to be followed through the tests that name its
 * id.
 */
#include "skills/SkillManager.h"

#include "actors/ActorData.h"
#include "battle/BattlePrepareManager.h"
#include "skills/SkillData.h"
#include "tests/skills/SkillsTest.h"

#include "platform/engine/Random.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;

// A female mage: the job keys that pick the timelines.
class Mage final : public ActorData {
public:
    // Gender 1, job 4 and stage 2 together match the second timeline of buff 3001, the one that
    // ends at frame 24.
    Mage() { set_Gender(1); }
    [[nodiscard]] int Profession() const override { return 4; }
    [[nodiscard]] int JobStage() const override { return 2; }
};

class SkillManagerTest : public rpgtest::SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        // Rows may be shorter than the header: 1003 stops after SkillType and still loads, while
        // 1004 stops before Icon, which is required. The "x" cells stand where a number is
        // expected, to show what the parser falls back to.
        Table("SkillCfg", "id,Name,Icon,SkillType,PerceptionRange0,PerceptionRange1,PerceptionRange4,Hide,BuffPoint,"
                          "ExtendBuffs\n"
                          "1001,skill_slash,icon_1001,1,1.5,2,x,1,5:2:1:3,3003;x;3004\n"
                          "1002,skill_bolt,icon_1002,3,,,,0,5,\n"
                          "1003,skill_guard,icon_1003,5\n"
                          "1004,skill_broken\n"
                          "1005,skill_odd,icon_1005,x\n"
                          "1006,skill_trailing,icon_1006,1\n"
                          "1007,skill_unlevelled,icon_1007,2\n"
                          "1008,skill_parse,icon_1008,1\n");
        // A row's id is the skill id followed by a three-digit level: skill 1001 at level 2 reads
        // 1001002. Skill 1007 has no row here on purpose, and the trailing semicolon in the row of
        // 1006 leaves an empty entry that makes its parse fail.
        Table("SkillLvCfg",
              "id,Cost,FixedSingTime,ChangeSingTime,PreCastingTime,CastingTime,AfterCastingTime,CD,Buffs,TriggerBuffs\n"
              "1001001,10,0.5,0.25,0.1,0.2,0.3,0.7,3001;3002.7;x,12:3001:5000;7:3002\n"
              "1001002,20,,,,,,1.5,3001,\n"
              "1002001,5,1.5,,,,,2,3001,13:3002:10000\n"
              "1003001,,,,,,,,3001,\n"
              "1003002,,,,,,,,3001,\n"
              "1005001,,,,,,,,,\n"
              "1006001,,,,,,,,3001,12:3001:5000;\n"
              "1008001,,,,,,,,3005,\n");
        // Buff 3005 leads through function 5001 to effect 15 in the next table, a path to an asset
        // that no timeline event mentions. There are no rows for 3003 or 0.
        Table("BuffCfg", "id,Function\n3001,5001:10\n3002,\n3005,5001:10\n");
        Table("FunctionCfg", "id,FunctionType,Effect,EndEffect\n5001,78,15,0\n");
        Table("LanguagePackage_cn", "id,Language\nskill_slash,斩击\n");
        // Buff 3001 has a general timeline of 20 frames and one of 24 frames for a given gender,
        // job and stage, so totalFrame tells which was picked. Buff 3005 carries one event of each
        // kind that Load looks into, plus repeats, a zero npcId and a type 9 event whose effect 99
        // must not be collected.
        Xml("buff_test", R"(<FrameEvent>
  <timeline id="3001" endFrame="20"><event startFrame="12" type="46"/></timeline>
  <timeline id="3001" endFrame="24" gender="1" jobType="4" jobStage="2"><event startFrame="14" type="46"/></timeline>
  <timeline id="3005" endFrame="60">
    <event type="4"><param name="effect" value="11" valueType="int"/></event>
    <event type="33"><param name="effect" value="12" valueType="int"/></event>
    <event type="6"><param name="npcId" value="7001" valueType="int"/><param name="npcPos" value="2" valueType="int"/></event>
    <event type="6"><param name="npcId" value="7001" valueType="int"/><param name="npcPos" value="2" valueType="int"/></event>
    <event type="6"><param name="npcId" value="0" valueType="int"/></event>
    <event type="7"><param name="buffid" value="3002" valueType="int"/></event>
    <event type="15"><param name="prefabname" value="ui_tip"/><param name="sound" value="s1"/></event>
    <event type="2"><param name="sound" value="s1"/></event>
    <event type="46"><param name="hiteffect" value="13" valueType="int"/><param name="effect" value="11" valueType="int"/>
      <param name="sound" value="s2"/><param name="buffid" value="3003" valueType="int"/></event>
    <event type="47"><param name="bulletid" value="501" valueType="int"/></event>
    <event type="51"><param name="effect" value="14" valueType="int"/><param name="npcId" value="7002" valueType="int"/></event>
    <event type="9"><param name="effect" value="99" valueType="int"/></event>
  </timeline>
</FrameEvent>)");
        // Has to come after the tables and the XML text, and before any skill is built, because
        // skills read their rows on construction.
        Load();
        owner = std::make_shared<ActorData>();
        // Gender 2 with the default job matches no special timeline, so this owner gets the
        // general one of 20 frames.
        owner->set_Gender(2);
        manager = std::make_shared<SkillManager>(owner);
    }

    static std::vector<int> Ids(const std::vector<SkillManager::Skill>& skills) {
        std::vector<int> ids;
        for (const auto& skill : skills) {
            // An empty slot is a null pointer and shows up as 0, so the expected lists can state
            // where the gaps are.
            ids.push_back(skill ? skill->mId : 0);
        }
        return ids;
    }

    // An engine seed whose first draw in [0, max) is the value.
    static int SeedDrawing(int value, int max) {
        for (int seed = 0; seed < 1000000; ++seed) {
            // The search reseeds the shared generator and uses up a draw, so a caller has to call
            // InitState with the returned seed before the code under test draws. The seed only
            // fits a draw over the same range [0, max).
            engine::Random::InitState(seed);
            if (engine::Random::Range(0, max) == value) {
                return seed;
            }
        }
        ADD_FAILURE() << "no seed draws " << value;
        return 0;
    }

    // Held here because the manager does not keep its owner alive: with an expired owner,
    // InitializeSkill does nothing.
    std::shared_ptr<ActorData> owner;
    std::shared_ptr<SkillManager> manager;
};

TEST_F(SkillManagerTest, SkillDataColumns) {
    const SkillData data(1001, 1);
    EXPECT_TRUE(data.valid);
    EXPECT_EQ(data.skillName, "斩击");
    EXPECT_EQ(data.skillIcon, "icon_1001");
    EXPECT_EQ(data.skillTriggerType, 1);
    // The "x" under PerceptionRange4 leaves no entry at all, rather than a distance of 0.
    EXPECT_EQ(data.skillDistDic, (std::map<std::int32_t, float>{{0, 1.5f}, {1, 2.0f}}));
    EXPECT_TRUE(data.hide);
    // The cell "5:2:1:3" splits into the buff id 5, the type 2 and the remaining numbers 1 and 3
    // as parameters.
    EXPECT_EQ(data.pointBuffId, 5);
    EXPECT_EQ(data.buffPointType, 2);
    EXPECT_EQ(data.pointBuffParams, (std::vector<std::int32_t>{1, 3}));
    // An unreadable entry becomes 0 and keeps its place, so the positions of the later ids do not
    // shift.
    EXPECT_EQ(data.extendBuffIds, (std::vector<std::int32_t>{3003, 0, 3004}));
    EXPECT_EQ(data.spCost, 10);
    EXPECT_EQ(data.fixedSingTime, 0.5f);
    EXPECT_EQ(data.variableSingTime, 0.25f);
    EXPECT_EQ(data.preCastingTime, 0.1f);
    EXPECT_EQ(data.castingTime, 0.2f);
    EXPECT_EQ(data.postCastingTime, 0.3f);
    EXPECT_EQ(data.cd, 0.7f);
    // The cell "3001;3002.7;x" shows both conversions: a fraction is cut off, giving 3002, and
    // text gives 0.
    EXPECT_EQ(data.buffIds, (std::vector<std::int32_t>{3001, 3002, 0}));
    // An entry with fewer than three numbers is skipped; the ratio is in ten-thousandths.
    EXPECT_EQ(data.triggerBuffs, (std::vector<SkillTriggerBuffInfo>{{12, 3001, 0.5f}}));

    const SkillData single(1002, 1);
    EXPECT_EQ(single.skillName, "skill_bolt"); // no localised text: the key
    EXPECT_EQ(single.pointBuffId, 0);          // "5" alone is no buff point
    EXPECT_EQ(single.buffPointType, 0);
    EXPECT_TRUE(single.pointBuffParams.empty());
    EXPECT_TRUE(single.skillDistDic.empty());
    EXPECT_FALSE(single.hide);
    EXPECT_EQ(single.triggerBuffs, (std::vector<SkillTriggerBuffInfo>{{13, 3002, 1.0f}}));
    EXPECT_EQ(SkillData(1001, 2).triggerBuffs.size(), 0u);
    // A SkillType that is not a number falls back to 0 and does not make the skill invalid.
    EXPECT_EQ(SkillData(1005, 1).skillTriggerType, 0);
    EXPECT_TRUE(SkillData(1005, 1).valid);
}

// Separates the failures that make a skill invalid from the one that does not: a missing cell, a
// malformed trigger list or a missing skill row clears valid, while a missing level row only logs
// an error.
TEST_F(SkillManagerTest, SkillDataFailures) {
    struct Case {
        int id;
        bool valid;
        const char* message;
    };
    const Case cases[] = {
        {1004, false, "加载技能1004数据错误：SkillCfg.Icon -- the given key 'Icon' was not present in the row"},
        {1006, false, "加载技能1006数据错误：SkillLvCfg.TriggerBuffs -- "},
        {1007, true, "加载技能等级配置1007 lv=1 配置不存在"},
        {1999, false, "加载技能1999 lv=1 配置不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Without clearing, a message logged for an earlier case could satisfy the check of this
        // one.
        log.Clear();
        const SkillData data(c.id, 1);
        EXPECT_EQ(data.valid, c.valid);
        EXPECT_TRUE(log.Has(LogType::Error, c.message)) << testing::PrintToString(log.entries().size());
    }
    // What was read before the failure stays; the level fields stay 0.
    const SkillData trailing(1006, 1);
    EXPECT_EQ(trailing.skillIcon, "icon_1006");
    EXPECT_EQ(trailing.buffIds, std::vector<std::int32_t>{3001});
    EXPECT_EQ(SkillData(1007, 1).cd, 0.0f);
}

// Follows one skill from construction to disposal, then checks the flags of a few others that
// differ in id, level or type.
TEST_F(SkillManagerTest, BaseSkillBuildsItsBuffsAndReadsItsData) {
    const auto skill = std::make_shared<BaseSkill>(1001, 1, 0, 2, 0, 0, 0);
    EXPECT_TRUE(skill->IsValid());
    EXPECT_TRUE(skill->IsEnabled());
    EXPECT_TRUE(skill->IsNormalAttack());
    EXPECT_FALSE(skill->IsPassiveSkill());
    EXPECT_EQ(skill->TriggerRate(), 100);
    EXPECT_EQ(skill->SpCost(), 10);
    EXPECT_EQ(skill->GetSkillDist(1), 2.0f);
    // Range 4 was dropped by the parser, and a range without an entry reads as distance 0.
    EXPECT_EQ(skill->GetSkillDist(4), 0.0f);
    EXPECT_EQ(skill->GetTriggerBuffByType(12), (SkillTriggerBuffInfo{12, 3001, 0.5f}));
    // The entry "7:3002" was skipped for having two numbers, so the lookup finds nothing and
    // returns a default record.
    EXPECT_EQ(skill->GetTriggerBuffByType(7), SkillTriggerBuffInfo{});
    EXPECT_TRUE(skill->HasBuff(3002));
    EXPECT_FALSE(skill->HasBuff(3003));
    // The three numbers are the id, the level and the trigger rate, which is 100 when none is
    // given.
    EXPECT_EQ(skill->ToJson(), nlohmann::json::parse("[1001, 1, 100]"));
    skill->SingTotalTime = 1.0f;
    // The sing time set above plus the three casting phases: 1.0 + 0.1 + 0.2 + 0.3 = 1.6. The
    // cooldown of 0.7 is not part of it.
    EXPECT_FLOAT_EQ(skill->Duration(), 1.6f);
    ASSERT_EQ(skill->BuffList().size(), 3u);
    EXPECT_EQ(skill->BuffList()[0]->totalFrame, 20);
    EXPECT_EQ(skill->BuffList()[1]->buffID, 3002);
    EXPECT_EQ(skill->BuffList()[2]->buffID, 0); // no "BuffCfg" row for 0

    // A new level reads the data anew; the buff list stays.
    const auto firstBuff = skill->BuffList()[0];
    skill->SetLevel(2);
    EXPECT_EQ(skill->Level(), 2);
    EXPECT_EQ(skill->SpCost(), 20);
    EXPECT_EQ(skill->BuffList()[0], firstBuff);

    EXPECT_TRUE(BaseSkill(1002, 1, 1, 2, 0, 0, 0).CanBreak());
    EXPECT_TRUE(BaseSkill(1003, 1, 6, 2, 0, 0, 0).IsPassiveSkill());
    // Level 0 is what disables this skill; its id is the same valid one as above.
    EXPECT_FALSE(BaseSkill(1001, 0, 1, 2, 0, 0, 0).IsEnabled());
    EXPECT_FALSE(BaseSkill(1004, 1, 1, 2, 0, 0, 0).IsValid());

    // Disposal reaches down: the skill empties its buff list, disposes its data and clears the
    // frame events of each buff, which is visible here through the pointer kept earlier.
    skill->Dispose();
    EXPECT_TRUE(skill->mbDisposed);
    EXPECT_TRUE(skill->BuffList().empty());
    EXPECT_TRUE(skill->mSkillData->mbDisposed);
    EXPECT_TRUE(firstBuff->ActionFrameEvents().empty());
}

TEST_F(SkillManagerTest, LoadCollectsTheAssetsOfTheFrameEvents) {
    BaseSkill skill(1008, 1, 1, 2, 0, 0, 0);
    // A stale value: Load has to start from empty lists, or 77 would still be among the effects.
    skill.effects = {77};
    skill.Load(2, 0, 0, 0);
    // Effects 11 to 14 come from the events, with 11 listed once though two events name it. Effect
    // 15 comes from the function of buff 3005, and neither the EndEffect of 0 nor the 99 of the
    // type 9 event is taken.
    EXPECT_EQ(skill.effects, (std::vector<std::int32_t>{11, 12, 13, 14, 15}));
    EXPECT_EQ(skill.buffs, (std::vector<std::int32_t>{3002, 3003}));
    EXPECT_EQ(skill.prefabs, std::vector<std::string>{"ui_tip"});
    EXPECT_EQ(skill.sounds, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(skill.bulletActors, std::vector<std::int32_t>{501});
    // Summons are not made unique; without an owner a clone adds no summon.
    EXPECT_EQ(skill.SummonActors(), (std::vector<ValType>{{7001, 2}, {7001, 2}}));
    EXPECT_TRUE(skill.SummonBosses().empty());
}

TEST_F(SkillManagerTest, LoadPrecachesTheTriggerBuffsOnlyTheCastCanReach) {
    // Buff 3002 is cast only when the sing breaks: nothing else would cache it before the fight.
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    // The pool is a shared instance, so the test first makes sure that 3002 is not cached yet;
    // otherwise the check after Load would prove nothing.
    ASSERT_EQ(prepare.PopBuffData(3002), nullptr);
    BaseSkill skill(1002, 1, 1, 2, 0, 0, 0);
    skill.Load(2, 0, 0, 0);
    EXPECT_NE(prepare.PopBuffData(3002), nullptr);
}

TEST_F(SkillManagerTest, InitializeFromParametersFillsFourSlots) {
    // A text is an id with an optional level, so "1001" means level 1 and "1001:2" level 2.
    manager->InitializeSkill(std::vector<std::string>{"1001", "1001:2"},
                             std::vector<SkillParam>{{1002, 1}, {0, 1}, {1001, 2}, {1003, 1}, {1001, 1}});
    // Id 0 leaves its slot null, and the fifth parameter is past the four slots and stays null
    // too. Both still count in SkillCnt.
    EXPECT_EQ(Ids(manager->Skills()), (std::vector<int>{1002, 0, 1001, 1003, 0}));
    EXPECT_EQ(manager->SkillCnt(), 5);
    // A slot skill has its 1-based slot number as type, so index 2 gives 3, while normal skills
    // have type 0.
    EXPECT_EQ(manager->Skills()[2]->mTypeId, 3);
    EXPECT_EQ(manager->Skills()[2]->Level(), 2);
    ASSERT_EQ(manager->NormalSkills().size(), 2u);
    EXPECT_EQ(manager->NormalSkills()[0]->Level(), 1);
    EXPECT_EQ(manager->NormalSkills()[1]->Level(), 2);
    EXPECT_EQ(manager->NormalSkills()[1]->mTypeId, 0);

    // The texts form has no slot limit: a fifth text gets type 5.
    manager->InitializeSkill(std::nullopt, std::vector<std::string>{"1001", "1002", "1001", "1002", "1001:2"});
    EXPECT_EQ(manager->SkillCnt(), 5);
    EXPECT_EQ(manager->Skills()[4]->mTypeId, 5);
    EXPECT_EQ(manager->Skills()[4]->Level(), 2);
    EXPECT_EQ(manager->NormalSkills().size(), 2u); // no texts: kept

    // Without an owner nothing happens.
    SkillManager orphan{std::weak_ptr<ActorData>()};
    orphan.InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{1002, 1}});
    EXPECT_EQ(orphan.SkillCnt(), 0);
    EXPECT_TRUE(orphan.NormalSkills().empty());
}

// The same skill built for two owners ends up with different timelines: 24 frames for the mage, 20
// for the fixture's owner.
TEST_F(SkillManagerTest, SkillsTakeTheOwnersGenderAndJob) {
    const std::shared_ptr<ActorData> mage = std::make_shared<Mage>();
    SkillManager skills(mage);
    skills.InitNormalSkills(std::vector<std::string>{"1001"});
    EXPECT_EQ(skills.NormalSkills()[0]->BuffList()[0]->totalFrame, 24);
    EXPECT_EQ(skills.NormalSkills()[0]->mJobType, 4);
    EXPECT_EQ(skills.NormalSkills()[0]->mJobStage, 2);
    manager->InitNormalSkills(std::vector<std::string>{"1001"});
    EXPECT_EQ(manager->NormalSkills()[0]->BuffList()[0]->totalFrame, 20);
}

TEST_F(SkillManagerTest, PassiveSkillsStopAtTheFirstDuplicate) {
    // The third text repeats 1003 and ends the whole list, so 1001 behind it is never added, even
    // though it is no duplicate itself. InitAlternativeSkills differs: it skips a repeat and goes
    // on.
    manager->InitPassiveSkills(std::vector<std::string>{"1003:1", "1005:1", "1003:2", "1001:1"});
    EXPECT_EQ(Ids(manager->PassiveSkills()), (std::vector<int>{1003, 1005}));
    EXPECT_EQ(manager->PassiveSkills()[0]->mTypeId, 6);
    EXPECT_TRUE(manager->HasPassiveSkill(1005));
    EXPECT_FALSE(manager->HasPassiveSkill(1001));
    // A missing list leaves the current passives alone.
    manager->InitPassiveSkills(std::nullopt);
    EXPECT_EQ(manager->PassiveSkills().size(), 2u);
}

// Slots count from 1, and slot 0 stands for the current normal attack. Slot numbers outside the
// list give null.
TEST_F(SkillManagerTest, SlotAndNormalLookups) {
    manager->InitializeSkill(std::vector<std::string>{"1001", "1002"}, std::vector<SkillParam>{{1002, 1}, {1001, 1}});
    EXPECT_EQ(manager->GetSkill(3), nullptr);
    EXPECT_EQ(manager->GetSkill(2)->mId, 1001);
    EXPECT_EQ(manager->GetSkill(-1), nullptr);
    EXPECT_EQ(manager->GetSkill(0)->mId, 1001);
    manager->AddNormalAttackIndex();
    EXPECT_EQ(manager->GetSkill(0)->mId, 1002);
    // Advancing does not wrap: with two normal skills the index is now 2, one past the end, and
    // only the next GetSkill(0) puts it back to 0.
    manager->AddNormalAttackIndex();
    EXPECT_EQ(manager->NormalSkillIdx(), 2);
    EXPECT_EQ(manager->GetSkill(0)->mId, 1001); // past the end: back to 0
    EXPECT_EQ(manager->NormalSkillIdx(), 0);
    // Asking for a normal skill by id also moves the index to it, so this lookup changes state.
    EXPECT_EQ(manager->GetSkill(0, 1002)->mId, 1002);
    EXPECT_EQ(manager->NormalSkillIdx(), 1);
    EXPECT_EQ(manager->GetSkill(0, 1999), nullptr);
    // The id only matters for slot 0; slot 1 returns its skill whatever id is passed.
    EXPECT_EQ(manager->GetSkill(1, 1999)->mId, 1002);
}

TEST_F(SkillManagerTest, RandomSkillsDrawFromTheEngineSource) {
    // The passive skill 1003 is sorted out into the passive list, so only 1001 and 1002 can be
    // drawn.
    manager->InitRandomSkills(std::vector<SkillParam>{{1001, 1, 30}, {1003, 1, 70}, {1002, 1, 50}});
    EXPECT_EQ(Ids(manager->RandomSkills()), (std::vector<int>{1001, 1002}));
    EXPECT_EQ(Ids(manager->PassiveSkills()), std::vector<int>{1003});
    EXPECT_EQ(manager->PassiveSkills()[0]->mTypeId, 6);
    EXPECT_EQ(manager->RandomSkills()[1]->mTypeId, 1);
    EXPECT_EQ(manager->RandomSkills()[1]->TriggerRate(), 50);
    EXPECT_EQ(manager->TotalRandomRate(), 123);
    manager->SetReserveSkill(1001);
    // The reserve is an object of its own. It shares id 1001 with the first random skill, so only
    // the pointer tells the two apart below.
    const auto reserve = manager->ReserveSkill();

    struct Case {
        int draw;
        int picked;
    };
    // The rates add up in list order, upper bounds included: a draw up to 30 picks 1001, one up to
    // 30 + 50 = 80 picks 1002, and anything from 81 to 122 passes both and falls to the reserve.
    for (const Case c : {Case{80, 1002}, Case{81, 1001}, Case{122, 1001}, Case{0, 1001}, Case{30, 1001}}) {
        SCOPED_TRACE(c.draw);
        // The last pick is kept, so without a reset the next case would get it back and ignore its
        // seed.
        manager->ResetRandomSkill();
        // The range must equal TotalRandomRate, or the seed found here would give another draw
        // inside GetRandomSkill.
        engine::Random::InitState(SeedDrawing(c.draw, 123));
        const auto picked = manager->GetRandomSkill(1);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->mId, c.picked);
        EXPECT_EQ(picked == reserve, c.draw > 80);
        // Kept until reset, without another draw.
        const auto state = engine::Random::state();
        EXPECT_EQ(manager->GetRandomSkill(2), picked);
        EXPECT_EQ(engine::Random::state(), state);
    }
    EXPECT_EQ(manager->GetRandomSkill(0), nullptr); // no normal skills
    EXPECT_EQ(manager->GetRandomSkillById(1, 1002)->mId, 1002);
    // 1003 was moved to the passives, so a search among the random skills does not find it. The
    // reserve, in contrast, is found by its id.
    EXPECT_EQ(manager->GetRandomSkillById(1, 1003), nullptr);
    manager->SetReserveSkill(1008);
    EXPECT_EQ(manager->GetRandomSkillById(1, 1008), manager->ReserveSkill());
    // Id 0 removes the reserve.
    manager->SetReserveSkill(0);
    EXPECT_EQ(manager->ReserveSkill(), nullptr);
}

TEST_F(SkillManagerTest, RandomRatesOfZeroPickTheFirstWithoutADraw) {
    manager->InitRandomSkills(std::vector<SkillParam>{{1001, 1, 0}, {1002, 1, 0}});
    EXPECT_EQ(manager->TotalRandomRate(), 0);
    engine::Random::InitState(7);
    const auto state = engine::Random::state();
    EXPECT_EQ(manager->GetRandomSkill(1)->mId, 1001);
    // An unchanged generator state proves that no random number was used up.
    EXPECT_EQ(engine::Random::state(), state);

    // A new list also drops the pick kept from the old one, since no reset is called here.
    manager->InitRandomSkills(std::vector<SkillParam>{});
    EXPECT_EQ(manager->GetRandomSkill(1), nullptr);
}

TEST_F(SkillManagerTest, ChangeSkillSwapsInAnAlternative) {
    manager->InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{0, 1}, {1002, 1}});
    manager->InitAlternativeSkills(std::vector<std::string>{"1008", "1008:2", "1003"});
    EXPECT_EQ(Ids(manager->AlternativeSkills()), (std::vector<int>{1008, 1003}));
    // Both ids must be found before anything changes: 1999 is no alternative here and no held
    // skill in the next call, and the alternatives stay as they were.
    EXPECT_FALSE(manager->ChangeSkill(1002, 1999));
    EXPECT_FALSE(manager->ChangeSkill(1999, 1008));
    EXPECT_EQ(Ids(manager->AlternativeSkills()), (std::vector<int>{1008, 1003}));

    // Set to a level the alternative does not have, to show that the new skill takes over the
    // level of the one it replaces.
    manager->Skills()[1]->SetLevel(2);
    const auto replaced = manager->Skills()[1];
    ASSERT_TRUE(manager->ChangeSkill(1002, 1008));
    // The newcomer takes the place, type and level of the old skill. The old one gets type 5 and
    // goes to the end of the alternatives, from where it can be swapped in again.
    EXPECT_EQ(Ids(manager->Skills()), (std::vector<int>{0, 1008}));
    EXPECT_EQ(manager->Skills()[1]->mTypeId, 2);
    EXPECT_EQ(manager->Skills()[1]->Level(), 2);
    EXPECT_EQ(replaced->mTypeId, 5);
    EXPECT_EQ(Ids(manager->AlternativeSkills()), (std::vector<int>{1003, 1002}));

    // The normal skills are searched as well, and the skill swapped out a moment ago serves as the
    // alternative.
    ASSERT_TRUE(manager->ChangeSkill(1001, 1002));
    EXPECT_EQ(Ids(manager->NormalSkills()), std::vector<int>{1002});
    EXPECT_EQ(manager->NormalSkills()[0]->mTypeId, 0);
}

TEST_F(SkillManagerTest, SetSkillLevelsRebuildsWhatDiffers) {
    EXPECT_FALSE(manager->SetSkillLevels(std::nullopt, false));
    manager->InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{1001, 1}});
    const auto kept = manager->Skills()[0];

    // A longer list replaces the array by an empty one: every slot is rebuilt.
    EXPECT_TRUE(manager->SetSkillLevels(std::vector<SkillParam>{{1001, 2}, {1008, 1}}, false));
    EXPECT_EQ(Ids(manager->Skills()), (std::vector<int>{1001, 1008}));
    // Slot 1 holds 1001 before and after, but the new array has nothing to reuse, so the object is
    // a new one.
    EXPECT_NE(manager->Skills()[0], kept);
    EXPECT_EQ(manager->Skills()[1]->mTypeId, 2);
    EXPECT_EQ(manager->Skills()[1]->effects.size(), 5u); // loaded at once

    const auto same = manager->Skills()[0];
    // With the same id in the slot, the level goes from 2 to 1 in place and the result is false:
    // it reports rebuilt skills, not changed levels. The flag in the later call forces a rebuild
    // even when nothing differs.
    EXPECT_FALSE(manager->SetSkillLevels(std::vector<SkillParam>{{1001, 1}}, false));
    EXPECT_EQ(manager->Skills()[0], same);
    EXPECT_EQ(same->Level(), 1);
    EXPECT_TRUE(manager->SetSkillLevels(std::vector<SkillParam>{{1001, 1}}, true));
    EXPECT_NE(manager->Skills()[0], same);
    // A shorter list leaves the slots beyond it in place.
    EXPECT_EQ(manager->SkillCnt(), 2);
}

TEST_F(SkillManagerTest, EmptySlotsAreSkippedAndDisposeKeepsTheSkills) {
    manager->InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{0, 1}, {1008, 1}});
    // Slot 1 is null here, so loading has to step over it to reach 1008.
    manager->LoadSkills();
    manager->LoadNorlSkills();
    EXPECT_EQ(manager->Skills()[1]->effects.size(), 5u);
    const auto skill = manager->Skills()[1];
    manager->Dispose();
    EXPECT_EQ(manager->SkillCnt(), 0);
    EXPECT_TRUE(manager->NormalSkills().empty());
    // The manager only lets go of its pointers; a skill still held elsewhere stays usable.
    EXPECT_FALSE(skill->mbDisposed);
}

} // namespace
} // namespace rpg
