// The fighter's life cycle: spawning and its order, the first fighting step, the fighting start
// of a dead fighter, chases and pet syncs with their records, the head-up displays, the NPC cache.
#include "tests/fighter/FighterTest.h"

#include "battle/BattleRecorder.h"
#include "fighter/BattleActorMgr.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "presentation/FighterHPBar.h"
#include "presentation/RageEffect2D.h"
#include "presentation/SkillName2D.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

namespace rpg {
namespace {

using engine::Quaternion;
using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

// A record whose fighter shows a life bar, a boss when asked.
class HudActor : public FixtureActor {
public:
    // The boss flag is set on the record before a fighter is made from it, since the displays
    // already exist when the roster returns the fighter.
    HudActor(std::int64_t id, bool boss) : FixtureActor(Kind::Npc, id, 0, "hud" + std::to_string(id)) {
        mIsBoss = boss;
    }
    [[nodiscard]] bool ShowHpBar() const override { return true; }
};

// Covers a fighter from its making to its destruction. Make stops short of spawning, so a test can
// look at the fighter or change it first; Record attaches a recorder from that point on, so
// whatever happened earlier in the test leaves no entry in it.
class FighterLifeCycleTest : public rpgtest::FighterTest {
protected:
    // Made by the roster, not yet spawned, its model loaded.
    std::shared_ptr<Fighter> Make(const std::shared_ptr<FixtureActor>& actor, int side, double life = 800) {
        // The life goes into the record first, because the fighter takes its attributes while the
        // roster makes it.
        actor->set_FixtureLife(life);
        return roster->AddFighter(actor, side);
    }

    std::shared_ptr<BattleRecorder> Record() {
        battle->Recorder = std::make_shared<BattleRecorder>();
        return battle->Recorder;
    }
};

TEST_F(FighterLifeCycleTest, SpawnRunsItsStepsInOrderAndRecordsOnce) {
    const auto actor = std::make_shared<HudActor>(7, true);
    actor->mAvatarData = std::make_shared<AvatarData>(kWolfAvatar);
    const auto fighter = Make(actor, 1);
    const auto recorder = Record();
    ASSERT_NE(fighter->HpBarHud(), nullptr);
    ASSERT_NE(fighter->RageEffectHud(), nullptr);
    ASSERT_NE(fighter->SkillNameHud(), nullptr);
    EXPECT_FALSE(fighter->IsSpawned);
    EXPECT_EQ(fighter->MaxLife, 800) << "made with its attributes";
    // A life below the maximum makes the refill visible: the listener still sees 300, and after
    // the spawn it is 800.
    fighter->set_Life(300);

    rpgtest::EventRecorder events;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_SPAWN, [&] {
        // The view's spawn: HUDs prepared, placed, not yet in the field nor at full life.
        return std::string(fighter->HpBarHud()->IsPrepared() ? "prepared" : "-") +
               (fighter->CurrentBattleField() != nullptr ? " field" : " nofield") + " life " +
               std::to_string(fighter->Life()) + " x " + std::to_string(fighter->Position().x);
    });
    // The turn of 90 degrees and the facing along -z disagree on purpose of the check: the view's
    // angle must come from the first and the logic's forward from the second.
    const Quaternion turn = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    fighter->Spawn({3, 0, 4}, {0, 0, -1}, turn, true);

