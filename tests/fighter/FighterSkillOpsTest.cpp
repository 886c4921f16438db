// The fighter's skill, buff, point and mark operations: skill lookups by slot, target choice,
// the start conditions of a skill, skill buff points, buff casts, passive skills, trigger buffs,
// function points with their icons, and the record's mark.
#include "tests/fighter/FighterSkillTest.h"

#include "actors/GvGMark.h"
#include "battle/BattleRandom.h"
#include "battle/BattleRecorder.h"
#include "fighter/stBuffParam.h"
#include "foundation/ECoreEventType.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FunctionEvent.h"
#include "skills/MarkMgr.h"
#include "skills/SkillData.h"
#include "skills/TriggerBuffData.h"
#include "tests/fixtures/EventRecorder.h"

#include "platform/engine/Log.h"

#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::EventRecorder;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;
using T = FighterStateType;

class FighterSkillOpsTest : public rpgtest::FighterSkillTest {
protected:
    // A duration function with the given forbid flags, held by the fighter.
    static void Forbid(Fighter& fighter, bool move, bool skill, bool normal) {
        auto data =
            std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "");
        data->forbidMove = move;
        data->forbidSkill = skill;
        data->forbidNormalAttack = normal;
        auto event = std::make_shared<DurationFunctionEvent>(data);
        event->mTotalFrame = 1000;
        fighter.FuncMgr()->mFunEventList.push_back(event);
    }

    // A point buff of the pools (the sample's caps: 10001: 3, 10002: 5, 10010: 2, 10003: 1),
    // given the icon and length the test counts on.
    static void PointBuff(int id, const char* icon) {
        const auto data = BattlePrepareManager::Instance().PrecacheBuff(id, 2, 0, 0, 0);
        data->buffID = id;
        data->icon = icon;
        data->totalFrame = 30;
    }
};

TEST_F(FighterSkillOpsTest, SkillsBySlotAndTheRecordedStart) {
    const auto hero = Combatant(Skilled(Kind::Hero, 1, {kBolt, kBrand}), 0);
    const auto pet = Combatant(Skilled(Kind::Pet, 2, {kBolt}), 0);
    struct Case {
        const char* who;
        int slot;
        int id; // 0: none
    };
    // A slot below 0 or beyond the array has no skill (a record may name one); a pet's slots
    // above 0 all give its random skill.
    const Case cases[] = {{"hero", -1, 0}, {"hero", 0, kSlash}, {"hero", 1, kBolt}, {"hero", 2, kBrand}, {"hero", 3, 0},
                          {"pet", -1, 0},  {"pet", 0, kSlash},  {"pet", 1, kBolt},  {"pet", 7, kBolt}};
    for (const Case& c : cases) {
        const auto& fighter = std::string(c.who) == "hero" ? hero : pet;
        const auto skill = fighter->GetSkill(c.slot);
        EXPECT_EQ(skill != nullptr ? skill->mId : 0, c.id) << c.who << " slot " << c.slot;
        const auto byId = fighter->GetSkill(c.slot, c.id != 0 ? c.id : kSlash);
        EXPECT_EQ(byId != nullptr ? byId->mId : 0, c.id) << c.who << " slot " << c.slot << " by id";
    }

    // The recorded start skips every check: no fighting, no SP, a cooldown running.
    hero->set_Sp(0.0f);
    hero->StateData().SkillStateData()->mSkillCd = 5.0f;
    EXPECT_FALSE(hero->ForceDoSkill(-1, kSlash));
    EXPECT_FALSE(hero->ForceDoSkill(3, kBolt));
    EXPECT_EQ(hero->CurrentStateId(), static_cast<int>(T::Idle));
    EXPECT_TRUE(hero->ForceDoSkill(2, kBrand));
    EXPECT_EQ(Started(*hero), std::to_string(kBrand));
}

