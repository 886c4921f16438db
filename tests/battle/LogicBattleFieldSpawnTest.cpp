// The normal battle's field on a scene of fixture tables and a spawn file: a wave spawned at its
// group's points, the boss and the level's monsters at the boss group's numbered points (one
// outside the group spawns nothing), the boss challenge while the wave searches, and the team's
// moves over the scene's born point: the first four heroes between wave points, the transfer to
// the boss, and what the moves do without a boss, a team or a born point.
#include "actors/ActorData.h"
#include "battle/LevelItem.h"
#include "battle/BattleMgr.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "battle/ReadyPoint.h"
#include "battle/SpawnPointCfg.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "tests/battle/LevelDataTest.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/EngineTest.h"
#include "tests/fixtures/FixtureBattle.h"
#include "presentation/FighterGoCtrl.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using K = FixtureActor::Kind;

// One wave group at z 10 with three points (two with monsters), one boss group at z 100 with
// two points, its transfer point and the team 5 units in front of the boss.
constexpr const char* kBorn = R"(<SpawnPoints>
  <SpawnPoint type="1" px="0" py="0" pz="10" ry="0" actorReadyDist="3">
    <Point px="-2" py="0" pz="11" ry="180" npcId="9001"/>
    <Point px="0" py="0" pz="12" npcId="0"/>
    <Point px="2" py="0" pz="13" ry="90" npcId="9002"/>
  </SpawnPoint>
  <SpawnPoint type="2" px="0" py="0" pz="100" actorReadyDist="5">
    <Transfer px="0" py="0" pz="90"/>
    <Point px="0" py="0" pz="101" npcId="0"/>
    <Point px="4" py="0" pz="102" npcId="0"/>
  </SpawnPoint>
</SpawnPoints>)";

// A record with a position value, the boss group's 1-based point number.
class PointActor : public FixtureActor {
public:
    PointActor(K kind, std::int64_t id, int positionValue) : FixtureActor(kind, id), m_position(positionValue) {}
    [[nodiscard]] std::int32_t PositionValue() const override { return m_position; }

private:
    // Deliberately unchecked: the boss test passes 0 and 3 to a group of two points to see that
    // nothing is spawned there.
    int m_position;
};

// The configuration is loaded once per test, but the battle is made by FirstField(), which the
// tests call themselves, some of them once per case.
class LogicBattleFieldSpawnTest : public rpgtest::LevelDataTest {
protected:
    void SetUp() override {
        LevelDataTest::SetUp();
        // Silenced entries can still be searched: the boss test looks up its two expected errors
        // with log.Has.
        log.Silence();
        // Map() names the level "Arena" by default, and the spawn file below is "Born_" followed
        // by that name, so the two have to be changed together.
        Map(4);
        // MonsterLv 17 is the level that the wave's monsters are expected to take on when they
        // spawn.
        Table("LevelCfg", "id,Name,LevelType,BossId,PathList,BossBorn,MonsterLv\n40001,first,1,0,,0,17\n");
        Xml("Born_Arena", kBorn);
        Load();
    }

    void TearDown() override {
        // The field is taken out of the battle first, then the manager's reference is dropped and
        // last the fixture's own. This happens before the base class resets the foundation and the
        // configuration. battle is null if a test ended before FirstField().
        if (battle != nullptr) {
            battle->SetBattleField(nullptr);
        }
        // Asks for an existing manager, so that tear-down does not create one just to clear it.
        if (BattleMgr::HasInstance()) {
            BattleMgr::Instance()->mBattle.reset();
        }
        battle.reset();
        LevelDataTest::TearDown();
    }

    // The battle (not started) with a roster and its scene's first field; a boss field when
    // the challenge is pending.
    std::shared_ptr<LogicBattleField> FirstField(bool challenge) {
        battle = std::make_shared<LogicBattle>(LogicBattleStartInfo(4, 1, false), true, std::nullopt);
        // The manager's battle: a battle that is not stops after its first report.
        BattleMgr::Instance()->mBattle = battle;
        battle->FighterMgr = std::make_shared<FighterManager>(battle);
        battle->BattleScene = std::make_shared<LogicBattleScene>(battle);
        // Has to be set before NextBattle(), which decides there whether the field is a boss
        // field.
        battle->ChallengeBoss = challenge;
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value. The callers therefore check the returned field for null themselves.
        EXPECT_TRUE(battle->BattleScene->NextBattle());
        return battle->BattleScene->CurrentBattleField;
    }

