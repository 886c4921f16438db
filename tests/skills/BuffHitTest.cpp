// A running buff's attacks on its targets: the functions to their bearers (the Hurt instants on
// the owner for the calculation only), the damage and the damage so far, reflection and life
// steal, the follow-up buff's draw, the mark rule, and hits that stop the buff or tear fighters
// down on the way.
#include "tests/skills/HitTest.h"

#include "battle/BattlePrepareManager.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterStateData.h"
#include "skills/FighterSkillStateData.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/FighterBuffManager.h"
#include "skills/Mark.h"
#include "skills/MarkMgr.h"
#include "tests/fixtures/EventRecorder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;
using rpgtest::EventRecorder;

class BuffHitTest : public rpgtest::HitTest {
public:
    void SetUp() override {
        HitTest::SetUp();
        Table("MarkCfg", "id,MaxLayer,Duration\n50,10,10\n");
        LoadHits();
        Make();
    }

    // A fresh battle, fighters, buff data and buff.
    void Restart(int battleSeed = 1234) {
        NewBattle(battleSeed);
        seed = battleSeed;
        reference = BattleRandom(static_cast<std::uint32_t>(battleSeed));
        drawn.clear();
        cursor = 0;
        Make();
    }

    void Make() {
        Pair();
        second = Sync(Actor(Kind::Hero, 3), 1);
        data = std::make_shared<BuffData>(3001, 0, 0, 0, 0);
        data->buffID = 3001; // no row: the test writes the data
        data->damageType = 1;
        data->multiHurtCnt = 3;
        data->multiHurtIntervalTime = 0.2f;
        // The attack's coefficient (instant, Hurt) and a lasting function for the target.
        data->mBuffFunList.push_back(
            Function(static_cast<int>(BFT::Phyx_Damage_Change_Percent), 100.0f, 0.0f, BattleBuffType::Hurt));
        data->mBuffFunList.push_back(Function(static_cast<int>(BFT::Crit_Change_Value), 5.0f, 10.0f));
        buff = std::make_shared<BattleBuff>(data, *caster, nullptr);
        attack = std::make_shared<SkillActionAttackInfo>();
    }

    void Targets(std::initializer_list<std::shared_ptr<Fighter>> fighters) {
        buff->mTempHitFighters.clear();
        for (const auto& fighter : fighters) {
            buff->mTempHitFighters.push_back(fighter);
        }
    }

    // Event 100 as "target damage seq lastDamage multiHitCount".
    void RecordHurts(EventRecorder& events) {
        events.ListenData<UIEventParamFighterHurt>(ECoreEventType::EID_FIGHTER_HURT, [](const FighterHurtEvent& e) {
            const UIEventParamFighterHurt& hurt = e.Data();
            return std::to_string(hurt.mTarget != nullptr ? hurt.mTarget->Id() : 0) + " " +
                   std::to_string(hurt.mHurtVal) + " " + std::to_string(hurt.mAttackSeq) + " " +
                   std::to_string(hurt.mLastDamage) + " " + std::to_string(hurt.mMultiSkillNum);
        });
    }

    static std::vector<std::string> Notes(const EventRecorder& events) {
        std::vector<std::string> notes;
        for (const auto& entry : events.Entries()) {
            notes.push_back(entry.note);
        }
        return notes;
    }

    // A buff of that id the battle can cast: pooled without a row, given its id here.
    static void Castable(int id) {
        const auto pooled = BattlePrepareManager::Instance().PrecacheBuff(id, 2, 0, 0, 0);
        ASSERT_NE(pooled, nullptr);
        pooled->buffID = id;
        pooled->totalFrame = 30;
    }

    std::shared_ptr<Fighter> second;
    std::shared_ptr<BuffData> data;
    std::shared_ptr<BattleBuff> buff;
    std::shared_ptr<SkillActionAttackInfo> attack;
};

