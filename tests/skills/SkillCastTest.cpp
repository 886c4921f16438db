// The casting state: the sing time and the cast's length from the attack speeds, what a cast
// tells the statistics, the recorder and the bus, how casts end, the two cooldowns, the next
// skill's cooldown taken on leaving, and the fall that ends a rising skill move.
#include "tests/skills/HitTest.h"

#include "actors/CastSkillData.h"
#include "battle/BattleRecorder.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterAi.h"
#include "fighter/FighterEvents.h"
#include "fighter/SkillMoveProcessor.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "presentation/Effect.h"
#include "presentation/EffectManager.h"
#include "skills/BaseSkill.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillManager.h"
#include "tests/fighter/FighterSkillTest.h"
#include "tests/fixtures/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;
using rpgtest::EventRecorder;

constexpr int kPlain = 2001; // 1.0 s of casting, cooldown 6
constexpr int kSung = 2002;  // a variable sing of 2.0 s, cooldown 12
constexpr int kZero = 2003;  // no length at all: the normal attack
constexpr int kNext = 2004;  // cooldown 8
constexpr int kFixed = 2005; // a fixed sing of 1.0 s

// Gives each test its own small set of skills whose times and cooldowns differ, so that a wrong
// number points to the skill it was taken from.
class SkillCastTest : public rpgtest::HitTest {
public:
    void SetUp() override {
        HitTest::SetUp();
        Table("SkillCfg", "id,Name,Icon,SkillType,PerceptionRange0,Hide,BuffPoint,ExtendBuffs\n"
                          "2001,cast_plain,icon_plain,1,3,0,,\n"
                          "2002,cast_sung,icon_sung,3,3,0,,\n"
                          "2003,cast_zero,icon_zero,1,3,0,,\n"
                          "2004,cast_next,icon_next,1,3,0,,\n"
                          "2005,cast_fixed,icon_fixed,3,3,0,,\n");
        // A row's id is the skill id times 1000 plus the level: 2001001 is skill 2001 at level 1.
        Table("SkillLvCfg",
              "id,Cost,FixedSingTime,ChangeSingTime,PreCastingTime,CastingTime,AfterCastingTime,CD,Buffs,TriggerBuffs\n"
              "2001001,0,0,0,0,1.0,0,6,,\n"
              "2002001,0,0,2.0,0,0,0,12,,\n"
              "2003001,0,0,0,0,0,0,0,,\n"
              "2004001,0,0,0,0,0,0,8,,\n"
              "2005001,0,1.0,0,0,0,0,5,,\n");
        // DEX takes 0.01 s off the variable sing per point.
        LoadHits(1234, std::string(kParams) + "<P id=\"28\" value=\"0.01\"/>");
    }

    // A fighter on side 0 with the attributes, normal attack kZero and the slots kPlain and kNext.
    std::shared_ptr<Fighter> Caster(int agi = 0, int dex = 0) {
        // A new id for each call, because some tests have several casters in the same battle.
        auto actor = Actor(Kind::Hero, ++ids);
        actor->agi = agi;
        actor->dex = dex;
        actor->mSkillMgr = std::make_shared<SkillManager>(actor);
        // The order sets the slot numbers the AI's choice refers to: kPlain is slot 1 and kNext
        // slot 2, while the normal attack is handed over separately.
        const std::vector<SkillParam> slots{{kPlain, 1, 100}, {kNext, 1, 100}};
        actor->mSkillMgr->InitializeSkill(std::vector<std::string>{std::to_string(kZero)}, slots);
        return Sync(actor, 0);
    }

    // Makes a skill that belongs to no slot, so a test can cast any configured one. The typeId
    // decides how the cast is treated: 0 is the normal attack, 1 and above are skills.
    static std::shared_ptr<BaseSkill> Skill(int id, int typeId = 1) {
        return std::make_shared<BaseSkill>(id, 1, typeId, 2, 0, 0, 0);
    }

