// The one per-step hash of a battle: fighters are taken by actor, left side first, whatever
// their instance ids and the order they were made in; each part of the state it covers moves
// it; and taking it draws nothing and changes nothing.
#include "battle/BattleStepHash.h"

#include "battle/BattleRandom.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterStateData.h"
#include "skills/TriggerBuffData.h"
#include "tests/fixtures/FixtureBattle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using rpgtest::FixtureBattle;

class BattleStepHashTest : public rpgtest::BattleTest {
protected:
    struct Made {
        std::shared_ptr<FixtureBattle> battle;
        std::vector<std::shared_ptr<Fighter>> fighters; // in the order given
    };

    // (actor id, side) in the order the fighters are made, all on one seed.
    static Made Make(const std::vector<std::pair<std::int64_t, int>>& roster) {
        Made made;
        made.battle = FixtureBattle::Create();
        made.battle->Start(31, std::nullopt);
        for (const auto& [id, side] : roster) {
            const auto kind = side == 0 ? FixtureActor::Kind::Hero : FixtureActor::Kind::Npc;
            made.fighters.push_back(made.battle->AddFighter(std::make_shared<FixtureActor>(kind, id), side));
        }
        return made;
    }

    static std::vector<std::int64_t> Order(const FixtureBattle& battle) {
        std::vector<std::int64_t> ids;
        for (const auto& fighter : FightersInHashOrder(*battle.FighterMgr)) {
            ids.push_back(fighter->TeamSide() * 100 + fighter->Id());
        }
        return ids;
    }
};

TEST_F(BattleStepHashTest, FightersCountByActorLeftSideFirstNotByInstanceIdOrCreation) {
    const Made first = Make({{1, 0}, {2, 0}, {7, 1}, {5, 1}});
    // Later instance ids, and the fighters made in another order.
    const Made again = Make({{5, 1}, {2, 0}, {7, 1}, {1, 0}});
    ASSERT_NE(first.fighters[0]->InstanceId, again.fighters[3]->InstanceId);
    EXPECT_EQ(Order(*first.battle), (std::vector<std::int64_t>{1, 2, 105, 107}));
    EXPECT_EQ(Order(*again.battle), Order(*first.battle));
    EXPECT_EQ(HashBattleStep(*again.battle), HashBattleStep(*first.battle));
    // The same fighters on the other sides are another state.
    const Made swapped = Make({{1, 1}, {2, 1}, {7, 0}, {5, 0}});
    EXPECT_NE(HashBattleStep(*swapped.battle), HashBattleStep(*first.battle));
}

TEST_F(BattleStepHashTest, EachPartOfTheStateMovesItAndTakingItChangesNothing) {
    const std::vector<std::pair<std::int64_t, int>> roster = {{1, 0}, {2, 1}};
    const Made plain = Make(roster);
    const std::uint64_t drawn = plain.battle->_rand->OutputsTaken();
    const std::uint64_t base = HashBattleStep(*plain.battle);
    EXPECT_EQ(HashBattleStep(*plain.battle), base);
    EXPECT_EQ(plain.battle->_rand->OutputsTaken(), drawn) << "the hash draws nothing";
    // Counting from a later frame is another step number.
    EXPECT_NE(HashBattleStep(*plain.battle, -1), base);

    struct Case {
        std::string what;
        std::function<void(Made&)> change;
    };
    const std::vector<Case> cases = {
        {"a draw", [](Made& m) { (void)m.battle->RandomInt(); }},
        {"the seed", [](Made& m) { m.battle->RandSeed += 1; }},
        {"the field's result", [](Made& m) { m.battle->Field()->Result = FightingResult::Win; }},
        {"the field's state frame", [](Made& m) { m.battle->Field()->mCurrentStateFrame += 1; }},
        {"the fighting time", [](Made& m) { m.battle->Field()->FightingTime = 0.5f; }},
        {"the field fighting", [](Made& m) { m.battle->Field()->fighting = true; }},
        {"a life", [](Made& m) { m.fighters[1]->set_Life(999); }},
        {"an SP",
         [](Made& m) {
             m.fighters[0]->MaxSp = 100;
             m.fighters[0]->set_Sp(1.0f);
         }},
        {"a position",
         [](Made& m) { m.fighters[0]->SetPosition(m.fighters[0]->Position() + engine::Vector3(0.0f, 0.0f, 1.0f)); }},
        {"a state", [](Made& m) { m.fighters[0]->StateData().ChangeState(FighterStateType::Vertigo); }},
        {"the damage taken", [](Made& m) { m.fighters[1]->mTotalTakeDamage = 10; }},
        {"a trigger buff",
         [](Made& m) {
             m.fighters[0]->AddTriggerBuffData(std::make_shared<TriggerBuffData>(4001, 0.5f, 0.0f, 0, 0, "", ""));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Made changed = Make(roster);
        ASSERT_EQ(HashBattleStep(*changed.battle), base) << "a fresh battle of the same roster";
        c.change(changed);
        EXPECT_NE(HashBattleStep(*changed.battle), base);
    }
}

} // namespace
} // namespace rpg