TEST_F(FighterSkillOpsTest, TheNearestEnemyIsTheTarget) {
    const auto hero = Combatant(Skilled(Kind::Hero, 1, {kBolt}), 0, {0, 0, 0});
    const auto first = Combatant(Actor(Kind::Npc, 2), 1, {4, 0, 0});
    const auto second = Combatant(Actor(Kind::Npc, 3), 1, {-4, 0, 0});
    const auto pet = Combatant(Actor(Kind::Pet, 4), 1, {0, 0, 2});
    const auto mate = Combatant(Actor(Kind::Hero, 5), 0, {1, 0, 0});
    const auto skill = hero->GetSkill(1);
    ASSERT_NE(skill, nullptr);
    ASSERT_FALSE(skill->mBuffList.empty());
    struct Case {
        const char* what;
        int filter; // the first buff's actor filter
        bool firstDead, firstDisposed, secondDead;
        std::shared_ptr<rpg::Fighter> expected;
        bool noSkill = false;
    };
    const Case cases[] = {
        {"a tie: the earlier of the field", 1, false, false, false, first},
        {"pets may be hit by all", -1, false, false, false, pet},
        {"pets may be hit by pets", 4, false, false, false, pet},
        {"pets not by heroes", 1, false, false, false, first},
        {"the dead are skipped", 1, true, false, false, second},
        {"the disposed are skipped", 1, false, true, false, second},
        {"nobody left", 1, true, false, true, nullptr},
        {"no skill, no filter", 1, false, false, false, pet, true},
    };
    for (const Case& c : cases) {
        skill->mBuffList.front()->filterRule.actorType = c.filter;
        first->StateData().mIsAlive = !c.firstDead;
        first->IsDisposed = c.firstDisposed;
        second->StateData().mIsAlive = !c.secondDead;
        EXPECT_EQ(hero->TrySelect(c.noSkill ? nullptr : skill), c.expected) << c.what;
    }
    first->StateData().mIsAlive = true;
    first->IsDisposed = false;
    second->StateData().mIsAlive = true;
    skill->mBuffList.front()->filterRule.actorType = -1;
    hero->ReSelectTarget(skill);
    EXPECT_EQ(hero->StateData().SkillStateData()->TargetFighter(), pet);
    EXPECT_EQ(mate->TrySelect(nullptr), pet) << "the other side's view";
}

