// The statistics' analysis of a step: shares per side, pets with their owners, the part maxima,
// and one Lua refresh per step that changed something.
#include "app/LuaMgr.h"
#include "battle/BattleMgr.h"
#include "battle/BattleStatistics.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/LuaState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;

// One fighter's raw counters, filled by position: {3, 1, 0, 60, 20, 20, 10} is heal 3, buff 1, sp
// 0, base 60, nature 20, reflect 20, hurt 10.
struct Counts {
    int heal = 0;
    int buff = 0;
    int sp = 0;
    int base = 0;
    int nature = 0;
    int reflect = 0;
    int hurt = 0;
};

class BattleStatisticsAnalysisTest : public rpgtest::BattleTest {
protected:
    // A started statistics with the given fighters on side 0 (factors 1, 1, 1).
    std::vector<std::shared_ptr<FighterStatistics>> Side(const std::vector<Counts>& counts) {
        battle = rpgtest::FixtureBattle::Create();
        statistics = battle->BattleStatistics;
        // With factors of 1 the heal score is the plain sum of the heal, buff and SP shares.
        statistics->factorA = statistics->factorB = statistics->factorC = 1.0f;
        statistics->Start();
        std::vector<std::shared_ptr<FighterStatistics>> out;
        std::int64_t id = 1;
        for (const Counts& c : counts) {
            const auto f = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, id++), 0);
            // The entry is shared with the statistics, so AnalyzeData reads what is written here.
            auto s = statistics->GetFighterStatistics(f);
            s->heal = c.heal;
            s->buffCnt = c.buff;
            s->addSp = c.sp;
            s->basedamage = c.base;
            s->naturedamage = c.nature;
            s->reflectdamage = c.reflect;
            s->hurt = c.hurt;
            out.push_back(s);
        }
        return out;
    }

    std::shared_ptr<rpgtest::FixtureBattle> battle;
    std::shared_ptr<BattleStatistics> statistics;
};

