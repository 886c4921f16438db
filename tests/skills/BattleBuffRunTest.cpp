// A running buff's timeline: the cast's event frames scaled by attack speed (a sing skill's
// not), the sing stretch and the re-timing by another cast of the shared data, the steps from
// frame 0 to the total, what stops it, the events waiting for their end, the same-id refusal and
// the manager's pass.
#include "tests/skills/BuffRunTest.h"

#include "battle/BattleRecorder.h"
#include "skills/SkillActionAttackInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::EventRecorder;

class BattleBuffRunTest : public rpgtest::BuffRunTest {
protected:
    void SetUp() override {
        BuffRunTest::SetUp();
        field->fighting = true;
        owner = Fighting(0, {0.0f, 0.0f, 0.0f});
        enemy = Fighting(1, {0.0f, 0.0f, 3.0f});
    }

    std::shared_ptr<Fighter> owner;
    std::shared_ptr<Fighter> enemy;
};

// A timeline of 30 frames with events at 0, 10, 20 and 30, at the attack speeds (AGI × 1 %) 0,
// 0.5, 0.7 and 0.8: totals 30, 15, 9 and 8 (1 - 0.7 is 1229/4096, just above the fixed-point
// 0.3; 1 - 0.8 is below it), the events at the same scaled frames, the steps with frames 0 to
// the total and the stop at the start of the next.
TEST_F(BattleBuffRunTest, TheTimelineScalesWithAttackSpeedAndRunsFromZeroToItsTotal) {
    const auto data = Timeline(7001, 30, {Prefab("e0", 0), Prefab("e10", 10), Prefab("e20", 20), Prefab("e30", 30)});
    struct Case {
        float agi;
        int total;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {0.0f, 30, {"e0@0", "e10@10", "e20@20", "e30@30"}},
        {50.0f, 15, {"e0@0", "e10@5", "e20@10", "e30@15"}},
        {70.0f, 9, {"e0@0", "e10@3", "e20@6", "e30@9"}},
        {80.0f, 8, {"e0@0", "e10@2", "e20@5", "e30@8"}},
    };
    for (const Case& c : cases) {
        owner->mActorBattleAttr.AGI = c.agi;
        owner->mActorBattleAttr.DEX = 0.0f;
        owner->BuffMgr()->mBuffList.clear();
        std::shared_ptr<BattleBuff> buff;
        EventRecorder events;
        RecordPrefabs(events, &buff);
        buff = owner->CastBuff(nullptr, data);
        ASSERT_NE(buff, nullptr) << c.agi;
        EXPECT_EQ(buff->TotalFrame(), c.total) << c.agi;
        const int steps = RunOut(buff);
        EXPECT_EQ(Notes(events), c.heard) << c.agi;
        EXPECT_EQ(steps, c.total + 2) << c.agi << ": frames 0 to the total, then the stop";
        EXPECT_EQ(buff->Frame(), c.total + 1) << c.agi;
        EXPECT_TRUE(owner->BuffMgr()->mBuffList.empty()) << "the stopped buff left in the step of its stop";
    }
}