// Attack 200 against defence 50: 75 a hit.
TEST_F(BuffHitTest, EachTargetTakesTheFunctionsAndTheDamageWithTheDamageSoFar) {
    Targets({target, second});
    EventRecorder events;
    RecordHurts(events);
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Attack);
    buff->PerformAttackInfo(attack);
    buff->PerformAttackInfo(attack);
    EXPECT_EQ(Notes(events),
              (std::vector<std::string>{"", "2 75 1 0 3", "3 75 1 0 3", "", "2 75 2 75 3", "3 75 2 75 3"}))
        << "event 113 before each attack; the hit count and the damage so far per target index";
    EXPECT_EQ(buff->hurtTimes, 2);
    EXPECT_EQ(target->Life(), 850);
    EXPECT_EQ(second->Life(), 850);
    EXPECT_TRUE(target->FuncMgr()->HaveBuffFunction(static_cast<int>(BFT::Crit_Change_Value)));
    EXPECT_TRUE(caster->FuncMgr()->TickEventList().empty()) << "the Hurt instants leave the owner after each hit";
    ASSERT_EQ(buff->mDamageList.size(), 4u);
    EXPECT_EQ(buff->mDamageList[3].damage, 75);
    EXPECT_EQ(buff->mDamageList[3].realDamage, 75);
    EXPECT_EQ(buff->mDamageList[3].targetId, 3);
    EXPECT_EQ(attack->multiHitIntervalTime, 0.2f);
}

// The owner's statistics count each damaging hit it deals, once the target has taken it.
TEST_F(BuffHitTest, TheOwnersStatisticsCountItsHits) {
    Targets({target, second});
    const auto stats = std::make_shared<FighterStatistics>(*caster, 0);
    caster->StateData().SkillStateData()->mStatistics = stats;
    buff->PerformAttackInfo(attack);
    EXPECT_EQ(stats->damage, 150);
    EXPECT_TRUE(stats->Dirty());
}

TEST_F(BuffHitTest, WhatAHitLeavesOutAndTakesAlong) {
    struct Case {
        const char* name;
        std::function<void(BuffHitTest&)> setup;
        std::int64_t targetLife, casterLife;
        int damage; // in the damage record
    };
    const Case cases[] = {
        {"a dead target takes no damage", [](BuffHitTest& t) { t.target->set_Life(0); }, 0, 1000, 0},
        {"without a Hurt instant the attack does no damage",
         [](BuffHitTest& t) { t.data->mBuffFunList.erase(t.data->mBuffFunList.begin()); }, 1000, 1000, 0},
        {"reflection onto the caster",
         [](BuffHitTest& t) { t.Held(*t.target, BFT::PhysicDamageReflectPercent_Change_Value, 0.2f); }, 925, 985, 75},
        // 20 x 0.01 in single precision is just below 0.2: 14.99... of 75, truncated to 14.
        {"life steal back to the target",
         [](BuffHitTest& t) { t.Held(*t.target, BFT::Hurt_Attack_SuckDamage, 20.0f)->mData->extendParam = "100"; }, 939,
         1000, 75},
        {"an ignored multi-hurt passes hit count 0", [](BuffHitTest& t) { t.data->ignoreMultiHurt = true; }, 925, 1000,
         75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.setup(*this);
        Targets({target});
        EventRecorder events;
        RecordHurts(events);
        buff->PerformAttackInfo(attack);
        EXPECT_EQ(target->Life(), c.targetLife);
        EXPECT_EQ(caster->Life(), c.casterLife);
        ASSERT_EQ(buff->mDamageList.size(), 1u);
        EXPECT_EQ(buff->mDamageList[0].damage, c.damage);
        EXPECT_TRUE(caster->FuncMgr()->TickEventList().empty());
        if (data->ignoreMultiHurt) {
            EXPECT_EQ(Notes(events).front(), "2 75 0 0 0");
        }
    }
}

TEST_F(BuffHitTest, TheFollowUpBuffDrawsOncePerRecordAfterItsFunctions) {
    struct Case {
        int buffId;
        int targets;
        int draws;
    };
    const Case cases[] = {{0, 2, 0}, {7001, 1, 1}, {7001, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buffId) + " on " + std::to_string(c.targets));
        Restart();
        if (c.targets == 1) {
            Targets({target});
        } else {
            Targets({target, second});
        }
        attack->buffID = c.buffId;
        attack->rate = 100;
        ASSERT_EQ(DrawsTaken(), 0);
        buff->PerformAttackInfo(attack);
        EXPECT_EQ(DrawsTaken(), c.draws);
    }
}