TEST_F(FighterSkillOpsTest, ASkillStartsWithinItsReachPlusATenth) {
    const auto hero = Combatant(Skilled(Kind::Hero, 1, {kBolt}), 0, {0, 0, 0});
    const auto enemy = Combatant(Actor(Kind::Npc, 2), 1, {10, 0, 0});
    enemy->bAIEnabled = false;
    StartFighting();
    ASSERT_TRUE(hero->IsFighting);
    const auto slash = hero->GetSkill(0);
    const float reach = slash->GetSkillDist(hero->ProfType()) + hero->ModelSize() + enemy->ModelSize();
    // The farthest point that still starts: (x - reach) <= 0.1 in single precision.
    float edge = reach + 0.1f;
    while (edge - reach > 0.1f) {
        edge = std::nextafter(edge, 0.0f);
    }
    while (std::nextafter(edge, 100.0f) - reach <= 0.1f) {
        edge = std::nextafter(edge, 100.0f);
    }
    const float beyond = std::nextafter(edge, 100.0f);

    enum Setup { Plain, ForbidMove, ShortSp, Cooling, NotFighting, NoEnemy };
    struct Case {
        const char* what;
        int slot;
        float x;
        Setup setup;
        bool result;
        bool chase; // a run toward the enemy started (one within its stop distance arrives at once)
    };
    const Case cases[] = {
        {"exactly a tenth beyond its reach", 0, edge, Plain, true, false},
        {"a little farther: a chase", 0, beyond, Plain, false, true},
        {"far: a chase", 0, 9.0f, Plain, false, true},
        {"far, moving forbidden", 0, 9.0f, ForbidMove, false, false},
        {"the bolt reaches far", 1, 9.0f, Plain, true, false},
        {"too little SP", 1, 2.0f, ShortSp, false, false},
        {"cooling down", 1, 2.0f, Cooling, false, false},
        {"not fighting", 0, 2.0f, NotFighting, false, false},
        {"no enemy in the field", 0, 2.0f, NoEnemy, false, false},
    };
    for (const Case& c : cases) {
        Ready(*hero);
        hero->SyncPosition({0, 0, 0});
        hero->FuncMgr()->mFunEventList.clear();
        hero->set_Sp(100.0f);
        hero->IsFighting = true;
        enemy->SyncPosition({c.x, 0, 0});
        switch (c.setup) {
        case ForbidMove: Forbid(*hero, true, false, false); break;
        case ShortSp: hero->set_Sp(19.0f); break;
        case Cooling: hero->StateData().SkillStateData()->mSkillCd = 0.5f; break;
        case NotFighting: hero->IsFighting = false; break;
        case NoEnemy: field->RemoveFighter(enemy); break;
        case Plain: break;
        }
        std::shared_ptr<BaseSkill> out = slash;
        EXPECT_EQ(hero->CanDoSkill(c.slot, out), c.result) << c.what;
        EXPECT_EQ(out != nullptr, c.result) << c.what;
        const bool chased = hero->CurrentStateId() == static_cast<int>(T::Run) || hero->Position().x != 0.0f;
        EXPECT_EQ(chased, c.chase) << c.what;
        if (c.setup == NoEnemy) {
            field->AddFighter(enemy);
        }
    }

    // Checked and started: the attack state with the skill.
    Ready(*hero);
    hero->SyncPosition({0, 0, 0});
    hero->FuncMgr()->mFunEventList.clear();
    enemy->SyncPosition({2, 0, 0});
    std::shared_ptr<BaseSkill> started;
    EXPECT_TRUE(hero->CanDoTriggerAction(FighterStateTriggerType::Attack));
    EXPECT_TRUE(hero->CheckDoSkill(0, started));
    EXPECT_EQ(started, slash);
    EXPECT_EQ(Started(*hero), "N");
    EXPECT_FALSE(hero->CanDoTriggerAction(FighterStateTriggerType::Attack));
    EXPECT_FALSE(hero->CheckDoSkill(0, started)) << "casting: the attack state takes no new attack";
    EXPECT_EQ(started, slash) << "the check passed, the trigger was refused";

    // Torn down, the fighter has no casting state: it cannot cast, and says so.
    log.Silence();
    hero->Destroy();
    EXPECT_FALSE(hero->CanDoSkill(0, started));
    EXPECT_EQ(started, nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "actor1 CAST SKILL"));
    EXPECT_FALSE(hero->CheckDoSkill(0, started));
}

TEST_F(FighterSkillOpsTest, SkillBuffPointsDecideTheEnhancedCast) {
    const auto hero = Combatant(Skilled(Kind::Hero, 1, {kBrand}), 0);
    const auto skill = hero->GetSkill(1);
    ASSERT_EQ(skill->mSkillData->pointBuffId, 10032);
    ASSERT_EQ(skill->mSkillData->buffPointType, static_cast<int>(BuffPointType::AddPoint));
    struct Case {
        BuffPointType type;
        std::vector<std::int32_t> params;
        int stored; // -1: no entry
        bool preview;
        bool enhanced;
        int left; // -1: no entry
    };
    using P = BuffPointType;
    const Case cases[] = {
        {P::DetectPoint, {3, 5, 8}, 6, false, true, 1}, {P::DetectPoint, {3, 5, 8}, 2, false, false, 2},
        {P::DetectPoint, {3, 5, 8}, 6, true, true, 6},  {P::DetectPoint, {3, 5, 8}, 2, true, false, 2},
        {P::DetectPoint, {3, 5, 8}, 8, false, true, 0}, {P::DetectPoint, {3, 5, 8}, 0, false, false, 0},
        {P::DetectPoint, {}, 6, false, false, 6},       {P::DetectPoint, {3}, -1, false, false, -1},
        {P::AddPoint, {3}, -1, false, false, 3},        {P::AddPoint, {3}, 4, false, false, 7},
        {P::AddPoint, {3}, -1, true, false, -1},        {P::AddPoint, {}, 4, false, false, 4},
        {P::OwnPoint, {}, 1, false, true, 1},           {P::OwnPoint, {}, 0, false, false, 0},
        {P::OwnPoint, {}, -1, false, false, -1},        {P::None, {3}, 9, false, false, 9},
    };
    for (const Case& c : cases) {
        hero->ClearSkillBuffPoints();
        if (c.stored >= 0) {
            hero->mSkillBuffPoints[10032] = c.stored;
        }
        skill->mSkillData->buffPointType = static_cast<int>(c.type);
        skill->mSkillData->pointBuffParams = c.params;
        skill->mIsEnhance = !c.enhanced;
        hero->CheckSkillEnhance(skill, c.preview);
        const auto it = hero->mSkillBuffPoints.find(10032);
        EXPECT_EQ(skill->mIsEnhance, c.enhanced) << static_cast<int>(c.type) << " stored " << c.stored;
        EXPECT_EQ(it != hero->mSkillBuffPoints.end() ? it->second : -1, c.left)
            << static_cast<int>(c.type) << " stored " << c.stored << " preview " << c.preview;
    }
    // Without a key the skill is not enhanced either.
    skill->mSkillData->pointBuffId = 0;
    skill->mIsEnhance = true;
    hero->CheckSkillEnhance(skill, false);
    EXPECT_FALSE(skill->mIsEnhance);
    hero->CheckSkillEnhance(nullptr, false);
}