    static FighterSkillStateData& Cast(Fighter& fighter) { return *fighter.StateData().SkillStateData(); }

    std::int64_t ids = 0;
};

TEST_F(SkillCastTest, TheSingTimeNeverFallsBelowItsFixedPart) {
    struct Case {
        const char* name;
        float fixedSing, variableSing, dex, dexFactor, fixedDecrease, variableDecrease, expected;
    };
    // DEX comes off the variable part first, and the variable decrease then scales what is left:
    // 2.0 - 50 * 0.01 = 1.5, halved to 0.75, plus the fixed 1.0 makes 1.75. With DEX 300 the
    // reduction of 3.0 exceeds the 2.0, and the variable part stops at 0 instead of eating into
    // the fixed second.
    const Case cases[] = {
        {"fixed decrease raised back to the fixed time", 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f},
        {"DEX off the variable part", 0.0f, 2.0f, 50.0f, 0.01f, 0.0f, 0.0f, 1.5f},
        {"both parts", 1.0f, 2.0f, 50.0f, 0.01f, 0.0f, 0.0f, 2.5f},
        {"variable part not below 0", 1.0f, 2.0f, 300.0f, 0.01f, 0.0f, 0.0f, 1.0f},
        {"variable decrease", 1.0f, 2.0f, 50.0f, 0.01f, 0.0f, 0.5f, 1.75f},
        {"no sing", 0.0f, 0.0f, 50.0f, 0.01f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(FighterSkillStateData::SingTime(c.fixedSing, c.variableSing, c.dex, c.dexFactor,
                                                        c.fixedDecrease, c.variableDecrease),
                        c.expected);
    }

    // Through a cast: the fighter's DEX and formula parameter 28, written into the skill.
    const auto caster = Caster(0, 50);
    // DEX 50 shortens the variable 2.0 s to 1.5 s but leaves the skill with only a fixed sing at
    // 1.0 s.
    for (const auto& [id, expected] : {std::pair{kSung, 1.5f}, std::pair{kFixed, 1.0f}}) {
        const auto skill = Skill(id);
        Cast(*caster).OnEnter(skill);
        EXPECT_FLOAT_EQ(skill->SingTotalTime, expected) << id;
        // Needed before the next round: entering while a cast is still running is ignored, and the
        // second skill would get no sing time.
        Cast(*caster).OnLeave();
    }
}

TEST_F(SkillCastTest, TheCastsLengthFollowsBothAttackSpeedsUnlessItIsSung) {
    struct Case {
        const char* name;
        float duration, attrSpeed, skillSpeed;
        bool sung;
        int frames;
    };
    // Frames are 30 per second times one factor for each speed, 1 minus the speed, with a lower
    // limit. A speed of 0.8 would leave 0.2 and 6 frames; the limit of 0.3 makes it 9. Both
    // factors at the limit give 30 * 0.3 * 0.3 = 2.7, cut to 2. There is no such limit upward:
    // -0.5 gives a factor of 1.5 and 45 frames.
    const Case cases[] = {
        {"attribute speed at its floor", 1.0f, 0.8f, 0.0f, false, 9},
        {"both halves, 7.5 truncated", 1.0f, 0.5f, 0.5f, false, 7},
        {"both at the floor", 1.0f, 0.9f, 0.95f, false, 2},
        {"a slowing speed lengthens", 1.0f, -0.5f, 0.0f, false, 45},
        {"sung: unscaled", 1.0f, 0.8f, 0.8f, true, 30},
        {"no length", 0.0f, 0.5f, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FighterSkillStateData::CastFrames(c.duration, c.attrSpeed, c.skillSpeed, c.sung), c.frames);
    }

    // Through casts: AGI 160 at parameter 29 of 0.5 is 0.8; AGI 100 is 0.5, and a speed
    // function of 50 the other 0.5.
    struct Through {
        const char* name;
        int agi;
        float speedFunction;
        bool sung;
        int frames;
    };
    const Through through[] = {
        {"(0.8, 0)", 160, 0.0f, false, 9},
        {"(0.5, 0.5)", 100, 50.0f, false, 7},
        {"a sing skill at (0.8, 0.5)", 160, 50.0f, true, 30},
    };
    for (const Through& t : through) {
        SCOPED_TRACE(t.name);
        const auto caster = Caster(t.agi);
        if (t.speedFunction != 0.0f) {
            // The function's value is in percent, so 50 counts as a skill speed of 0.5. It has to
            // be in place before OnEnter, where the length is settled.
            Held(*caster, BFT::AttackSpeed_Change_Percent, t.speedFunction);
        }
        const auto skill = Skill(kPlain);
        // Set by hand on the plain skill, so that its 1.0 s is measured once as sung and once not.
        // Scaled, the last case would have 30 * 0.3 * 0.5 = 4.5 frames instead of 30.
        skill->IsSingSkill = t.sung;
        Cast(*caster).OnEnter(skill);
        EXPECT_EQ(Cast(*caster).SkillTotalFrame(), t.frames);
        // The count ends the cast in its last step.
        for (int step = 1; step <= t.frames; ++step) {
            EXPECT_FALSE(Cast(*caster).IsNormalEnd()) << step;
            // The elapsed time passed is 0, yet the cast still ends: its length is counted in
            // calls and not in seconds.
            Cast(*caster).UpdateFrame(0.0f);
        }
        EXPECT_TRUE(Cast(*caster).IsNormalEnd());
    }
}

// A cast of no frames runs until something else ends it: the field's result, EndSkill or a
// change of state (OnLeave).
TEST_F(SkillCastTest, ACastOfNoFramesIsEndedOnlyFromOutside) {
    struct Case {
        const char* name;
        std::function<void(Fighter&)> end;
    };
    // Three different ways out: the first is a condition the cast has to notice by itself, the
    // second ends the skill through the fighter, and the third leaves the state directly.
    const Case cases[] = {
        {"the field's result", [&](Fighter&) { battle->Field()->Result = FightingResult::Win; }},
        {"EndSkill", [](Fighter& f) { f.EndSkill(false); }},
        {"a change of state", [](Fighter& f) { f.StateData().SkillStateData()->OnLeave(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a win behind, which would end the casts of the cases after it.
        battle->Field()->Result = FightingResult::None;
        const auto caster = Caster();
        Cast(*caster).OnEnter(Skill(kZero, 0));
        // A hundred steps are more than three seconds, longer than any configured cast here, so a
        // cast that ended by its own count would show.
        for (int step = 0; step < 100; ++step) {
            Cast(*caster).Update(1.0f / 30.0f);
        }
        EXPECT_TRUE(Cast(*caster).IsPlaying());
        EXPECT_FALSE(Cast(*caster).IsNormalEnd());
        EXPECT_EQ(Cast(*caster).SkillTotalFrame(), 0);
        c.end(*caster);
        // The field's result is only looked at during an update, so one more step is needed before
        // the end can be seen.
        Cast(*caster).Update(1.0f / 30.0f);
        // Either sign will do, since the three ways do not leave the same state: one may mark the
        // end while another stops the playing.
        EXPECT_TRUE(Cast(*caster).IsNormalEnd() || !Cast(*caster).IsPlaying());
    }
    battle->Field()->Result = FightingResult::None;
}

TEST_F(SkillCastTest, CooldownsFallBelowZeroAndClearByType) {
    const auto caster = Caster();
    FighterSkillStateData& cast = Cast(*caster);
    cast.mNormalAttackCd = 0.1f;
    cast.mSkillCd = 0.05f;
    // These copies are lowered in the same steps as the real cooldowns. Ten subtractions round
    // differently from a single one of 0.33, and the comparison below is exact.
    float normal = 0.1f;
    float skill = 0.05f;
    for (int step = 0; step < 10; ++step) {
        cast.Update(1.0f / 30.0f);
        // Each update takes off a fixed 0.033 and not the 1/30 passed in. After ten steps 0.1 has
        // become about -0.23, so nothing stops the cooldown at 0.
        normal -= 0.033f;
        skill -= 0.033f;
    }
    EXPECT_EQ(cast.GetCd(0), normal);
    EXPECT_EQ(cast.GetCd(-1), normal) << "a type below 1 reads the normal attack's";
    EXPECT_EQ(cast.GetCd(3), skill);
    // Any type from 1 up reads the one shared skill cooldown; type 3 above and type 1 here give
    // the same value.
    EXPECT_LT(cast.GetCd(1), 0.0f);

    struct Case {
        int type;
        bool normalCleared, skillCleared;
    };
    // Clearing is stricter than reading: -1 reads the normal attack's cooldown in GetCd but clears
    // nothing here.
    const Case cases[] = {{-1, false, false}, {0, true, false}, {1, false, true}, {4, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        cast.mNormalAttackCd = 2.0f;
        cast.mSkillCd = 3.0f;
        cast.ClearCd(c.type);
        EXPECT_EQ(cast.mNormalAttackCd, c.normalCleared ? 0.0f : 2.0f);
        EXPECT_EQ(cast.mSkillCd, c.skillCleared ? 0.0f : 3.0f);
    }
    // After the last case the normal attack's cooldown is still 2.0, so this call has something
    // left to clear.
    cast.ClearAllCd();
    EXPECT_EQ(cast.mNormalAttackCd, 0.0f);
    EXPECT_EQ(cast.mSkillCd, 0.0f);
}

// Leaving a skill takes the cooldown of the skill the AI picks next, not of the one that ended;
// leaving the normal attack keeps the skill cooldown.
TEST_F(SkillCastTest, LeavingTakesTheNextSkillsCooldown) {
    struct Case {
        const char* name;
        bool ai;
        int next;
        int leftTypeId;
        float expectedCd;
    };
    // Slot 2 holds kNext with a cooldown of 8 and slot 1 holds kPlain with 6. An empty slot or a
    // missing AI gives 0 and does not keep the old 1.25; only leaving the normal attack keeps it.
    const Case cases[] = {
        {"next slot 2", true, 2, 1, 8.0f},
        {"next slot 1", true, 1, 1, 6.0f},
        {"no skill at the next slot", true, 5, 1, 0.0f},
        {"no AI", false, 2, 1, 0.0f},
        {"the normal attack", true, 2, 0, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto caster = Caster();
        if (c.ai) {
            caster->set_AIEnable(true);
            caster->AI()->mNextSelectAttack = c.next;
        }
        FighterSkillStateData& cast = Cast(*caster);
        // The skill being left has a cooldown of 12, a number no case expects, so taking the ended
        // skill's own cooldown by mistake would be noticed.
        cast.OnEnter(Skill(kSung, c.leftTypeId));
        // Set after entering, and to a value found in no table, so that an untouched cooldown can
        // be told from one that was taken or cleared.
        cast.mSkillCd = 1.25f;
        cast.set_TargetFighter(Caster());
        cast.OnLeave();
        EXPECT_FALSE(cast.IsPlaying());
        EXPECT_EQ(cast.Skill(), nullptr);
        EXPECT_EQ(cast.TargetFighter(), nullptr);
        EXPECT_EQ(cast.mSkillCd, c.expectedCd);
        // The index is stored even when no skill sits at that slot, as with 5, and also when the
        // normal attack was left. Without an AI it is 0.
        EXPECT_EQ(cast.mNextSkillIdex, c.ai ? c.next : 0);
        EXPECT_TRUE(cast.IsNormalEnd()) << "the fighter's skill was ended";
        cast.OnLeave(); // nothing more
        EXPECT_EQ(cast.mSkillCd, c.expectedCd);
    }
}

// EndSkill turns a rising skill move into a fall at the configured gravity; a move that is not
// rising, or none, is left as it is.
TEST_F(SkillCastTest, EndingARisingMoveStartsTheFall) {
    // A value other than the 20.0 put back at the end, so the check shows that the constant is
    // really read. It is shared by the whole test program and has to be restored.
    Constants::gravity = 19.6f;
    struct Case {
        const char* name;
        float fromY, toY;
        bool moving, falls;
    };
    // Rising means that the target lies above the fighter's position while the move is running.
    // The third case has no distance to cover and still counts as moving, but not as rising.
    const Case cases[] = {
        {"rising", 0.0f, 3.0f, true, true},
        {"sinking", 3.0f, 0.0f, true, false},
        {"level", 0.0f, 0.0f, true, false},
        {"not moving", 0.0f, 3.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto caster = Caster();
        caster->SetPosition(engine::Vector3(1.0f, c.fromY, 2.0f));
        FighterSkillStateData& cast = Cast(*caster);
        cast.OnEnter(Skill(kPlain));
        SkillMoveProcessor& mover = *cast.MoveProcessor();
        // The target differs from the position in height only, and the move has speed 5 without
        // acceleration. Any acceleration found after EndSkill therefore comes from the fall.
        mover.Start(Fix64(5), Fix64::Zero, FixVector3(engine::Vector3(1.0f, c.toY, 2.0f)));
        if (!c.moving) {
            // Stopping leaves the target at height 3, so this case shows that a target above is
            // not enough without a running move.
            mover.Stop();
        }
        // A copy and not a reference, because EndSkill may change the target in place.
        const FixVector3 before = mover.mTargetPosition;
        cast.EndSkill();
        EXPECT_TRUE(cast.IsNormalEnd());
        if (c.falls) {
            // The fall starts from rest, with gravity as its acceleration, and goes straight down:
            // x and z stay at the fighter's 1.0 and 2.0, and only the height becomes the floor's.
            EXPECT_EQ(mover.fStartSpeed, Fix64::Zero);
            EXPECT_EQ(mover.fAcceleration, Fix64(19.6f));
            EXPECT_EQ(mover.mTargetPosition.x, Fix64(1.0f));
            EXPECT_EQ(mover.mTargetPosition.y, Fix64(battle->Field()->FloorY()));
            EXPECT_EQ(mover.mTargetPosition.z, Fix64(2.0f));
        } else {
            EXPECT_EQ(mover.mTargetPosition.y, before.y);
            EXPECT_EQ(mover.IsMoving(), c.moving);
        }
        cast.OnLeave();
    }
    Constants::gravity = 20.0f;
}

// What a cast reports: the statistics entry of its type, the recorder's skill record (not while
// replaying), event 110 for all but the normal attack; a second entry while casting is ignored.
TEST_F(SkillCastTest, ACastReportsToStatisticsRecorderAndBus) {
    const auto caster = Caster();
    // The statistics count from two frames before the present one, so times are measured from
    // their own begin and not from the battle's first frame.
    const int begin = battle->FrameCount() - 2;
    auto statistics = std::make_shared<FighterStatistics>(*caster, begin);
    Cast(*caster).mStatistics = statistics;
    battle->Recorder = std::make_shared<BattleRecorder>();
    EventRecorder events;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_DO_SKILL);

    struct Case {
        int id;
        int typeId;
        bool replaying;
        int steps; // battle steps before the cast
        bool event;
    };
    // The type selects the statistics entry, so kNext with type 4 lands in entry 4 and leaves the
    // entry of type 1 alone. The third case repeats the second during a replay: it is counted and
    // raises the event but adds no record.
    const Case cases[] = {
        {kZero, 0, false, 3, false},
        {kPlain, 1, false, 6, true},
        {kPlain, 1, true, 3, true},
        {kNext, 4, false, 0, true},
    };
    std::size_t records = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 10 + c.typeId);
        for (int i = 0; i < c.steps; ++i) {
            battle->Update(1.0f / 30.0f);
        }
        battle->IsPlayRecord = c.replaying;
        // Entries pile up over the cases, so they are dropped here to count only the events of
        // this cast.
        events.Clear();
        const auto skill = Skill(c.id, c.typeId);
        Cast(*caster).OnEnter(skill);
        // Had this entry been accepted, the current skill would change and a second event and
        // record would appear in the checks below.
        Cast(*caster).OnEnter(Skill(kSung)); // ignored
        EXPECT_EQ(Cast(*caster).Skill(), skill);
        EXPECT_EQ(events.Entries().size(), c.event ? 1u : 0u);
        const SkillStatistics& entry = statistics->skillStatistics.at(static_cast<std::size_t>(c.typeId));
        EXPECT_EQ(entry.skillId, c.id);
        EXPECT_EQ(entry.skillLevel, 1);
        EXPECT_EQ(entry.skillIcon, skill->mSkillData->skillIcon);
        ASSERT_TRUE(entry.castingTimeList.has_value());
        // Casting times are in seconds since the begin frame, at 30 frames per second: a cast five
        // frames after it would be listed as about 0.167.
        EXPECT_FLOAT_EQ(entry.castingTimeList->back(), static_cast<float>(battle->FrameCount() - begin) / 30.0f);
        EXPECT_EQ(entry.cnt, static_cast<int>(entry.castingTimeList->size()));
        if (!c.replaying) {
            ++records;
        }
        // The recorder is kept for the whole test, so the total is compared. During a replay it
        // must stay where it was, and the last record then belongs to an earlier cast, which is
        // why its contents are checked only outside a replay.
        ASSERT_EQ(battle->Recorder->Records().size(), records);
        const BattleRecorder::Record& last = battle->Recorder->Records().back();
        if (!c.replaying) {
            EXPECT_EQ(last.mRecordType, static_cast<int>(BattleRecorder::RecordType::FighterSkill));
            EXPECT_EQ(last.mStateFrame, battle->Field()->mCurrentStateFrame);
            const auto& params = std::get<RecordParamFighterSkill>(last.mParams);
            EXPECT_EQ(params.mFighterId, caster->Id());
            EXPECT_EQ(params.mTeamSide, 0);
            EXPECT_EQ(params.mSkillType, c.typeId);
            EXPECT_EQ(params.mSkillId, c.id);
        }
        Cast(*caster).OnLeave();
    }
    // The casts of type 1 are the normal one and the replayed one, so a replay fills the
    // statistics as well.
    EXPECT_EQ(statistics->skillStatistics[1].cnt, 2);
    EXPECT_FALSE(statistics->Dirty()) << "a cast is no counter change";
    battle->IsPlayRecord = false;
}

// The view shows casts of players and bosses: the fighting start with the first skill's cooldown,
// a cast's start, and at its end the skill the AI picks next with its cooldown; nothing for the
// normal attack's cast or a plain monster.
class SkillCastViewTest : public rpgtest::FighterSkillTest {};

TEST_F(SkillCastViewTest, TheViewReportsCastsOfPlayersAndBossesAsEvent1016) {
    struct Case {
        const char* name;
        Kind kind;
        bool boss;
        bool ai;
        bool normal;
        std::vector<std::string> expected;
    };
    // Up to three notes, one for each call made below: the fighting start, the cast's start and
    // its end. Without an AI there is no next skill to announce, so the last is missing. The
    // normal attack leaves only the note of the fighting start, and a plain monster gives none.
    const Case cases[] = {
        {"a hero", Kind::Hero, false, true, false, {"1002 cd6 idle", "1002 cd0 casting", "1003 cd8 idle"}},
        {"a boss", Kind::Npc, true, true, false, {"1002 cd6 idle", "1002 cd0 casting", "1003 cd8 idle"}},
        {"a hero without AI", Kind::Hero, false, false, false, {"1002 cd6 idle", "1002 cd0 casting"}},
        {"the normal attack", Kind::Hero, false, true, true, {"1002 cd6 idle"}},
        {"a monster", Kind::Npc, false, true, false, {}},
    };
    std::int64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto actor = Skilled(c.kind, ++id, {kBolt, kBrand});
        actor->set_IsBoss(c.boss);
        // Every actor gets this object, the monster included, so its silence comes from what it is
        // and not from missing data.
        actor->mCastSkillData = std::make_shared<CastSkillData>();
        const auto fighter = Combatant(actor, 0);
        fighter->SyncActorData();
        if (c.ai) {
            fighter->set_AIEnable(true);
            // Slot 2 is the second skill given above, which is why the closing note names 1003 and
            // not the 1002 just cast.
            fighter->AI()->mNextSelectAttack = 2;
        }
        EventRecorder events;
        events.ListenData<std::shared_ptr<CastSkillData>>(
            ECoreEventType::EID_Refresh_Skill, [&](const CoreEvent<std::shared_ptr<CastSkillData>>& e) {
                // The event is turned into text as it arrives. Its data is handed over by shared
                // pointer, so what it holds later need not be what it held at this moment.
                const CastSkillData& d = *e.Data();
                EXPECT_EQ(d.actorId, fighter->Id());
                EXPECT_EQ(d.isBoss, c.boss);
                return std::to_string(d.skillId) + " cd" + std::to_string(static_cast<int>(d.cdTime)) +
                       (d.IsCasting ? " casting" : " idle");
            });
        // Index 0 is the normal attack, and the skills given to the actor start at 1.
        const auto skill = c.normal ? fighter->GetSkill(0) : fighter->GetSkill(1);
        ASSERT_NE(skill, nullptr);
        auto& cast = *fighter->StateData().SkillStateData();
        // Fighting starts with the skill at slot 1 and its cooldown; then the cast.
        cast.OnFightingStart();
        cast.OnEnter(skill);
        cast.OnLeave();
        std::vector<std::string> notes;
        for (const auto& entry : events.Entries()) {
            notes.push_back(entry.note);
        }
        EXPECT_EQ(notes, c.expected);
    }
}

// Leaving a cast removes the effects it triggered, and only those.
TEST_F(SkillCastViewTest, LeavingACastRemovesItsTriggeredEffects) {
    const auto fighter = Combatant(Skilled(Kind::Hero, 1, {kBolt}), 0);
    // Both effects have the same configured id, source and target and differ only in the number
    // returned, so removing by anything but that number would take the other one too.
    const int triggered = EffectManager::Instance().PlayEffect(3004, fighter.get(), fighter.get());
    const int other = EffectManager::Instance().PlayEffect(3004, fighter.get(), fighter.get());
    ASSERT_GE(triggered, 0);
    ASSERT_GE(other, 0);
    auto& cast = *fighter->StateData().SkillStateData();
    // Both are fetched before the cast is left, while the manager can still find them by number;
    // afterwards the disposed one may be gone from it.
    const auto triggeredEffect = EffectManager::Instance().GetEffect(triggered);
    const auto otherEffect = EffectManager::Instance().GetEffect(other);
    ASSERT_NE(triggeredEffect, nullptr);
    ASSERT_NE(otherEffect, nullptr);
    cast.OnEnter(fighter->GetSkill(1));
    // Only the first effect is entered in the cast's list, by hand and after OnEnter, so that it
    // belongs to the running cast.
    cast.mTriggeredEffects.push_back(triggered);
    cast.OnLeave();
    EXPECT_TRUE(triggeredEffect->IsDisposed());
    EXPECT_FALSE(otherEffect->IsDisposed());
    // The list is emptied as well, so the next cast does not start with the numbers of effects
    // already removed.
    EXPECT_TRUE(cast.mTriggeredEffects.empty());
}

} // namespace
} // namespace rpg
