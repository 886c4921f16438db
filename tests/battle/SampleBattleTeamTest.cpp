// The sample team on map 1's forest: when the battle begins, every hero and pet stands on the born
// point of its profession, each on a place of its own.
#include "actors/ActorData.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleScene.h"
#include "battle/ReadyPoint.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "tests/fixtures/SampleBattleTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

namespace rpg {
namespace {

using SampleBattleTeamTest = rpgtest::SampleBattleTest;

// Plays the sample battle up to its Battle state and compares each team fighter's position with
// the born layout, looked up by its profession and ready order. Pets are found through their
// hero's pet data and checked against the pet half of the same slot.
TEST_F(SampleBattleTeamTest, EveryTeamFighterBeginsOnTheBornPointOfItsProfession) {
    Preload();
    const std::shared_ptr<LogicBattle> battle = Battle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return battle->CurrentState() == LogicBattleStateType::Battle; }, 900));
    ASSERT_NE(battle->BattleScene, nullptr);
    const ReadyPoint* born = battle->BattleScene->ActorBornPoint();
    ASSERT_NE(born, nullptr);
    // Holds the expected places rather than the measured ones, so two fighters sent to one slot
    // collide here whatever small drift their positions have.
    std::set<std::tuple<float, float, float>> places;
    const auto expectAt = [&places](const Fighter& fighter, engine::Vector3 place) {
        EXPECT_TRUE(fighter.IsSpawned);
        // The layout answers zero for a slot without an entry, so a zero place means the lookup
        // found nothing.
        EXPECT_NE(place, engine::Vector3::zero()) << "no born point for the fighter's profession";
        EXPECT_LT((fighter.Position() - place).magnitude(), 1e-3f);
        EXPECT_TRUE(places.emplace(place.x, place.y, place.z).second) << "a place taken twice";
    };
    ASSERT_EQ(battle->FighterMgr->mTeamHeroFighters.size(), 2u);
    for (const std::shared_ptr<Fighter>& hero : battle->FighterMgr->mTeamHeroFighters) {
        SCOPED_TRACE(hero->Actor()->mId);
        const stLocCfg loc = born->GetBornPointPos(hero->Actor()->Profession(), hero->mReadyPosOrder);
        expectAt(*hero, loc.heroPos);
        // A hero without a pet leaves the pet place of its slot out of the set.
        if (hero->Actor()->HasPet()) {
            const std::shared_ptr<Fighter> pet = battle->FighterMgr->GetTeamMemberById(hero->Actor()->PetData()->mId);
            ASSERT_NE(pet, nullptr);
            expectAt(*pet, loc.petPos);
        }
    }
}

} // namespace
} // namespace rpg