TEST_F(BuffHitTest, AGoneTargetIsSkippedAndABulletHitsItsTargetAlone) {
    auto gone = Sync(Actor(Kind::Hero, 4), 1);
    Targets({gone, target});
    battle->FighterMgr->RemoveFighterFromBattleField(gone);
    gone->Destroy();
    gone.reset();
    battle->FighterMgr->Dispose();
    // The roster let go of every fighter; the test's own keep the pair alive.
    buff->PerformAttackInfo(attack);
    ASSERT_EQ(buff->mHitFighterInfoList.size(), 1u);
    EXPECT_EQ(buff->mHitFighterInfoList[0]->Target(), target);

    buff->PerformBullteAttackInfo(attack, second);
    ASSERT_EQ(buff->mHitFighterInfoList.size(), 1u);
    EXPECT_EQ(buff->mHitFighterInfoList[0]->Target(), second);
    buff->PerformBullteAttackInfo(attack, nullptr);
    EXPECT_TRUE(buff->mHitFighterInfoList.empty());
    EXPECT_EQ(buff->hurtTimes, 3);
}

TEST_F(BuffHitTest, MarksAreAddedOnTheFirstAttackOnly) {
    data->markData = TriggerMarkParam(50, 3, 2);
    Targets({target, second});
    buff->PerformAttackInfo(attack);
    buff->PerformAttackInfo(attack);
    EXPECT_EQ(target->StateData().MMarkMgr()->GetMark(50)->Layer(), 3);
    EXPECT_EQ(second->StateData().MMarkMgr()->GetMark(50)->Layer(), 3);
    EXPECT_EQ(caster->StateData().MMarkMgr()->GetMark(50), nullptr);
}

// 6 layers meet the entries 3:7001 and 5:7002 from the last: 5 layers are consumed, 7002 is cast
// on the owner and the buff stops before any function or damage.
TEST_F(BuffHitTest, AConsumedMarkStopsTheBuffBeforeItsFunctions) {
    data->markData = TriggerMarkParam(50, -2, 2);
    data->markExtendList = {ValType(3, 7001), ValType(5, 7002)};
    target->AddMark(50, 6);
    Targets({target});
    buff->PerformAttackInfo(attack);
    EXPECT_EQ(target->StateData().MMarkMgr()->GetMark(50)->Layer(), 1);
    EXPECT_TRUE(buff->HasBeenStop());
    EXPECT_EQ(target->Life(), 1000);
    EXPECT_FALSE(target->FuncMgr()->HaveBuffFunction(static_cast<int>(BFT::Crit_Change_Value)));
    EXPECT_TRUE(buff->mDamageList.empty());

    // The owner's layers count when the rule looks at the owner; 2 layers match no entry.
    Restart();
    data->markData = TriggerMarkParam(50, 0, 1);
    data->markExtendList = {ValType(3, 7001)};
    caster->AddMark(50, 2);
    Targets({target});
    buff->PerformAttackInfo(attack);
    EXPECT_FALSE(buff->HasBeenStop());
    EXPECT_EQ(caster->StateData().MMarkMgr()->GetMark(50)->Layer(), 2) << "a value of 0 takes no layers";
    EXPECT_EQ(target->Life(), 925);
}

// The follow-up buff goes on the record's target when the rate reaches the closed draw's
// hundredths, credited to this buff's caster. Seed 145's second draw is 0.00203: rate 0 casts.
TEST_F(BuffHitTest, TheFollowUpBuffIsCastWhenTheRateReachesTheDraw) {
    struct Case {
        int rate, seed;
        bool cast;
    };
    const Case cases[] = {{100, 1234, true}, {0, 1234, false}, {0, 145, true}, {-1, 145, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " seed " + std::to_string(c.seed));
        Restart(c.seed);
        Castable(7001);
        Targets({target});
        attack->buffID = 7001;
        attack->rate = c.rate;
        ASSERT_EQ(DrawsTaken(), 0);
        const float draw = Reference(NextDraw());
        ASSERT_EQ(c.rate >= static_cast<int>(draw * 100.0f), c.cast) << "the case's draw: " << draw;
        buff->PerformAttackInfo(attack);
        EXPECT_EQ(DrawsTaken(), 1);
        const std::shared_ptr<BattleBuff> follow = target->BuffMgr()->GetBuff(7001);
        ASSERT_EQ(follow != nullptr, c.cast);
        if (follow != nullptr) {
            EXPECT_EQ(follow->SourceFighter(), caster);
            EXPECT_EQ(follow->skillLv, 1) << "cast without a skill: level 1";
        }
        EXPECT_EQ(caster->BuffMgr()->GetBuff(7001), nullptr);
    }
}