// The sing event ends at the skill's sing frames and every sing-flagged event moves by the
// difference: 1.5 s (45) moves them +25 from the file's 20, a second cast with 1.0 s moves them
// -15 from there; the unflagged event stays; a sing skill's frames are not scaled, any other's are.
TEST_F(BattleBuffRunTest, TheSingStretchMovesTheFlaggedEventsFromTheLastCast) {
    const auto data = Timeline(7002, 60,
                               {Ev{Kind::FE_Skill_Sing, 0, 20, false, {}, {{"animName", "sing"}}},
                                Prefab("a", 25, 0, true), Prefab("b", 30, 35, true), Prefab("c", 5)});
    const auto& events = data->mBuffActionFrameEvents;
    ASSERT_EQ(events.size(), 4u);
    const auto& sing = events[0];
    const auto& c = events[1];
    const auto& a = events[2];
    const auto& b = events[3];
    owner->mActorBattleAttr.AGI = 50.0f; // halves the frames of skills that are not sung
    struct Case {
        float singTime;
        bool singSkill;
        int singEnd, aStart, bStart, bEnd, cStart; // initial frames after the stretch
        int aScaled, bScaledEnd;                   // the cast's frames
    };
    const Case cases[] = {
        {1.5f, true, 45, 50, 55, 60, 5, 50, 60},
        {1.0f, true, 30, 35, 40, 45, 5, 35, 45},
        {1.0f, false, 30, 35, 40, 45, 5, 17, 22},
        {0.0f, false, 0, 5, 10, 15, 5, 2, 7},
    };
    for (const Case& row : cases) {
        const BattleBuff buff(data, *owner, Skill(1004, row.singTime, row.singSkill));
        EXPECT_EQ(sing->initEndFrame, row.singEnd) << row.singTime;
        EXPECT_EQ(sing->initStartFrame, 0) << "the sing's start never moves";
        EXPECT_EQ(a->initStartFrame, row.aStart) << row.singTime;
        EXPECT_EQ(b->initStartFrame, row.bStart) << row.singTime;
        EXPECT_EQ(b->initEndFrame, row.bEnd) << row.singTime;
        EXPECT_EQ(a->initEndFrame, 0) << "an event without an end keeps none";
        EXPECT_EQ(c->initStartFrame, row.cStart) << row.singTime;
        EXPECT_EQ(a->initStartTime, Fix64(row.aStart) / Fix64(30.0)) << row.singTime;
        EXPECT_EQ(a->startFrame, row.aScaled) << row.singTime;
        EXPECT_EQ(b->endFrame, row.bScaledEnd) << row.singTime;
        EXPECT_EQ(a->startTime, row.singSkill ? a->initStartTime : a->initStartTime * Fix64(0.5f) * Fix64::One)
            << row.singTime;
    }
}

// The events are the data's own: another fighter's cast of the data, at another attack speed,
// re-times the buff already running; the running one keeps its total.
TEST_F(BattleBuffRunTest, AnotherCastOfTheDataRetimesARunningBuff) {
    const auto data = Timeline(7003, 30, {Prefab("e10", 10), Prefab("e20", 20)});
    std::shared_ptr<BattleBuff> first;
    EventRecorder events;
    RecordPrefabs(events, &first);
    first = owner->CastBuff(nullptr, data);
    ASSERT_NE(first, nullptr);
    Step(4);
    const auto fast = Fighting(0, {2.0f, 0.0f, 0.0f});
    fast->mActorBattleAttr.AGI = 50.0f;
    fast->mActorBattleAttr.DEX = 0.0f;
    const auto second = fast->CastBuff(nullptr, data);
    ASSERT_NE(second, nullptr);
    second->Stop(); // its cast alone re-times the events
    EXPECT_EQ(data->mBuffActionFrameEvents[0]->startFrame, 5);
    RunOut(first);
    EXPECT_EQ(Notes(events), (std::vector<std::string>{"e10@5", "e20@10"}));
    EXPECT_EQ(first->TotalFrame(), 30);
    EXPECT_EQ(first->Frame(), 31);
}