    // A fighter of the roster, not spawned, for the record.
    std::shared_ptr<Fighter> Unspawned(const std::shared_ptr<ActorData>& actor, int side) {
        // Fills the roster's lists by hand instead of calling AddFighter(), so that the fighter is
        // known to the roster but not yet spawned, and the spawn is left to the field. Side 0 goes
        // into both the team and the hero list, another side into the enemies.
        auto fighter = std::make_shared<Fighter>(battle->FighterMgr);
        fighter->set_Actor(actor);
        fighter->set_TeamSide(side);
        FighterManager& roster = *battle->FighterMgr;
        if (side == 0) {
            roster.mTeamFigters.push_back(fighter);
            roster.mTeamHeroFighters.push_back(fighter);
        } else {
            roster.mEnemyFighters.push_back(fighter);
        }
        roster.mAllFighters.push_back(fighter);
        return fighter;
    }

    // Replaced by each FirstField(). Tests that loop over cases call SetBattleField(nullptr) at
    // the end of a round, so that the old battle lets go of its field before the next one takes
    // its place.
    std::shared_ptr<LogicBattle> battle;
};

TEST_F(LogicBattleFieldSpawnTest, AWaveSpawnsAtItsGroupsPointsWithTheLevelsMonsterLevel) {
    const auto field = FirstField(false);
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(field->killBoss());
    // Taken by reference, because the instance ids written below must reach the spawn point
    // itself. They link a point to its fighter: 501 to the first point, 502 to the third.
    auto& points = battle->BattleScene->MapMonsterSpawnPoint()->PointList();
    ASSERT_EQ(points.size(), 3u);
    points[0].npcInstanceId = 501;
    points[2].npcInstanceId = 502;
    points[1].npcInstanceId = 503; // a uid the roster has no fighter for
    const auto first = Unspawned(std::make_shared<FixtureActor>(K::Npc, 501), 1);
    const auto second = Unspawned(std::make_shared<FixtureActor>(K::Npc, 502), 1);
    // Listed among the enemies but named by no point. It must stay unspawned, which shows that the
    // field goes by its points and not by the roster's enemy list.
    const auto bystander = Unspawned(std::make_shared<FixtureActor>(K::Npc, 504), 1);
    EXPECT_EQ(field->CurrentWavePoint(), nullptr); // before the first search
    EXPECT_FLOAT_EQ(field->FloorY(), 0.0f);

    field->SpawnMonster();
    EXPECT_EQ(field->CurrentWavePoint(), battle->BattleScene->MapMonsterSpawnPoint());
    ASSERT_TRUE(first->IsSpawned);
    ASSERT_TRUE(second->IsSpawned);
    EXPECT_FALSE(bystander->IsSpawned);
    // The points' coordinates are world positions: z is 11 as written, not added to the group's z
    // of 10.
    EXPECT_EQ(first->Position(), Vector3(-2, 0, 11));
    EXPECT_EQ(second->Position(), Vector3(2, 0, 13));
    EXPECT_EQ(first->Actor()->Level(), 17);
    // In the order of the points. The middle point, whose id 503 matches no fighter, leaves no gap
    // and no null entry.
    EXPECT_EQ(field->EnemyFighters(), (std::vector<std::shared_ptr<Fighter>>{first, second}));
    EXPECT_EQ(battle->FighterMgr->BattleFieldFighters().size(), 2u);
    // The first enemy's facing, +z without one.
    EXPECT_NE(field->FighterForward(), Vector3(0, 0, 0));
}

