// The frame events that bring fighters in and move the owner: a skill's summon spawning at the
// field's summon pose, a clone replacing its owner inside the owner's own buff (the skill's summon
// or the boss's rage clone), summons that are gone, and the skill moves with the fall.
#include "tests/fighter/FighterSkillTest.h"

#include "actors/NpcActorData.h"
#include "fighter/FighterEvents.h"
#include "fighter/SkillMoveProcessor.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/FighterBuffManager.h"
#include "skills/SkillActionFrameEvent.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/LogCapture.h"

#include "platform/engine/Layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;
using Kind = rpgtest::FixtureActor::Kind;

// Each test builds a level-7 owner in a real battle, gives its manager one running buff, fills a
// frame event with named parameters and calls the buff's handler directly. The base fixture swaps
// in a field with a fixed summon pose, so a fighter's final position shows whether the event or
// the field supplied it. SetUp installs that field before the owner is made, and a test registers
// its summon or clone before calling the handler. Several tests drop their own strong references
// first, so that lifetimes depend on what the handler and the managers hold. The derived move
// fixture reuses the same owner and buff, and steps the owner's mover by hand.
constexpr std::int32_t kWolf = 9001;
constexpr std::int32_t kGoblin = 9002;
// One id serves the buff data, the events and the owner's rage id, so a buff started without a
// skill still matches the owner's rage buff in the rage clone cases.
constexpr int kRageBuff = 10071;

// A field whose summon pose is (3, 0, 4) turned 90 degrees for every position value.
class SummonField : public rpgtest::AiField {
public:
    using AiField::AiField;
    // The pose does not depend on posVal; the value is only recorded, which lets a test check what
    // the handler asked for separately from where the fighter ended up.
    void GetFieldSummonPos(int posVal, Vector3& pos, Vector3& rot) override {
        asked.push_back(posVal);
        pos = Vector3(3.0f, 0.0f, 4.0f);
        rot = Vector3(0.0f, 90.0f, 0.0f);
    }
    std::vector<int> asked;
};

