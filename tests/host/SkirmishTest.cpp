// The sample skirmish as the host runs it, twice and more in one process: a normal battle started
// and stepped by the battle manager with the sample's Lua table; the same seed gives the same
// state in every step, another seed another battle; the casts lay the sample's functions, and the
// end reaches the table and leaves the statistics filed.
#include "host/SampleSkirmish.h"

#include "tests/fighter/FighterTest.h"

#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace rpg {
namespace {

class SkirmishTest : public rpgtest::FighterTest {
protected:
    struct Run {
        std::vector<std::uint64_t> hashes;
        host::SampleSkirmish::Summary summary;
        std::vector<std::string> lines;
        int frames = 0;
    };

    static std::string SampleScript() {
        return std::string(RPG_SOURCE_DIR) + "/content/sample/Assets/Content/Lua/SampleBattleMgr.lua";
    }

    // As the host runs it: the engine's random source and the battle take the same seed, one
    // logic step per rendered frame.
    static Run Play(int seed, bool ai = true, const std::string& script = SampleScript()) {
        engine::Random::InitState(seed);
        Fighter::ResetInstanceID();
        host::SampleSkirmish::Options options;
        options.ai = ai;
        options.luaScript = script;
        host::SampleSkirmish skirmish(options);
        Run run;
        EXPECT_TRUE(skirmish.Begin(seed));
        constexpr int kFrameCap = (host::SampleSkirmish::kReadySeconds + host::SampleSkirmish::kFightSeconds + 5) * 30;
        while (skirmish.Frame() && run.frames < kFrameCap) {
            RunFrames(1);
            ++run.frames;
        }
        run.hashes = skirmish.StepHashes();
        run.summary = skirmish.Result();
        run.lines = skirmish.SummaryLines();
        return run;
    }

