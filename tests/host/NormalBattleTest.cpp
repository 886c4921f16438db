// The sample's normal battle as `make run` runs it, the host itself run in this process on the
// sample package: the course of map 1's battle, the same per-step hash for the same seed, another
// for another seed.
#include "host/Host.h"
#include "host/HostConfig.h"
#include "host/SampleNormalBattle.h"

#include "app/StaticState.h"
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/LogCapture.h"
#include "tests/fixtures/QuietOutput.h"
#include "tests/fixtures/TempDir.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using Summary = host::SampleNormalBattle::Summary;

// What rpg-host prints for content/sample/host.json (seed 20240101), under GCC and Clang.
constexpr std::uint64_t kSampleHash = 0x31438143aaf2c055ull;

// The game's layers as the sample configuration names them.
std::string SampleLayers() {
    return nlohmann::json::parse(rpgtest::ReadFile(std::string(RPG_SOURCE_DIR) + "/content/sample/host.json"))
        .at("layers")
        .dump();
}

class NormalBattleTest : public ::testing::Test {
protected:
    void TearDown() override {
        rpg::ResetAllStatics();
        engine::Engine::Reset();
    }

    struct Run {
        int exitCode = -1;
        Summary summary;
        std::vector<std::uint64_t> steps;
    };

    // The sample's start-up and normal battle without the game server, at 30 frames a second,
    // until the battle's end quits the application (or the limit).
    Run Play(int seed, const std::string& limits = R"({"seconds": 300})") {
        const std::string sample = std::string(RPG_SOURCE_DIR) + "/content/sample";
        const std::string config = R"({"content": ")" + sample + R"(", "package": ")" + RPG_BINARY_DIR +
                                   R"(/sample-package", "persistentRoot": "persistent", "frameTime": 0.033333335,
            "limits": )" + limits + R"(, "scenes": ["Assets/Scenes/Sample.scene"], "firstScene": "Sample",
            "randomSeed": )" + std::to_string(seed) +
                                   R"(, "layers": )" + SampleLayers() + "}";
        std::string error;
        const auto parsed = host::LoadHostConfig(temp.Write("host.json", config), &error);
        EXPECT_TRUE(parsed) << error;
        Run run;
        if (!parsed) return run;
        rpg::ResetAllStatics();
        run.exitCode = host::Run(*parsed);
        run.summary = host::SampleNormalBattle::LastRun();
        run.steps = host::SampleNormalBattle::LastStepHashes();
        return run;
    }

    // The host's report of each run, in the test's log only when the test fails.
    rpgtest::QuietOutput quiet;
    rpgtest::TempDir temp;
    rpgtest::LogCapture log;
};

std::map<std::string, int> Calls(const Summary& summary) {
    return {summary.luaCalls.begin(), summary.luaCalls.end()};
}

TEST_F(NormalBattleTest, TheSampleRunsTwoWavesAndTheBossToTheEndAndRepeatsForItsSeed) {
    const Run first = Play(20240101);
    ASSERT_EQ(first.exitCode, 0);
    const Summary& s = first.summary;
    ASSERT_TRUE(s.finished) << s.steps << " steps";
    EXPECT_EQ(s.finalState, 6); // End
    EXPECT_EQ(static_cast<int>(first.steps.size()), s.battleSteps);
    EXPECT_GT(s.steps, s.battleSteps) << "the preloading steps come first";
    // Two won waves with their drops (5 for the level's money, 3 listed), then the won boss fight.
    ASSERT_EQ(s.fields.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(s.fields[i].boss);
        EXPECT_EQ(s.fields[i].result, 1);
        EXPECT_EQ(s.fields[i].drops, 8);
    }
    EXPECT_TRUE(s.fields[2].boss);
    EXPECT_EQ(s.fields[2].result, 1);
    EXPECT_EQ(s.fields[2].drops, -1);
    // The boss's rage comes at 20 s of fighting, so the boss fight lasts past the countdown's start.
    EXPECT_GT(s.fields[2].time, 10.0f);
    EXPECT_NE(s.fields[0].seed, s.fields[1].seed) << "each field is seeded anew";
    EXPECT_EQ(s.won, 3);
    EXPECT_EQ(s.failed + s.peace, 0);

    const std::map<std::string, int> calls = Calls(s);
    const auto count = [&calls](const char* name) {
        const auto it = calls.find(name);
        return it != calls.end() ? it->second : 0;
    };
    EXPECT_EQ(count("PlayStory"), 3) << "each field opens with the level's dialogue";
    EXPECT_EQ(count("OnBattleWin"), 3);
    EXPECT_EQ(count("OnBattleEnd"), 3);
    EXPECT_EQ(count("OnContinueBattle"), 2);
    EXPECT_EQ(count("OnBossSpawned"), 1);
    EXPECT_EQ(count("OnShowBossRage"), 1);
    EXPECT_GE(count("OnBossInRage"), 1) << "the boss's rage buff takes hold";
    // Every buff cast was precached: the start-up's own preload ended before the battle's began.
    EXPECT_EQ(log.Count(engine::LogType::Error, "配置不存在"), 0);
    // Every function point the battle precaches has its row.
    EXPECT_EQ(log.Count(engine::LogType::Warning, "在buff配表中不存在"), 0);
    EXPECT_GT(count("OnShowBossRageLeftTime"), 10);
    EXPECT_GE(count("OnLoadProgress"), 4) << "0.2, 0.3, 0.4, the preparation's own, 1.0";
    EXPECT_EQ(count("OnForceBattleFailed"), 0);
    EXPECT_FALSE(s.bossShares.empty());

    const Run second = Play(20240101);
    EXPECT_EQ(second.steps, first.steps);
    EXPECT_EQ(second.summary.hash, s.hash);
    EXPECT_EQ(s.hash, kSampleHash);

    // Another seed, for as long as the first waves: another battle from the first steps.
    const Run other = Play(7, R"({"frames": 600})");
    ASSERT_GT(other.steps.size(), 300u);
    EXPECT_NE(std::vector<std::uint64_t>(other.steps.begin(), other.steps.begin() + 300),
              std::vector<std::uint64_t>(first.steps.begin(), first.steps.begin() + 300));
}

} // namespace