// A break stops a buff only from frame 3 on; so does a silence for an auto skill's buff whose
// delayed hurt has not started. After the delayed hurt the silenced buff runs on, its gated hit
// muted and its prefab still shown; a normal attack's buff is never silenced.
TEST_F(BattleBuffRunTest, BreakAndSilenceStopOnlyAfterTheProtectedFrames) {
    struct Case {
        const char* what;
        int skill;      // 0 none, else the sample skill id
        bool silence;   // else a break
        int heldFrom;   // the frame whose step first sees the function
        bool delayHurt; // the timeline starts a delayed hurt at frame 0
        int stoppedAt;
        std::vector<std::string> heard;
        int hurts; // attacks performed
    };
    const std::vector<std::string> all = {"p0@0", "p1@1", "p2@2", "p3@3", "p4@4", "p5@5", "p6@6"};
    const Case cases[] = {
        {"a break from the start", 0, false, 0, false, 3, {"p0@0", "p1@1", "p2@2"}, 0},
        {"a break at frame 2", 0, false, 2, false, 3, {"p0@0", "p1@1", "p2@2"}, 0},
        {"a break at frame 3", 0, false, 3, false, 3, {"p0@0", "p1@1", "p2@2"}, 0},
        {"a break at frame 4", 0, false, 4, false, 4, {"p0@0", "p1@1", "p2@2", "p3@3"}, 0},
        {"an auto skill silenced at 0", 1002, true, 0, false, 3, {"p0@0", "p1@1", "p2@2"}, 0},
        {"an auto skill silenced at 5", 1002, true, 5, false, 5, {"p0@0", "p1@1", "p2@2", "p3@3", "p4@4"}, 0},
        {"silenced after its delayed hurt", 1002, true, 0, true, 11, all, 0},
        {"a normal attack silenced", 1001, true, 0, false, 11, all, 1},
        {"no skill silenced", 0, true, 0, false, 11, all, 1},
    };
    for (const Case& c : cases) {
        std::vector<Ev> timeline = {
            Prefab("p0", 0), Prefab("p1", 1), Prefab("p2", 2), Prefab("p3", 3),
            Prefab("p4", 4), Prefab("p5", 5), Prefab("p6", 6), Ev{Kind::FE_Hit, 6, 0, false, {}, {}}};
        if (c.delayHurt) {
            timeline.push_back(Ev{Kind::FE_Delay_Hurt, 0, 0, false, {{"delay_hurt_count", 0}}, {}});
        }
        const auto data = Timeline(7004, 10, timeline);
        owner->FuncMgr()->mFunEventList.clear();
        owner->BuffMgr()->mBuffList.clear();
        std::shared_ptr<BattleBuff> buff;
        EventRecorder events;
        RecordPrefabs(events, &buff);
        buff = owner->CastBuff(c.skill != 0 ? Skill(c.skill) : nullptr, data);
        ASSERT_NE(buff, nullptr) << c.what;
        for (int step = 0; step < 30 && !buff->HasBeenStop(); ++step) {
            if (buff->Frame() >= c.heldFrom) {
                owner->FuncMgr()->mFunEventList.clear();
                Hold(*owner, c.silence, c.silence ? 0 : 37);
            }
            Step();
        }
        EXPECT_EQ(buff->Frame(), c.stoppedAt) << c.what;
        EXPECT_EQ(Notes(events), c.heard) << c.what;
        EXPECT_EQ(buff->hurtTimes, c.hurts) << c.what;
    }
}

// A stop drops the delayed hurts still queued and the events waiting for their end: by the
// buff's own stop, by the fighting's end, and never for those already done.
TEST_F(BattleBuffRunTest, AStopDropsQueuedHurtsAndWaitingEnds) {
    const auto data = Timeline(7005, 30,
                               {Ev{Kind::FE_Delay_Hurt,
                                   0,
                                   0,
                                   false,
                                   {{"delay_hurt_count", 2}, {"delay_hurt_interval", 5}, {"hurt_delay_frame", 5}},
                                   {}},
                                Prefab("w", 1, 8)});
    struct Case {
        const char* what;
        int stopAt; // the frame before whose step the buff stops; 0: never
        bool byManager;
        std::vector<int> hurtFrames;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"runs out", 0, false, {5, 10}, {"w@1", "/w@8"}},
        {"stopped at 4", 4, false, {}, {"w@1"}},
        {"stopped at 7", 7, false, {5}, {"w@1"}},
        {"the fighting ends at 4", 4, true, {}, {"w@1"}},
    };
    for (const Case& c : cases) {
        owner->BuffMgr()->mBuffList.clear();
        std::shared_ptr<BattleBuff> buff;
        EventRecorder events;
        RecordPrefabs(events, &buff);
        std::vector<int> hurtFrames;
        events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Attack,
                                                    [&](const CoreEvent<std::shared_ptr<Fighter>>&) {
                                                        hurtFrames.push_back(buff->Frame());
                                                        return std::string("hurt");
                                                    });
        buff = owner->CastBuff(nullptr, data);
        ASSERT_NE(buff, nullptr) << c.what;
        for (int step = 0; step < 40 && !buff->HasBeenStop(); ++step) {
            if (c.stopAt != 0 && buff->Frame() == c.stopAt) {
                if (c.byManager) {
                    owner->BuffMgr()->OnFightingEnd();
                } else {
                    buff->Stop();
                }
                EXPECT_EQ(buff->mDelayAttackInfo.Count(), 0u) << c.what;
                EXPECT_TRUE(buff->mWaitEndEventList.empty()) << c.what;
            }
            Step();
        }
        Step(15);
        EXPECT_EQ(hurtFrames, c.hurtFrames) << c.what;
        std::vector<std::string> heard = Notes(events);
        heard.erase(std::remove(heard.begin(), heard.end(), "hurt"), heard.end());
        EXPECT_EQ(heard, c.heard) << c.what;
    }
}