// The tolerance applies to each component and not to the distance: an offset of 0.009 on all three
// axes passes, though its length is about 0.016.
bool Near(Vector3 a, Vector3 b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::string Text(Vector3 v) {
    return std::to_string(v.x) + ";" + std::to_string(v.y) + ";" + std::to_string(v.z);
}

class BuffSpawnEventTest : public rpgtest::FighterSkillTest {
protected:
    void SetUp() override {
        FighterSkillTest::SetUp();
        // The battle and the inherited field member must both refer to this field before MakeOwner
        // runs, since later checks look for the owner in summonField's own fighter list.
        summonField = std::make_shared<SummonField>(battle, Vector3(0, 0, 0), Vector3(40, 10, 40), Vector3(0, 0, 1));
        battle->SetBattleField(summonField);
        field = summonField;
        MakeOwner(1);
        data = std::make_shared<BuffData>(kRageBuff, 0, 0, 0, 0);
        data->buffID = kRageBuff;
        data->totalFrame = 30;
    }

    // A level-7 NPC at the origin whose rage buff is kRageBuff, casting the bolt.
    void MakeOwner(std::int64_t id) {
        ownerActor = Skilled(Kind::Npc, id, {kBolt});
        ownerActor->set_Level(7);
        ownerActor->set_RageId(kRageBuff);
        owner = Combatant(ownerActor, 1, Vector3(0, 0, 0));
        skill = ownerActor->mSkillMgr->Skills().at(0);
    }

    // A fighter of the roster for that NPC at that position value, not spawned.
    std::shared_ptr<Fighter> Unspawned(std::int64_t uid, std::int32_t npcId, int position) {
        auto actor = ActorData::CreateNpcPlayerActor(uid, npcId, 1);
        actor->set_PositionValue(position);
        return roster->AddFighter(actor, 1);
    }

    // The one buff of the owner's manager, of the skill or of none.
    std::shared_ptr<BattleBuff> Running(const std::shared_ptr<BaseSkill>& by) {
        // The list is emptied directly, without stopping the buffs in it, so a buff left by an
        // earlier case cannot affect the next one.
        owner->BuffMgr()->mBuffList.clear();
        auto buff = owner->BuffMgr()->AddBuff(by, data);
        EXPECT_NE(buff, nullptr);
        return buff;
    }

    // Only the type is filled in here; each test adds the named parameters its handler reads, and
    // a case can pass 0 for one to stand for a missing value.
    static std::shared_ptr<SkillActionFrameEvent> Event(SkillActionFrameEventType type) {
        auto event = std::make_shared<SkillActionFrameEvent>(kRageBuff);
        event->eventType = static_cast<int>(type);
        return event;
    }

    std::shared_ptr<SummonField> summonField;
    std::shared_ptr<rpgtest::FixtureActor> ownerActor;
    std::shared_ptr<Fighter> owner;
    std::shared_ptr<BaseSkill> skill;
    std::shared_ptr<BuffData> data;
};

TEST_F(BuffSpawnEventTest, ASummonSpawnsAtTheFieldsSummonPoseAtTheBattlesMonsterLevel) {
    // The decoy is the same NPC and is registered first, so a search by NPC id alone would spawn
    // it instead of the wolf.
    const auto decoy = Unspawned(20, kWolf, 3);
    const auto wolf = Unspawned(21, kWolf, 2);
    skill->AddSummonActor(decoy);
    skill->AddSummonActor(wolf);
    const auto buff = Running(skill);
    const auto event = Event(SkillActionFrameEventType::FE_Summon);
    event->SetN("npcId", kWolf);
    event->SetN("npcPos", 2);

    EXPECT_TRUE(buff->Summon(*event));

    EXPECT_TRUE(wolf->IsSpawned);
    EXPECT_FALSE(decoy->IsSpawned) << "the position value picks the summon";
    // The level comes from the battle, not from the owner's level 7; a clone takes the owner's
    // level instead.
    EXPECT_EQ(wolf->Actor()->Level(), battle->CurLevelMonsterLv());
    EXPECT_EQ(summonField->asked, std::vector<int>{2});
    EXPECT_TRUE(Near(wolf->Position(), Vector3(3.0f, 0.0f, 4.0f))) << Text(wolf->Position());
    EXPECT_TRUE(Near(wolf->EulerAngle(), Vector3(0.0f, 90.0f, 0.0f), 0.1f)) << Text(wolf->EulerAngle());
    EXPECT_EQ(wolf->CurrentBattleField(), summonField);
    ASSERT_NE(wolf->Go(), nullptr);
    EXPECT_EQ(wolf->Go()->layer(), engine::LayerMask::NameToLayer("Fighter"));
    EXPECT_FALSE(owner->IsDisposed);
}

// The first summon test works with kWolf, position 2 and a casting skill. Each case here changes
// just one of the three, so a failure points to the condition that was not checked.
TEST_F(BuffSpawnEventTest, SummonsThatCannotComeDoNothing) {
    struct Case {
        const char* name;
        int npcId;
        int npcPos;
        bool withSkill;
    };
    const Case cases[] = {
        {"no NPC id", 0, 2, true},
        {"no position", kWolf, 0, true},
        {"no casting skill", kWolf, 2, false},
        {"another NPC", kGoblin, 2, true},
    };
    // One wolf serves all the cases, as none of them may spawn it.
    const auto wolf = Unspawned(21, kWolf, 2);
    skill->AddSummonActor(wolf);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto buff = Running(c.withSkill ? skill : nullptr);
        const auto event = Event(SkillActionFrameEventType::FE_Summon);
        event->SetN("npcId", c.npcId);
        event->SetN("npcPos", c.npcPos);
        // True is returned even though nothing spawns, so the result cannot be used to tell
        // whether a summon came.
        EXPECT_TRUE(buff->Summon(*event));
        EXPECT_FALSE(wolf->IsSpawned);
    }
}

