// The roster as a battle uses it: the fighters of both sides with their summons and rage clones,
// the ready orders and the sorted team, the camera's focus and facing, the replay swap, the
// step's walk over a list that changes under it, and a teardown that meets failures.
#include "tests/fighter/FighterTest.h"

#include "actors/GvGMark.h"
#include "actors/NpcActorData.h"
#include "battle/BattlePrepareManager.h"
#include "battle/BattleRecorder.h"
#include "fighter/FighterAi.h"
#include "fighter/FighterState.h"
#include "foundation/CommonUtil.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/FighterSkillStateData.h"
#include "skills/SkillManager.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/LogCapture.h"

#include "platform/engine/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;
using FighterList = FighterManager::FighterList;

// The sample's shaman: its slot-1 skill calls a wolf (9001) into position 2.
constexpr std::int32_t kShaman = 9004;
constexpr std::int32_t kWolf = 9001;
// Serves both as a plain enemy and as the rage clone, which lets a test check that a lookup by
// base id tells the two apart.
constexpr std::int32_t kGoblin = 9002;

// A battle whose sides come from lists: the team and enemy actors (InitFighters) and the normal
// battle's own and enemy fighter records (InitializeCurrentSceneFighters).
class ListBattle final : public rpgtest::FixtureBattle {
public:
    using FixtureBattle::FixtureBattle;
    // Both pairs of getters answer from the same two lists, so a test fills them once and may
    // start the roster by either route. The pointers lead into the battle and hold only as long as
    // it lives.
    [[nodiscard]] const ActorList* TeamActors() const override { return &team; }
    [[nodiscard]] const ActorList* EnemyActors() const override { return &enemies; }
    [[nodiscard]] const ActorList* MyFighters() const override { return &team; }
    [[nodiscard]] const ActorList* EnemyFighters() const override { return &enemies; }
    ActorList team;
    ActorList enemies;
};

// A record with a position value.
class PlacedActor final : public FixtureActor {
public:
    PlacedActor(std::int64_t id, int position) : FixtureActor(Kind::Hero, id), m_position(position) {}
    // Gives the sort test a position it can choose freely for each fighter.
    [[nodiscard]] std::int32_t PositionValue() const override { return m_position; }

private:
    int m_position;
};

// A field whose removal of one fighter fails, as a battle kind's field might.
class FailingField final : public rpgtest::FixtureField {
public:
    using FixtureField::FixtureField;
    // The throw comes before the base call, so the failing fighter is not taken off by the field,
    // while the others are removed as usual.
    void RemoveFighter(const std::shared_ptr<Fighter>& fighter) override {
        if (fighter == failing.lock()) {
            throw std::runtime_error("the field lost its fighter");
        }
        FixtureField::RemoveFighter(fighter);
    }
    // Held weakly, so that the field does not keep alive the fighter whose teardown is being
    // tested.
    std::weak_ptr<Fighter> failing;
};

class FighterRosterTest : public rpgtest::FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        // The preparation is a singleton, so what an earlier test queued there would otherwise
        // carry over.
        BattlePrepareManager::Instance().Clear();
    }

    // A list battle with a roster and the fixture field, started and current.
    std::shared_ptr<ListBattle> MakeListBattle() {
        // The fixture's own battle is shut down first. The new one then gets its roster and field
        // before Start, and becomes the manager's current battle after it.
        mgr->ShutDownCurrentBattle(true);
        auto made = std::make_shared<ListBattle>(BattleMode::Time, std::nullopt);
        made->FighterMgr = std::make_shared<FighterManager>(made);
        made->SetBattleField(std::make_shared<rpgtest::FixtureField>(
            made, engine::Vector3(0, 0, 0), engine::Vector3(40, 10, 40), engine::Vector3(0, 0, 1)));
        made->Start(77, std::nullopt);
        mgr->mBattle = made;
        // The fixture's handles are pointed at the new battle too, since its helpers and the tests
        // work through them. A handle left behind would reach into the battle that was shut down.
        battle = made;
        field = made->Field();
        roster = made->FighterMgr;
        return made;
    }

    static std::shared_ptr<NpcActorData> Npc(std::int64_t uid, std::int32_t baseId) {
        return ActorData::CreateNpcPlayerActor(uid, baseId, 1);
    }

    // A fighter listed twice does not count as being in the list.
    static bool In(const FighterList& list, const std::shared_ptr<Fighter>& fighter) {
        return std::count(list.begin(), list.end(), fighter) == 1;
    }
};