    ASSERT_EQ(events.Entries().size(), 1u);
    // The position is already set when the event is sent, but entering the field and filling up
    // life come later. std::to_string prints six decimals, hence 3.000000.
    EXPECT_EQ(events.Entries()[0].note, "prepared nofield life 300 x 3.000000");
    EXPECT_TRUE(fighter->IsSpawned);
    EXPECT_FALSE(fighter->IsDisposed);
    EXPECT_EQ(fighter->CurrentBattleField(), field);
    EXPECT_EQ(fighter->Life(), 800);
    EXPECT_TRUE(fighter->IsIdle());
    EXPECT_NEAR(fighter->EulerAngle().y, 90.0f, 1e-3f) << "the view took the rotation after the facing";
    EXPECT_NEAR(fighter->Forward().z, -1.0f, 1e-5f);
    ASSERT_EQ(recorder->Records().size(), 1u);
    const BattleRecorder::Record& rec = recorder->Records()[0];
    EXPECT_EQ(rec.mRecordType, static_cast<int>(BattleRecorder::RecordType::FighterSpawn));
    EXPECT_EQ(rec.mStateFrame, 0);
    // std::get throws if the record holds another kind of parameters, so this line also checks the
    // type stored.
    const auto& spawn = std::get<RecordParamFighterSpawn>(rec.mParams);
    EXPECT_EQ(spawn.mFighterId, 7);
    EXPECT_EQ(spawn.mTeamSide, 1);
    EXPECT_EQ(spawn.mPosition, Vector3(3, 0, 4));
    // The recorder keeps the rotation as angles in degrees, here the 90 around y.
    EXPECT_NEAR(spawn.mRotation.y, 90.0f, 1e-3f);
    ASSERT_EQ(recorder->RightActors().size(), 1u);
    EXPECT_TRUE(recorder->LeftActors().empty());

    // Again: only moved and turned, no record, no HUD preparation, no life reset.
    fighter->set_Life(300);
    fighter->Spawn({5, 0, 6}, {0, 0, 1}, Quaternion::identity(), true);
    EXPECT_EQ(fighter->Position(), Vector3(5, 0, 6));
    EXPECT_NEAR(fighter->Forward().z, 1.0f, 1e-5f);
    EXPECT_EQ(fighter->Life(), 300);
    EXPECT_EQ(fighter->HpBarHud()->PrepareCount(), 1);
    EXPECT_EQ(recorder->Records().size(), 1u);
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_SPAWN), 1);

    // A replay records nothing.
    fighter->Dispose();
    battle->IsPlayRecord = true;
    fighter->Spawn({1, 0, 1}, {0, 0, 1}, Quaternion::identity(), true);
    EXPECT_TRUE(fighter->IsSpawned);
    EXPECT_EQ(recorder->Records().size(), 1u);
    EXPECT_EQ(recorder->RightActors().size(), 1u);
}

TEST_F(FighterLifeCycleTest, AFighterDisposedByAListenerOfItsSpawnLeavesTheFieldsCounts) {
    const auto actor = std::make_shared<HudActor>(7, true);
    actor->mAvatarData = std::make_shared<AvatarData>(kWolfAvatar);
    const auto fighter = Make(actor, 1);
    // Disposes the fighter from inside its own spawn, at a point where it is placed but has not
    // yet entered the field.
    const EventMgr::CoreEventDelegate<std::shared_ptr<Fighter>> disposer(
        [&fighter](const CoreEvent<std::shared_ptr<Fighter>>& e) {
            if (e.Data() == fighter) {
                fighter->Dispose();
            }
        });
    EventMgr::AddEventListener(ECoreEventType::EID_FIGHTER_SPAWN, disposer);
    fighter->Spawn({3, 0, 4}, {0, 0, 1}, Quaternion::identity(), true);
    EventMgr::RemoveEventListener(ECoreEventType::EID_FIGHTER_SPAWN, disposer);
    EXPECT_TRUE(fighter->IsDisposed);
    EXPECT_FALSE(fighter->IsSpawned);
    const auto& onField = field->Fighters();
    // Spawn has to notice the disposal after the event returns and leave out the entry into the
    // field.
    EXPECT_EQ(std::find(onField.begin(), onField.end(), fighter), onField.end()) << "it never entered";
    int team = 0;
    int enemies = 0;
    field->CheckUndeadCount(team, enemies);
    EXPECT_EQ(enemies, 0) << "so the field can end by its count, not only by time";
    // A disposed fighter that is on the field all the same counts for nobody.
    field->mFighters.push_back(fighter);
    field->CheckUndeadCount(team, enemies);
    EXPECT_EQ(enemies, 0);
    field->mFighters.pop_back();
}

