// The sample's melee, ranged, sung and delayed-hurt skills cast by a script through the attack
// state and the casting state, their buffs running on: the same seed gives the same state at
// every step (casts, buffs with their frames and targets, lives, positions), another seed another.
#include "tests/fighter/FighterSkillTest.h"

#include "battle/BattleStepHash.h"
#include "skills/BattleBuff.h"
#include "skills/BulletManager.h"
#include "skills/FighterBuffManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace rpg {
namespace {

using Kind = rpgtest::FixtureActor::Kind;

constexpr int kSteps = 240;
constexpr int kMeteor = 1004;
constexpr int kSlam = 1007;

struct CastRun {
    std::vector<std::uint64_t> hashes;
    std::vector<std::int64_t> lives; // at the end
    std::set<int> buffIds;           // every buff seen running
    std::set<int> attacked;          // buffs seen after an attack
    int casts = 0;                   // scripted casts the attack state took
};

// Who casts what at which step: (step, fighter index, slot, skill id).
struct ScriptedCast {
    int step;
    int fighter;
    int slot;
    int skillId;
};

constexpr ScriptedCast kScript[] = {
    {1, 0, 0, 1001},    {2, 1, 1, kMeteor}, {30, 0, 1, 1002},  {70, 0, 2, kSlam},
    {120, 1, 2, kSlam}, {150, 0, 0, 1001},  {180, 0, 1, 1002}, {200, 1, 1, kMeteor},
};

class SkillCastDeterminismTest : public rpgtest::FighterSkillTest {
protected:
    CastRun Scenario(int seed) {
        mgr->ShutDownCurrentBattle(true);
        BattlePrepareManager::Instance().Clear();
        Fighter::ResetInstanceID();
        const auto made = rpgtest::FixtureBattle::Create();
        made->Start(seed, std::nullopt);
        auto aiField = std::make_shared<rpgtest::AiField>(made, engine::Vector3(0, 0, 0), engine::Vector3(40, 10, 40),
                                                          engine::Vector3(0, 0, 1));
        made->SetBattleField(aiField);
        mgr->mBattle = made;
        battle = made;
        field = aiField;
        roster = made->FighterMgr;

        const std::vector<std::shared_ptr<Fighter>> fighters = {
            Combatant(Skilled(Kind::Hero, 1, {kBolt, kSlam}), 0, {-2, 0, 0}),
            Combatant(Skilled(Kind::Hero, 2, {kMeteor, kSlam}, 4), 0, {-3, 0, 2}),
            Combatant(Skilled(Kind::Npc, 3, {kBolt}), 1, {2, 0, 1}),
            Combatant(Skilled(Kind::Npc, 4, {}), 1, {3, 0, -1}),
        };
        field->fighting = true;
        CastRun run;
        for (int step = 1; step <= kSteps; ++step) {
            for (const ScriptedCast& cast : kScript) {
                if (cast.step != step) {
                    continue;
                }
                const auto& caster = fighters[static_cast<std::size_t>(cast.fighter)];
                caster->ForceIdle();
                caster->set_SelectTarget(fighters[2]);
                if (caster->ForceDoSkill(cast.slot, cast.skillId)) {
                    ++run.casts;
                }
            }
            // One rendered frame, one logic step.
            RunFrames(1);
            for (const auto& fighter : fighters) {
                if (fighter->BuffMgr() != nullptr) {
                    for (const auto& buff : fighter->BuffMgr()->GetBuffList()) {
                        run.buffIds.insert(buff->BuffId());
                        if (buff->hurtTimes > 0) {
                            run.attacked.insert(buff->BuffId());
                        }
                    }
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

TEST_F(SkillCastDeterminismTest, TheSameSeedCastsTheSameSkillsStepForStep) {
    const CastRun first = Scenario(4242);
    const CastRun second = Scenario(4242);
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kSteps));
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.lives, second.lives);
    // The slash's hit and the slam's delayed hurts attacked through the casts' own timelines.
    EXPECT_EQ(first.attacked.count(10011), 1u);
    EXPECT_EQ(first.attacked.count(10081), 1u);
    EXPECT_EQ(first.casts, static_cast<int>(std::size(kScript))) << "every scripted cast started";
    // Melee, ranged, sung and delayed-hurt buffs all ran.
    for (const int id : {10011, 10021, 10042, 10081}) {
        EXPECT_EQ(first.buffIds.count(id), 1u) << id;
    }

    // What GCC and Clang both give: a change of it is a change of every replay of these casts.
    EXPECT_EQ(first.hashes.back(), 0x1993f8004f63e381ull);

    const CastRun other = Scenario(4243);
    EXPECT_NE(other.hashes.back(), first.hashes.back());
}

} // namespace
} // namespace rpg
