// The same seed, records and scripted hits under buffs and marks, run twice: bit-identical
// attribute reads, lives, SP and draws at every step.
#include "tests/fighter/BattleAttrTest.h"

#include "skills/BuffFunctionType.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/StateHash.h"

#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;

// Run plays one scripted fight from a seed and returns a hash for each step; the test compares
// whole runs. State carries over from step to step, so an early difference can also show in later
// hashes.
class BattleAttrDeterminismTest : public rpgtest::BattleAttrTest {
protected:
    static int T(BFT type) { return static_cast<int>(type); }

    // Per-step hashes of a fight of two NPCs (rolling attack) and two heroes under shields,
    // functions that expire and a mark.
    std::vector<std::uint64_t> Run(int seed) {
        NewBattle(seed, std::vector<ValType>{{9, 25}, {19, 50}, {20, 10}});
        // This is the id of the row that the test writes into MarkCfg, so the table must be loaded
        // before Run is called.
        battle->mBattleBeginMarkId = 7;
        std::vector<std::shared_ptr<Fighter>> fighters;
        // Sides alternate, so fighters 0 and 2 face 1 and 3. Attack ranges and lives differ per
        // fighter, from 80 to 180 with 5000 life up to 110 to 201 with 5999, so mixing two of them
        // up changes the hashes.
        for (int i = 0; i < 4; ++i) {
            auto actor = Actor(i < 2 ? Kind::Npc : Kind::Hero, i + 1);
            actor->minAttack = 80.0f + 10.0f * static_cast<float>(i);
            actor->attack = 180.0f + 7.0f * static_cast<float>(i);
            actor->life = 5000.0 + 333.0 * i;
            fighters.push_back(Sync(actor, i % 2));
        }
        auto hit = std::make_shared<SkillHitFighterInfo>(fighters[0], fighters[1], 1, nullptr);
        // The durations of 1 to 3 seconds all fit in the run of 120 steps of 1/30 s, which is 4 s.
        // The hashes therefore cover the functions at work, their expiry and the time after it.
        fighters[1]->FuncMgr()->AddFunctionEvent(1, Function(T(BFT::Attack_Change_Percent), 35.0f, 1.5f), nullptr, hit);
        fighters[2]->FuncMgr()->AddFunctionEvent(1, Function(T(BFT::Phyx_Defense_Change_Value), 12.5f, 2.0f), nullptr,
                                                 hit);
        fighters[3]->FuncMgr()->AddFunctionEvent(
            1, Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 300.0f, 3.0f), nullptr, hit);
        fighters[0]->FuncMgr()->AddFunctionEvent(1, Function(T(BFT::Crit_Change_Percent), -40.0f, 1.0f), nullptr, hit);

        std::vector<std::uint64_t> hashes;
        for (int step = 0; step < 120; ++step) {
            rpgtest::StateHash hash;
            for (std::size_t a = 0; a < fighters.size(); ++a) {
                Fighter& attacker = *fighters[a];
                // The targets form a ring, 0 to 1, 1 to 2, 2 to 3 and 3 to 0, which with
                // alternating sides is always an opponent.
                Fighter& target = *fighters[(a + 1) % fighters.size()];
                // Read once and kept: an NPC's attack is a new draw on every read, so a second
                // read would hash another value than the one that dealt the damage and would shift
                // later draws.
                const float attack = attacker.Attack();
                const float defense = target.Defense();
                const float crit = attacker.Crit();
                // An attack of 150 against a defense of 50 with a crit of 10 gives 150 - 25 + 10 =
                // 135; the floor of 1 makes every hit count.
                const int damage = std::max(TruncateToInt32(attack - defense * 0.5f + crit), 1);
                // The shield takes its share first, and only what is left lowers the life.
                const int left = target.FuncMgr()->DamageOnShield(damage);
                target.set_Life(target.Life() - left);
                attacker.set_Sp(attacker.Sp() + 1.5f);
                hash.Add(attack).Add(defense).Add(crit).Add(left).Add(target.Life()).Add(attacker.Sp());
            }
            // Timers advance only after all four hits, so no function expires by time halfway
            // through a step.
            for (const auto& fighter : fighters) {
                fighter->FuncMgr()->Update(1.0f / 30.0f);
                fighter->StateData().MMarkMgr()->Update(1.0f / 30.0f);
            }
            // One more draw puts the generator's position into the hash, so a run that consumed a
            // different number of draws is noticed even when the attributes agree.
            hash.Add(battle->RandomValue(true));
            hashes.push_back(hash.Value());
        }
        return hashes;
    }
};

TEST_F(BattleAttrDeterminismTest, TheSameSeedGivesTheSameSteps) {
    Table("MarkCfg", "id,MaxLayer,Duration,FunList,FunIncList\n7,3,2,59:10;21:5,59:5\n");
    Load();
    const std::vector<std::uint64_t> first = Run(4321);
    const std::vector<std::uint64_t> second = Run(4321);
    // The fixed count also keeps two empty runs from passing as equal.
    ASSERT_EQ(first.size(), 120u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Stops at the first differing step and names it, which a comparison of the whole vectors
        // would not do as plainly.
        ASSERT_EQ(first[i], second[i]) << "step " << i;
    }
    // Without this check, hashes that ignored the random draws would pass the comparison above.
    EXPECT_NE(Run(4322), first) << "the rolls depend on the seed";
}

} // namespace
} // namespace rpg
