// Scripted hits whose damage comes from the attacker's attack, with knock-backs and deaths, run
// twice on the same seed: the lives, SP and fixed-point positions of every step are the same.
#include "tests/fighter/FighterTest.h"

#include "battle/BattleStepHash.h"
#include "skills/BaseSkill.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

// Plays one scripted fight between a wolf, a hero and a third fighter twice from the same seed and
// compares the outcomes. Scenario builds a fresh battle, lands hits on fixed steps and stores a
// hash of the battle after every step, with the final lives kept beside the hashes. The test
// compares the two runs with each other and the last hash with a fixed value, so the order of the
// hits, their amounts and this step count are all part of that value.
constexpr int kSteps = 120;

struct HurtRun {
    std::vector<std::uint64_t> hashes;
    std::vector<std::int64_t> lives;
};

class FighterHurtDeterminismTest : public rpgtest::FighterTest {
protected:
    HurtRun Scenario(int seed) {
        // The running battle goes first and the instance counter restarts, so the second run does
        // not carry on the first one's numbering.
        mgr->ShutDownCurrentBattle(true);
        Fighter::ResetInstanceID();
        const auto made = rpgtest::FixtureBattle::Create();
        made->Start(seed, std::nullopt);
        // The manager and the fixture's pointers must name the new battle together, because the
        // lines below go through both.
        mgr->mBattle = made;
        battle = made;
        field = made->Field();
        roster = made->FighterMgr;

        const auto wolf = Spawn(Actor(Kind::Npc, 1), 1, {0, 0, 0}, 5000);
        const auto hero = Spawn(Actor(Kind::Hero, 2), 0, {3, 0, 0}, 3000);
        const auto other = Spawn(Actor(Kind::Npc, 3), 1, {0, 0, 4}, 800);
        const auto skill = std::make_shared<BaseSkill>(101, 1, 1, 0, 0, 0, 0);
        HurtRun run;
        for (int step = 1; step <= kSteps; ++step) {
            if (step % 7 == 0 && hero->IsAlive()) {
                auto attack = std::make_shared<SkillActionAttackInfo>();
                attack->skill = skill;
                attack->hitMoveType = static_cast<int>(FighterMoveType::Beat_Back);
                attack->hitMoveDist = 1.5f;
                attack->hitMoveInitSpeed = 8.0f;
                attack->hitMoveAcceleration = -6.0f;
                SkillHitFighterInfo hit(wolf, hero, 5, attack);
                // The step adds its own fraction, 0.7 on step 7 and 1.4 on step 14, so successive
                // hits differ in amount.
                hit.Damage = wolf->Attack() * 0.37f + static_cast<float>(step) / 10.0f;
                hero->ProcessBeHit(hit, step, 0);
            }
            if (step % 11 == 0 && other->IsAlive()) {
                auto attack = std::make_shared<SkillActionAttackInfo>();
                attack->hitMoveType = static_cast<int>(FighterMoveType::Beat_Fly);
                attack->hitMoveDist = 2.0f;
                attack->hitMoveInitSpeed = 10.0f;
                attack->hitMoveAcceleration = -5.0f;
                SkillHitFighterInfo hit(hero, other, 6, attack);
                hit.Damage = hero->Attack() * 0.5f;
                other->ProcessBeHit(hit, step, 0);
                // ProcessBeHit has written hit.Damage back by now, so the reflected tenth and the
                // stolen fifth come from the rounded amount left after the shield.
                wolf->ProcessReflectDamage(hit.Damage * 0.1f, std::nullopt, other);
                hero->ProcessSuckDamage(hit.Damage * 0.2f, std::nullopt, hero);
                hero->set_Sp(hero->Sp() + 3.5f);
            }
            Step();
            run.hashes.push_back(rpg::HashBattleStep(*battle));
        }
        run.lives = {wolf->Life(), hero->Life(), other->Life()};
        return run;
    }
};

TEST_F(FighterHurtDeterminismTest, ScriptedHitsRepeatBitForBit) {
    const HurtRun first = Scenario(4242);
    const HurtRun second = Scenario(4242);
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kSteps));
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.lives, second.lives);
    // What GCC and Clang both give: a change of it is a change of every replay of these hits.
    EXPECT_EQ(first.hashes.back(), 0x9c8d20452a3d8ee0ull);
    // The hits landed.
    EXPECT_LT(first.lives[1], 3000);
    EXPECT_LT(first.lives[2], 800);
}

} // namespace
} // namespace rpg