// The owner's field list is walked by the roster while the owner's buff replaces it: the owner,
// the field and the buff outlive the handler, which stops the buff and disposes the owner.
TEST_F(BuffSpawnEventTest, ACloneReplacesItsOwnerAtTheGivenOrTheFieldsPose) {
    struct Case {
        const char* name;
        const char* position;
        const char* rotation;
        bool bySkill; // else the owner's rage clone, for its rage buff
        Vector3 pos;
        float yaw;
    };
    // Position and rotation fall back separately. The rage clone row gives a position but an empty
    // rotation, and ends at (1, 0, 2) with the field's yaw of 90. Text that does not parse counts
    // as zero, and so does a value with components of at most 0.01, as in 0.005;0;-0.01.
    const Case cases[] = {
        {"zero pose: the field's", "0;0;0", "", true, {3.0f, 0.0f, 4.0f}, 90.0f},
        {"given pose", "1;0;2", "0;45;0", true, {1.0f, 0.0f, 2.0f}, 45.0f},
        {"within 0.01 of zero", "0.005;0;-0.01", "0.01;0;0", true, {3.0f, 0.0f, 4.0f}, 90.0f},
        {"malformed: the field's", "1;2", "x;y;z", true, {3.0f, 0.0f, 4.0f}, 90.0f},
        {"rage clone", "1;0;2", "", false, {1.0f, 0.0f, 2.0f}, 90.0f},
    };
    std::int64_t uid = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids stay distinct across cases: the first owner is 1030 and its clone 31, the next
        // owner 1031 and its clone 32.
        MakeOwner(1000 + uid);
        // Raised on the owner so that the check on the clone's flag below shows it was carried
        // over.
        owner->StateData().IsRageStatus = true;
        const auto clone = Unspawned(++uid, kGoblin, 4);
        if (c.bySkill) {
            skill->mSummonActorInsts.clear();
            skill->AddSummonActor(clone);
        } else {
            // The clone is deliberately not given to the skill: with no casting skill on the buff,
            // the handler has to find it through the owner.
            owner->set_RageCloneBoss(clone);
        }
        // Declared before the listener, which captures it by reference and reads it only when the
        // event fires, after the buff has been stored in it.
        std::weak_ptr<BattleBuff> watched;
        std::shared_ptr<Fighter> announced;
        rpgtest::EventRecorder events;
        events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_CLONE_NEW_BOSS, [&](const FighterEvent& e) {
            announced = e.Data();
            return std::string(watched.lock() != nullptr ? "buff alive" : "buff gone");
        });
        bool result = false;
        {
            const auto event = Event(SkillActionFrameEventType::FE_Clone);
            event->SetN("npcId", kGoblin);
            event->SetN("npcPos", 4);
            event->SetN("effect", 3004);
            event->SetStr("position", c.position);
            event->SetStr("rotation", c.rotation);
            // Only the owner's manager holds the buff: the handler's own hold keeps it.
            std::shared_ptr<BattleBuff> buff = Running(c.bySkill ? skill : nullptr);
            watched = buff;
            BattleBuff* raw = buff.get();
            buff.reset();
            // The call goes through a raw pointer so that the test adds no strong reference while
            // the handler stops the buff and disposes the owner.
            result = raw->Clone(*event);
            ASSERT_NE(watched.lock(), nullptr);
            EXPECT_TRUE(watched.lock()->HasBeenStop());
        }
        EXPECT_TRUE(result);
        EXPECT_TRUE(owner->IsDisposed);
        EXPECT_FALSE(owner->IsSpawned);
        EXPECT_EQ(owner->CurrentBattleField(), nullptr);
        const auto& inField = summonField->mFighters;
        // The lists are searched for these two fighters rather than measured, because clones from
        // earlier cases are still in the same field.
        EXPECT_EQ(std::count(inField.begin(), inField.end(), owner), 0);
        EXPECT_EQ(std::count(inField.begin(), inField.end(), clone), 1);
        EXPECT_TRUE(clone->IsSpawned);
        EXPECT_TRUE(clone->bIsCloned);
        EXPECT_EQ(clone->mBornEffectId, 3004);
        EXPECT_EQ(clone->Actor()->Level(), 7) << "the owner's level";
        EXPECT_TRUE(clone->Actor()->IsBoss());
        EXPECT_TRUE(clone->StateData().IsRageStatus) << "the owner's rage flag";
        EXPECT_TRUE(Near(clone->Position(), c.pos)) << Text(clone->Position());
        EXPECT_NEAR(clone->EulerAngle().y, c.yaw, 0.1f);
        EXPECT_EQ(announced, clone);
        // Comparing the whole list also proves that the event fires exactly once, while the buff
        // is still alive.
        EXPECT_EQ(events.Entries(),
                  (std::vector<rpgtest::EventRecorder::Entry>{{ECoreEventType::EID_CLONE_NEW_BOSS, "buff alive"}}));
    }
}

