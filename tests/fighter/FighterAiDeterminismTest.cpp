// Two small teams fought by their AI for ten seconds, their casts hitting through their buffs'
// timelines: the same seed gives the same state at every step, another seed another.
#include "tests/fighter/FighterSkillTest.h"

#include "battle/BattleStepHash.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

constexpr int kSteps = 300;

struct AiRun {
    std::vector<std::uint64_t> hashes;
    std::vector<std::int64_t> lives;
    int skills = 0;  // skills started
    int normals = 0; // normal attacks started
};

class FighterAiDeterminismTest : public rpgtest::FighterSkillTest {
protected:
    AiRun Scenario(int seed) {
        mgr->ShutDownCurrentBattle(true);
        BattlePrepareManager::Instance().Clear();
        rpg::Fighter::ResetInstanceID();
        const auto made = rpgtest::FixtureBattle::Create();
        made->Start(seed, std::nullopt);
        auto aiField = std::make_shared<rpgtest::AiField>(made, engine::Vector3(0, 0, 0), engine::Vector3(40, 10, 40),
                                                          engine::Vector3(0, 0, 1));
        made->SetBattleField(aiField);
        mgr->mBattle = made;
        battle = made;
        field = aiField;
        roster = made->FighterMgr;

        const std::vector<std::shared_ptr<rpg::Fighter>> fighters = {
            Combatant(Skilled(Kind::Hero, 1, {kBolt, kBrand}), 0, {-4, 0, 0}, true),
            Combatant(Skilled(Kind::Hero, 2, {kBrand}, 4), 0, {-5, 0, 3}, true),
            Combatant(Skilled(Kind::Npc, 3, {kBolt}), 1, {5, 0, 1}, true),
            Combatant(Skilled(Kind::Npc, 4, {}), 1, {6, 0, -2}, true),
        };
        // Attacks from 40 to 80: an NPC's attack is a draw of the battle's generator.
        for (const auto& fighter : fighters) {
            fighter->mActorBattleAttr.minAttack = 40.0f;
            fighter->mActorBattleAttr.attack = 80.0f;
        }
        field->fighting = true;
        AiRun run;
        for (int step = 1; step <= kSteps; ++step) {
            // One rendered frame, one logic step.
            RunFrames(1);
            for (const auto& attacker : fighters) {
                const auto& cast = attacker->StateData().SkillStateData();
                const bool entered = attacker->CurrentStateId() == static_cast<int>(FighterStateType::Attack) &&
                                     attacker->StateData().StateFrame() == 0 && cast->Skill() != nullptr;
                const std::shared_ptr<rpg::Fighter> target = cast->TargetFighter();
                if (!entered || target == nullptr || !target->IsAlive()) {
                    continue;
                }
                (cast->Skill()->IsNormalAttack() ? run.normals : run.skills) += 1;
            }
            run.hashes.push_back(rpg::HashBattleStep(*battle));
        }
        for (const auto& fighter : fighters) {
            run.lives.push_back(fighter->Life());
        }
        return run;
    }
};

TEST_F(FighterAiDeterminismTest, TheSameSeedFightsTheSameBattle) {
    const AiRun first = Scenario(777);
    const AiRun second = Scenario(777);
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kSteps));
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.lives, second.lives);
    // The AI fought: normal attacks and skills started, and lives went down on both sides.
    EXPECT_GT(first.normals, 0);
    EXPECT_GT(first.skills, 0);
    EXPECT_LT(first.lives[0] + first.lives[1], 2000);
    EXPECT_LT(first.lives[2] + first.lives[3], 2000);

    // What GCC and Clang both give: a change of it is a change of every replay of this battle.
    EXPECT_EQ(first.hashes.back(), 0xe64e49e15c62eed0ull);

    const AiRun other = Scenario(778);
    EXPECT_NE(other.hashes.back(), first.hashes.back());
}

} // namespace
} // namespace rpg