TEST_F(LogicBattleFieldSpawnTest, TheBossAndTheLevelsMonstersSpawnAtNumberedPointsAndOutsideNotAtAll) {
    const auto field = FirstField(true);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->killBoss());
    // The record shared with the field. Boss, monsters and monster level are planted in it
    // directly, so they must be in place before SpawnBoss() reads them.
    const auto level = field->mBattleInfo;
    ASSERT_NE(level, nullptr);
    // Positions count from 1 in a group of two points: the boss takes 2 and near takes 1, while 3
    // and 0 lie just outside at either end.
    const auto bossActor = std::make_shared<PointActor>(K::Npc, 600, 2);
    bossActor->set_IsBoss(true);
    bossActor->SetLevel(40);
    const auto near = std::make_shared<PointActor>(K::Npc, 601, 1);
    const auto outside = std::make_shared<PointActor>(K::Npc, 602, 3); // the group has two points
    const auto zero = std::make_shared<PointActor>(K::Npc, 603, 0);
    level->mBossActor = bossActor;
    level->mMonsters = std::vector<std::shared_ptr<ActorData>>{near, outside, zero};
    // Differs from the 17 in the table, so the level 9 expected below can only come from this
    // record.
    level->mMonsterLv = 9;
    const auto boss = Unspawned(bossActor, 1);
    const auto nearFighter = Unspawned(near, 1);
    const auto outsideFighter = Unspawned(outside, 1);
    const auto zeroFighter = Unspawned(zero, 1);
    // Ties each record to its fighter by instance id, as the level's list holds records and not
    // fighters. The conversions to shared_ptr<ActorData> give the four pairs one common type,
    // without which the braced list would not compile.
    for (const auto& [actor, fighter] : {std::pair{std::shared_ptr<ActorData>(bossActor), boss},
                                         std::pair{std::shared_ptr<ActorData>(near), nearFighter},
                                         std::pair{std::shared_ptr<ActorData>(outside), outsideFighter},
                                         std::pair{std::shared_ptr<ActorData>(zero), zeroFighter}}) {
        actor->set_FighterInstanceId(fighter->InstanceId);
    }
    // Declared before the recorder, so it outlives the listener that writes to it by reference.
    std::vector<std::shared_ptr<Fighter>> spawned;
    rpgtest::EventRecorder events;
    events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_BOSS_SPAWNED,
                                                [&spawned](const CoreEvent<std::shared_ptr<Fighter>>& e) {
                                                    spawned.push_back(e.Data());
                                                    return std::string();
                                                });
    field->RecordSpawnCfg();
    ASSERT_NE(field->CurrentWavePoint(), nullptr);
    // Copied now, because SpawnBoss() moves the current point on to the boss group. The old
    // position must remain available as PreSpawnPos().
    const Vector3 wavePos = field->CurrentWavePoint()->Pos();
    field->SpawnBoss();

    EXPECT_EQ(field->PreSpawnPos(), wavePos);
    EXPECT_EQ(field->CurrentWavePoint(), battle->BattleScene->BossSpawnPoint());
    ASSERT_TRUE(boss->IsSpawned);
    // Position 2 is the second point of the group, at x 4 and z 102.
    EXPECT_EQ(boss->Position(), Vector3(4, 0, 102));
    EXPECT_EQ(boss->Actor()->Level(), 40); // the boss keeps its record's level
    ASSERT_TRUE(nearFighter->IsSpawned);
    EXPECT_EQ(nearFighter->Position(), Vector3(0, 0, 101));
    // An ordinary monster takes the level's monster level, unlike the boss above, which keeps its
    // 40.
    EXPECT_EQ(near->Level(), 9);
    EXPECT_FALSE(outsideFighter->IsSpawned);
    EXPECT_FALSE(zeroFighter->IsSpawned);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "point 3 outside the boss group's 2 points"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "point 0 outside the boss group's 2 points"));
    // Exactly one event, carrying the boss; the monster spawned along with it sends none.
    EXPECT_EQ(spawned, std::vector<std::shared_ptr<Fighter>>{boss});
    // The summon positions now read the boss group.
    Vector3 pos;
    Vector3 rot;
    field->GetFieldSummonPos(2, pos, rot);
    EXPECT_EQ(pos, Vector3(4, 0, 102));
}