TEST_F(FighterSkillOpsTest, BuffsAreCastOnlyInAFieldAndFromThePools) {
    const auto hero = Combatant(Skilled(Kind::Hero, 1, {kBrand}), 0);
    const auto loose = std::make_shared<rpg::Fighter>(roster);
    loose->set_Actor(Actor(Kind::Npc, 9));
    log.Silence();
    EXPECT_EQ(loose->CastBuff(nullptr, 10031), nullptr) << "outside a field";
    EXPECT_EQ(loose->CastBuff(nullptr, hero->GetSkill(1)->mBuffList.front()), nullptr);
    EXPECT_FALSE(log.Has(engine::LogType::Error, "buffId:"));

    EXPECT_EQ(hero->CastBuff(nullptr, 424242), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "buffId:424242 配置不存在"));
    EXPECT_EQ(hero->CastBuff(nullptr, std::shared_ptr<BuffData>()), nullptr);

    // A precached buff at the skill's level; the same buff again in the same engine frame is
    // refused, another buff is not, and in the next frame it runs beside the first.
    for (const int id : {10031, 10011}) {
        (void)BattlePrepareManager::Instance().PrecacheBuff(id, 2, 0, 0, 0);
    }
    const auto skill = hero->GetSkill(1);
    skill->mSkillLv = 2;
    const auto first = hero->CastBuff(skill, 10031);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Data()->BuffLevel(), 2);
    EXPECT_EQ(first->skillLv, 2);
    EXPECT_EQ(hero->CastBuff(nullptr, 10031, 1), nullptr);
    EXPECT_NE(hero->CastBuff(nullptr, 10011, 3), nullptr);
    RunFrames(1);
    const auto second = hero->CastBuff(nullptr, 10031, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->skillLv, 1);
    EXPECT_EQ(hero->BuffMgr()->mBuffList.size(), 3u);
    EXPECT_EQ(hero->BuffMgr()->GetBuff(10031), first);
    // Kept: only the first listed buff of the id is compared, and it is from an earlier frame,
    // so a third cast in this frame runs too.
    EXPECT_NE(hero->CastBuff(nullptr, 10031, 1), nullptr);
    EXPECT_EQ(hero->BuffMgr()->mBuffList.size(), 4u);
}

