// The sample's newer skills as their frame events give them: the lunging slam with its delayed
// quakes, the sung leap that falls back, and the boss ogre's fury, whose clone event brings its
// rage clone into the field in its place.
#include "actors/NpcActorData.h"
#include "battle/BattlePrepareManager.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/FighterBuffManager.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillActionFrameEvent.h"
#include "tests/fighter/FighterTest.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/skills/SkillsTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rpg {
namespace {

constexpr int kOgre = 9003;
constexpr int kFury = 10091;

class SampleSkillEventsTest : public rpgtest::SkillsTest {
protected:
    void SetUp() override {
        SkillsTest::SetUp();
        content.SampleContent();
        Load();
    }

    static std::vector<int> Kinds(const BuffData& data) {
        std::vector<int> kinds;
        for (const auto& event : data.ActionFrameEvents()) {
            kinds.push_back(event->eventType);
        }
        return kinds;
    }
};

TEST_F(SampleSkillEventsTest, TheSlamLungesShakesAndHurtsThreeTimesAfterItsQuake) {
    const BaseSkill slam(1007, 1, 2, 2, 0, 0, 0);
    ASSERT_TRUE(slam.IsValid());
    ASSERT_EQ(slam.BuffList().size(), 1u);
    const BuffData& data = *slam.BuffList()[0];
    EXPECT_EQ(data.buffID, 10081);
    EXPECT_EQ(data.totalFrame, 45);
    EXPECT_EQ(Kinds(data), (std::vector<int>{5, 2, 8, 49, 9, 48, 7}));
    const auto& events = data.ActionFrameEvents();
    EXPECT_EQ(events[0]->GetN("animSpeed"), 120);
    EXPECT_EQ(events[2]->GetN("moveType"), 2);
    EXPECT_EQ(events[2]->initEndFrame, 10);
    EXPECT_EQ(events[4]->GetN("time"), 30);
    EXPECT_EQ(events[4]->GetN("cycle"), 3);
    const auto quake = events[5]->CreateAttackInfo();
    EXPECT_EQ(quake->delayHurtCount, 3);
    EXPECT_EQ(quake->delayHurtIntervalFrame, 5);
    EXPECT_EQ(quake->delayHurtDelayFrame, 10);
    EXPECT_EQ(events[6]->GetN("buffid"), 10041);
    EXPECT_EQ(events[6]->GetN("rate"), 50);
    EXPECT_FALSE(log.Has(engine::LogType::Error, ""));
}

TEST_F(SampleSkillEventsTest, TheLeapIsSungAndItsLaterEventsFollowTheSing) {
    const BaseSkill leap(1008, 1, 1, 2, 0, 0, 0);
    ASSERT_TRUE(leap.IsValid());
    EXPECT_EQ(leap.SkillDataInfo()->fixedSingTime, 1.0f);
    EXPECT_EQ(leap.SkillDataInfo()->variableSingTime, 0.5f);
    const BuffData& data = *leap.BuffList()[0];
    ASSERT_NE(data.SingFrameEvent, nullptr);
    EXPECT_EQ(Kinds(data), (std::vector<int>{44, 8, 45, 4, 46}));
    const auto& events = data.ActionFrameEvents();
    EXPECT_FALSE(events[0]->bAffectBySing);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_TRUE(events[i]->bAffectBySing) << i;
    }
    EXPECT_EQ(events[1]->GetN("moveType"), 4);
    EXPECT_GT(events[1]->initEndFrame, 0) << "the fall comes at the move's end";
    EXPECT_GT(events[2]->initEndFrame, events[2]->initStartFrame) << "the channel lasts";
    EXPECT_EQ(data.multiHurtCnt, 1);
    EXPECT_FALSE(log.Has(engine::LogType::Error, ""));
}

TEST_F(SampleSkillEventsTest, TheSampleTimelinesHoldEveryKindTheBattleHandles) {
    std::set<int> kinds;
    for (const int id : {10011, 10021, 10031, 10032, 10041, 10042, 10051, 10061, 10071, 10081, 10082, kFury}) {
        for (const int kind : Kinds(BuffData(id, 2, 0, 0, 0))) {
            kinds.insert(kind);
        }
    }
    for (const int kind : {2, 4, 5, 6, 7, 8, 9, 44, 45, 46, 47, 48, 49, 51}) {
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
    // The fury's clone event names the ogre, which the preparation notes on the row.
    BattlePrepareManager::Instance().Clear();
    const auto fury = BattlePrepareManager::Instance().PrecacheBuff(kFury, 2, 0, 0, 0);
    ASSERT_NE(fury, nullptr);
    EXPECT_EQ(fury->cloneBossId, kOgre);
    BattlePrepareManager::Instance().Clear();
}

// A boss ogre whose rage is the fury: its preparation notes the clone, its rage casts the fury,
// and the fury's clone event puts the rage clone where the boss stood.
class SampleRageCloneTest : public rpgtest::FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        BattlePrepareManager::Instance().Clear();
    }
    void TearDown() override {
        BattlePrepareManager::Instance().Clear();
        FighterTest::TearDown();
    }
};

TEST_F(SampleRageCloneTest, TheFurysCloneTakesTheBossesPlace) {
    auto bossActor = ActorData::CreateNpcPlayerActor(70, kOgre, 5);
    bossActor->set_IsBoss(true);
    bossActor->set_RageId(kFury);
    bossActor->set_PositionValue(2);
    const auto boss = roster->AddFighter(bossActor, 1);
    boss->Prepare();
    EXPECT_EQ(boss->RageCloneBossId, kOgre);
    // As the roster makes it: an ogre of the boss's side with the boss as its owner.
    auto cloneActor = ActorData::CreateNpcPlayerActor(71, boss->RageCloneBossId, 1);
    cloneActor->set_PositionValue(boss->PositionValue());
    const auto clone = Fighter::CreateFighter(roster, cloneActor, 1, boss);
    boss->set_RageCloneBoss(clone);
    Place(boss, engine::Vector3(1.0f, 0.0f, 2.0f));

    boss->OnEnterRage();
    const std::shared_ptr<BattleBuff> fury = boss->BuffMgr()->GetBuff(kFury);
    ASSERT_NE(fury, nullptr);
    EXPECT_EQ(fury->Skill(), nullptr);
    rpgtest::EventRecorder events;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_CLONE_NEW_BOSS);
    const auto& cloneEvent = *fury->Data()->ActionFrameEvents().at(0);
    EXPECT_TRUE(fury->Clone(cloneEvent));

    EXPECT_TRUE(boss->IsDisposed);
    EXPECT_TRUE(fury->HasBeenStop());
    EXPECT_TRUE(clone->IsSpawned);
    EXPECT_TRUE(clone->bIsCloned);
    EXPECT_TRUE(clone->Actor()->IsBoss());
    EXPECT_EQ(clone->Actor()->Level(), 5);
    EXPECT_EQ(clone->mBornEffectId, 3004);
    EXPECT_EQ(clone->CurrentBattleField(), field);
    // "0;0;0" takes the field's summon position; the rotation is the event's.
    EXPECT_NEAR(clone->EulerAngle().y, 180.0f, 0.1f);
    EXPECT_EQ(events.Count(ECoreEventType::EID_CLONE_NEW_BOSS), 1);
}

} // namespace
} // namespace rpg