TEST_F(BattleStatisticsAnalysisTest, SharesOfOneSide) {
    struct Case {
        const char* what;
        std::vector<Counts> counts;
        std::vector<float> heal;
        std::vector<float> damage;
        std::vector<float> hurt;
        std::vector<float> base;
        std::vector<float> nature;
    };
    // A heal, buff or SP total of zero counts as 1/n for each fighter, so four idle ones score 3 *
    // 1/4 = 0.75, while damage and hurt shares stay 0. In the last case reflected damage counts
    // with the base part: 60 + 20 = 80 is the side's largest part and the divisor, giving 80/80
    // and 20/80 for base, 20/80 and 40/80 for nature.
    const Case cases[] = {
        {"one fighter, nothing done: a score of 3", {{}}, {3.0f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}},
        {"nothing healed, buffed or given: 1/n of each",
         {{}, {}, {}, {}},
         {0.75f, 0.75f, 0.75f, 0.75f},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"shares and part maxima",
         {{3, 1, 0, 60, 20, 20, 10}, {1, 0, 4, 20, 40, 0, 30}},
         {0.75f + 1.0f + 0.0f, 0.25f + 0.0f + 1.0f},
         {100.0f / 160.0f, 60.0f / 160.0f},
         {0.25f, 0.75f},
         {1.0f, 0.25f},
         {0.25f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto side = Side(c.counts);
        statistics->AnalyzeData();
        for (std::size_t i = 0; i < side.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(side[i]->healPercent, c.heal[i]);
            EXPECT_EQ(side[i]->heroHealPercent, side[i]->healPercent);
            EXPECT_FLOAT_EQ(side[i]->damagePercent, c.damage[i]);
            EXPECT_FLOAT_EQ(side[i]->hurtPercent, c.hurt[i]);
            EXPECT_FLOAT_EQ(side[i]->basedamagePercent, c.base[i]);
            EXPECT_FLOAT_EQ(side[i]->naturedamagePercent, c.nature[i]);
            EXPECT_EQ(side[i]->damage, c.counts[i].base + c.counts[i].nature + c.counts[i].reflect);
        }
        EXPECT_EQ(statistics->mEnemyStatistics, std::nullopt); // an empty side stays as it is
        // Side makes a new battle for each case, so this one is disposed of before its pointer is
        // replaced.
        battle->Dispose();
    }
}

TEST_F(BattleStatisticsAnalysisTest, APetsDamageCountsInItsOwnersShareOnly) {
    const auto side = Side({{0, 0, 0, 30, 0, 0, 10}, {0, 0, 0, 50, 0, 0, 10}});
    const auto pet = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Pet, 77), 0);
    const auto p = statistics->GetFighterStatistics(pet);
    p->basedamage = 20;
    p->hurt = 20;
    p->heal = 5;
    // Ties the pet to its owner by actor id; the heroes have ids 1 and 2.
    side[0]->usedPetId = 77;
    statistics->AnalyzeData();
    EXPECT_EQ(side[0]->petdamage, 20);
    EXPECT_EQ(side[0]->damage, 30);
    EXPECT_FLOAT_EQ(side[0]->damagePercent, 0.5f);     // (30 + 20) / 100
    EXPECT_FLOAT_EQ(side[0]->heroDamagePercent, 0.3f); // 30 / 100
    EXPECT_FLOAT_EQ(side[1]->damagePercent, 0.5f);
    // (10 + 20) / 40 with the pet's hurt, and 10 / 40 without it below.
    EXPECT_FLOAT_EQ(side[0]->hurtPercent, 0.75f);
    EXPECT_FLOAT_EQ(side[0]->heroHurtPercent, 0.25f);
    // The pet's 5 is all the healing on the side, so its owner gets 5/5 for it. Buffs and SP total
    // zero and are split between the two heroes; the pet is not counted in n.
    EXPECT_FLOAT_EQ(side[0]->healPercent, 1.0f + 0.5f + 0.5f);
    EXPECT_FLOAT_EQ(side[0]->heroHealPercent, 0.0f + 0.5f + 0.5f);
    EXPECT_FLOAT_EQ(side[0]->petdamagePercent, 0.4f); // against the side's largest part, 50
    EXPECT_EQ(p->damagePercent, 0.0f);                // the pet's own entry gets no shares
}

TEST_F(BattleStatisticsAnalysisTest, OneRefreshPerChangedStepAndNothingOutsideStartAndEnd) {
    rpgtest::LuaState lua;
    lua.RegisterSystem();
    (void)LuaMgr::Instance();
    const auto side = Side({{}, {}});
    BattleMgr::Instance()->mBattle = battle;
    // The stub counts its calls in a Lua global, which later chunks can read back.
    BattleMgr::Instance()->mLuaBattleMgr = lua.Run<luabind::LuaTable>(
        "refreshes = 0 return {RefreshStatistics = function() refreshes = refreshes + 1 end}");
    // Two dirty fighters in one step must still make a single refresh.
    side[0]->mDirty = side[1]->mDirty = true;
    statistics->AnalyzeData();
    statistics->AnalyzeData(); // nothing changed since
    EXPECT_EQ(lua.Run<int>("return refreshes"), 1);
    EXPECT_FALSE(side[0]->Dirty() || side[1]->Dirty());
    side[1]->basedamage = 5;
    statistics->End();
    // Dirty again after End, with a base damage of 5 waiting: an analysis would set damage to 5
    // and clear the flag.
    side[1]->mDirty = true;
    statistics->AnalyzeData();
    EXPECT_EQ(side[1]->damage, 0); // not analysed after End
    EXPECT_TRUE(side[1]->Dirty());
    EXPECT_EQ(lua.Run<int>("return refreshes"), 1);
    BattleStatistics fresh;
    fresh.AnalyzeData(); // before Start
    EXPECT_FALSE(fresh.bStarted);
    // The manager is a singleton and outlives the test, so it must let go of this battle.
    BattleMgr::Instance()->mBattle = nullptr;
}

} // namespace
} // namespace rpg
