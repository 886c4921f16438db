// The battle base hears the fighters' combat events and offers each to the trigger buffs of the
// field, in the order of its row; the skill-bound ones go to the caster's skill.
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/TriggerBuffData.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/foundation/ConfigContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using rpgtest::FixtureBattle;
using E = ECoreEventType;

// SetUp gives the fighter one buff per type here, with the id 1000 + type, so a cast id can be
// read back: 1004 is the buff of type 4. The types 17 to 23 are left out because they are bound to
// skills and stand in kSkillTriggers.
constexpr int kTriggerTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 24, 25, 26, 27, 29, 30, 31, 32};
// Entries are type:buffId:ratio, separated by semicolons. The ids are 2000 + type, which keeps
// them apart from the fighter's own buffs in an expected list. With a ratio of 10000 the cases
// expect a cast on each send; skill 1103 repeats the entry for 17 with ratio 0 and expects none.
const char* const kSkillTriggers = "17:2017:10000;18:2018:10000;19:2019:10000;20:2020:10000;21:2021:10000;"
                                   "22:2022:10000;23:2023:10000";

// Skills with a trigger entry for every skill-bound type: 1101 can be broken, 1102 cannot.
class CombatEventsTest : public rpgtest::BattleTest {
protected:
    // The tables are installed before the first ConfigMgr::Instance(), and the skills are built
    // only after the load has finished, since what they answer to CanBreak() depends on these
    // rows.
    void SetUp() override {
        BattleTest::SetUp();
        ConfigMgr::ResetStatics();
        content.Install();
        // Apart from name and icon only SkillType separates 1101 from the other two: 3 for the
        // breakable skill, 1 for the unbreakable ones. The CanBreak() checks below guard that
        // difference, on which the expected lists for event 122 rest.
        content.Table("SkillCfg", "test table\nid,Name,Icon,SkillType\n1101,s1,i1,3\n1102,s2,i2,1\n1103,s3,i3,1\n");
        content.Table("SkillLvCfg", std::string("test table\nid,TriggerBuffs\n1101001,") + kSkillTriggers +
                                        "\n1102001," + kSkillTriggers + "\n1103001,17:2017:0\n");
        content.Table("TestPlaceholderCfg", "test table\nid,v\n1,1\n");
        // Nothing here reads the placeholder. The load counts as finished only when both tables
        // and XML texts are in, and this test has no other XML.
        content.Xml("TestPlaceholderXml", "<Placeholder/>");
        (void)ConfigMgr::Instance();
        ASSERT_TRUE(ConfigMgr::InitFinished());
        breakable = std::make_shared<BaseSkill>(1101, 1, 1, 0, 0, 0, 0);
        unbreakable = std::make_shared<BaseSkill>(1102, 1, 1, 0, 0, 0, 0);
        never = std::make_shared<BaseSkill>(1103, 1, 1, 0, 0, 0, 0);
        ASSERT_TRUE(breakable->CanBreak());
        ASSERT_FALSE(unbreakable->CanBreak());

        battle = FixtureBattle::Create();
        battle->Start(7, std::nullopt);
        // The manager now shares ownership with the fixture's member, so the battle is destroyed
        // only after both references are gone.
        BattleMgr::Instance()->mBattle = battle;
        // Added first, so it is Fighters()[0]; the enemy added next is Fighters()[1], the index by
        // which the cases fetch "another fighter".
        fighter = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Npc, 1, 0, "F"), 0);
        // An enemy without trigger buffs: offered everything, answers nothing.
        battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Npc, 2, 0, "G"), 1);
        fighter->mTotalTakeDamage = 10;
        // Type 10 needs 101 because a fighter at full life is not below 100 %; the other types
        // take 0, which their conditions already meet.
        for (const int type : kTriggerTypes) {
            // Every condition holds: below 101 % life, at least 0 negative functions or damage.
            fighter->AddTriggerBuffData(std::make_shared<TriggerBuffData>(1000 + type, 1.0f, 0.0f, type,
                                                                          static_cast<int>(BuffTriggerCasterType::Self),
                                                                          type == 10 ? "101" : "0", ""));
        }
        // Drops whatever set-up logged, so that the first Cast() of a test reports only casts
        // caused by its own events.
        log.Clear();
    }

    void TearDown() override {
        // The skills are released before the configuration they were built from is destroyed. The
        // battle and the fighter stay referenced until the fixture object itself goes.
        breakable.reset();
        unbreakable.reset();
        never.reset();
        ConfigMgr::DestroyInstance();
        ConfigMgr::ResetStatics();
        BattleTest::TearDown();
    }

    // The buff ids cast since the last call, in order.
    std::vector<int> Cast() {
        std::vector<int> ids;
        for (const auto& entry : log.entries()) {
            const auto at = entry.message.find("buffId:");
            if (at != std::string::npos) {
                // The offset 7 skips the characters of "buffId:", and stoi stops at the first
                // character that is no digit, so the rest of the message does not matter. A
                // message with the marker but no number behind it would throw.
                ids.push_back(std::stoi(entry.message.substr(at + 7)));
            }
        }
        // Emptying the log is what makes each call report only the casts since the one before;
        // without it the ids of earlier cases would pile up.
        log.Clear();
        return ids;
    }

    rpgtest::ConfigContent content;
    std::shared_ptr<BaseSkill> breakable;
    std::shared_ptr<BaseSkill> unbreakable;
    // Skill 1103, whose single trigger entry has ratio 0: it shows that a matching type alone does
    // not cast.
    std::shared_ptr<BaseSkill> never;
    std::shared_ptr<FixtureBattle> battle;
    std::shared_ptr<Fighter> fighter;
};

