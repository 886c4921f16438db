// Buffs with timelines of hits, bullets, a sing and delayed hurts, cast by script on two teams of
// three, run twice with one seed: every step's battle hash is the same (buff ids, frames, event
// indices, targets, lives, positions among it); another seed gives another run.
#include "tests/skills/BuffRunTest.h"

#include "actors/AvatarData.h"
#include "battle/BattleStepHash.h"
#include "skills/BuffFunctionType.h"
#include "tests/fighter/BattleAttrTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {
namespace {

constexpr int kEffect = 3004;
constexpr int kSampleBullet = 201;

class BuffRunDeterminismTest : public rpgtest::BuffRunTest {
protected:
    // The attack's coefficient, an instant Hurt function on the owner for the calculation.
    static void Damaging(BuffData& data) {
        auto function = std::make_shared<BuffFunctionData>(0, 100.0f, 0.0f, 0.0f, 0.0f, std::vector<std::int32_t>{},
                                                           0.0f, std::string{});
        function->mVal = 100.0f;
        function->functionType = static_cast<int>(Buff_Function_Type::Phyx_Damage_Change_Percent);
        function->buffType = static_cast<int>(BattleBuffType::Hurt);
        data.mBuffFunList = {function};
        data.damageType = 1;
    }

    std::vector<std::shared_ptr<BuffData>> Timelines() {
        std::vector<std::shared_ptr<BuffData>> list;
        // A melee buff on one random enemy: two hits.
        list.push_back(Timeline(7201, 20, {Ev{Kind::FE_Hit, 5}, Ev{Kind::FE_Hit, 12}}, 6));
        // A bolt at a random front enemy.
        list.push_back(Timeline(7202, 30, {Ev{Kind::FE_Bullet, 8, 0, false, {{"bulletid", kSampleBullet}}}}, 7));
        // A sing whose end the skill's sing time sets, then a hit on every enemy that moves with it.
        list.push_back(Timeline(
            7203, 30,
            {Ev{Kind::FE_Skill_Sing, 0, 10, false, {}, {{"animName", "sing"}}}, Ev{Kind::FE_Hit, 14, 0, true}}, -1));
        // Three delayed hurts on the enemy of least life.
        list.push_back(Timeline(
            7204, 30,
            {Ev{Kind::FE_Delay_Hurt,
                3,
                0,
                false,
                {{"delay_hurt_count", 3}, {"delay_hurt_interval", 4}, {"hurt_delay_frame", 6}, {"effect", kEffect}},
                {}}},
            3));
        for (const auto& data : list) {
            Damaging(*data);
        }
        return list;
    }

    std::vector<std::uint64_t> Run(int seed) {
        field.reset();
        roster.reset();
        battle.reset();
        mgr->mBattle.reset();
        BattlePrepareManager::Instance().Clear();
        Fighter::ResetInstanceID();
        const auto made = rpgtest::FixtureBattle::Create();
        made->Start(seed, std::nullopt);
        mgr->mBattle = made;
        battle = made;
        field = made->Field();
        roster = made->FighterMgr;
        field->fighting = true;
        const std::vector<std::shared_ptr<BuffData>> timelines = Timelines();
        auto sung = Skill(1004, 0.5f, true);

        std::vector<std::shared_ptr<Fighter>> fighters;
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 3; ++i) {
                auto actor = std::make_shared<rpgtest::AttrActor>(side == 0 ? rpgtest::FixtureActor::Kind::Hero
                                                                            : rpgtest::FixtureActor::Kind::Npc,
                                                                  1 + side * 10 + i, 0, "f");
                actor->mAvatarData = std::make_shared<AvatarData>(kWolfAvatar);
                actor->attack = 150.0f + 30.0f * static_cast<float>(i);
                actor->minAttack = 100.0f;
                actor->crit = 30.0f;
                actor->dodge = 20.0f;
                const float z = side == 0 ? -2.0f : 2.0f;
                auto fighter = Spawn(actor, side, {static_cast<float>(i * 2 - 2), 0.0f, z}, 3000);
                fighter->IsFighting = true;
                fighters.push_back(fighter);
            }
        }

        std::vector<std::uint64_t> hashes;
        for (int step = 0; step < 180; ++step) {
            for (std::size_t f = 0; f < fighters.size(); ++f) {
                const std::shared_ptr<Fighter>& fighter = fighters[f];
                if (!fighter->IsAlive() || step % 30 != static_cast<int>(f) * 4) {
                    continue;
                }
                const std::size_t which = (f + static_cast<std::size_t>(step / 30)) % timelines.size();
                (void)fighter->CastBuff(which == 2 ? sung : nullptr, timelines[which]);
            }
            Step();
            hashes.push_back(HashBattleStep(*battle));
        }
        std::int64_t lost = 0;
        for (const std::shared_ptr<Fighter>& fighter : fighters) {
            lost += 3000 - fighter->Life();
        }
        EXPECT_GT(lost, 0) << "the timelines hit";
        return hashes;
    }

    static std::uint64_t Total(const std::vector<std::uint64_t>& hashes) {
        StateHash total;
        for (const std::uint64_t value : hashes) {
            total.Add(value);
        }
        return total.Value();
    }
};

TEST_F(BuffRunDeterminismTest, TheSameSeedRunsTheSameTimelinesTwice) {
    const std::vector<std::uint64_t> first = Run(20261228);
    const std::vector<std::uint64_t> second = Run(20261228);
    EXPECT_EQ(first, second);
    EXPECT_NE(Run(77), first);
    EXPECT_EQ(Total(first), 0x0792fb324aab1744ull) << "the hash GCC and Clang both give";
}

} // namespace
} // namespace rpg
