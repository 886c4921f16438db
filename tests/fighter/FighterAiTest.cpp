// The fighter AI: normal attacks until its count is reached, then the slots' skills in order as
// they can start; forbidding functions, replays, switching off and on, pets' random skills; the
// events of an AI skill from its start to its end; and a decision whose cast tears it down.
#include "tests/fighter/FighterSkillTest.h"

#include "actors/AvatarData.h"
#include "actors/PetActorData.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "presentation/SkillName2D.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FunctionEvent.h"
#include "tests/fixtures/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::EventRecorder;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;
using T = FighterStateType;

class FighterAiTest : public rpgtest::FighterSkillTest {
protected:
    // A hero (slots 1002 and 1003) facing an enemy within every reach, fighting, its AI made
    // and on but driven by the test.
    void SetUpDuel(std::vector<int> slots = {kBolt, kBrand}, Kind kind = Kind::Hero) {
        hero = Combatant(Skilled(kind, 1, std::move(slots)), 0, {0, 0, 0});
        enemy = Combatant(Actor(Kind::Npc, 2), 1, {2, 0, 0});
        StartFighting();
        hero->set_AIEnable(true);
        ai = hero->AI();
        ASSERT_NE(ai, nullptr);
        ASSERT_EQ(ai->maxCnt, 3) << "global value 124 of the sample";
    }

    // One decision from idle with both cooldowns over and the SP given; what it started.
    std::string Decide(float sp = 100.0f, float skillCd = 0.0f) {
        Ready(*hero);
        hero->StateData().SkillStateData()->mSkillCd = skillCd;
        hero->set_Sp(sp);
        ai->Update(1.0f / 30.0f);
        return Started(*hero);
    }

    static void Forbid(rpg::Fighter& fighter, bool skill, bool normal) {
        auto data =
            std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "");
        data->forbidSkill = skill;
        data->forbidNormalAttack = normal;
        auto event = std::make_shared<DurationFunctionEvent>(data);
        event->mTotalFrame = 1000;
        fighter.FuncMgr()->mFunEventList.push_back(event);
    }

    std::shared_ptr<rpg::Fighter> hero;
    std::shared_ptr<rpg::Fighter> enemy;
    FighterAi* ai = nullptr;
};

TEST_F(FighterAiTest, NormalAttacksThenTheSlotsInOrder) {
    SetUpDuel();
    struct Row {
        float sp;
        float skillCd;
        const char* started;
        int nextSlot;
        int normals;
        float spAfter;
    };
    const Row rows[] = {
        {100, 0, "N", 1, 1, 100},     {100, 0, "N", 1, 2, 100}, {100, 0, "N", 1, 3, 100},   {100, 0, "1002", 2, 3, 80},
        {100, 0.5f, "N", 2, 4, 100},  {10, 0, "N", 2, 5, 10},   {100, 0, "1003", 1, 5, 85}, {100, 0, "1002", 2, 5, 80},
        {14.5f, 0, "N", 2, 6, 14.5f}, {15, 0, "1003", 1, 6, 0},
    };
    int step = 0;
    for (const Row& row : rows) {
        ++step;
        EXPECT_EQ(Decide(row.sp, row.skillCd), row.started) << "decision " << step;
        EXPECT_EQ(ai->NextSelectAttack(), row.nextSlot) << "decision " << step;
        EXPECT_EQ(ai->mNormalAttackCnt, row.normals) << "decision " << step;
        EXPECT_EQ(hero->Sp(), row.spAfter) << "decision " << step;
    }
    // A normal attack starts the normal cooldown from the attack cooldown.
    EXPECT_EQ(Decide(100, 1.0f), "N");
    ASSERT_GT(hero->AttackCD(), 0.0f);
    EXPECT_EQ(hero->StateData().SkillStateData()->NormalAttackCd(), hero->AttackCD());
}

TEST_F(FighterAiTest, ACountOfNoneTriesTheFirstSlotAtOnce) {
    SetUpDuel();
    ai->maxCnt = 0;
    EXPECT_EQ(Decide(), "1002");
    EXPECT_EQ(Decide(), "1003");
    EXPECT_EQ(Decide(100, 1.0f), "N");
    EXPECT_EQ(ai->mNormalAttackCnt, 1);
}

