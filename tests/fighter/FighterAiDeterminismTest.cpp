// Two small teams fought by their AI for ten seconds, their casts hitting through their buffs'
// timelines: the same seed gives the same state at every step, another seed another.
#include "tests/fighter/FighterSkillTest.h"

#include "actors/PetActorData.h"
#include "battle/BattleStepHash.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"

#include "platform/engine/Random.h"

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
    int skills = 0;        // skills started
    int normals = 0;       // normal attacks started
    int secondsSkills = 0; // skills the second fighter started
};

class FighterAiDeterminismTest : public rpgtest::FighterSkillTest {
protected:
    // withPetBoss: the second fighter is the sample's fox pet boss, whose random skills the
    // engine's generator picks (seeded here as the host seeds it).
    AiRun Scenario(int seed, bool withPetBoss = false) {
        if (withPetBoss) {
            engine::Random::InitState(seed);
        }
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

        std::shared_ptr<rpg::ActorData> second = Skilled(Kind::Hero, 2, {kBrand}, 4);
        if (withPetBoss) {
            second = rpg::ActorData::CreatePetBossActor(2, 601, 1);
            second->mAvatarData = std::make_shared<rpg::AvatarData>(kWolfAvatar);
        }
        const std::vector<std::shared_ptr<rpg::Fighter>> fighters = {
            Combatant(Skilled(Kind::Hero, 1, {kBolt, kBrand}), 0, {-4, 0, 0}, true),
            Combatant(second, 0, {-5, 0, 3}, true),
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
                if (attacker == fighters[1] && !cast->Skill()->IsNormalAttack()) {
                    ++run.secondsSkills;
                }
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

TEST_F(FighterAiDeterminismTest, APetBossCastsAndTheSameSeedFightsTheSameBattle) {
    const AiRun first = Scenario(777, true);
    const AiRun second = Scenario(777, true);
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.lives, second.lives);
    EXPECT_GT(first.secondsSkills, 0) << "the pet boss casts its random skills";
}

} // namespace
} // namespace rpg