TEST_F(LogicBattleFieldSpawnTest, ABossFieldOfALevelWithoutABossSendsNoFighter) {
    const auto field = FirstField(true);
    ASSERT_NE(field, nullptr);
    // Cleared before SpawnBoss(), so the field is a boss field with nobody to spawn.
    field->mBattleInfo->mBossActor = nullptr;
    std::vector<std::shared_ptr<Fighter>> spawned;
    rpgtest::EventRecorder events;
    events.ListenData<std::shared_ptr<Fighter>>(ECoreEventType::EID_BOSS_SPAWNED,
                                                [&spawned](const CoreEvent<std::shared_ptr<Fighter>>& e) {
                                                    spawned.push_back(e.Data());
                                                    return std::string();
                                                });
    field->RecordSpawnCfg();
    field->SpawnBoss();
    // The event is still sent once, with a null fighter, so whoever listens to EID_BOSS_SPAWNED
    // has to expect null.
    EXPECT_EQ(spawned, std::vector<std::shared_ptr<Fighter>>{nullptr});
}

// The team's moves over the scene's born point: five sword heroes and a layout of five slots.
class LogicBattleTeamMoveTest : public LogicBattleFieldSpawnTest {
protected:
    // The scene as loaded: "ActorBornPoint" at z 50 with five sword slots 2 apart (each pet a
    // unit behind its hero), or nothing.
    void LoadScene(bool withBornPoint) {
        // Counts across calls, so that each scene gets a name of its own although several are
        // created in one run.
        static int scenes = 0;
        engine::Scene arena = engine::SceneManager::CreateScene("TeamMoves" + std::to_string(++scenes));
        if (withBornPoint) {
            engine::GameObject* bornGo =
                engine::GameObject::Create(std::string(LogicBattleScene::actor_born_point_name));
            bornGo->transform()->set_position(Vector3(0, 0, 50));
            auto* ready = bornGo->AddComponent<ReadyPoint>();
            for (int order = 1; order <= 5; ++order) {
                engine::GameObject* hero = rpgtest::CreateChild(bornGo, "Hero" + std::to_string(order));
                // Slots lie at x 2, 4, 6, 8 and 10 relative to the born point, so they shift with
                // it when a move relocates it.
                hero->transform()->set_localPosition(Vector3(2.0f * static_cast<float>(order), 0, 0));
                engine::GameObject* pet = rpgtest::CreateChild(bornGo, "Pet" + std::to_string(order));
                pet->transform()->set_localPosition(Vector3(2.0f * static_cast<float>(order), 0, -1));
                ready->SwordReadyPoints.push_back(ReadyPointCfg{order, hero->transform(), pet->transform()});
            }
            engine::SceneManager::MoveGameObjectToScene(bornGo, arena);
        }
        RunFrames(1); // the layout is read when its component starts
        // The scene has to be set before OnSceneLoaded(), which picks up the born point.
        battle->BattleScene->mScene = arena;
        battle->BattleScene->OnSceneLoaded();
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(battle->BattleScene->ActorBornPoint() != nullptr, withBornPoint);
    }

    // Five sword heroes made by the roster, spawned away from every slot, ready orders 1 to 5.
    std::vector<std::shared_ptr<Fighter>> FiveHeroes() {
        std::vector<std::shared_ptr<Fighter>> heroes;
        for (int i = 0; i < 5; ++i) {
            // The ids 100 to 104 follow the index, so after sorting the list keeps this order and
            // heroes[i] has ready order i + 1.
            const auto hero = battle->FighterMgr->AddFighter(std::make_shared<FixtureActor>(K::Hero, 100 + i, 1), 0);
            hero->Spawn(Away(i), Vector3(0, 0, 1), engine::Quaternion::identity(), true);
            heroes.push_back(hero);
        }
        battle->FighterMgr->SortTeamFighters();
        return heroes;
    }

    // A separate place for each hero, far from the slots: hero 0 stands at (-50, 0, -50), hero 4
    // at (-54, 0, -50). Standing still can thus not be mistaken for having reached a slot.
    static Vector3 Away(int i) { return {-50.0f - static_cast<float>(i), 0, -50}; }

