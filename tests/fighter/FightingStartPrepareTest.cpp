// The casting state at fighting start and after a normal attack, and the battle's buff cache.
#include "tests/fighter/BattleAttrTest.h"

#include "battle/BattlePrepareManager.h"
#include "skills/BuffData.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillManager.h"

#include <vector>

namespace rpg {
namespace {

using Kind = rpgtest::FixtureActor::Kind;

// Checks the cooldowns of the casting state, the choice of a skill by sequence and the battle's
// buff cache, on small tables built in SetUp. A fighter reads skills through its actor's skill
// manager, so the tests install that manager and initialize it before they sync the fighter. Buffs
// must be precached before a fighter can cast them: precaching loads a buff with those linked to
// it, and casting looks in that cache alone.
class FightingStartPrepareTest : public rpgtest::BattleAttrTest {
protected:
    void SetUp() override {
        BattleAttrTest::SetUp();
        // Skill 1002 at level 1 reads its cooldown of 2 from row 1002001, the value the fighting
        // start test expects.
        Table("SkillCfg", "id,Name,Icon,SkillType\n1001,skill_slash,icon_1001,1\n1002,skill_bolt,icon_1002,3\n");
        Table("SkillLvCfg", "id,Cost,CD,Buffs\n1001001,10,0.7,3001\n1002001,5,2,3001\n");
        // Row 3005 has an empty Function, then the extend list 3:3006;6:3007, the mark 9:1:2 and
        // the mark-extend list 2:3008. No row links to 3009, which makes it the control for a buff
        // that must stay out of the cache.
        Table("BuffCfg", "id,Function,ExtendFunction,Mark,MarkExtend\n"
                         "3001,,,,\n"
                         "3002,,,,\n"
                         "3005,,3:3006;6:3007,9:1:2,2:3008\n"
                         "3006,,,,\n3007,,,,\n3008,,,,\n3009,,,,\n");
        // The timeline of 3005 names 3002 and also 3005 itself, so precaching has to cope with a
        // cycle.
        content.Xml("buff_test", R"(<FrameEvent>
  <timeline id="3001" endFrame="20"><event startFrame="12" type="46"/></timeline>
  <timeline id="3005" endFrame="60">
    <event type="7"><param name="buffid" value="3002" valueType="int"/></event>
    <event type="7"><param name="buffid" value="3005" valueType="int"/></event>
  </timeline>
</FrameEvent>)");
        Load();
    }
};

TEST_F(FightingStartPrepareTest, FightingStartTakesTheFirstSlotsCooldown) {
    auto actor = Actor(Kind::Hero);
    actor->mSkillMgr = std::make_shared<SkillManager>(actor);
    actor->mSkillMgr->InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{1002, 1}});
    const auto fighter = Sync(actor, 0);
    FighterSkillStateData& cast = *fighter->StateData().SkillStateData();
    // Set to 5 so that the drop to 0 at fighting start is visible.
    cast.mNormalAttackCd = 5.0f;
    cast.OnFightingStart();
    EXPECT_EQ(cast.mNormalAttackCd, 0.0f);
    EXPECT_FLOAT_EQ(cast.mSkillCd, 2.0f) << "the skill at sequence 1";

    // Without skills: no cooldown at all.
    const auto plain = Sync(Actor(Kind::Hero, 2), 0);
    FighterSkillStateData& bare = *plain->StateData().SkillStateData();
    bare.mSkillCd = 3.0f;
    bare.OnFightingStart();
    EXPECT_EQ(bare.mSkillCd, 0.0f);

    // After a normal attack the cooldown is the fighter's attack cooldown: (100 - 20) x 0.01.
    cast.ResetNormalAttackCd();
    EXPECT_FLOAT_EQ(cast.mNormalAttackCd, fighter->AttackCD());
    // The value comes from the fighter's attributes, not from the 0.7 in the normal attack's own
    // table row.
    EXPECT_FLOAT_EQ(cast.mNormalAttackCd, 0.8f);
}