TEST_F(FighterAiTest, ForbiddingFunctions) {
    SetUpDuel();
    ai->maxCnt = 0;
    Forbid(*hero, true, false);
    EXPECT_EQ(Decide(), "N") << "silenced: normal attacks only";
    EXPECT_EQ(Decide(), "N");
    EXPECT_EQ(ai->NextSelectAttack(), 1);
    hero->FuncMgr()->mFunEventList.clear();
    Forbid(*hero, false, true);
    EXPECT_EQ(Decide(100, 1.0f), "-") << "no normal attack and no skill ready: nothing";
    EXPECT_EQ(ai->mNormalAttackCnt, 2);
    EXPECT_EQ(Decide(), "1002") << "a skill ready still starts";
}

TEST_F(FighterAiTest, AReplayDecidesNothing) {
    SetUpDuel();
    battle->IsPlayRecord = true;
    enemy->SyncPosition({20, 0, 0});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Decide(), "-");
    }
    EXPECT_EQ(hero->CurrentStateId(), static_cast<int>(T::Idle)) << "no chase either";
    EXPECT_EQ(ai->mNormalAttackCnt, 0);
    EXPECT_EQ(ai->NextSelectAttack(), 1);
    EXPECT_EQ(hero->Sp(), 100.0f);
}

TEST_F(FighterAiTest, SwitchingOffAndOnKeepsTheCountsUntilTheFightingEnds) {
    SetUpDuel();
    ai->maxCnt = 1;
    EXPECT_EQ(Decide(), "N");
    EXPECT_EQ(Decide(), "1002");
    hero->set_AIEnable(false);
    EXPECT_EQ(hero->AI(), ai) << "kept";
    EXPECT_EQ(Decide(), "-") << "off: no decision";
    hero->set_AIEnable(true);
    EXPECT_EQ(hero->AI(), ai);
    EXPECT_EQ(ai->mNormalAttackCnt, 1);
    EXPECT_EQ(ai->NextSelectAttack(), 2);
    EXPECT_EQ(Decide(), "1003");

    hero->OnFightingEnd();
    EXPECT_FALSE(hero->AIEnable());
    EXPECT_EQ(ai->mNormalAttackCnt, 0);
    EXPECT_EQ(ai->NextSelectAttack(), 1);
}

TEST_F(FighterAiTest, APetTriesItsRandomSkillEveryStep) {
    SetUpDuel({kBolt}, Kind::Pet);
    ai->maxCnt = 1;
    EXPECT_EQ(Decide(), "N");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Decide(), "1002") << i;
        EXPECT_EQ(ai->NextSelectAttack(), 1) << "no slots: back to 1";
    }
    EXPECT_EQ(Decide(100, 1.0f), "N") << "cooling down: a normal attack";
}

TEST_F(FighterAiTest, APetBossCastsItsRandomSkills) {
    // The sample's fox boss (PetBattleCfg 601): a hero by its flags, random skills 1002 and 1003
    // by its row (1005 is passive), no slots.
    const std::shared_ptr<ActorData> fox = ActorData::CreatePetBossActor(7, 601, 1);
    ASSERT_NE(fox, nullptr);
    fox->mAvatarData = std::make_shared<AvatarData>(kWolfAvatar);
    hero = Combatant(fox, 0, {0, 0, 0});
    enemy = Combatant(Actor(Kind::Npc, 2), 1, {2, 0, 0});
    StartFighting();
    hero->set_AIEnable(true);
    ai = hero->AI();
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(hero->IsHero());
    EXPECT_FALSE(hero->IsPet());
    EXPECT_TRUE(hero->IsPetHero());
    const std::shared_ptr<BaseSkill> random = hero->GetSkill(1);
    ASSERT_NE(random, nullptr) << "a pet boss draws its slot skills from its random list";
    EXPECT_TRUE(random->mId == kBolt || random->mId == kBrand) << random->mId;
    ai->maxCnt = 1;
    EXPECT_EQ(Decide(), "N");
    EXPECT_EQ(Decide(), std::to_string(random->mId)) << "the AI casts the drawn skill";
    // An ordinary hero is not one.
    EXPECT_FALSE(Combatant(Skilled(Kind::Hero, 3, {kBolt}), 0, {0, 0, 1})->IsPetHero());
}

