// Scripted melee and bullet hits between two teams, run twice with the same seed: every hit
// record, life and generator output hashes the same; another seed gives another hash.
#include "tests/skills/HitTest.h"

#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "tests/fixtures/StateHash.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;

class HitDeterminismTest : public rpgtest::HitTest {
protected:
    void SetUp() override {
        HitTest::SetUp();
        LoadHits();
    }

    // Three heroes against three monsters whose attacks roll; each step every living fighter's
    // melee buff attacks the first living enemy once: its coefficients on itself for the
    // calculation, the target's processing, real damage, reflection and life steal.
    std::uint64_t Run(int runSeed) {
        NewBattle(runSeed);
        battle->Field()->fighting = true;
        std::vector<std::shared_ptr<Fighter>> teams[2];
        for (int i = 0; i < 3; ++i) {
            auto heroActor = Actor(Kind::Hero, 1 + i);
            heroActor->attack = 180.0f + 20.0f * static_cast<float>(i);
            heroActor->crit = 40.0f;
            teams[0].push_back(Sync(heroActor, 0));
            auto npcActor = Actor(Kind::Npc, 11 + i);
            npcActor->minAttack = 120.0f;
            npcActor->attack = 220.0f;
            npcActor->dodge = 30.0f;
            teams[1].push_back(Sync(npcActor, 1));
        }
        Held(*teams[1][0], BFT::PhysicDamageReflectPercent_Change_Value, 0.2f);
        Held(*teams[1][1], BFT::Hurt_Attack_SuckDamage, 30.0f)->mData->extendParam = "5";
        Held(*teams[0][2], BFT::MagicDamageReflectPercent_Change_Value, 0.1f);

        // One melee buff per fighter: its coefficients as Hurt instants, all three rolls.
        std::map<const Fighter*, std::shared_ptr<BattleBuff>> buffs;
        for (int side = 0; side < 2; ++side) {
            for (const std::shared_ptr<Fighter>& fighter : teams[side]) {
                auto data = std::make_shared<BuffData>(3001 + side, 0, 0, 0, 0);
                data->hitType = 11;
                data->multiHurtCnt = 2;
                data->mBuffFunList.push_back(
                    Function(static_cast<int>(BFT::Phyx_Damage_Change_Percent), 100.0f, 0.0f, BattleBuffType::Hurt));
                data->mBuffFunList.push_back(Function(static_cast<int>(BFT::Magic_Damage_Change_Percent),
                                                      side == 1 ? 40.0f : 0.0f, 0.0f, BattleBuffType::Hurt));
                buffs[fighter.get()] = std::make_shared<BattleBuff>(data, *fighter, nullptr);
            }
        }
        auto attack = std::make_shared<SkillActionAttackInfo>();

        rpgtest::StateHash hash;
        for (int step = 0; step < 90; ++step) {
            for (int side = 0; side < 2; ++side) {
                for (const std::shared_ptr<Fighter>& attacker : teams[side]) {
                    std::shared_ptr<Fighter> victim;
                    for (const std::shared_ptr<Fighter>& enemy : teams[1 - side]) {
                        if (enemy->IsAlive()) {
                            victim = enemy;
                            break;
                        }
                    }
                    if (!attacker->IsAlive() || victim == nullptr) {
                        continue;
                    }
                    const std::shared_ptr<BattleBuff>& buff = buffs[attacker.get()];
                    buff->mBuffData->damageType = step % 3 == 2 ? 2 : 1;
                    // The last of each team shoots: its arriving bullet hits the victim alone.
                    if (attacker == teams[side].back()) {
                        buff->PerformBullteAttackInfo(attack, victim);
                    } else {
                        buff->mTempHitFighters = {victim};
                        buff->PerformAttackInfo(attack);
                    }
                    for (const std::shared_ptr<SkillHitFighterInfo>& hit : buff->mHitFighterInfoList) {
                        const stDamageParam record = hit->HitParam();
                        hash.Add(record.damage).Add(record.realDamage).Add(record.IsPerfectDodge);
                        hash.Add(record.IsDodge).Add(record.IsCrit).Add(hit->Attack).Add(hit->BaseDamge);
                        hash.Add(hit->ReflectDamage).Add(hit->SuckDamge).Add(hit->IsKillEnemyHit);
                    }
                    hash.Add(victim->Life()).Add(attacker->Life());
                }
            }
            battle->Update(1.0f / 30.0f);
            hash.Add(battle->RandomInt());
        }
        for (const auto& team : teams) {
            for (const std::shared_ptr<Fighter>& fighter : team) {
                hash.Add(fighter->Life()).Add(fighter->mTotalTakeDamage);
            }
        }
        return hash.Value();
    }
};

TEST_F(HitDeterminismTest, TheSameSeedGivesTheSameHitsTwice) {
    const std::uint64_t first = Run(20261228);
    const std::uint64_t second = Run(20261228);
    EXPECT_EQ(first, second);
    EXPECT_NE(Run(77), first);
    EXPECT_EQ(first, 15807295102303296706ull) << "the hash GCC and Clang both give";
}

} // namespace
} // namespace rpg