TEST_F(FighterSkillOpsTest, PassiveSkillsRageAndTheRecordsMark) {
    auto actor = Skilled(Kind::Hero, 1, {kBolt});
    actor->mSkillMgr->InitPassiveSkills(std::vector<std::string>{"1005"});
    actor->SetPveMark(std::make_shared<GvGMark>(1, 2));
    const auto hero = Combatant(actor, 0);
    const auto buffs = hero->BuffMgr();

    hero->CheckPassiveSkill();
    ASSERT_EQ(buffs->mBuffList.size(), 1u);
    EXPECT_EQ(buffs->mBuffList.front()->BuffId(), 10061);
    RunFrames(1);
    // A record naming a passive skill the fighter lacks casts nothing.
    hero->DoPassiveSkill(4242);
    EXPECT_EQ(buffs->mBuffList.size(), 1u);
    EXPECT_EQ(hero->GetPassiveSkill(4242), nullptr);
    EXPECT_EQ(hero->GetPassiveSkill(1005), actor->mSkillMgr->mPassiveSkills.front());
    rpg::Constants::printBattleLog = true;
    battle->IsPlayRecord = true;
    hero->CheckPassiveSkill();
    EXPECT_EQ(buffs->mBuffList.size(), 1u) << "a replay takes its passive skills from the record";
    hero->DoPassiveSkill(1005);
    EXPECT_EQ(buffs->mBuffList.size(), 2u);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "------fighter:1 PassiveSkill: 1005"));
    battle->IsPlayRecord = false;

    // The record's mark, layers and all.
    EXPECT_FALSE(hero->HasMarkNLayer(1, 1));
    hero->AddPveMark();
    EXPECT_TRUE(hero->HasMarkNLayer(1, 2));
    const auto plain = Combatant(Actor(Kind::Hero, 2), 0);
    plain->AddPveMark();
    EXPECT_TRUE(plain->StateData().MMarkMgr()->GetMarkList().empty());

    // A living boss casts its rage buff; a dead one does not.
    auto bossActor = Actor(Kind::Npc, 3);
    bossActor->set_RageId(10051);
    bossActor->set_IsBoss(true);
    const auto boss = Combatant(bossActor, 1);
    ASSERT_NE(BattlePrepareManager::Instance().PopBuffData(10051), nullptr) << "precached by the fighter";
    boss->OnEnterRage();
    ASSERT_EQ(boss->BuffMgr()->mBuffList.size(), 1u);
    RunFrames(1);
    boss->StateData().mIsAlive = false;
    boss->OnEnterRage();
    EXPECT_EQ(boss->BuffMgr()->mBuffList.size(), 1u);
}

TEST_F(FighterSkillOpsTest, FunctionPointsChangeInEngineFrameZero) {
    PointBuff(10001, "icon_p3");
    const auto hero = Combatant(Actor(Kind::Hero, 1), 0);
    // A headless run starts in frame 0: its first addition and deduction count.
    engine::Time::Reset();
    ASSERT_EQ(engine::Time::frameCount(), 0);
    hero->AddFunctionPoint(10001, 2, 1);
    EXPECT_EQ(hero->GetFunctionPoint(10001), 2);
    EXPECT_NE(hero->BuffMgr()->GetBuff(10001), nullptr);
    hero->DetuctFunctionPoint(10001, 1);
    EXPECT_EQ(hero->GetFunctionPoint(10001), 1);
}

