// The battle field: its lists, ready orders, frame counters and fighting time, and the end
// conditions with their results.
#include "battle/BattleField.h"
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/Constants.h"
#include "skills/TriggerBuffData.h"
#include "tests/fixtures/FixtureBattle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using rpgtest::FixtureBattle;
using Kind = FixtureActor::Kind;

// Builds small battles out of fixture records and checks what the battle field keeps about them
// and how it settles a fight. A record made by Actor becomes a fighter through AddFighter, on side
// 0 for the team or side 1 for the enemy, and joins the current field. Battle updates then drive
// the frame counters and the fighting time. The end conditions are tested from a table: each row
// gets a fresh battle of one hero and one monster, changes it, and runs the field's result check
// once.
std::shared_ptr<ActorData> Actor(Kind kind, std::int64_t id, int profession = 0) {
    return std::make_shared<FixtureActor>(kind, id, profession, "actor" + std::to_string(id));
}

class BattleFieldTest : public rpgtest::BattleTest {};

TEST_F(BattleFieldTest, FightersJoinOnceAndRecordsOnce) {
    const auto battle = FixtureBattle::Create();
    const auto field = battle->Field();
    const auto shared = Actor(Kind::Hero, 1);
    const auto a = battle->AddFighter(shared, 0);
    const auto b = battle->AddFighter(shared, 0); // another fighter of the same record
    const auto enemy = battle->AddFighter(Actor(Kind::Npc, 9), 1);
    field->AddFighter(a); // twice
    EXPECT_EQ(field->Fighters(), (BattleField::FighterList{a, b, enemy}));
    EXPECT_EQ(field->TeamFighters(), (BattleField::FighterList{a, b}));
    EXPECT_EQ(field->EnemyFighters(), (BattleField::FighterList{enemy}));
    // One record stands behind a and b, and the record list holds it once, while the fighter list
    // holds both.
    EXPECT_EQ(field->TeamActors(), (BattleField::ActorList{shared}));
    EXPECT_EQ(field->EnemyActors().size(), 1u);
    EXPECT_EQ(a->CurrentBattleField(), field);
    EXPECT_EQ(battle->FighterMgr->mBattleFieldFighters.size(), 3u);

    // Leaving: the lists, the record, then the fighter forgets its field; a stranger changes nothing.
    const auto stranger = std::make_shared<Fighter>(battle->FighterMgr);
    field->RemoveFighter(stranger);
    field->RemoveFighter(a);
    EXPECT_EQ(field->Fighters(), (BattleField::FighterList{b, enemy}));
    // The shared record leaves with the first of its fighters: b is still in the field, but the
    // team's record list is empty. Records are not counted by how many fighters use them.
    EXPECT_TRUE(field->TeamActors().empty());
    EXPECT_EQ(a->CurrentBattleField(), nullptr);
    EXPECT_TRUE(a->IsIdle());

    // Leaving another field than its own changes nothing for the fighter.
    const auto other =
        std::make_shared<BattleField>(battle, engine::Vector3(), engine::Vector3(1, 1, 1), engine::Vector3(0, 0, 1));
    b->OnLeaveField(*other);
    EXPECT_EQ(b->CurrentBattleField(), field);

    field->Dispose();
    EXPECT_TRUE(field->Fighters().empty());
    EXPECT_TRUE(field->EnemyActors().empty());
}

TEST_F(BattleFieldTest, ReadyOrdersWithinEachProfession) {
    const auto battle = FixtureBattle::Create();
    const auto field = battle->Field();
    const auto sword1 = battle->AddFighter(Actor(Kind::Hero, 1, 1), 0);
    const auto priest = battle->AddFighter(Actor(Kind::Fellow, 2, 5), 0);
    const auto sword2 = battle->AddFighter(Actor(Kind::Hero, 3, 1), 0);
    const auto pet = battle->AddFighter(Actor(Kind::Pet, 4, 1), 0);
    const auto enemyMage = battle->AddFighter(Actor(Kind::Hero, 5, 4), 1);
    const auto monster = battle->AddFighter(Actor(Kind::Npc, 6, 4), 1);
    // Orders are preset to 7 so that a fighter the sort leaves alone can be told from one it
    // numbers.
    pet->mReadyPosOrder = 7;
    monster->mReadyPosOrder = 7;
    enemyMage->mReadyPosOrder = 7;
    field->SortTeamFighters();
    // Numbering starts at 1 in each profession and follows the joining order: the two heroes of
    // profession 1 get 1 and 2, and the fellow of profession 5 gets 1 again.
    EXPECT_EQ(sword1->mReadyPosOrder, 1);
    EXPECT_EQ(sword2->mReadyPosOrder, 2);
    EXPECT_EQ(priest->mReadyPosOrder, 1);
    EXPECT_EQ(pet->mReadyPosOrder, 7); // not a player: never numbered
    EXPECT_EQ(enemyMage->mReadyPosOrder, 7);
    field->SortEnemyFighters();
    EXPECT_EQ(enemyMage->mReadyPosOrder, 1);
    // The monster has the mage's profession, 4, and is still passed over: the kind decides, not
    // the profession.
    EXPECT_EQ(monster->mReadyPosOrder, 7);
    EXPECT_TRUE(field->tempList.empty());
}

