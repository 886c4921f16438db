// A new fighter pre-loads the buffs of its skills, its rage buff, its trigger buffs and its drop
// buffs into the battle's buff cache.
#include "tests/fighter/BattleAttrTest.h"

#include "battle/BattlePrepareManager.h"
#include "fighter/Fighter.h"
#include "skills/BuffData.h"
#include "skills/SkillManager.h"
#include "skills/TriggerBuffData.h"

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using Kind = rpgtest::FixtureActor::Kind;

class FighterPrepareTest : public rpgtest::BattleAttrTest {
protected:
    void SetUp() override {
        BattleAttrTest::SetUp();
        Table("SkillCfg", "id,Name,Icon,SkillType\n1001,skill_slash,icon_1001,1\n1002,skill_bolt,icon_1002,3\n");
        Table("SkillLvCfg", "id,Cost,CD,Buffs\n1001001,10,0.7,3001\n1002001,5,2,3002\n");
        Table("BuffCfg", "id,Function,ExtendFunction,Mark,MarkExtend\n"
                         "3001,,,,\n3002,,,,\n3005,,,,\n3006,,,,\n3007,,,,\n3009,,,,\n");
        Load();
        BattlePrepareManager::Instance().Clear();
    }
};

TEST_F(FighterPrepareTest, CreationCachesTheSkillsRageTriggerAndDropBuffs) {
    auto actor = Actor(Kind::Hero);
    actor->mSkillMgr = std::make_shared<SkillManager>(actor);
    actor->mSkillMgr->InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{1002, 1}});
    actor->set_RageId(3005);
    actor->mTriggerBuffs.emplace().push_back(std::make_shared<TriggerBuffData>(3006, 1.0f, 0.0f, 1, 1, "", ""));
    actor->mDropBuffList.emplace().push_back(std::make_shared<TriggerBuffData>(3007, 1.0f, 0.0f, 1, 1, "", ""));
    BattlePrepareManager& cache = BattlePrepareManager::Instance();
    ASSERT_EQ(cache.PopBuffData(3001), nullptr);

    const auto fighter = Fighter::CreateFighter(battle->FighterMgr, actor, 0, nullptr);
    ASSERT_NE(fighter, nullptr);
    for (const int id : {3005, 3006, 3007}) {
        SCOPED_TRACE(id);
        EXPECT_NE(cache.PopBuffData(id), nullptr);
    }
    // The skills hold their own buffs; the pools get what their frame events cast (none here).
    for (const int id : {3001, 3002, 3009}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(cache.PopBuffData(id), nullptr) << "nothing else";
    }
    EXPECT_EQ(fighter->RageCloneBossId, 0) << "the rage buff clones no boss";
    fighter->Destroy();
}

} // namespace
} // namespace rpg