TEST_F(FighterSkillOpsTest, FunctionPointsGatherOncePerEngineFrame) {
    PointBuff(10001, "icon_p3");
    PointBuff(10002, "icon_p5");
    PointBuff(10010, "icon_p2");
    PointBuff(10003, "icon_p1");
    const auto hero = Combatant(Actor(Kind::Hero, 1), 0);
    EventRecorder events;
    auto describe = [](const CoreEvent<stBuffParam>& e) {
        const stBuffParam& p = e.Data();
        return p.buffIcon + ":" + std::to_string(p.pointNum) + (p.isBoss ? ":boss" : "");
    };
    events.ListenData<stBuffParam>(ECoreEventType::EID_SHOW_BUFF_ICON, describe);
    events.ListenData<stBuffParam>(ECoreEventType::EID_REMOVE_BUFF_ICON,
                                   [&](const CoreEvent<stBuffParam>& e) { return "off " + describe(e); });
    const auto buffs = hero->BuffMgr();
    using Entry = EventRecorder::Entry;

    // Frame 1: the first addition casts the point buff; a second one, for another id, waits.
    RunFrames(1);
    hero->AddFunctionPoint(10001, 2, 1);
    hero->AddFunctionPoint(10002, 1, 1);
    EXPECT_EQ(hero->GetFunctionPoint(10001), 2);
    EXPECT_EQ(hero->GetFunctionPoint(10002), 0);
    ASSERT_EQ(buffs->mBuffList.size(), 1u);
    const auto pointBuff = buffs->GetBuff(10001);
    EXPECT_EQ(pointBuff->TotalFrame(), 30);

    // Frame 2: up to the cap, the running buff lengthened; one deduction, the second waits.
    RunFrames(1);
    hero->AddFunctionPoint(10001, 2, 1);
    EXPECT_EQ(hero->GetFunctionPoint(10001), 3) << "capped";
    EXPECT_EQ(pointBuff->TotalFrame(), 60);
    EXPECT_EQ(buffs->mBuffList.size(), 1u);
    hero->DetuctFunctionPoint(10001, 1);
    hero->DetuctFunctionPoint(10001, 1);
    EXPECT_EQ(hero->GetFunctionPoint(10001), 2);

    // Frame 3: down to nothing: the icon goes, the buff stops.
    RunFrames(1);
    hero->DetuctFunctionPoint(10001, 5);
    EXPECT_EQ(hero->GetFunctionPoint(10001), 0);
    EXPECT_FALSE(hero->mFunPointBuffs.contains(10001));
    EXPECT_TRUE(pointBuff->HasBeenStop());
    EXPECT_EQ(
        events.Entries(),
        (std::vector<Entry>{
            {320, "icon_p3:2"}, {320, "icon_p3:3"}, {320, "icon_p3:2"}, {320, "icon_p3:-3"}, {321, "off icon_p3:0"}}));

    // A buff's stop takes its points and icon along; a cap of 2 shows the icon, a cap of 1
    // shows none, and a buff without a cap keeps no points and shows none.
    events.Clear();
    RunFrames(1);
    hero->AddFunctionPoint(10003, 1, 1);
    EXPECT_EQ(hero->GetFunctionPoint(10003), 1);
    EXPECT_NE(buffs->GetBuff(10003), nullptr);
    RunFrames(1);
    hero->DetuctFunctionPoint(10003, 1);
    EXPECT_FALSE(hero->mFunPointBuffs.contains(10003));
    RunFrames(1);
    hero->AddFunctionPoint(10010, 1, 1);
    RunFrames(1);
    BattlePrepareManager::Instance().PrecacheBuff(10031, 2, 0, 0, 0);
    hero->AddFunctionPoint(10031, 4, 1);
    EXPECT_EQ(hero->GetFunctionPoint(10031), 0);
    buffs->GetBuff(10010)->Stop();
    EXPECT_FALSE(hero->mFunPointBuffs.contains(10010));
    // (The cap-1 buff's removal is announced all the same.)
    EXPECT_EQ(events.Entries(),
              (std::vector<Entry>{{321, "off icon_p1:0"}, {320, "icon_p2:1"}, {321, "off icon_p2:0"}}));

    // Icons are for bosses and players only.
    events.Clear();
    auto bossActor = Actor(Kind::Npc, 3);
    bossActor->set_IsBoss(true);
    const auto boss = Combatant(bossActor, 1);
    const auto npc = Combatant(Actor(Kind::Npc, 4), 1);
    const auto fellow = Combatant(Actor(Kind::Fellow, 5), 0);
    const auto pet = Combatant(Actor(Kind::Pet, 6), 0);
    for (const auto& fighter : {boss, npc, fellow, pet, hero}) {
        fighter->ShowBuffIcon("i" + std::to_string(fighter->Id()), 7);
        fighter->RemoveBuffIcon("i" + std::to_string(fighter->Id()));
    }
    EXPECT_EQ(events.Entries(), (std::vector<Entry>{{320, "i3:7:boss"},
                                                    {321, "off i3:0:boss"},
                                                    {320, "i5:7"},
                                                    {321, "off i5:0"},
                                                    {320, "i1:7"},
                                                    {321, "off i1:0"}}));
}