TEST_F(FighterLifeCycleTest, FightingStartsInTheFirstFightingStepBeforeTheStateUpdate) {
    const auto fighter = Spawn(Actor(Kind::Hero, 1), 0);
    const auto recorder = Record();
    Step(3);
    EXPECT_FALSE(fighter->IsFighting);
    EXPECT_TRUE(fighter->IsIdle());
    EXPECT_FALSE(fighter->AIEnable());

    rpgtest::EventRecorder events;
    // The starting -1 is replaced inside the listener, which records the state frame at the moment
    // combat is entered.
    int frameAtStart = -1;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_ENTERCOMBAT, [&] {
        frameAtStart = fighter->StateData().StateFrame();
        return std::string();
    });
    events.ListenAll<std::shared_ptr<Fighter>>(
        {ECoreEventType::EID_FIGHTER_LIFE_CHANGED, ECoreEventType::EID_FIGHTER_ENERGY_CHAGNED});
    // Damage taken before the fight must not count in it, so the start sets this 55 back to 0.
    fighter->mTotalTakeDamage = 55;
    // Spawned fighters idle through steps until the field is fighting; the next step then starts
    // them.
    field->fighting = true;
    Step();
    EXPECT_TRUE(fighter->IsFighting);
    EXPECT_TRUE(fighter->AIEnable());
    EXPECT_EQ(fighter->mTotalTakeDamage, 0);
    EXPECT_EQ(events.Ids(),
              (std::vector<int>{ECoreEventType::EID_FIGHTER_ENTERCOMBAT, ECoreEventType::EID_FIGHTER_LIFE_CHANGED,
                                ECoreEventType::EID_FIGHTER_ENERGY_CHAGNED}));
    EXPECT_EQ(fighter->StateData().StateFrame(), frameAtStart + 1) << "the state data stepped after the start";
    // The recorder was attached after the spawn, so the start of the fight is its one entry.
    ASSERT_EQ(recorder->Records().size(), 1u);
    EXPECT_EQ(recorder->Records()[0].mRecordType, static_cast<int>(BattleRecorder::RecordType::FighterStartFighting));

    // Only once while fighting.
    Step(2);
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_ENTERCOMBAT), 1);
}

TEST_F(FighterLifeCycleTest, FightingStartOfADeadFighterLogsItsNameOnly) {
    const auto fighter = Spawn(Actor(Kind::Hero, 4), 0);
    // AI is switched on beforehand, so finding it off afterwards shows that the refused start
    // turned it off.
    fighter->bAIEnabled = true;
    fighter->set_Life(0);
    ASSERT_FALSE(fighter->IsAlive());
    const auto recorder = Record();
    rpgtest::LogCapture log;
    // The error is expected here, so it is captured without being printed.
    log.Silence();
    rpgtest::EventRecorder events;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_ENTERCOMBAT);
    const int state = fighter->CurrentStateId();

    fighter->OnFightingStart();
    EXPECT_TRUE(log.Has(engine::LogType::Error, "actor4"));
    EXPECT_FALSE(fighter->IsFighting);
    EXPECT_FALSE(fighter->AIEnable());
    EXPECT_EQ(fighter->CurrentStateId(), state);
    EXPECT_TRUE(recorder->Records().empty());
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_ENTERCOMBAT), 0);
}

TEST_F(FighterLifeCycleTest, ChasesAreRecordedUnlessReplaying) {
    const auto chaser = Spawn(Actor(Kind::Hero, 1), 0);
    const auto target = Spawn(Actor(Kind::Npc, 2), 1, {6, 0, 0});
    const auto recorder = Record();
    // With no target the chase is refused before anything is recorded.
    EXPECT_FALSE(chaser->AutoChaseTo(nullptr, 1.0f));
    EXPECT_TRUE(recorder->Records().empty());

    EXPECT_TRUE(chaser->AutoChaseTo(target, 1.5f));
    EXPECT_TRUE(chaser->IsRun());
    ASSERT_EQ(recorder->Records().size(), 1u);
    const auto& move = std::get<RecordParamFighterMove>(recorder->Records()[0].mParams);
    EXPECT_EQ(move.mFighterId, 1);
    EXPECT_EQ(move.mTeamSide, 0);
    // The target is recorded by id together with its side, so both are needed to name a fighter.
    EXPECT_EQ(move.mTargetId, 2);
    EXPECT_EQ(move.mTargetTeamSide, 1);
    EXPECT_FLOAT_EQ(move.mStopDist, 1.5f);

    battle->IsPlayRecord = true;
    // The chaser returns to idle so that the second chase starts afresh; it must succeed as before
    // while the recorder keeps its single entry.
    chaser->ForceIdle();
    EXPECT_TRUE(chaser->AutoChaseTo(target, 1.5f));
    EXPECT_EQ(recorder->Records().size(), 1u);
}