// The consumed mark's buff goes on the owner at this buff's level, credited to this buff's
// source; the buff that consumed it stops.
TEST_F(BuffHitTest, AConsumedMarksBuffGoesOnTheOwner) {
    Castable(7001);
    Castable(7002);
    const auto source = Sync(Actor(Kind::Hero, 5), 0);
    buff->SetSourceFighter(source);
    buff->skillLv = 3;
    data->markData = TriggerMarkParam(50, -2, 2);
    data->markExtendList = {ValType(3, 7001), ValType(5, 7002)};
    target->AddMark(50, 6);
    Targets({target});
    buff->PerformAttackInfo(attack);
    EXPECT_TRUE(buff->HasBeenStop());
    const std::shared_ptr<BattleBuff> cast = caster->BuffMgr()->GetBuff(7002);
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->SourceFighter(), source);
    EXPECT_EQ(cast->skillLv, 3);
    EXPECT_EQ(caster->BuffMgr()->GetBuff(7001), nullptr) << "the scan ends at the first match";
    EXPECT_EQ(target->BuffMgr()->GetBuff(7002), nullptr);
}

// A hurt listener that stops the buff: the next record does nothing. One that destroys both
// fighters and lets them go: the hit's remaining steps run on what it holds.
TEST_F(BuffHitTest, HitsThatStopTheBuffOrTearFightersDown) {
    Targets({target, second});
    EventRecorder stopper;
    stopper.ListenData<UIEventParamFighterHurt>(ECoreEventType::EID_FIGHTER_HURT, [this](const FighterHurtEvent&) {
        buff->Stop();
        return std::string();
    });
    buff->PerformAttackInfo(attack);
    EXPECT_EQ(target->Life(), 925);
    EXPECT_EQ(second->Life(), 1000) << "the stopped buff's walk ends";
    EXPECT_EQ(buff->mDamageList.size(), 1u);
    stopper.StopListening();

    Restart();
    Held(*target, BFT::PhysicDamageReflectPercent_Change_Value, 0.2f);
    Held(*target, BFT::Hurt_Attack_SuckDamage, 20.0f)->mData->extendParam = "100";
    Targets({target, second});
    EventRecorder killer;
    killer.ListenData<UIEventParamFighterHurt>(ECoreEventType::EID_FIGHTER_HURT, [this](const FighterHurtEvent&) {
        if (target != nullptr) {
            target->Destroy();
            caster->Destroy();
            target.reset();
            battle->FighterMgr->Dispose();
        }
        return std::string();
    });
    buff->PerformAttackInfo(attack);
    EXPECT_EQ(buff->mDamageList.size(), 2u);
    EXPECT_EQ(second->Life(), 1000) << "the roster's teardown disposed the second target: no damage";
}

// With the debug switch on in a replay, the calculation and the hit each log their line.
TEST_F(BuffHitTest, DebugLinesWhenTheBattlePrintsItsLog) {
    Targets({target});
    log.Clear();
    buff->PerformAttackInfo(attack);
    EXPECT_FALSE(log.Has(engine::LogType::Error, "------fighter:")) << "the switch is off";

    Constants::printBattleLog = true;
    battle->IsPlayRecord = true;
    buff->PerformAttackInfo(attack);
    Constants::printBattleLog = false;
    EXPECT_TRUE(log.Has(engine::LogType::Error, "------fighter:1 skillName:  perfectDodge:0,dodge:0,critRate:0"
                                                "IsPerfectDodge:False,IsDodge:False,IsCrit:False,attack:200,"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "3001-------------Fighter=actor1 target:actor2 damage=75 "
                                                "IsPerfactDodge:False IsDodge:False IsCrit:False 无敌:False"));
}

} // namespace
} // namespace rpg