// The owner's disposal tells its listeners (event 106), which may release the owner and its buffs
// altogether: the handler's own holds carry it through the stop and event 331.
TEST_F(BuffSpawnEventTest, ACloneOutlivesAListenerReleasingItsOwnerAndBuffs) {
    const auto clone = Unspawned(60, kGoblin, 4);
    skill->AddSummonActor(clone);
    // Weak references let the test see when the owner and the buff are really freed without
    // prolonging their lives.
    std::weak_ptr<Fighter> watchedOwner = owner;
    std::weak_ptr<BattleBuff> watchedBuff;
    BattleBuff* raw = nullptr;
    {
        const std::shared_ptr<BattleBuff> buff = Running(skill);
        watchedBuff = buff;
        raw = buff.get();
    }
    int released = 0;
    rpgtest::EventRecorder events;
    events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_DISPOSE, [&](const FighterEvent& e) {
        const std::shared_ptr<Fighter> gone = e.Data();
        // Disposals of other fighters are ignored, so the counter below counts the owner's alone.
        if (gone != nullptr && gone == watchedOwner.lock()) {
            // These three calls drop the references held by the buff list, the roster and the
            // field. After the listener returns, only the handler's own holds can keep the owner
            // and the buff alive.
            gone->BuffMgr()->mBuffList.clear();
            roster->RemoveFighter(gone);
            summonField->RemoveFighter(gone);
            ++released;
        }
        return std::string();
    });
    events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_CLONE_NEW_BOSS, [&](const FighterEvent&) {
        return std::string(watchedBuff.lock() != nullptr && watchedOwner.lock() != nullptr ? "held" : "gone");
    });
    // The fixture's own reference has to go as well, or the owner could never expire and the last
    // checks would fail.
    owner.reset();
    const auto event = Event(SkillActionFrameEventType::FE_Clone);
    event->SetN("npcId", kGoblin);
    event->SetN("npcPos", 4);
    EXPECT_TRUE(raw->Clone(*event));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(events.Count(ECoreEventType::EID_CLONE_NEW_BOSS), 1);
    EXPECT_EQ(events.Entries().back().note, "held");
    // Both must expire by now: a handler that kept its holds after returning would leak the owner
    // and the buff. From here on raw dangles and must not be used.
    EXPECT_EQ(watchedBuff.lock(), nullptr) << "released once the handler ended";
    EXPECT_EQ(watchedOwner.lock(), nullptr);
    EXPECT_TRUE(clone->IsSpawned);
}

