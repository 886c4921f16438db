// A fighter's statistics of received hits and reflections: counted only for its own fighter.
#include "tests/fighter/FighterTest.h"

#include "battle/FighterStatistics.h"
#include "skills/BaseSkill.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillHitFighterInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

// Feeds hit records and reflections to a fighter's statistics object and reads back its counters
// and dirty flag. The object is built from one fighter and a begin frame, and a hit counts when
// that fighter is its target. Hits go through StatBeHitInfo, reflected damage dealt through
// StatReflectInfo and reflected damage taken through StatReflectHurtInfo. The last test looks at
// the hit record alone.
class FighterStatisticsTest : public rpgtest::FighterTest {};

TEST_F(FighterStatisticsTest, ReceivedHitsCountTheirKindAndTheAttackValue) {
    const auto self = Spawn(Actor(Kind::Npc, 2), 1);
    const auto other = Spawn(Actor(Kind::Hero, 1), 0);
    FighterStatistics stats(*self, 12);
    EXPECT_EQ(stats.fighterId, 2);
    EXPECT_EQ(stats.actorName, "actor2");
    EXPECT_EQ(stats.mBeginFrame, 12);
    EXPECT_EQ(stats.skillStatistics[4].skillType, 4);

    struct Case {
        const char* name;
        bool immune, dodge, crit;
        float attack;
        int block, dodged, beCrit, hurt;
    };
    // One outcome is counted per hit, in the order immune, dodge, critical: the second row sets
    // all three flags and raises blockCnt alone, yet its attack of 10 still goes to hurt. The
    // attack is cut to a whole number, 120.9 to 120, and a negative one adds 0.
    const Case cases[] = {
        {"plain", false, false, false, 120.9f, 0, 0, 0, 120},
        {"immune before dodge", true, true, true, 10.0f, 1, 0, 0, 10},
        {"dodge before critical", false, true, true, 0.0f, 0, 1, 0, 0},
        {"critical", false, false, true, 33.5f, 0, 0, 1, 33},
        {"no attack value", false, false, false, -4.0f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FighterStatistics s(*self, 0);
        SkillHitFighterInfo hit(other, self, 1, nullptr);
        hit.IsImmunity = c.immune;
        hit.IsDodge = c.dodge;
        hit.IsCrit = c.crit;
        hit.Attack = c.attack;
        s.StatBeHitInfo(hit);
        EXPECT_EQ(s.blockCnt, c.block);
        EXPECT_EQ(s.dodgeCnt, c.dodged);
        EXPECT_EQ(s.beCritCnt, c.beCrit);
        EXPECT_EQ(s.hurt, c.hurt);
        // The flag is raised even by the last row, where the four counters stay at 0.
        EXPECT_TRUE(s.Dirty());
    }

    // Another fighter's hit is not counted.
    SkillHitFighterInfo foreign(self, other, 1, nullptr);
    foreign.Attack = 50.0f;
    stats.StatBeHitInfo(foreign);
    EXPECT_EQ(stats.hurt, 0);
    EXPECT_FALSE(stats.Dirty());
}

TEST_F(FighterStatisticsTest, ReflectionsCountForTheirOwnFighter) {
    const auto self = Spawn(Actor(Kind::Npc, 2), 1);
    const auto other = Spawn(Actor(Kind::Hero, 1), 0);
    FighterStatistics stats(*self, 0);
    // Neither a zero amount nor another fighter's 9 may raise the flag, so one check covers both
    // calls.
    stats.StatReflectInfo(self, 0);
    stats.StatReflectInfo(other, 9);
    EXPECT_FALSE(stats.Dirty());
    stats.StatReflectInfo(self, 9);
    EXPECT_EQ(stats.damage, 9);
    EXPECT_EQ(stats.reflectdamage, 9);

    FighterStatistics hurt(*self, 0);
    hurt.StatReflectHurtInfo(other, 4);
    EXPECT_EQ(hurt.hurt, 0);
    EXPECT_TRUE(hurt.Dirty()) << "dirty even for another fighter";
    // Lowered by hand because the call for another fighter raised it; otherwise the zero amount
    // below could not be seen to leave it alone.
    hurt.set_Dirty(false);
    hurt.StatReflectHurtInfo(self, 0);
    EXPECT_FALSE(hurt.Dirty());
    // A reflected amount keeps its sign, 0 + -6 = -6, unlike a hit's attack value, which stops at
    // 0.
    hurt.StatReflectHurtInfo(self, -6);
    EXPECT_EQ(hurt.hurt, -6);
    hurt.hurt = std::numeric_limits<int>::max();
    hurt.StatReflectHurtInfo(self, 1);
    EXPECT_EQ(hurt.hurt, std::numeric_limits<int>::min()) << "wraps, as the counters do";
}

TEST_F(FighterStatisticsTest, AHitRecordTakesItsSkillAndTarget) {
    const auto self = Spawn(Actor(Kind::Npc, 2), 1);
    const auto other = Spawn(Actor(Kind::Hero, 1), 0);
    auto attack = std::make_shared<SkillActionAttackInfo>();
    const auto skill = std::make_shared<BaseSkill>(101, 1, 1, 0, 0, 0, 0);
    attack->skill = skill;
    SkillHitFighterInfo hit(other, self, 8, attack);
    EXPECT_EQ(hit.Skill, skill);
    EXPECT_EQ(hit.BuffId(), 8);
    // Id 2 and side 1 belong to self, the second constructor argument; other has id 1 and side 0.
    EXPECT_EQ(hit.mHitParam.targetId, 2);
    EXPECT_EQ(hit.mHitParam.targetTeamSide, 1);
    EXPECT_TRUE(hit.HitBreakCheckFlag);
    EXPECT_TRUE(hit.HitflyCheckFlag);
    EXPECT_FALSE(hit.IsImmunity || hit.IsCrit || hit.IsDodge || hit.IsKillEnemyHit);
    hit.mHitParam.attack = 5.0f;
    hit.mHitParam.damage = 3;
    hit.mHitParam.Reset();
    EXPECT_EQ(hit.mHitParam.damage, 0);
    EXPECT_EQ(hit.mHitParam.attack, 0.0f);
    EXPECT_EQ(hit.mHitParam.targetId, 2) << "the target stays";
}

} // namespace
} // namespace rpg