TEST_F(BattleFieldTest, FramesAndFightingTime) {
    const auto battle = FixtureBattle::Create();
    const auto field = battle->Field();
    // The manager reads its fighting time from its current battle, so the battle is put there by
    // hand.
    BattleMgr::Instance()->mBattle = battle;
    for (int i = 0; i < 10; ++i) {
        battle->Update(1.0f / 30.0f);
    }
    EXPECT_EQ(field->BattleFrame(), 10);
    EXPECT_EQ(field->CurrentStateFrame(), 10);
    EXPECT_EQ(field->FightingTime, 0.0f); // not fighting
    field->fighting = true;
    field->mCurrentStateFrame = 0;
    for (int i = 0; i < 45; ++i) {
        battle->Update(1.0f / 30.0f);
    }
    // 45 / 30 = 1.5: just the frames run with fighting on count, not the 10 before. The battle
    // frame takes in both runs, 10 + 45 = 55, and is not touched by the reset of the state frame.
    EXPECT_EQ(field->FightingTime, 1.5f);
    EXPECT_EQ(field->BattleFrame(), 55);
    EXPECT_EQ(battle->FrameCount(), 55);
    EXPECT_EQ(BattleMgr::Instance()->FightingTime(), 1.5f);
    EXPECT_TRUE(battle->IsFighting());
}

TEST_F(BattleFieldTest, BattleBaseHelpers) {
    const auto battle = FixtureBattle::Create();
    // With no team there is no mean to take, and the centre comes out as (0, 1, 0); the ready test
    // passes on an empty team.
    EXPECT_EQ(battle->TeamCenter(), engine::Vector3(0, 1, 0));
    EXPECT_TRUE(battle->IsAllFightersReady());
    const auto a = battle->AddFighter(Actor(Kind::Hero, 1), 0);
    const auto b = battle->AddFighter(Actor(Kind::Hero, 2), 0);
    battle->AddFighter(Actor(Kind::Npc, 3), 1)->set_Position({50, 50, 50});
    a->set_Position({0, 0, 0});
    b->set_Position({4, -2, 2});
    // x is (0 + 4) / 2 = 2 and z is (0 + 2) / 2 = 1, but y is 0, not the mean of 0 and -2, which
    // would be -1. The enemy at 50 stays out of it: with three fighters x would be 18.
    EXPECT_EQ(battle->TeamCenter(), engine::Vector3(2, 0, 1));
    EXPECT_TRUE(battle->IsAllFightersReady());
    // Still coming in: not ready. (An attack without a skill would end within its own entry.)
    a->ForceComing(1.0f);
    EXPECT_FALSE(battle->IsAllFightersReady());

    // Into the field: the team is cleared (trigger buffs too) and joins.
    const auto next = std::make_shared<rpgtest::FixtureField>(battle, engine::Vector3(), engine::Vector3(9, 9, 9),
                                                              engine::Vector3(0, 0, 1));
    // The new field must be the battle's current one before the team goes in, since that is where
    // the fighters land.
    battle->SetBattleField(next);
    a->AddTriggerBuffData(std::make_shared<TriggerBuffData>(1, 1.0f, 0.0f, 1, 1, "", ""));
    battle->TeamIntoBattlField();
    EXPECT_EQ(next->Fighters().size(), 2u);
    // The entry's synchronisation takes the record's trigger buffs again: the added one is gone.
    EXPECT_TRUE(!a->TriggerBuffs().has_value() || a->TriggerBuffs()->empty());
    EXPECT_EQ(a->CurrentBattleField(), next);

    // The kinds' tests of the mode.
    EXPECT_TRUE(FixtureBattle::Create(BattleMode::Time)->IsTimeBattle());
    EXPECT_TRUE(FixtureBattle::Create(BattleMode::Boss)->IsBossBattle());
    EXPECT_FALSE(FixtureBattle::Create(BattleMode::Versus)->IsNormalBattle());
}