// An event of end frame e ends in the step that starts with frame e - 1 (the frame counts up
// before the ends); an end at or before the start ends in the start's step; none without an end
// frame or past the buff's stop.
TEST_F(BattleBuffRunTest, AnEventEndsInTheStepThatStartsOneFrameBeforeItsEnd) {
    struct Case {
        int start, end;
        std::vector<std::string> heard; // the frames are the buff's after the step's count
    };
    const Case cases[] = {
        {2, 6, {"x@2", "/x@6"}}, // heard in the step that started at 5
        {0, 1, {"x@0", "/x@1"}}, {3, 3, {"x@3", "/x@4"}}, {3, 1, {"x@3", "/x@4"}}, {4, 0, {"x@4"}}, {5, 40, {"x@5"}},
    };
    for (const Case& c : cases) {
        owner->BuffMgr()->mBuffList.clear();
        const auto data = Timeline(7006, 20, {Prefab("x", c.start, c.end)});
        std::shared_ptr<BattleBuff> buff;
        EventRecorder events;
        RecordPrefabs(events, &buff);
        buff = owner->CastBuff(nullptr, data);
        RunOut(buff);
        EXPECT_EQ(Notes(events), c.heard) << c.start << " " << c.end;
    }
}

// Casts of one id: a second in the engine frame of the first buff of that id is refused; in the
// next frame it runs beside the first; and an older buff of the id first in the list lets two
// casts of one frame through, since only the first of the list is compared.
TEST_F(BattleBuffRunTest, SameIdCastsAreRefusedOnlyInTheFrameOfTheFirstOfTheList) {
    const auto data = Timeline(7007, 30, {});
    struct Case {
        const char* what;
        std::vector<int> framesBetween; // engine frames run before each cast after the first
        std::vector<bool> accepted;
    };
    const Case cases[] = {
        {"twice in one frame", {0}, {true, false}},
        {"in two frames", {1}, {true, true}},
        {"an older one first, then two in one frame", {1, 0}, {true, true, true}},
        {"three in one frame", {0, 0}, {true, false, false}},
    };
    for (const Case& c : cases) {
        owner->BuffMgr()->mBuffList.clear();
        std::vector<bool> accepted = {owner->CastBuff(nullptr, data) != nullptr};
        for (const int frames : c.framesBetween) {
            RunFrames(frames);
            accepted.push_back(owner->CastBuff(nullptr, data) != nullptr);
        }
        EXPECT_EQ(accepted, c.accepted) << c.what;
        const auto& list = owner->BuffMgr()->mBuffList;
        EXPECT_EQ(static_cast<std::size_t>(std::count(accepted.begin(), accepted.end(), true)), list.size()) << c.what;
        // Every accepted instance runs.
        std::vector<int> before;
        for (const auto& buff : list) {
            before.push_back(buff->Frame());
        }
        Step();
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->Frame(), before[i] + 1) << c.what;
        }
    }
}