TEST_F(FighterAiTest, TheEventsOfAnAiSkill) {
    hero = Combatant(Skilled(Kind::Hero, 1, {kBolt}), 0, {0, 0, 0}, true);
    enemy = Combatant(Actor(Kind::Npc, 2), 1, {2, 0, 0});
    field->fighting = true;
    Step();
    ASSERT_TRUE(hero->AIEnable());
    hero->AI()->maxCnt = 0;
    Ready(*hero);
    const SkillName2D* hud = hero->SkillNameHud();
    ASSERT_NE(hud, nullptr);
    const int before = hud->BreakCount();
    EventRecorder events;
    auto probe = [&] {
        return hud->SkillName() + " breaks " + std::to_string(hud->BreakCount() - before) + " state " +
               std::to_string(hero->CurrentStateId());
    };
    events.ListenAll<std::shared_ptr<rpg::Fighter>>(
        {ECoreEventType::EID_FIGHTER_DO_SKILL, ECoreEventType::EID_FIGHTER_ENERGY_CHAGNED}, probe);
    events.Listen<std::shared_ptr<rpg::Fighter>, std::shared_ptr<BaseSkill>>(ECoreEventType::EID_Fighter_Skill_Broken,
                                                                             probe);
    Step();
    const std::string name = hero->GetSkill(1)->SkillName();
    ASSERT_EQ(Started(*hero), "1002");
    hero->AI()->set_Enabled(false);
    const std::string attack = std::to_string(static_cast<int>(T::Attack));
    using Entry = EventRecorder::Entry;
    // The name is shown as the attack state starts the cast; event 110 from the cast, then 109
    // from the AI's payment.
    EXPECT_EQ(events.Entries(), (std::vector<Entry>{{110, name + " breaks 0 state " + attack},
                                                    {109, name + " breaks 0 state " + attack}}));
    events.Clear();
    // The cast runs out: the name piece's break mark, no event 122, then idle.
    for (int i = 0; i < 60 && hero->CurrentStateId() == static_cast<int>(T::Attack); ++i) {
        Step();
    }
    EXPECT_EQ(hero->CurrentStateId(), static_cast<int>(T::Idle));
    EXPECT_EQ(hud->BreakCount() - before, 1);
    EXPECT_TRUE(events.Entries().empty());

    // Broken while casting: event 122 first, then the break mark.
    hero->StateData().SkillStateData()->mSkillCd = 0.0f;
    ASSERT_TRUE(hero->ForceDoSkill(1, kBolt));
    events.Clear();
    hero->EndSkill(true);
    EXPECT_EQ(events.Entries(), (std::vector<Entry>{{122, name + " breaks 1 state " + attack}}));
    EXPECT_EQ(hud->BreakCount() - before, 2);
    Step();
    EXPECT_EQ(hero->CurrentStateId(), static_cast<int>(T::Idle));
}

TEST_F(FighterAiTest, ADecisionWhoseCastDestroysTheFighter) {
    SetUpDuel();
    ai->maxCnt = 0;
    // A listener of the cast's event 110 tears the hero down: the AI goes with it, mid-decision.
    rpg::EventDelegate<FighterEvent> teardown([&](const FighterEvent& e) {
        if (e.Data() == hero) {
            hero->Destroy();
        }
    });
    EventMgr::AddEventListener<std::shared_ptr<rpg::Fighter>>(ECoreEventType::EID_FIGHTER_DO_SKILL, teardown);
    Ready(*hero);
    ai->Update(1.0f / 30.0f);
    EventMgr::RemoveEventListener<std::shared_ptr<rpg::Fighter>>(ECoreEventType::EID_FIGHTER_DO_SKILL, teardown);
    EXPECT_TRUE(hero->IsDestroy);
    EXPECT_EQ(hero->AI(), nullptr);
    Step(3);
}

} // namespace
} // namespace rpg