TEST_F(BattleFieldTest, DisposeReleasesOnce) {
    std::weak_ptr<BattleField> field;
    std::weak_ptr<Fighter> fighter;
    const auto battle = FixtureBattle::Create();
    // The test keeps weak pointers to the field and the fighter and no owning ones, so their
    // expiry shows that Dispose dropped the last holds.
    field = battle->Field();
    fighter = battle->AddFighter(Actor(Kind::Hero, 1), 0);
    battle->Dispose();
    EXPECT_EQ(battle->Mode(), BattleMode::None);
    EXPECT_EQ(battle->CurBattleField(), nullptr);
    EXPECT_EQ(battle->FighterMgr, nullptr);
    EXPECT_FALSE(battle->EndCondList().has_value());
    EXPECT_TRUE(field.expired());
    EXPECT_TRUE(fighter.expired());
    battle->Dispose(); // a second time: nothing
    EXPECT_EQ(battle->Mode(), BattleMode::None);
}

// --- end conditions ---

struct Sides {
    std::shared_ptr<FixtureBattle> battle;
    std::shared_ptr<Fighter> hero;
    std::shared_ptr<Fighter> enemy;
};

using Cond = BattleEndCondition;
constexpr int kNormal = Constants::ResultType_Normal;
constexpr int kSpecial = Constants::ResultType_Special;