    // Where the layout puts each hero now.
    std::vector<Vector3> Slots(const std::vector<std::shared_ptr<Fighter>>& heroes) const {
        // Reads the born point as it stands at the moment of the call, so calls before and after a
        // move give different places.
        std::vector<Vector3> slots;
        for (const auto& hero : heroes) {
            slots.push_back(battle->BattleScene->ActorBornPoint()->GetReadyPointPos(1, hero->mReadyPosOrder).heroPos);
        }
        return slots;
    }
};

TEST_F(LogicBattleTeamMoveTest, OnlyTheFirstFourOfFiveHeroesMoveBetweenWavePointsButAllFiveAreCarriedToTheBoss) {
    enum class Move { NextField, BackToLastPos, Transfer };
    struct Case {
        const char* what;
        Move move;
        std::size_t moved;
    };
    // moved is the number of heroes, counted from the front, that the move must take along: the
    // walks take four, the transfer takes the fifth too.
    const Case cases[] = {
        {"to the next wave point", Move::NextField, 4},
        {"back where the boss was challenged", Move::BackToLastPos, 4},
        {"to the boss's transfer point", Move::Transfer, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto field = FirstField(c.move == Move::Transfer);
        ASSERT_NE(field, nullptr);
        // Comes after FirstField(), because it hands the scene to the battle made there.
        LoadScene(true);
        const auto heroes = FiveHeroes();
        ASSERT_EQ(battle->FighterMgr->mTeamHeroFighters, heroes);
        // The transfer belongs to the boss group, which becomes the current point only through
        // SpawnBoss().
        if (c.move == Move::Transfer) {
            field->RecordSpawnCfg();
            field->SpawnBoss();
        }
        // Taken before and after, because a hero may be put on a slot before the born point shifts
        // or sent to one afterwards; either counts as moved.
        const std::vector<Vector3> before = Slots(heroes);
        switch (c.move) {
        case Move::NextField: battle->MoveToNextBattleField(false); break;
        case Move::BackToLastPos:
            // Sets by hand the state of a boss challenge that has ended: the flag asks for the way
            // back, and the position is that of the wave group at z 10.
            battle->bNeedBackToLastPos = true;
            battle->BackToPos = Vector3(0, 0, 10);
            battle->BackToLastPos();
            break;
        case Move::Transfer: battle->GoToTransferPoint(); break;
        }
        const std::vector<Vector3> after = Slots(heroes);
        for (std::size_t i = 0; i < heroes.size(); ++i) {
            SCOPED_TRACE("hero " + std::to_string(i + 1));
            const Fighter& hero = *heroes[i];
            // Position and destination both count, as one move may place a hero at once while
            // another only sets him walking.
            const bool reached = hero.Position() == before[i] || hero.Position() == after[i] ||
                                 hero.DestPosition() == before[i] || hero.DestPosition() == after[i];
            // Compares both ways: with moved 4, index 3 must have reached a slot and index 4 must
            // not.
            EXPECT_EQ(reached, i < c.moved);
            if (i >= c.moved) {
                EXPECT_EQ(hero.Position(), Away(static_cast<int>(i)));
                EXPECT_EQ(hero.DestPosition(), Vector3::zero()) << "never told to move";
            }
        }
        battle->SetBattleField(nullptr);
    }
}

TEST_F(LogicBattleTeamMoveTest, TheTransferGoesAlongTheBossesFacingAndAlongPlusZWithoutAnEnemy) {
    struct Case {
        const char* what;
        bool enemy;
        Vector3 bornAt; // the boss group's position + the facing × its ready distance 5
    };
    // The boss group is at (0, 0, 100) with a ready distance of 5. Along +z this gives z 105,
    // along +x it gives x 5 with z still 100.
    const Case cases[] = {
        {"no enemy", false, {0, 0, 105}},
        {"an enemy facing +x", true, {5, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto field = FirstField(true);
        ASSERT_NE(field, nullptr);
        LoadScene(true);
        FiveHeroes();
        // Without a boss nobody is spawned, so in the first case the field is really empty and the
        // default direction applies.
        field->mBattleInfo->mBossActor = nullptr;
        field->RecordSpawnCfg();
        field->SpawnBoss();
        if (c.enemy) {
            const auto enemy = battle->FighterMgr->AddFighter(std::make_shared<FixtureActor>(K::Npc, 700), 1);
            // Put into the field as well as the roster, because the facing is taken from the
            // field's enemies. The controller's transform is then turned to +x by hand.
            field->AddFighter(enemy);
            ASSERT_NE(enemy->Ctrl(), nullptr);
            enemy->Ctrl()->transform()->set_forward(Vector3(1, 0, 0));
        }
        ASSERT_EQ(field->EnemyFighters().empty(), !c.enemy);
        battle->GoToTransferPoint();
        // The born point itself is moved, and the slots hang from it, so checking its position
        // covers where the team is carried.
        const Vector3 born = battle->BattleScene->ActorBornPoint()->transform()->position();
        EXPECT_NEAR(born.x, c.bornAt.x, 1e-4f);
        EXPECT_NEAR(born.y, c.bornAt.y, 1e-4f);
        EXPECT_NEAR(born.z, c.bornAt.z, 1e-4f);
        battle->SetBattleField(nullptr);
    }
}

TEST_F(LogicBattleTeamMoveTest, WithoutABornPointTheMovesThatNeedItLeaveTheTeamWhereItIs) {
    using Move = void (*)(LogicBattle&);
    // The moves are plain function pointers that take the battle as an argument, since each case
    // runs on a battle that does not exist yet when the table is built.
    struct Case {
        const char* what;
        bool boss;
        Move move;
    };
    const Case cases[] = {
        {"to the next wave point", false, [](LogicBattle& b) { b.MoveToNextBattleField(false); }},
        {"back where the boss was challenged", false,
         [](LogicBattle& b) {
             b.bNeedBackToLastPos = true;
             b.BackToPos = Vector3(0, 0, 10);
             b.BackToLastPos();
         }},
        {"to the boss's transfer point", true, [](LogicBattle& b) { b.GoToTransferPoint(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto field = FirstField(c.boss);
        ASSERT_NE(field, nullptr);
        // Leaves ActorBornPoint() null, the one difference from the cases in which the team moves.
        LoadScene(false);
        const auto heroes = FiveHeroes();
        if (c.boss) {
            field->RecordSpawnCfg();
            field->SpawnBoss();
        }
        c.move(*battle);
        for (std::size_t i = 0; i < heroes.size(); ++i) {
            // Neither placed elsewhere nor given a destination: the move must not carry out half
            // of its work.
            EXPECT_EQ(heroes[i]->Position(), Away(static_cast<int>(i)));
            EXPECT_EQ(heroes[i]->DestPosition(), Vector3::zero());
        }
        battle->SetBattleField(nullptr);
    }
}

TEST_F(LogicBattleTeamMoveTest, AMemberJoiningAnEmptyTeamSpawnsAtTheOriginFacingPlusZ) {
    // The join offset is drawn from the engine's source: several draws, none may show.
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        // A fixed seed makes each draw repeatable. Six different ones make it unlikely that an
        // offset wrongly applied happens to be zero in each round.
        engine::Random::InitState(seed);
        ASSERT_NE(FirstField(false), nullptr);
        ASSERT_TRUE(battle->FighterMgr->mTeamFigters.empty());
        battle->AddNewActors({std::make_shared<FixtureActor>(K::Hero, 100, 1)}, 0, true);
        // Looked up in the roster by the record's id, because the test gets no fighter back from
        // the call above.
        const auto joined = battle->FighterMgr->GetFighterByID(100, 0, 0);
        ASSERT_NE(joined, nullptr);
        EXPECT_TRUE(joined->IsSpawned);
        // Compared exactly: with no team member to join, the drawn offset must not reach the
        // position at all.
        EXPECT_EQ(joined->Position(), Vector3::zero());
        EXPECT_EQ(joined->Forward(), Vector3(0, 0, 1));
        // The loading flag must be down again once the member has joined.
        EXPECT_FALSE(battle->mIsLoadingActor);
        battle->SetBattleField(nullptr);
    }
}

} // namespace
} // namespace rpg