// Each case sends one event and compares the complete list of cast ids, so a missing buff, an
// extra one or a changed order fails. The same cases are sent again after the shut-down, when none
// may cast.
TEST_F(CombatEventsTest, EachEventReachesItsTriggerTypesInOrder) {
    struct Case {
        const char* what;
        std::function<void()> send;
        std::vector<int> cast;
    };
    // The cases capture f, one and withSkill by reference, so these must be declared before the
    // table and live as long as it is used, up to the last loop.
    const auto f = [this] { return fighter; };
    const auto one = [](int id, const std::shared_ptr<Fighter>& who) {
        EventMgr::DispatchEvent(FighterEvent(id, who));
    };
    // The skill may be null. Event 119 then still casts the fighter's own buff 1009, while event
    // 121 casts nothing, not even 1013.
    const auto withSkill = [](int id, const std::shared_ptr<Fighter>& who, const std::shared_ptr<BaseSkill>& skill) {
        EventMgr::DispatchEvent(FighterSkillEvent(id, who, skill));
    };
    // In the lists the fighter's own buffs (1000 + type) come before the skill's (2000 + type).
    // Being broken needs a breakable skill for the fighter's buff 1014, but the skill's own 2018
    // is cast either way, so the unbreakable skill expects {2018} alone.
    const Case cases[] = {
        {"101 heal", [&] { EventMgr::DispatchEvent(FighterValueEvent(E::EID_FIGHTER_HEAL, f(), 5)); }, {1004}},
        {"101 heal of 0", [&] { EventMgr::DispatchEvent(FighterValueEvent(E::EID_FIGHTER_HEAL, f(), 0)); }, {}},
        {"110 do skill", [&] { one(E::EID_FIGHTER_DO_SKILL, f()); }, {1012}},
        {"112 negative function",
         [&] { EventMgr::DispatchEvent(FighterTextEvent(E::EID_NEGATIVE_FUNCTION, f(), "poison")); },
         {1011}},
        {"113 attack", [&] { one(E::EID_Fighter_Attack, f()); }, {1001}},
        {"114 be hit", [&] { one(E::EID_Fighter_BeHit, f()); }, {1002}},
        {"115 treatment", [&] { one(E::EID_Fighter_Treatment, f()); }, {1003}},
        {"116 vertigo", [&] { one(E::EID_Fighter_Vertigo, f()); }, {1005}},
        {"117 damage from crit", [&] { one(E::EID_Fighter_Damage_FromCrit, f()); }, {1006}},
        {"118 damage with crit", [&] { withSkill(E::EID_Fighter_Damage_WithCrit, f(), breakable); }, {1007, 2017}},
        {"118 a skill trigger of ratio 0", [&] { withSkill(E::EID_Fighter_Damage_WithCrit, f(), never); }, {1007}},
        {"118 of another fighter: its own skill trigger only",
         [&] { withSkill(E::EID_Fighter_Damage_WithCrit, battle->Field()->Fighters()[1], breakable); },
         {2017}},
        {"119 damage avoided", [&] { withSkill(E::EID_Fighter_Damage_Avoid, f(), breakable); }, {1009, 2020}},
        {"119 without a skill", [&] { withSkill(E::EID_Fighter_Damage_Avoid, f(), nullptr); }, {1009}},
        {"102 dodge", [&] { one(E::EID_FIGHTER_DODGE, f()); }, {1008}},
        {"120 life", [&] { one(E::EID_Fighter_HP_Lower, f()); }, {1010}},
        {"121 break skill", [&] { withSkill(E::EID_Fighter_Break_Skill, f(), breakable); }, {1013, 2019}},
        {"121 without a skill", [&] { withSkill(E::EID_Fighter_Break_Skill, f(), nullptr); }, {}},
        {"122 broken", [&] { withSkill(E::EID_Fighter_Skill_Broken, f(), breakable); }, {1014, 2018}},
        {"122 an unbreakable skill", [&] { withSkill(E::EID_Fighter_Skill_Broken, f(), unbreakable); }, {2018}},
        {"123 SP added", [&] { EventMgr::DispatchEvent(FighterValueEvent(E::EID_Fighter_AddSp, f(), 3)); }, {1016}},
        {"124 kill", [&] { withSkill(E::EID_Fighter_Kill, f(), breakable); }, {2021}},
        {"125 disperse", [&] { withSkill(E::EID_Fighter_Disperse_Buff, f(), breakable); }, {2022}},
        {"126 purify", [&] { withSkill(E::EID_Fighter_Purify_Debuff, f(), breakable); }, {2023}},
        {"333 shield added", [&] { one(E::EID_FIGHTER_ADD_SHIELD, f()); }, {1024}},
        {"334 shield cleared", [&] { one(E::EID_FIGHTER_CLEAR_SHIELD, f()); }, {1025}},
        {"100 hurt, to the target",
         [&] {
             // The fighter goes in as the second argument, the target, and the first is null. One
             // event casts four buffs, with 1032 ahead of 1031, so the order is that of the offers
             // and not that of the type numbers.
             EventMgr::DispatchEvent(FighterHurtEvent(
                 E::EID_FIGHTER_HURT, UIEventParamFighterHurt(nullptr, f(), 10, false, 0, 0, 0.0f, 1, 0, 0, 0)));
         },
         {1026, 1027, 1032, 1031}},
        {"127 silence, curse or sleep", [&] { one(E::EID_Fighter_Silence, f()); }, {1029, 1030}},
        {"a payload of another type reaches nothing",
         [&] { EventMgr::DispatchEvent(FighterValueEvent(E::EID_Fighter_Attack, f(), 1)); },
         {}},
        {"another fighter's occurrence is not its own",
         [&] { one(E::EID_Fighter_Attack, battle->Field()->Fighters()[1]); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.send();
        EXPECT_EQ(Cast(), c.cast);
    }

    // Once shut down the battle hears nothing.
    battle->ShutDown();
    // Cast() is not called between these sends, so the single check below covers the whole loop.
    for (const Case& c : cases) {
        c.send();
    }
    EXPECT_EQ(Cast(), std::vector<int>{});
}

TEST_F(CombatEventsTest, AListenerWhoseBattleIsGoneIsSkipped) {
    // Takes the listeners of the battle from SetUp out of the way, so that the dispatch below
    // meets only ender and the next battle.
    battle->ShutDown();
    // Ahead of the next battle's listener: it ends that battle in the middle of the dispatch.
    const EventMgr::CoreEventDelegate<std::shared_ptr<Fighter>> ender(
        [](const FighterEvent&) { BattleMgr::Instance()->ShutDownCurrentBattle(true); });
    EventMgr::AddEventListener(E::EID_Fighter_Attack, ender);
    std::weak_ptr<FixtureBattle> watched;
    std::shared_ptr<Fighter> caster;
    {
        // The inner block matters: when it ends, next is released and the manager's reference
        // keeps the battle alive. With next still in scope, ending the battle could not destroy it
        // and watched would never expire.
        const auto next = FixtureBattle::Create();
        next->Start(1, std::nullopt);
        BattleMgr::Instance()->mBattle = next;
        watched = next;
        caster = next->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Npc, 5, 0, "H"), 0);
        // The same buff that an attack casts in the test above. An empty Cast() therefore shows
        // that the listener was skipped, not that there was nothing to cast.
        caster->AddTriggerBuffData(std::make_shared<TriggerBuffData>(1001, 1.0f, 0.0f, 1, 1, "", ""));
    }
    EventMgr::DispatchEvent(FighterEvent(E::EID_Fighter_Attack, caster));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(Cast(), std::vector<int>{});
    // ender has to be removed first, or it would itself count as a listener for EID_Fighter_Attack
    // in the checks that follow.
    EventMgr::RemoveEventListener(E::EID_Fighter_Attack, ender);
    // A battle destroyed without a shut-down takes its listeners with it.
    battle.reset();
    BattleMgr::Instance()->mBattle.reset();
    EXPECT_FALSE(EventMgr::HasEventListeners(E::EID_Fighter_Attack));
    EXPECT_FALSE(EventMgr::HasEventListeners(E::EID_FIGHTER_HURT));
}

} // namespace
} // namespace rpg