// Conditions are tried in list order and the first one met decides: with time and boss both met,
// the order 2, 5 gives Failed and 5, 2 gives Win. A condition that is not met passes the turn to
// the next.
TEST_F(BattleFieldTest, EndConditions) {
    struct Case {
        const char* what;
        // Two numbers are the end type and the result type; four values are end type, end value,
        // result type and the win flag. A special result follows the flag, not the side that fell:
        // {1, 0, kSpecial, true} is a Win with the hero dead.
        std::vector<Cond> conditions;
        std::function<void(Sides&)> arrange;
        FightingResult result;
    };
    const auto kill = [](const std::shared_ptr<Fighter>& f) { f->set_Life(0); };
    const Case cases[] = {
        {"undead: both alive", {{1, kNormal}}, [](Sides&) {}, FightingResult::None},
        {"undead: team down", {{1, kNormal}}, [&](Sides& s) { kill(s.hero); }, FightingResult::Failed},
        {"undead: enemy down", {{1, kNormal}}, [&](Sides& s) { kill(s.enemy); }, FightingResult::Win},
        {"undead: both down, side 0 first",
         {{1, kNormal}},
         [&](Sides& s) {
             kill(s.hero);
             kill(s.enemy);
         },
         FightingResult::Failed},
        {"undead: an unspawned enemy keeps its side",
         {{1, kNormal}},
         [&](Sides& s) {
             kill(s.enemy);
             // The newcomer is alive but not yet spawned, and that is enough to keep side 1 from
             // counting as beaten.
             s.battle->AddFighter(std::make_shared<FixtureActor>(Kind::Npc, 30), 1)->IsSpawned = false;
         },
         FightingResult::None},
        {"undead: a disposed hero does not count",
         {{1, kNormal}},
         [](Sides& s) { s.hero->IsDisposed = true; },
         FightingResult::Failed},
        {"undead: pets do not count",
         {{1, kNormal}},
         [&](Sides& s) {
             kill(s.hero);
             s.battle->AddFighter(std::make_shared<FixtureActor>(Kind::Pet, 31), 0);
         },
         FightingResult::Failed},
        {"undead special, win", {{1, 0, kSpecial, true}}, [&](Sides& s) { kill(s.hero); }, FightingResult::Win},
        {"undead special, lose", {{1, 0, kSpecial, false}}, [&](Sides& s) { kill(s.enemy); }, FightingResult::Failed},
        {"time: equal is not over",
         {{2, kNormal}},
         [](Sides& s) { s.battle->Field()->FightingTime = 30.0f; },
         FightingResult::None},
        {"time: over",
         {{2, kNormal}},
         [](Sides& s) { s.battle->Field()->FightingTime = 30.1f; },
         FightingResult::Failed},
        {"time: over, special win",
         {{2, 0, kSpecial, true}},
         [](Sides& s) { s.battle->Field()->FightingTime = 31.0f; },
         FightingResult::Win},
        {"damage: above",
         {{3, 500, kNormal, false}},
         [](Sides& s) { s.enemy->mTotalTakeDamage = 501; },
         FightingResult::Win},
        {"damage: equal is not above",
         {{3, 500, kNormal, false}},
         [](Sides& s) { s.enemy->mTotalTakeDamage = 500; },
         FightingResult::None},
        {"damage: the sum wraps in 32 bits",
         {{3, 100, kNormal, false}},
         [](Sides& s) {
             // 2147483647 + 2 wraps to -2147483647, which is not above 100, so nothing is decided;
             // a wider sum would make this row a Win.
             s.enemy->mTotalTakeDamage = 2147483647;
             s.battle->AddFighter(std::make_shared<FixtureActor>(Kind::Npc, 32), 1)->mTotalTakeDamage = 2;
         },
         FightingResult::None},
        {"damage: special lose",
         {{3, 0, kSpecial, false}},
         [](Sides& s) { s.enemy->mTotalTakeDamage = 1; },
         FightingResult::Failed},
        {"main role: dead",
         {{4, kNormal}},
         [&](Sides& s) {
             // The kill counts because the record is marked as main role; the row after this one
             // kills an unmarked hero and nothing is decided.
             s.hero->Actor()->set_IsMainRole(true);
             kill(s.hero);
         },
         FightingResult::Failed},
        {"main role: none", {{4, kNormal}}, [&](Sides& s) { kill(s.hero); }, FightingResult::None},
        {"main role: not spawned yet",
         {{4, kNormal}},
         [&](Sides& s) {
             s.hero->Actor()->set_IsMainRole(true);
             kill(s.hero);
             // An unspawned main role is not taken for dead, although its life is 0.
             s.hero->IsSpawned = false;
         },
         FightingResult::None},
        {"boss: none is met at once", {{5, kNormal}}, [](Sides&) {}, FightingResult::Win},
        {"boss: alive", {{5, kNormal}}, [](Sides& s) { s.enemy->Actor()->set_IsBoss(true); }, FightingResult::None},
        {"boss: dead",
         {{5, kNormal}},
         [&](Sides& s) {
             // With no boss marked the condition is met at once, so the mark is what makes the
             // enemy's life matter.
             s.enemy->Actor()->set_IsBoss(true);
             kill(s.enemy);
         },
         FightingResult::Win},
        {"pet: dead, normal is a win",
         {{6, kNormal}},
         [&](Sides& s) { kill(s.battle->AddFighter(std::make_shared<FixtureActor>(Kind::Pet, 33), 0)); },
         FightingResult::Win},
        {"pet: none", {{6, kNormal}}, [](Sides&) {}, FightingResult::None},
        {"two met: the earlier decides",
         {{2, kNormal}, {5, kNormal}},
         [](Sides& s) { s.battle->Field()->FightingTime = 99.0f; },
         FightingResult::Failed},
        {"two met, the other order",
         {{5, kNormal}, {2, kNormal}},
         [](Sides& s) { s.battle->Field()->FightingTime = 99.0f; },
         FightingResult::Win},
        {"one not met, then one met",
         {{4, kNormal}, {1, kNormal}},
         [&](Sides& s) { kill(s.enemy); },
         FightingResult::Win},
        {"unknown end type", {{7, kNormal}}, [](Sides&) {}, FightingResult::None},
        {"unknown result type", {{5, 3}}, [](Sides&) {}, FightingResult::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sides s;
        s.battle = FixtureBattle::Create(BattleMode::Normal, c.conditions);
        s.hero = s.battle->AddFighter(std::make_shared<FixtureActor>(Kind::Hero, 1), 0);
        s.enemy = s.battle->AddFighter(std::make_shared<FixtureActor>(Kind::Npc, 2), 1);
        // The limit for the time rows: 30.0 is not over it, 30.1 is.
        s.battle->Field()->MaxFightingTime = 30.0f;
        c.arrange(s);
        // Peace is a value that no row expects, so a check that writes nothing is told from one
        // that writes a result. It is set after arrange, so nothing arranged can overwrite it.
        s.battle->Field()->Result = FightingResult::Peace;
        s.battle->Field()->CheckFightingResult(*s.battle);
        // No result keeps what was there.
        EXPECT_EQ(s.battle->Field()->Result, c.result == FightingResult::None ? FightingResult::Peace : c.result);
    }

    // Without a condition list nothing is decided.
    const auto none = FixtureBattle::Create(BattleMode::Normal, std::nullopt);
    none->Field()->CheckFightingResult(*none);
    EXPECT_EQ(none->Field()->Result, FightingResult::None);
}

} // namespace
} // namespace rpg