// A pet's skills come from its random pick, any other fighter's from its slots.
TEST_F(FightingStartPrepareTest, SkillsBySequence) {
    for (const Kind kind : {Kind::Hero, Kind::Pet}) {
        auto actor = Actor(kind);
        actor->mSkillMgr = std::make_shared<SkillManager>(actor);
        // The normal attack 1001 lands at sequence 0 and skill 1002 at sequence 1. Both kinds get
        // the same setup, so a difference in the results is due to the kind.
        actor->mSkillMgr->InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{1002, 1}});
        const auto fighter = Sync(actor, 0);
        ASSERT_NE(fighter->GetSkill(0), nullptr);
        EXPECT_EQ(fighter->GetSkill(0)->mId, 1001) << "the normal attack either way";
        const auto slot = actor->mSkillMgr->GetSkill(1);
        if (kind == Kind::Hero) {
            EXPECT_EQ(fighter->GetSkill(1), slot);
            EXPECT_EQ(fighter->GetSkill(1, 1002), actor->mSkillMgr->GetSkill(1, 1002));
        } else {
            EXPECT_EQ(fighter->GetSkill(1), actor->mSkillMgr->GetRandomSkill(1));
            EXPECT_NE(fighter->GetSkill(1), slot) << "no random skills: not the slot's";
            EXPECT_EQ(fighter->GetSkill(1, 1002), actor->mSkillMgr->GetRandomSkillById(1, 1002));
        }
    }
    // A fighter made without an actor has no skill manager to ask and must answer null.
    rpg::Fighter orphan;
    EXPECT_EQ(orphan.GetSkill(1), nullptr);
    EXPECT_EQ(orphan.GetSkill(0, 1001), nullptr);
}

TEST_F(FightingStartPrepareTest, PrecacheFollowsLinkedBuffsAndPopReadsOnlyTheCache) {
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    // Reading the cache does not load a missing buff, although 3005 is in the table.
    EXPECT_EQ(prepare.PopBuffData(3005), nullptr) << "never precached";
    const std::shared_ptr<BuffData> buff = prepare.PrecacheBuff(3005, 1, 0, 0, 0);
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->buffID, 3005);
    EXPECT_EQ(prepare.PrecacheBuff(3005, 2, 0, 0, 0), buff) << "cached by id alone";
    EXPECT_EQ(prepare.PopBuffData(3005, true), buff);
    // The timeline's buff (itself too, which ends there), the extend list and the mark-extend list.
    for (const int linked : {3002, 3006, 3007, 3008}) {
        EXPECT_NE(prepare.PopBuffData(linked), nullptr) << linked;
    }
    EXPECT_EQ(prepare.PopBuffData(3009), nullptr);
    // 3005 and its four linked buffs make 5. The reads above took nothing out, despite the name
    // PopBuffData.
    EXPECT_EQ(prepare.CacheBuffCnt(), 5u);

    const std::vector<std::int32_t> ids = {3009, 3001};
    prepare.PrecacheBuffs(&ids, 1, 0, 0, 0);
    prepare.PrecacheBuffs(nullptr, 1, 0, 0, 0);
    EXPECT_NE(prepare.PopBuffData(3009), nullptr);
    // 3009 and 3001 bring the 5 to 7; the null list adds nothing.
    EXPECT_EQ(prepare.CacheBuffCnt(), 7u);

    // A fighter casts only from the cache, at the cast's level.
    const auto fighter = Sync(Actor(Kind::Hero), 0);
    ASSERT_NE(fighter->CurrentBattleField(), nullptr);
    (void)fighter->CastBuff(nullptr, 3005, 4);
    // The cast sets its level on the cached object itself, precached with 1, so whoever holds this
    // buff sees 4.
    EXPECT_EQ(buff->BuffLevel(), 4);
    // This looks for the message without an id, so it has to run before the failing cast below
    // logs one.
    EXPECT_FALSE(log.Has(engine::LogType::Error, "配置不存在"));
    EXPECT_EQ(fighter->CastBuff(nullptr, 3999, 1), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "buffId:3999 配置不存在"));

    // The manager is a single shared instance, so the cached buffs would otherwise outlast this
    // test.
    prepare.Clear();
    EXPECT_EQ(prepare.PopBuffData(3005), nullptr);
}

} // namespace
} // namespace rpg