// The manager steps its buffs from the last to the first: a buff cast by a buff's event in the
// pass waits for the next step; stopped buffs leave the list (found by id until then); a stopped
// buff stays found by id; the enhanced flag is asked over the list.
TEST_F(BattleBuffRunTest, TheManagersPassLeavesNewBuffsForTheNextStep) {
    const auto follow = Timeline(7008, 10, {Prefab("follow", 0)}, 2, 1);
    const auto data = Timeline(7009, 10, {Ev{Kind::FE_Buff, 1, 0, false, {{"buffid", 7008}, {"rate", 100}}, {}}}, 2, 1);
    std::shared_ptr<BattleBuff> cast;
    EventRecorder events;
    RecordPrefabs(events, &cast);
    const auto buff = owner->CastBuff(nullptr, data);
    ASSERT_NE(buff, nullptr);
    Step(2);
    FighterBuffManager& manager = *owner->BuffMgr();
    ASSERT_EQ(manager.mBuffList.size(), 2u);
    cast = manager.mBuffList[1];
    EXPECT_EQ(cast->BuffId(), 7008);
    EXPECT_EQ(cast->Frame(), 0) << "appended during the pass: not stepped in it";
    EXPECT_TRUE(events.Entries().empty());
    EXPECT_EQ(cast->GetSourceFighter(), owner);
    Step();
    EXPECT_EQ(Notes(events), (std::vector<std::string>{"follow@0"}));
    EXPECT_EQ(cast->Frame(), 1);

    EXPECT_FALSE(manager.HasEnhanceBuff());
    cast->set_IsEnhance(true);
    EXPECT_TRUE(manager.HasEnhanceBuff());
    buff->Stop();
    EXPECT_EQ(manager.GetBuff(7009), buff) << "a stopped buff is found until it leaves";
    Step();
    EXPECT_EQ(manager.GetBuff(7009), nullptr);
    EXPECT_EQ(manager.mBuffList.size(), 1u);
    manager.Dispose();
    EXPECT_TRUE(cast->HasBeenStop());
    EXPECT_EQ(manager.AddBuff(nullptr, data), nullptr) << "a disposed manager takes no buff";
}

// A skill's buff files its damage records with the recorder when it stops, once, while the battle
// records and does not replay; a buff without a skill files nothing.
TEST_F(BattleBuffRunTest, AStoppedSkillBuffFilesItsDamageWhileTheBattleRecords) {
    const auto data = Timeline(7010, 30, {});
    struct Case {
        const char* what;
        bool skill, recorder, replaying;
        bool filed;
    };
    const Case cases[] = {
        {"recorded", true, true, false, true},
        {"replaying", true, true, true, false},
        {"no recorder", true, false, false, false},
        {"no skill", false, true, false, false},
    };
    for (const Case& c : cases) {
        battle->Recorder = c.recorder ? std::make_shared<BattleRecorder>() : nullptr;
        battle->IsPlayRecord = c.replaying;
        owner->BuffMgr()->mBuffList.clear();
        const auto skill = Skill(1002);
        const auto buff = owner->CastBuff(c.skill ? skill : nullptr, data);
        ASSERT_NE(buff, nullptr) << c.what;
        stDamageParam damage;
        damage.damage = 42;
        buff->mDamageList.push_back(damage);
        buff->Stop();
        buff->Stop();
        if (battle->Recorder == nullptr) {
            continue;
        }
        const auto& records = battle->Recorder->SkillHitRecords();
        ASSERT_EQ(records.size(), c.filed ? 1u : 0u) << c.what;
        if (c.filed) {
            EXPECT_EQ(records[0].mSkillId, 1002);
            EXPECT_EQ(records[0].mCastingTime, buff->mCastingTime);
            EXPECT_EQ(records[0].mActorId, owner->Id());
            EXPECT_EQ(records[0].mTeamSide, 0);
            ASSERT_EQ(records[0].mDamages.size(), 1u);
            EXPECT_EQ(records[0].mDamages[0].damage, 42);
        }
    }
    battle->Recorder = nullptr;
    battle->IsPlayRecord = false;
}

} // namespace
} // namespace rpg