TEST_F(FighterSkillOpsTest, TriggerWalksEndWhenTheirListIsDropped) {
    const auto hero = Combatant(Skilled(Kind::Hero, 1, {1004}), 0);
    StartFighting();
    // The first entry's cast of a missing buff logs; its listener clears the trigger buffs, as a
    // cast that clears them would: the walk stops there.
    auto first = std::make_shared<TriggerBuffData>(424242, 1.0f, 0.0f, 28, 1, "", "");
    auto second = std::make_shared<TriggerBuffData>(10051, 1.0f, 0.0f, 28, 1, "", "");
    hero->AddTriggerBuffData(first);
    hero->AddTriggerBuffData(second);
    log.Silence();
    const int hook = engine::Debug::AddLogHook([&](engine::LogType, std::string_view message, std::string_view) {
        if (message.find("buffId:424242") != std::string_view::npos) {
            hero->ClearTriggerBuff();
        }
    });
    hero->ProcessTriggerBuff(hero, 28);
    engine::Debug::RemoveLogHook(hook);
    EXPECT_EQ(first->mTriggeredNum, 1);
    EXPECT_EQ(second->mTriggeredNum, 0);
    EXPECT_FALSE(hero->TriggerBuffs().has_value());
    EXPECT_TRUE(hero->BuffMgr()->mBuffList.empty());

    // The skill's own trigger entry (18: buff 10051): a ratio of 1 always fires, 0 never does.
    const auto meteor = hero->GetSkill(1);
    ASSERT_EQ(meteor->GetTriggerBuffByType(18).buffId, 10051);
    BattlePrepareManager::Instance().PrecacheBuff(10051, 2, 0, 0, 0);
    const auto other = Combatant(Actor(Kind::Npc, 2), 1);
    // Out of fighting the buffs stay listed: one per cast.
    field->fighting = false;
    for (int i = 0; i < 3; ++i) {
        RunFrames(1);
        hero->ProcessTriggerSkillBuff(hero, meteor, 18);
        other->ProcessTriggerSkillBuff(hero, meteor, 18);
    }
    EXPECT_EQ(hero->BuffMgr()->mBuffList.size(), 3u);
    EXPECT_TRUE(other->BuffMgr()->mBuffList.empty()) << "only the caster itself";
    // A ratio of 0 or a buff id below 1 takes no draw of the battle's generator at all.
    const BattleRandom before = *battle->_rand;
    auto& entry = meteor->mSkillData->triggerBuffs.front();
    entry.ratio = 0.0f;
    for (int i = 0; i < 3; ++i) {
        RunFrames(1);
        hero->ProcessTriggerSkillBuff(hero, meteor, 18);
    }
    entry.ratio = 1.0f;
    entry.buffId = 0;
    hero->ProcessTriggerSkillBuff(hero, meteor, 18);
    EXPECT_EQ(hero->BuffMgr()->mBuffList.size(), 3u);
    BattleRandom untouched = before;
    EXPECT_EQ(battle->_rand->NextOutput(), untouched.NextOutput());
}

TEST_F(FighterSkillOpsTest, FunctionQueriesEndWithTheFighter) {
    const auto hero = Combatant(Actor(Kind::Hero, 1), 0);
    auto data = std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "");
    data->functionType = 33;
    data->buffType = 3;
    auto event = std::make_shared<DurationFunctionEvent>(data);
    event->mTotalFrame = 100;
    hero->FuncMgr()->mFunEventList.push_back(event);
    EXPECT_TRUE(hero->HaveBuffFunction(33));
    EXPECT_TRUE(hero->HaveBuffType(3));
    EXPECT_FALSE(hero->HaveBuffType(2));
    hero->IsDisposed = true;
    EXPECT_FALSE(hero->HaveBuffFunction(33));
    hero->RemoveFunctionByFunType(33);
    EXPECT_EQ(hero->FuncMgr()->mFunEventList.size(), 1u);
    hero->IsDisposed = false;
    hero->RemoveFunctionByFunType(33);
    EXPECT_TRUE(hero->FuncMgr()->mFunEventList.empty());

    // The forbid queries read active duration functions only.
    const auto& functions = hero->FuncMgr();
    auto instant = std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 0.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "");
    instant->forbidMove = instant->forbidSkill = instant->forbidNormalAttack = true;
    functions->mInstanceEventList.push_back(std::make_shared<TickFunctionEvent>(instant));
    for (int flag = 0; flag < 3; ++flag) {
        functions->mFunEventList.clear();
        Forbid(*hero, flag == 0, flag == 1, flag == 2);
        EXPECT_EQ(functions->HaveForbidMoveFunc(), flag == 0);
        EXPECT_EQ(functions->HaveForbidSkillFunc(), flag == 1);
        EXPECT_EQ(functions->HaveForbidNormalAttackFunc(), flag == 2);
    }
}

} // namespace
} // namespace rpg
