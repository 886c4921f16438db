// The sample skirmish as the host runs it, twice and more in one process: the same seed gives
// the same state in every step, another seed another battle.
#include "host/SampleSkirmish.h"

#include "tests/fighter/FighterTest.h"

#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rpg {
namespace {

class SkirmishTest : public rpgtest::FighterTest {
protected:
    struct Run {
        std::vector<std::uint64_t> hashes;
        host::SampleSkirmish::Summary summary;
        int frames = 0;
    };

    // As the host runs it: the engine's random source and the battle take the same seed, one
    // logic step per rendered frame.
    static Run Play(int seed) {
        engine::Random::InitState(seed);
        Fighter::ResetInstanceID();
        host::SampleSkirmish skirmish(false);
        Run run;
        EXPECT_TRUE(skirmish.Begin(seed));
        constexpr int kFrameCap = (host::SampleSkirmish::kReadySeconds + host::SampleSkirmish::kFightSeconds + 5) * 30;
        while (skirmish.Frame() && run.frames < kFrameCap) {
            RunFrames(1);
            ++run.frames;
        }
        run.hashes = skirmish.StepHashes();
        run.summary = skirmish.Result();
        return run;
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
    EXPECT_NE(first.hashes, other.hashes);
    EXPECT_NE(first.summary.hash, other.summary.hash);
    // The sample's seed: what rpg-host prints for content/sample/host.json, under GCC and Clang.
    EXPECT_EQ(first.summary.hash, 0x3b8e2bf2d499e308ull);
    EXPECT_EQ(first.summary.winner, -1);
    EXPECT_EQ(first.summary.deaths, 2);
    // The battle is the manager's no more.
    EXPECT_EQ(BattleMgr::Instance()->mBattle, nullptr);
}

} // namespace
} // namespace rpg
