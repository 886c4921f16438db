// The roster: where it files the fighters it makes, finding them again, the field list, and its
// teardown.
#include "tests/fighter/FighterTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

// Both tests drive the inherited roster and read its public lists directly. The first checks how
// fighters are filed, found and cleared again, the second the field list and the final teardown.
class FighterManagerTest : public rpgtest::FighterTest {
protected:
    // Exactly one occurrence counts as membership, so a fighter filed twice fails the check just
    // as a missing one does.
    static bool In(const FighterManager::FighterList& list, const std::shared_ptr<Fighter>& fighter) {
        return std::count(list.begin(), list.end(), fighter) == 1;
    }
};

TEST_F(FighterManagerTest, FilesEachFighterBySideAndKindAndFindsItAgain) {
    struct Case {
        Kind kind;
        int side;
        bool team, pet, hero, enemy;
    };
    const Case cases[] = {
        {Kind::Hero, 0, true, false, true, false}, {Kind::Npc, 0, true, false, true, false},
        {Kind::Pet, 0, true, true, false, false},  {Kind::Hero, 1, false, false, false, true},
        {Kind::Pet, 1, false, false, false, true}, {Kind::Fellow, 1, false, false, false, true},
    };
    // The id grows with each case, so no lookup can be answered by the fighter of an earlier case.
    std::int64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(id));
        const auto actor = Actor(c.kind, id);
        const std::shared_ptr<Fighter> fighter = roster->AddFighter(actor, c.side);
        ASSERT_NE(fighter, nullptr);
        EXPECT_EQ(In(roster->mTeamFigters, fighter), c.team);
        EXPECT_EQ(In(roster->mTeamPetFighters, fighter), c.pet);
        EXPECT_EQ(In(roster->mTeamHeroFighters, fighter), c.hero);
        EXPECT_EQ(In(roster->mEnemyFighters, fighter), c.enemy);
        EXPECT_EQ(roster->mAllFighters.back(), fighter);
        EXPECT_TRUE(roster->mBattleFieldFighters.empty()) << "not on the field yet";
        // The same actor id on the same side is the same fighter; on the other side another.
        EXPECT_EQ(roster->AddFighter(Actor(c.kind, id), c.side), fighter);
        EXPECT_EQ(roster->GetFighterByID(id, c.side, 7), fighter);
        // The id alone is not enough: id 1 was added on side 0, so asking for it on side 1 - 0 = 1
        // must give null.
        EXPECT_EQ(roster->GetFighterByID(id, 1 - c.side, 0), nullptr);
        ++id;
    }
    // Each of the six actors was added twice, so a count of 6 rather than 12 shows that the
    // repeats filed nothing.
    EXPECT_EQ(roster->mAllFighters.size(), std::size(cases));
    EXPECT_EQ(roster->AddFighter(nullptr, 0), nullptr);

    roster->RemoveAllFighters();
    for (const FighterManager::FighterList* list :
         {&roster->mAllFighters, &roster->mTeamFigters, &roster->mTeamPetFighters, &roster->mTeamHeroFighters,
          &roster->mEnemyFighters, &roster->mBattleFieldFighters}) {
        EXPECT_TRUE(list->empty());
    }
}

TEST_F(FighterManagerTest, TheFieldListAndTheTeardown) {
    // Spawn also puts the fighter on the field, which AddFighter alone does not, so the field list
    // follows the spawn order.
    const auto first = Spawn(Actor(Kind::Hero, 1), 0);
    const auto second = Spawn(Actor(Kind::Npc, 2), 1);
    EXPECT_EQ(roster->mBattleFieldFighters, (FighterManager::FighterList{first, second}));
    roster->AddFighterToBattleField(first);
    EXPECT_EQ(roster->mBattleFieldFighters.size(), 2u) << "once only";
    roster->RemoveFighterFromBattleField(first);
    // The second removal names a fighter that is already off the list and must leave the other
    // entry alone.
    roster->RemoveFighterFromBattleField(first);
    EXPECT_EQ(roster->mBattleFieldFighters, (FighterManager::FighterList{second}));

    roster->Dispose();
    EXPECT_TRUE(roster->IsDisposed);
    // This fighter had left the field list but not the roster, and the teardown still has to
    // destroy it.
    EXPECT_TRUE(first->IsDestroy);
    EXPECT_TRUE(second->IsDestroy);
    EXPECT_TRUE(roster->mAllFighters.empty());
    EXPECT_EQ(roster->Battle(), nullptr);
    roster->Dispose(); // once
}

} // namespace
} // namespace rpg