TEST_F(FighterRosterTest, BothSidesWithTheSummonsAndTheRageCloneOfEachOwner) {
    // Either way of initializing has to build the same roster, so the whole body runs once for
    // each, on a fresh battle.
    for (const bool sceneFighters : {false, true}) {
        SCOPED_TRACE(sceneFighters ? "InitializeCurrentSceneFighters" : "InitFighters");
        const auto listBattle = MakeListBattle();
        const auto hero = Actor(Kind::Hero, 1);
        const auto shaman = Npc(50, kShaman);
        // The second record repeats id 1 on the same side and must not add a fighter.
        listBattle->team = {hero, Actor(Kind::Hero, 1)};
        listBattle->enemies = {Npc(40, kGoblin), shaman};
        // The rage clone comes from the owner's rage buff; set here, on the fighter the list will find.
        const std::shared_ptr<Fighter> owner = roster->AddFighter(shaman, 1);
        // Set before the initializing call, which reads it when it makes the clone.
        owner->RageCloneBossId = kGoblin;

        sceneFighters ? roster->InitializeCurrentSceneFighters() : roster->InitFighters();

        EXPECT_TRUE(roster->HasInitializedFighters);
        ASSERT_EQ(roster->mTeamFigters.size(), 1u) << "one fighter per id and side";
        ASSERT_EQ(roster->mEnemyFighters.size(), 2u);
        EXPECT_EQ(roster->mEnemyFighters[0], owner) << "the shaman was there first";
        // The shaman was filed first (index 0): its clone and summon take uid 100 x 100000 + 0.
        ASSERT_EQ(roster->mAllFighters.size(), 5u);
        // The three fighters from the lists, the shaman, the hero and the goblin, fill indices 0
        // to 2. The clone comes next and the skill's summon last.
        const std::shared_ptr<Fighter> clone = roster->mAllFighters[3];
        const std::shared_ptr<Fighter> summon = roster->mAllFighters[4];
        const std::int64_t uid = CommonUtil::CalcSummonNpcUniqueId(100, 0);
        EXPECT_EQ(uid, 10000000);
        struct Expected {
            const std::shared_ptr<Fighter>& fighter;
            std::int32_t baseId;
            int position;
        };
        // Clone and summon share one uid, so the base id is what tells them apart. The clone
        // stands at its owner's position, the summon at the 2 given by the skill.
        for (const Expected& e : {Expected{clone, kGoblin, owner->PositionValue()}, Expected{summon, kWolf, 2}}) {
            SCOPED_TRACE(e.baseId);
            EXPECT_EQ(e.fighter->Id(), uid);
            EXPECT_EQ(e.fighter->BaseId(), e.baseId);
            EXPECT_EQ(e.fighter->PositionValue(), e.position);
            EXPECT_EQ(e.fighter->TeamSide(), 1);
            EXPECT_EQ(e.fighter->SummonOwner(), owner);
            EXPECT_TRUE(e.fighter->IsSummoned());
            EXPECT_FALSE(e.fighter->IsSpawned);
            // They fight on side 1 but are filed in neither side list, so code that walks only
            // those lists does not meet them.
            EXPECT_FALSE(In(roster->mEnemyFighters, e.fighter) || In(roster->mTeamFigters, e.fighter));
        }
        EXPECT_EQ(owner->RageCloneBoss(), clone);
        const std::shared_ptr<BaseSkill> call = shaman->mSkillMgr->Skills().at(0);
        ASSERT_EQ(call->SummonActorInsts().size(), 1u);
        // The skill refers to its summon through a weak handle and does not keep it alive.
        EXPECT_EQ(call->SummonActorInsts()[0].lock(), summon);

        // Done once.
        listBattle->enemies.push_back(Npc(60, kWolf));
        // The flag set by the first call stops both routes, whichever of them did the work. The
        // wolf record added just before is therefore not filed and the count stays at 5.
        roster->InitFighters();
        roster->InitializeCurrentSceneFighters();
        EXPECT_EQ(roster->mAllFighters.size(), 5u);
        // The only wolf is the summon, as record 60 was not taken in.
        EXPECT_EQ(roster->GetNpcByBaseId(kWolf), summon);
        // Two fighters on side 1 have the goblin's base id. The one from the enemy list answers,
        // not the clone that was filed after it.
        EXPECT_EQ(roster->GetFighterByBaseId(kGoblin, 1), roster->mEnemyFighters[1]);
        // The result keeps the roster order and includes clone and summon, but not the hero of the
        // other side.
        EXPECT_EQ(roster->GetUnSpawnedFighters(3), (FighterList{owner, roster->mEnemyFighters[1], clone, summon}));
    }
}