// A summon the skill registered but that is gone since (or destroyed) reads as none.
TEST_F(BuffSpawnEventTest, AGoneSummonOrCloneDoesNothing) {
    struct Case {
        const char* name;
        SkillActionFrameEventType type;
        bool destroyed; // else released
        bool bySkill;
    };
    const Case cases[] = {
        {"released summon", SkillActionFrameEventType::FE_Summon, false, true},
        {"destroyed summon", SkillActionFrameEventType::FE_Summon, true, true},
        {"released clone", SkillActionFrameEventType::FE_Clone, false, true},
        {"destroyed clone", SkillActionFrameEventType::FE_Clone, true, true},
        {"released rage clone", SkillActionFrameEventType::FE_Clone, false, false},
        {"destroyed rage clone", SkillActionFrameEventType::FE_Clone, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skill->mSummonActorInsts.clear();
        std::shared_ptr<Fighter> summon;
        {
            auto actor = ActorData::CreateNpcPlayerActor(40, kGoblin, 1);
            actor->set_PositionValue(4);
            // Created without adding it to the roster, so that resetting this local really
            // releases the fighter in the released cases.
            summon = Fighter::CreateFighter(roster, actor, 1, owner);
        }
        // The same fighter is registered both ways, as the skill's summon and as the rage clone;
        // bySkill then decides which of the two the handler consults.
        skill->AddSummonActor(summon);
        owner->set_RageCloneBoss(summon);
        if (c.destroyed) {
            // The local pointer is kept here, so the object still exists when the handler looks it
            // up and has to be recognised as destroyed rather than expired.
            summon->Destroy();
        } else {
            summon.reset();
        }
        rpgtest::EventRecorder events;
        events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_CLONE_NEW_BOSS);
        const auto buff = Running(c.bySkill ? skill : nullptr);
        const auto event = Event(c.type);
        event->SetN("npcId", kGoblin);
        event->SetN("npcPos", 4);
        const bool result = c.type == SkillActionFrameEventType::FE_Summon ? buff->Summon(*event) : buff->Clone(*event);
        EXPECT_TRUE(result);
        EXPECT_FALSE(owner->IsDisposed);
        EXPECT_FALSE(buff->HasBeenStop());
        EXPECT_TRUE(events.Entries().empty());
        // Only the destroyed cases still have a fighter to inspect; in the released ones the
        // pointer is null.
        if (summon != nullptr) {
            EXPECT_FALSE(summon->IsSpawned);
        }
        EXPECT_EQ(summonField->mFighters.size(), 1u) << "the owner alone";
    }
}

class SkillMoveEventTest : public BuffSpawnEventTest {
protected:
    // Looked up from the current owner on every call, so it stays right if MakeOwner replaces the
    // owner.
    SkillMoveProcessor& Mover() { return *owner->StateData().SkillStateData()->MoveProcessor(); }

    std::shared_ptr<SkillActionFrameEvent> Move(int type, int speed, int acceleration, int dist, int orientation = 0) {
        auto event = Event(SkillActionFrameEventType::FE_Move);
        event->SetN("moveType", type);
        event->SetN("initSpeed", speed);
        event->SetN("acceleration", acceleration);
        event->SetN("moveDist", dist);
        event->SetN("moveOrientation", orientation);
        return event;
    }

    // Steps the mover until it ends; the steps it took.
    int RunMover() {
        int steps = 0;
        // The cap of 1000 steps, about 33 seconds of game time, keeps a mover that never finishes
        // from hanging the test.
        while (Mover().IsMoving() && steps < 1000) {
            Mover().Update(1.0f / 30.0f);
            ++steps;
        }
        return steps;
    }
};