    static int Calls(const host::SampleSkirmish::Summary& summary, const std::string& name) {
        const auto it = summary.luaCalls.find(name);
        return it != summary.luaCalls.end() ? it->second : 0;
    }
};

TEST_F(SkirmishTest, TheSameSeedRepeatsEveryStepAndAnotherSeedDiffers) {
    const Run first = Play(20240101);
    const Run second = Play(20240101);
    const Run other = Play(7);
    ASSERT_TRUE(first.summary.finished);
    ASSERT_TRUE(other.summary.finished);
    // One logic step per rendered frame.
    EXPECT_EQ(first.summary.steps, first.frames);
    EXPECT_EQ(static_cast<int>(first.hashes.size()), first.summary.steps);
    EXPECT_GT(first.summary.steps, first.summary.fightingSteps);
    EXPECT_LE(first.summary.fightingSteps, host::SampleSkirmish::kFightSeconds * 30);

    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_EQ(first.summary.hash, second.summary.hash);
    EXPECT_EQ(first.summary.deaths, second.summary.deaths);
    EXPECT_EQ(first.summary.winner, second.summary.winner);
    EXPECT_EQ(first.summary.draws, second.summary.draws);
    EXPECT_EQ(first.summary.functions, second.summary.functions);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_NE(first.hashes, other.hashes);
    EXPECT_NE(first.summary.hash, other.summary.hash);
    // The sample's seed, run in this process, under GCC and Clang. (rpg-host runs the skirmish after
    // the sample's start-up and prints another hash; the README quotes that one.)
    EXPECT_EQ(first.summary.hash, 0x4a11756ac3fdcb00ull);
    EXPECT_EQ(first.summary.winner, -1);
    // The one kill is a death, though the dead leave the roster before the end.
    EXPECT_EQ(first.summary.deaths, 1);
    EXPECT_EQ(first.summary.kills, 1);
    // The battle and its table are the manager's no more; its statistics stay filed.
    EXPECT_EQ(BattleMgr::Instance()->mBattle, nullptr);
    EXPECT_FALSE(BattleMgr::Instance()->mLuaBattleMgr.IsValid());
    EXPECT_TRUE(BattleMgr::Instance()->HasBattleStatistics(static_cast<int>(BattleMode::Normal), 0));
}

TEST_F(SkirmishTest, TheEndReachesTheSampleTableAndTheStatisticsAddUp) {
    const Run run = Play(20240101);
    const host::SampleSkirmish::Summary& s = run.summary;
    ASSERT_TRUE(s.finished);
    EXPECT_TRUE(s.statisticsFiled);
    // A win, or else a failure, then the end: once each.
    EXPECT_EQ(Calls(s, "OnBattleWin"), s.winner == 0 ? 1 : 0);
    EXPECT_EQ(Calls(s, "OnBattleFailed"), s.winner == 0 ? 0 : 1);
    EXPECT_EQ(Calls(s, "OnBattleEnd"), 1);
    // The log's first and last lines at least; each new line refreshes the table.
    EXPECT_GE(s.logLines, 2);
    EXPECT_GT(Calls(s, "OnRefreshBattleOutput"), 0);
    EXPECT_GT(Calls(s, "RefreshStatistics"), 0);

    EXPECT_GT(s.casts[0], 0); // normal attacks
    EXPECT_GT(std::accumulate(s.casts.begin() + 1, s.casts.end(), 0), 0);
    EXPECT_GT(s.hits, 0);
    EXPECT_GT(s.functions, 0);
    EXPECT_GT(s.draws, 0u);
    // Players have statistics, monsters none: the two heroes. Their damage and hurt shares add
    // up to one, and the mage's heals show.
    ASSERT_EQ(s.fighters.size(), 2u);
    EXPECT_EQ(s.fighters[0].name, "hero 1");
    EXPECT_EQ(s.fighters[1].name, "hero 2");
    float damage = 0.0f;
    float hurt = 0.0f;
    float support = 0.0f;
    for (const auto& f : s.fighters) {
        EXPECT_EQ(f.side, 0);
        EXPECT_GT(f.damage, 0) << f.name;
        EXPECT_GT(f.hurt, 0) << f.name;
        damage += f.damageShare;
        hurt += f.hurtShare;
        support += f.supportShare;
    }
    EXPECT_NEAR(damage, 1.0f, 1e-4f);
    EXPECT_NEAR(hurt, 1.0f, 1e-4f);
    EXPECT_GT(support, 0.0f);
    EXPECT_GT(s.fighters[1].heal, 0);
}

TEST_F(SkirmishTest, TheSampleFunctionsAreHeldInTheFight) {
    const Run run = Play(20240101);
    const auto& held = run.summary.heldTypes;
    // Vertigo, taunt, heal over time, maximum life, fixed reflection, life steal, the passive
    // trigger and the break of the sung meteor.
    for (const int type : {26, 41, 46, 16, 152, 130, 112, 37}) {
        EXPECT_TRUE(held.contains(type)) << "function type " << type;
    }
    // The instant ones show by what they do: the mage's heal and SP reach its side, the totem's
    // point buff runs (67), and the spirit burst turns into the bolt or the storm its points
    // reach (69).
    const host::SampleSkirmish::FighterResult& mage = run.summary.fighters.at(1);
    EXPECT_GT(mage.heal, 0);
    EXPECT_GT(mage.sp, 0);
    const auto& buffs = run.summary.buffsRun;
    EXPECT_TRUE(buffs.contains(10143));
    EXPECT_TRUE(buffs.contains(10145) || buffs.contains(10146));
}

TEST_F(SkirmishTest, WithTheAiOffNobodyCastsButThePassiveRuns) {
    const Run run = Play(20240101, false);
    const host::SampleSkirmish::Summary& s = run.summary;
    ASSERT_TRUE(s.finished);
    EXPECT_EQ(std::accumulate(s.casts.begin(), s.casts.end(), 0), 0);
    EXPECT_EQ(s.hits, 0);
    EXPECT_EQ(s.deaths, 0);
    EXPECT_EQ(s.winner, -1);
    EXPECT_EQ(s.fightingSteps, host::SampleSkirmish::kFightSeconds * 30);
    // The shaman's totem still gathers its points every 2 s.
    EXPECT_TRUE(s.heldTypes.contains(112));
    EXPECT_GE(s.functions, 1 + host::SampleSkirmish::kFightSeconds / 2 - 1);
    EXPECT_NE(run.summary.hash, Play(20240101).summary.hash);
}

TEST_F(SkirmishTest, AScriptThatCannotRunStartsNoBattle) {
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"no such file", (temp.path() / "absent.lua").string()},
        {"a Lua error", temp.Write("error.lua", "error('no table today')").string()},
        {"no table", temp.Write("empty.lua", "local x = 1").string()},
        {"a table handed over, then a Lua error",
         temp.Write("half.lua", "LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, {})\nerror('after all')").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        host::SampleSkirmish::Options options;
        options.luaScript = c.script;
        host::SampleSkirmish skirmish(options);
        EXPECT_FALSE(skirmish.Begin(1));
        EXPECT_FALSE(skirmish.Frame());
        EXPECT_EQ(log.Count(engine::LogType::Error, "skirmish: the battle script"), 1);
        EXPECT_EQ(BattleMgr::Instance()->mBattle, nullptr);
        EXPECT_FALSE(BattleMgr::Instance()->mLuaBattleMgr.IsValid());
    }
}

// A table that lets itself go from the manager inside the result call: the end call finds no
// table, and the skirmish ends cleanly.
TEST_F(SkirmishTest, ATableThatLetsItselfGoInsideTheResultCallEndsCleanly) {
    const std::string script = temp.Write("leaving.lua", R"(
local t = {calls = {}}
local function count(self, name) self.calls[name] = (self.calls[name] or 0) + 1 end
setmetatable(t, {__index = function(_, name)
  return function(self, ...)
    count(self, name)
    if name == "OnBattleFailed" or name == "OnBattleWin" then
      LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, nil)
    end
  end
end})
LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, t)
return t
)")
                                   .string();
    const Run run = Play(20240101, true, script);
    ASSERT_TRUE(run.summary.finished);
    EXPECT_EQ(Calls(run.summary, "OnBattleFailed") + Calls(run.summary, "OnBattleWin"), 1);
    EXPECT_EQ(Calls(run.summary, "OnBattleEnd"), 0);
    // The fight itself is the sample's.
    EXPECT_EQ(run.summary.hash, 0x4a11756ac3fdcb00ull);
    EXPECT_EQ(BattleMgr::Instance()->mBattle, nullptr);
}

} // namespace
} // namespace rpg