TEST_F(FighterRosterTest, TheSummonWalkEndsAtItsCap) {
    const auto listBattle = MakeListBattle();
    const auto shaman = Npc(50, kShaman);
    listBattle->enemies = {shaman};
    // A content fault, as a summon that summons itself would be: more summons than any battle has.
    roster->AddFighter(shaman, 1);
    const std::shared_ptr<BaseSkill> call = shaman->mSkillMgr->Skills().at(0);
    // The list holds 10 entries more than the cap allows fighters, so the walk has to stop before
    // its end.
    call->mSummonNpcs.assign(FighterManager::kMaxSummonRoster + 10, ValType(kWolf, 2));
    rpgtest::LogCapture log;
    log.Silence();
    roster->InitFighters();
    // The cap counts the whole roster, not the summons alone: the shaman takes one of the 1024
    // places and 1023 summons the rest, which leaves 11 of the 1034 entries unmade.
    EXPECT_EQ(roster->mAllFighters.size(), FighterManager::kMaxSummonRoster);
    // The error is logged once for the walk and not for each summon left out.
    EXPECT_EQ(log.Count(engine::LogType::Error, "no more summons beyond 1024 fighters"), 1);
    // Reaching the cap still counts as initialized, so a later call does not start the walk again.
    EXPECT_TRUE(roster->HasInitializedFighters);
}

TEST_F(FighterRosterTest, ReadyOrdersCountWithinEachProfessionAndTheSortKeepsEquals) {
    // The numbering restarts for each profession: the two 1s get 1 and 2, the 4 gets 1, the two 5s
    // get 1 and 2.
    const int professions[] = {1, 1, 4, 5, 5, 7};
    for (std::size_t i = 0; i < std::size(professions); ++i) {
        // The 9 is a marker that the numbering does not hand out here, so a fighter still holding
        // it was left untouched.
        roster->AddFighter(std::make_shared<FixtureActor>(Kind::Hero, 10 + i, professions[i]), 0)->mReadyPosOrder = 9;
    }
    roster->AddFighter(std::make_shared<FixtureActor>(Kind::Pet, 30, 1), 0)->mReadyPosOrder = 9;
    roster->SortTeamFighters();
    std::vector<int> orders;
    for (const auto& hero : roster->mTeamHeroFighters) {
        orders.push_back(hero->mReadyPosOrder);
    }
    // Profession 7 is past the last one numbered; the pet is no hero.
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 1, 1, 2, 9}));
    EXPECT_EQ(roster->mTeamPetFighters.at(0)->mReadyPosOrder, 9);
    FighterList swords;
    // The matches are added to the list passed in. The pet has profession 1 as well, but only
    // heroes are found.
    roster->FindFightersByProfessionType(1, swords);
    EXPECT_EQ(swords, (FighterList{roster->mTeamHeroFighters[0], roster->mTeamHeroFighters[1]}));

    // The first group has to go, or its fighters would turn up in the sorted team below.
    roster->RemoveAllFighters();
    const int positions[] = {3, 5, 3, 1};
    for (std::size_t i = 0; i < std::size(positions); ++i) {
        roster->AddFighter(std::make_shared<PlacedActor>(40 + i, positions[i]), 0);
    }
    // This one has the highest position of all but stands on the other side, so it must be missing
    // from the result.
    roster->AddFighter(std::make_shared<PlacedActor>(50, 9), 1);
    std::vector<std::int64_t> ids;
    for (const auto& fighter : roster->GetAllLeftSortedFighters()) {
        ids.push_back(fighter->Id());
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{41, 40, 42, 43})) << "5, 3, 3, 1 with the 3s in roster order";
}