TEST_F(FighterLifeCycleTest, PetSyncsActOnlyOnAUsedPetOfTheSameSide) {
    // A sync reaches the pet when the owner's used pet id and the side both match. Id 51 with pet
    // 50 on the field, or pet 50 on side 1, leaves the pet where it is.
    struct Case {
        const char* name;
        std::int64_t usedPetId;
        int petSide;
        bool moves;
    };
    const Case cases[] = {
        {"used pet, same side", 50, 0, true},
        {"used pet, other side", 50, 1, false},
        {"no used pet", 0, 0, false},
        {"another id", 51, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row makes fighters 1 and 50 again, so those of the row before have to leave the
        // roster.
        roster->RemoveAllFighters();
        const auto owner = Spawn(Actor(Kind::Hero, 1), 0);
        const auto pet = Spawn(Actor(Kind::Pet, 50), c.petSide, {1, 0, 1});
        owner->mUsedPetId = c.usedPetId;

        owner->SyncPetPosition({4, 0, 2}, false, false);
        // The pet starts at (1, 0, 1), so one comparison covers both outcomes: it must be true in
        // the row that moves and false in the others.
        EXPECT_EQ(pet->Position() == Vector3(4, 0, 2), c.moves);
        owner->SyncPetMoveDestPos({7, 0, 3}, false, false);
        EXPECT_EQ(pet->DestPosition() == Vector3(7, 0, 3), c.moves);
        EXPECT_EQ(pet->IsNavRun(), c.moves);
        // The field keeps its own list, apart from the roster, so both fighters are taken off it
        // here.
        field->RemoveFighter(owner);
        field->RemoveFighter(pet);
    }
}

TEST_F(FighterLifeCycleTest, TheHeadUpDisplaysFollowTheFighter) {
    const auto actor = std::make_shared<HudActor>(9, true);
    const auto fighter = Make(actor, 1, 500);
    fighter->Spawn({}, {0, 0, 1}, Quaternion::identity(), true);
    FighterHPBar* bar = fighter->HpBarHud();
    SkillName2D* name = fighter->SkillNameHud();
    RageEffect2D* rage = fighter->RageEffectHud();
    ASSERT_TRUE(bar != nullptr && name != nullptr && rage != nullptr);
    EXPECT_TRUE(bar->IsPrepared() && name->IsPrepared() && rage->IsPrepared());
    EXPECT_EQ(bar->Owner(), fighter);

    field->fighting = true;
    // One step both starts the fight and advances the displays, so each count is already 1.
    Step();
    EXPECT_TRUE(bar->IsFighting() && name->IsFighting() && rage->IsFighting());
    EXPECT_EQ(bar->StepCount(), 1);
    EXPECT_EQ(name->StepCount(), 1);
    EXPECT_EQ(rage->StepCount(), 1);
    EXPECT_EQ(bar->Life(), 500);
    EXPECT_FALSE(bar->IsShown()) << "full life keeps the bar hidden";

    // The bar follows the life at once, without another step, and appears as soon as life is below
    // the maximum.
    fighter->set_Life(200);
    EXPECT_EQ(bar->Life(), 200);
    EXPECT_EQ(bar->MaxLife(), 500);
    EXPECT_TRUE(bar->IsShown());

    fighter->ShowSkillName("");
    EXPECT_EQ(name->SkillName(), "");
    fighter->ShowSkillName("Fireball");
    EXPECT_EQ(name->SkillName(), "Fireball");
    fighter->RefreshSingProgress(2.0f, 0.5f);
    // With 2.0 in all and 0.5 left, the fill is 1 - 0.5 / 2.0 = 0.75.
    EXPECT_FLOAT_EQ(name->SingFill(), 0.75f);
    fighter->ShowCasting(1.5f, true);
    EXPECT_TRUE(name->IsCasting());
    fighter->EndSkill(false);
    EXPECT_EQ(name->BreakCount(), 1) << "a skill end without a break still marks it";

    // Death reaches the three displays through the change of life, with no step in between.
    fighter->set_Life(0);
    EXPECT_TRUE(bar->IsDead() && name->IsDead() && rage->IsDead());

    field->fighting = false;
    fighter->OnFightingEnd();
    EXPECT_FALSE(bar->IsFighting() || name->IsFighting() || rage->IsFighting());
    fighter->Dispose();
    // Dispose releases the displays but does not delete them, so these pointers can still be read.
    // Destroy removes them, after which the getters give null and the pointers must not be used.
    EXPECT_TRUE(bar->IsReleased() && name->IsReleased() && rage->IsReleased());
    fighter->Destroy();
    EXPECT_EQ(fighter->HpBarHud(), nullptr);
    EXPECT_EQ(fighter->SkillNameHud(), nullptr);
    EXPECT_EQ(fighter->RageEffectHud(), nullptr);
}

TEST_F(FighterLifeCycleTest, OfflineFightersHaveNoSkillName) {
    // The flag is read while the fighter is made, so it is set around that call alone. It is
    // static and would otherwise carry over into later tests.
    Constants::isOffline = true;
    const auto fighter = Make(Actor(Kind::Npc, 3), 1);
    Constants::isOffline = false;
    EXPECT_EQ(fighter->SkillNameHud(), nullptr);
    EXPECT_EQ(fighter->HpBarHud(), nullptr);
    EXPECT_EQ(fighter->RageEffectHud(), nullptr);
    // Every call that would reach a piece runs its logic part alone.
    fighter->Spawn({}, {0, 0, 1}, Quaternion::identity(), true);
    fighter->ShowSkillName("x");
    fighter->set_Life(0);
    fighter->Destroy();
    EXPECT_TRUE(fighter->IsDestroy);
}

TEST_F(FighterLifeCycleTest, LinksToAFighterThatIsGoneReadAsNone) {
    const auto holder = Spawn(Actor(Kind::Hero, 1), 0);
    auto other = Spawn(Actor(Kind::Npc, 2), 1);
    holder->set_SelectTarget(other);
    holder->set_HitTarget(other);
    holder->set_SummonOwner(other);
    holder->set_RageCloneBoss(other);
    // The fighter is destroyed, dropped by the roster and released by the local pointer, so the
    // four links have nothing left to point at.
    other->Destroy();
    roster->RemoveAllFighters();
    other.reset();
    EXPECT_EQ(holder->SelectTarget(), nullptr);
    EXPECT_EQ(holder->HitTarget(), nullptr);
    EXPECT_EQ(holder->SummonOwner(), nullptr);
    EXPECT_EQ(holder->RageCloneBoss(), nullptr);
    // Having been summoned is remembered apart from the link to the owner, and so outlasts it.
    EXPECT_TRUE(holder->IsSummoned()) << "it was summoned all the same";
}

TEST_F(FighterLifeCycleTest, TheNpcCacheKeepsOneRecordPerUniqueId) {
    BattleActorMgr& cache = BattleActorMgr::Instance();
    const auto first = cache.GetNpcActorData(9001, 3);
    ASSERT_NE(first, nullptr);
    // The first argument alone is the key: asking for 9001 with 4 in place of 3 still returns the
    // first record.
    EXPECT_EQ(cache.GetNpcActorData(9001, 4), first);
    EXPECT_NE(cache.GetNpcActorData(9002, 3), first);
    EXPECT_EQ(first->mLevel, 1);
    cache.Clear();
    EXPECT_NE(cache.GetNpcActorData(9001, 3), first);
    // The cache variable refers to the instance, so it must not be used past this line;
    // HasInstance answers without making a new one.
    BattleActorMgr::DestroyInstance();
    EXPECT_FALSE(BattleActorMgr::HasInstance());
}

} // namespace
} // namespace rpg