// Speeds, accelerations and distances are hundredths in fixed point: 0.01 is raw 40.
TEST_F(SkillMoveEventTest, EachMoveTypeStartsTheOwnersSkillMoveTowardItsDestination) {
    const auto target = Combatant(Actor(Kind::Hero, 2), 0, Vector3(2.0f, 0.0f, 6.0f));
    // Facing -x makes the type-3 destination lie along the target's own facing: x becomes 2 - 2.93
    // = -0.93 while z stays 6.
    target->LookForward(Vector3(-1.0f, 0.0f, 0.0f), Vector3::up());
    struct Case {
        const char* name;
        int type;
        int orientation;
        Vector3 dest;
        float yaw;
    };
    // A distance of 300 becomes 300 * 40 = 12000 raw, which is 12000 / 4096 = 2.9296875. It falls
    // short of 3 because 0.01 * 4096 = 40.96 is cut to 40.
    const Case cases[] = {
        {"2: turned 90 degrees, then forward", 2, 90, {2.9296875f, 0.0f, 0.0f}, 90.0f},
        {"2: turned -90 degrees", 2, -90, {-2.9296875f, 0.0f, 0.0f}, 270.0f},
        {"3: before the main target", 3, 0, {2.0f - 2.9296875f, 0.0f, 6.0f}, 0.0f},
        {"4: straight up", 4, 0, {0.0f, 2.9296875f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->SyncPosition(Vector3(0, 0, 0));
        owner->SetRotation(engine::Quaternion::identity());
        Mover().Stop();
        const auto buff = Running(skill);
        buff->mTarget = target;
        for (const bool notMuted : {true, false}) {
            Mover().Stop();
            // The result only mirrors notMuted; the checks below show that the move starts in both
            // passes.
            EXPECT_EQ(buff->SkillMove(*Move(c.type, 500, -100, 300, c.orientation), notMuted), notMuted);
            // Undoes the turn of a type-2 move. Without this the second pass would turn from 90 to
            // 180 degrees and miss the expected destination.
            owner->SetRotation(engine::Quaternion::identity());
            EXPECT_TRUE(Mover().IsMoving());
            EXPECT_EQ(Mover().fStartSpeed.RawValue(), 500 * 40);
            EXPECT_EQ(Mover().fAcceleration.RawValue(), -100 * 40);
            EXPECT_TRUE(Near(Mover().mTargetPosition.ToVector3(), c.dest)) << Text(Mover().mTargetPosition.ToVector3());
        }
        // The turn of a type-2 move stays on the owner.
        Mover().Stop();
        (void)buff->SkillMove(*Move(c.type, 500, -100, 300, c.orientation), true);
        // The loop resets the rotation after each move, so the move is made once more and its turn
        // left in place. A turn of -90 reads back as 270.
        EXPECT_NEAR(owner->EulerAngle().y, c.yaw, 0.1f);
    }
}

TEST_F(SkillMoveEventTest, OtherTypesAndAMissingMainTargetMoveNothing) {
    rpgtest::LogCapture log;
    log.Silence();
    const auto buff = Running(skill);
    for (const bool notMuted : {true, false}) {
        // Nothing has set a main target on this new buff, so a type-3 move has no place to go: it
        // logs an error and still returns notMuted.
        EXPECT_EQ(buff->SkillMove(*Move(3, 500, 0, 300), notMuted), notMuted);
        EXPECT_EQ(buff->SkillMove(*Move(1, 500, 0, 300), notMuted), notMuted);
        EXPECT_EQ(buff->SkillMove(*Move(0, 500, 0, 300), notMuted), notMuted);
    }
    EXPECT_FALSE(Mover().IsMoving());
    const auto errors = log.Messages(engine::LogType::Error);
    // Two passes give two errors, so types 1 and 0 must log none. The assertion also guards the
    // indexing below.
    ASSERT_EQ(errors.size(), 2u) << "one line for each type-3 move";
    EXPECT_NE(errors[0].find(std::to_string(kRageBuff)), std::string::npos) << errors[0];
    // The spaces keep the 8 from matching a digit inside a longer number.
    EXPECT_NE(errors[0].find(" 8 "), std::string::npos) << errors[0];
}

// The rise of a type-4 move ends in a fall at the configured gravity down to the field's floor;
// the end of any other type leaves the mover alone.
TEST_F(SkillMoveEventTest, TheEndOfAnUpwardMoveMakesTheOwnerFallToTheFloor) {
    const auto buff = Running(skill);
    const auto up = Move(4, 600, 0, 300);
    ASSERT_TRUE(buff->SkillMove(*up, true));
    EXPECT_GT(RunMover(), 0);
    // The destination is at about 2.93, which leaves some room for where the last step ends.
    EXPECT_GT(owner->Position().y, 2.5f) << "risen most of the way";

    // The mover has already stopped, so a fall wrongly started by either of these calls would show
    // in the next check.
    buff->SkillMoveEnd(*Move(2, 600, 0, 300));
    buff->SkillMoveEnd(*Move(3, 600, 0, 300));
    EXPECT_FALSE(Mover().IsMoving());

    buff->SkillMoveEnd(*up);
    ASSERT_TRUE(Mover().IsMoving());
    // The fall starts from rest and keeps nothing of the rise's speed of 600.
    EXPECT_EQ(Mover().fStartSpeed, Fix64::Zero);
    EXPECT_EQ(Mover().fAcceleration, Fix64(Constants::gravity));
    EXPECT_FLOAT_EQ(Constants::gravity, 19.6f) << "the sample's global value";
    EXPECT_EQ(Mover().mTargetPosition.y, Fix64(summonField->FloorY()));
    // More than one step means the owner falls gradually instead of being set on the floor at
    // once.
    EXPECT_GT(RunMover(), 1);
    EXPECT_NEAR(owner->Position().y, summonField->FloorY(), 0.001f);
}

} // namespace
} // namespace rpg