TEST_F(FighterRosterTest, TheFriendlyFightersTakeTheirPveMarks) {
    // Mark 1 of the sample's "MarkCfg".
    const auto marked = Actor(Kind::Hero, 1);
    // Two layers of mark 1. The hero below must then pass the check for 2 layers and fail the one
    // for 3, which pins the number exactly.
    marked->SetPveMark(std::make_shared<GvGMark>(1, 2));
    const auto enemy = Actor(Kind::Npc, 2);
    // The enemy gets the same mark, so its missing layers can only come from its side.
    enemy->SetPveMark(std::make_shared<GvGMark>(1, 2));
    const auto hero = Spawn(marked, 0);
    const auto plain = Spawn(Actor(Kind::Hero, 3), 0);
    const auto foe = Spawn(enemy, 1);
    roster->SetPveMark();
    EXPECT_TRUE(hero->HasMarkNLayer(1, 2));
    EXPECT_FALSE(hero->HasMarkNLayer(1, 3));
    EXPECT_FALSE(plain->HasMarkNLayer(1, 1));
    EXPECT_FALSE(foe->HasMarkNLayer(1, 1)) << "enemies take none";
}

TEST_F(FighterRosterTest, TheCameraFocusAndFacingOfEitherSide) {
    struct Case {
        const char* name;
        bool swapped;
        std::vector<engine::Vector3> team;
        std::vector<engine::Vector3> enemies;
        std::vector<bool> enemiesVisible;
        engine::Vector3 focus;
    };
    // The focus is the middle of the box around the positions, raised by 1. For the three friends
    // x runs from -2 to 4, y from 0 to 2 and z from -3 to 5, which gives (1, 1 + 1, 1). With
    // enemies present but none visible the raise still applies, while an empty side gives plain
    // zero.
    const Case cases[] = {
        {"no fighters", false, {}, {}, {}, {0, 0, 0}},
        {"one friend", false, {{2, 0, 3}}, {{9, 0, 9}}, {true}, {2, 1, 3}},
        {"the friends' box", false, {{-2, 0, 1}, {4, 0, 5}, {1, 2, -3}}, {}, {}, {1, 2, 1}},
        {"swapped, no enemy", true, {{2, 0, 3}}, {}, {}, {0, 0, 0}},
        {"swapped, none visible", true, {{2, 0, 3}}, {{5, 0, 5}}, {false}, {0, 1, 0}},
        {"swapped, the visible enemies",
         true,
         {{2, 0, 3}},
         {{-4, 0, 2}, {6, 0, 8}, {20, 0, 20}},
         {true, true, false},
         {1, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new battle for each case, so fighters of the case before cannot widen the box.
        const auto listBattle = MakeListBattle();
        if (c.swapped) {
            // The swap is set up as a replay with a recorder whose SwapReplay is on. The enemies
            // then take the friends' part in focus and facing.
            listBattle->IsPlayRecord = true;
            listBattle->Recorder = std::make_shared<BattleRecorder>();
            listBattle->Recorder->SwapReplay = true;
        }
        std::int64_t id = 1;
        for (const engine::Vector3& pos : c.team) {
            // Friends face along x and enemies against z, so the answer shows which side it was
            // taken from.
            Spawn(Actor(Kind::Hero, id++), 0, pos)->LookForward({1, 0, 0}, {0, 1, 0});
        }
        for (std::size_t i = 0; i < c.enemies.size(); ++i) {
            const auto enemy = Spawn(Actor(Kind::Npc, id++), 1, c.enemies[i]);
            enemy->LookForward({0, 0, -1}, {0, 1, 0});
            // The third enemy of the last case is hidden and stays out of the box: x from -4 to 6
            // and z from 2 to 8 give the middle 1 and 5.
            enemy->set_IsVisible(c.enemiesVisible[i]);
        }
        const engine::Vector3 focus = roster->TeamFighterFocus();
        EXPECT_FLOAT_EQ(focus.x, c.focus.x);
        EXPECT_FLOAT_EQ(focus.y, c.focus.y);
        EXPECT_FLOAT_EQ(focus.z, c.focus.z);
        // Visibility counts for the focus only. The facing comes from the first fighter of the
        // side even when it is hidden, and is (0, 0, 1) when the side is empty.
        const bool anyFirst = c.swapped ? !c.enemies.empty() : !c.team.empty();
        const engine::Vector3 expected =
            !anyFirst ? engine::Vector3(0, 0, 1) : (c.swapped ? engine::Vector3(0, 0, -1) : engine::Vector3(1, 0, 0));
        const engine::Vector3 forward = roster->TeamFighterForward();
        EXPECT_NEAR(forward.x, expected.x, 1e-5f);
        EXPECT_NEAR(forward.z, expected.z, 1e-5f);
    }
    // Without a view the logic facing answers.
    MakeListBattle();
    const auto viewless = Spawn(Actor(Kind::Hero, 90), 0);
    // A second hero with a view faces another way, so the result also shows that the first one is
    // not passed over for lacking its view.
    Spawn(Actor(Kind::Hero, 91), 0)->LookForward({1, 0, 0}, {0, 1, 0});
    viewless->LookForward({0, 0, -1}, {0, 1, 0});
    // Destroyed at once and not at the end of the frame, so the controller is already gone for the
    // check that follows.
    engine::Object::DestroyImmediate(viewless->Go());
    ASSERT_EQ(viewless->Ctrl(), nullptr);
    EXPECT_NEAR(roster->TeamFighterForward().z, -1.0f, 1e-5f);
}

TEST_F(FighterRosterTest, TheFriendsSetAsideComeBackInPlaceOfTheReplayedOnes) {
    const auto hero = Spawn(Actor(Kind::Hero, 1), 0);
    const auto pet = Spawn(Actor(Kind::Pet, 2), 0);
    const auto enemy = Spawn(Actor(Kind::Npc, 3), 1);
    // Setting the friends aside takes them out of the side list, the full list and the field list
    // together. The enemy stays where it was.
    roster->CacheTeamFighters();
    EXPECT_EQ(roster->mCacheTeamFighters, (FighterList{hero, pet}));
    EXPECT_TRUE(roster->mTeamFigters.empty());
    EXPECT_EQ(roster->mAllFighters, (FighterList{enemy}));
    EXPECT_EQ(roster->mBattleFieldFighters, (FighterList{enemy}));
    EXPECT_FALSE(roster->HasTeamHero(1) || roster->HasPet(2) || roster->HasTeamMember(1));

    // The replayed hero may reuse id 1, because the one set aside is no longer found in the
    // roster.
    const auto replayed = Spawn(Actor(Kind::Hero, 1), 0);
    const auto replayedPet = Spawn(Actor(Kind::Pet, 5), 0);
    roster->RestoreTeamFighters();
    EXPECT_TRUE(replayed->IsDestroy && replayedPet->IsDestroy);
    // The per-fighter state cache must let go of the replayed fighter too, not just the roster's
    // lists.
    EXPECT_FALSE(FighterState::HasCacheFighterState(*replayed));
    EXPECT_TRUE(roster->mCacheTeamFighters.empty());
    EXPECT_EQ(roster->mTeamFigters, (FighterList{hero, pet}));
    EXPECT_EQ(roster->mTeamHeroFighters, (FighterList{hero}));
    EXPECT_EQ(roster->mTeamPetFighters, (FighterList{pet}));
    // The restored friends are appended, so they now follow the enemy although they were made
    // before it.
    EXPECT_EQ(roster->mAllFighters, (FighterList{enemy, hero, pet}));
    EXPECT_EQ(roster->GetTeamMemberById(2), pet);
    EXPECT_TRUE(roster->HasTeamHero(1) && roster->HasPet(2));
    EXPECT_FALSE(hero->IsDestroy);
    // Taken back where missing only.
    roster->AddTeamFighter(hero);
    EXPECT_EQ(roster->mAllFighters.size(), 3u);
    EXPECT_EQ(roster->GetFighterByInstanceID(pet->InstanceId), pet);
}

TEST_F(FighterRosterTest, ASummonGoneInItsOwnStepMakesTheNextOneMissThatStep) {
    const auto owner = Spawn(Actor(Kind::Npc, 1), 1);
    std::weak_ptr<Fighter> summon;
    {
        // The strong handle ends with this block, and afterwards the test watches the summon
        // through a weak one only.
        const std::shared_ptr<Fighter> made = Fighter::CreateFighter(roster, Actor(Kind::Npc, 2), 1, owner);
        // The owner leaves the field and rejoins it after the others, so the list becomes summon,
        // next, last, owner, with the summon at the front.
        roster->RemoveFighterFromBattleField(owner);
        Place(made, {});
        made->set_Life(0);
        summon = made;
    }
    const auto next = Spawn(Actor(Kind::Npc, 3), 1);
    const auto last = Spawn(Actor(Kind::Hero, 4), 0);
    roster->AddFighterToBattleField(owner);
    ASSERT_EQ(roster->mBattleFieldFighters.size(), 4u);
    ASSERT_EQ(roster->mBattleFieldFighters[1], next);
    // A summon that is already freed counts as disposed, so the loop cannot miss the end of its
    // life.
    const auto disposed = [&] {
        const std::shared_ptr<Fighter> held = summon.lock();
        return held == nullptr || held->IsDisposed;
    };
    // Only the field's lists hold the summon, and its death's end takes it off them in its own
    // step: the step holds it to the end of that step.
    std::vector<int> before;
    // The limit of 200 steps turns a death that does not end into a failed assert instead of an
    // endless loop.
    for (int steps = 0; !disposed() && steps < 200; ++steps) {
        // Taken anew before each step, so after the loop these are the frames just before the step
        // that removed the summon.
        before = {next->StateData().StateFrame(), last->StateData().StateFrame(), owner->StateData().StateFrame()};
        Step();
    }
    ASSERT_TRUE(disposed());
    EXPECT_TRUE(summon.expired());
    EXPECT_EQ(roster->mBattleFieldFighters, (FighterList{next, last, owner}));
    // The next one slid into the summon's place after that place was stepped: it missed the step.
    EXPECT_EQ(next->StateData().StateFrame(), before[0]);
    // The walk goes by index. With the summon gone from place 0, next moves there while the walk
    // continues at place 1, which is now last. Those behind the gap therefore step as normal.
    EXPECT_EQ(last->StateData().StateFrame(), before[1] + 1);
    EXPECT_EQ(owner->StateData().StateFrame(), before[2] + 1);
    // Only that single step is lost: from here on next is stepped again, one frame behind the
    // others.
    Step();
    EXPECT_EQ(next->StateData().StateFrame(), before[0] + 1);
}

TEST_F(FighterRosterTest, EveryFighterStepsBeforeAnyAiAndNoAiRunsOutsideFighting) {
    // Two fighters in reach of each other with the slash and the brand (reach 3); the first
    // casts its brand at once.
    const auto skilled = [](Kind kind, std::int64_t id) {
        auto actor = Actor(kind, id);
        actor->mSkillMgr = std::make_shared<SkillManager>(actor);
        actor->mSkillMgr->InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{1003, 1, 100}});
        return actor;
    };
    const auto caster = Spawn(skilled(Kind::Hero, 1), 0, {0, 0, 0});
    // Two units apart, which is within the reach of 3, so neither has to walk before it can cast.
    const auto other = Spawn(skilled(Kind::Npc, 2), 1, {0, 0, 2});
    for (const auto& fighter : {caster, other}) {
        fighter->MaxSp = 100;
        fighter->set_Sp(100.0f);
        fighter->set_AIEnable(true);
    }
    caster->AI()->maxCnt = 0;
    other->AI()->maxCnt = 99;
    // Stays at -1 if the cast does not happen, which no real frame count would match below.
    int otherFrameAtCast = -1;
    rpgtest::EventRecorder events;
    // The other fighter's frame is read inside the event. Read after the step, it would be one
    // higher in either order and would prove nothing.
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_DO_SKILL, [&] {
        otherFrameAtCast = other->StateData().StateFrame();
        return std::string();
    });

    // Outside fighting every fighter steps, no AI decides.
    int before = other->StateData().StateFrame();
    Step(3);
    EXPECT_EQ(other->StateData().StateFrame(), before + 3);
    EXPECT_TRUE(caster->IsIdle() && other->IsIdle());
    EXPECT_TRUE(events.Entries().empty());
    EXPECT_TRUE(caster->AIEnable()) << "on, only not run";

    // The first fighting step starts the fighting, which starts the skill's cooldown; then the
    // caster is ready and the other one stands.
    field->fighting = true;
    Step();
    ASSERT_TRUE(caster->IsFighting && other->IsFighting);
    // With the other AI off, the one event expected below can only be the caster's.
    other->set_AIEnable(false);
    for (const auto& fighter : {caster, other}) {
        // Whatever the first fighting step began is undone: both are put back to idle and their
        // cooldowns cleared, so nothing holds back the cast in the next step.
        fighter->ForceIdle();
        fighter->StateData().SkillStateData()->mNormalAttackCd = 0.0f;
        fighter->StateData().SkillStateData()->mSkillCd = 0.0f;
    }
    events.Clear();
    before = other->StateData().StateFrame();
    Step();
    ASSERT_EQ(events.Entries().size(), 1u);
    EXPECT_EQ(caster->CurrentStateId(), static_cast<int>(FighterStateType::Attack));
    // The caster is first in the field list, yet the one after it had its step before the cast.
    EXPECT_EQ(otherFrameAtCast, before + 1);
    EXPECT_EQ(roster->mBattleFieldFighters.front(), caster);
}

TEST_F(FighterRosterTest, TheTeardownGoesOnPastAFailureAndAViewDestroyedFromOutside) {
    const auto listBattle = MakeListBattle();
    auto failing = std::make_shared<FailingField>(listBattle, engine::Vector3(0, 0, 0), engine::Vector3(40, 10, 40),
                                                  engine::Vector3(0, 0, 1));
    // The failing field takes the place of the one MakeListBattle set, and the fixture's handle to
    // that one is dropped with it.
    listBattle->SetBattleField(failing);
    field = nullptr;
    std::vector<std::shared_ptr<Fighter>> fighters;
    for (std::int64_t id = 1; id <= 4; ++id) {
        // Odd ids become heroes on side 0 and even ids enemies on side 1, so the teardown has
        // fighters of both sides on either side of the failure.
        const auto fighter = roster->AddFighter(Actor(id % 2 ? Kind::Hero : Kind::Npc, id), id % 2 ? 0 : 1);
        // The fighters are loaded, marked as spawned and put on the field by hand, since they have
        // to go into the replaced field.
        fighter->Ctrl()->Load();
        fighter->IsSpawned = true;
        failing->AddFighter(fighter);
        fighters.push_back(fighter);
    }
    // The second of four fails, so the third and fourth show whether the teardown carries on after
    // it.
    failing->failing = fighters[1];
    // Someone else destroys the third fighter's object.
    engine::Object::DestroyImmediate(fighters[2]->Go());
    ASSERT_EQ(fighters[2]->Go(), nullptr);
    // These handles are taken before the teardown and read as null once their object is destroyed.
    // The third is null from the start.
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (const auto& fighter : fighters) {
        objects.emplace_back(fighter->Go());
    }

    DebugHelper::set_enableLog(true);
    // Logging has to be on, because the caught failure shows only as a log line. It is written as
    // an ordinary log entry with an "error:" prefix, not as an engine error.
    DebugHelper::set_LogLevel(2);
    rpgtest::LogCapture log;
    roster->Dispose();
    EXPECT_TRUE(log.Has(engine::LogType::Log, "error: the field lost its fighter: "));
    RunFrames(1); // the engine's deferred destroys
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        SCOPED_TRACE(i);
        // This includes the fighter whose removal threw: the failure must not cost it its own
        // destruction.
        EXPECT_TRUE(fighters[i]->IsDestroy);
        EXPECT_FALSE(FighterState::HasCacheFighterState(*fighters[i]));
        EXPECT_EQ(objects[i].get(), nullptr) << "no engine object outlives the roster";
    }
    for (const FighterList* list : {&roster->mAllFighters, &roster->mTeamFigters, &roster->mEnemyFighters,
                                    &roster->mBattleFieldFighters, &roster->mTeamHeroFighters}) {
        EXPECT_TRUE(list->empty());
    }
    EXPECT_TRUE(roster->IsDisposed);
    // The teardown also takes back the flag that marks the fighters as initialized.
    EXPECT_FALSE(roster->HasInitializedFighters);
    EXPECT_EQ(roster->Battle(), nullptr);
    // Cleared first, so that the failure logged by the first Dispose is not mistaken for one from
    // the second.
    log.Clear();
    roster->Dispose();
    EXPECT_FALSE(log.Has(engine::LogType::Log, "error"));
    // With the handle empty, the field removes fighters normally again when the battle itself is
    // taken down.
    failing->failing.reset();
}

} // namespace
} // namespace rpg
