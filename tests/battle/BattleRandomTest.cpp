// The battle's random source against outputs and draws computed apart from this code, with a
// short script of the published MT19937 (checked on seed 5489: first output 3499211612, the
// 10000th 4123659995).
#include "app/GameMgr.h"
#include "battle/BaseBattle.h"
#include "battle/BattleRandom.h"
#include "tests/fixtures/FixtureBattle.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureBattle;

// The draws in these tests go through a whole battle. The plain BattleRandom test needs none,
// since it calls static functions only.
class BattleRandomTest : public rpgtest::BattleTest {};

// One row of reference values. A single generator serves the fields from top to bottom, so a value
// matches only if the draws before it took the right number of outputs; reordering entries shifts
// all that follow.
struct KnownSeed {
    int seed;
    std::array<std::uint32_t, 10> outputs;
    // open, closed, open, (-2.5, 7.25), (1, 3, included), (1, 3, excluded): float bits.
    std::array<std::uint32_t, 6> floats;
    // (5, 5), (5, 6), (5, 7), (-1000, 1000), (min, max), RandomInt(), (3, 10).
    std::array<int, 7> ints;
    // The raw output after all the draws above. It catches a last draw that returned the right
    // value but took too many or too few outputs.
    std::uint32_t nextOutput;
};

const std::vector<KnownSeed>& KnownSeeds() {
    static const std::vector<KnownSeed> seeds = {
        {1,
         {1791095845u, 4282876139u, 3093770124u, 4005303368u, 491263u, 550290313u, 1298508491u, 4290846341u, 630311759u,
          1013994432u},
         {0x3dbd1c04u, 0x3e3ebaffu, 0x3eb0ed56u, 0x3faf2a72u, 0x4004f7f2u, 0x3feb5055u},
         {5, 5, 6, -592, 1624002022, 58814408, 7},
         1792310487u},
        {5489,
         {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u, 4161255391u, 3922919429u, 949333985u,
          2715962298u, 1323567403u},
         {0x3dc7c344u, 0x3e8e9752u, 0x3f0c006du, 0x40dabdfcu, 0x403b8178u, 0x3fa85955u},
         {5, 5, 6, 914, -62811111, 1718589219, 3},
         1811450929u},
        {2147483646,
         {109505139u, 1895862688u, 3371694007u, 2932185463u, 1447461554u, 391424565u, 1686778258u, 1193581036u,
          306003275u, 883124689u},
         {0x3f62fd36u, 0x3e8d132cu, 0x3e50d125u, 0x4086b486u, 0x400fa0c4u, 0x3fabe7c8u},
         {5, 5, 5, 91, -340776349, 1389691962, 5},
         748569485u},
    };
    return seeds;
}

TEST_F(BattleRandomTest, KnownOutputsAndDrawsOfThePublishedGenerator) {
    for (const KnownSeed& known : KnownSeeds()) {
        SCOPED_TRACE(known.seed);
        const auto battle = FixtureBattle::Create();
        battle->SetRandSeed(known.seed);
        EXPECT_EQ(battle->RandSeed, known.seed);
        for (const std::uint32_t expected : known.outputs) {
            EXPECT_EQ(battle->_rand->NextOutput(), expected);
        }
        // A braced list is evaluated left to right, unlike function arguments, so the draws take
        // their outputs in the table's order.
        const std::array<float, 6> floats = {battle->RandomValue(),
                                             battle->RandomValue(true),
                                             battle->RandomValue(false),
                                             battle->RandomValue(-2.5f, 7.25f),
                                             battle->RandomValue(1.0f, 3.0f, true),
                                             battle->RandomValue(1.0f, 3.0f, false)};
        for (std::size_t i = 0; i < floats.size(); ++i) {
            // Comparing bits makes even a last-place rounding difference fail.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(floats[i]), known.floats[i]) << "float draw " << i;
        }
        // The upper bound is left out: (5, 5) and (5, 6) can only give 5, while (5, 7) gives 5 or
        // 6. The width from min to max, 4294967295, does not fit an int.
        const std::array<int, 7> ints = {
            battle->RandomValue(5, 5),
            battle->RandomValue(5, 6),
            battle->RandomValue(5, 7),
            battle->RandomValue(-1000, 1000),
            battle->RandomValue(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
            battle->RandomInt(),
            battle->RandomValue(3, 10)};
        for (std::size_t i = 0; i < ints.size(); ++i) {
            EXPECT_EQ(ints[i], known.ints[i]) << "int draw " << i;
        }
        EXPECT_EQ(battle->_rand->NextOutput(), known.nextOutput);
    }
}

// Checks the arithmetic without a generator: Combine joins two 32-bit outputs into 53 bits, and
// Open, Closed and Below turn that number into a draw, so the extremes can be fed in directly.
TEST(BattleRandom, DrawsOnChosenOutputs) {
    constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    const std::uint64_t zero = BattleRandom::Combine(0, 0);
    const std::uint64_t top = BattleRandom::Combine(kAll, kAll);
    EXPECT_EQ(zero, 0u);
    EXPECT_EQ(top, (std::uint64_t{1} << 53) - 1);
    EXPECT_EQ(BattleRandom::Open(zero), 0.0);
    EXPECT_EQ(BattleRandom::Closed(zero), 0.0);
    EXPECT_EQ(BattleRandom::Closed(top), 1.0);
    EXPECT_LT(BattleRandom::Open(top), 1.0);
    // Rounded to nearest, the highest open draw is 1.0f; so is any above 1 - 2^-25.
    EXPECT_EQ(static_cast<float>(BattleRandom::Open(top)), 1.0f);
    // Floats just below 1 are 2^-24 apart, so the halfway point is 1 - 2^-25, or 2^53 - 2^28
    // before scaling. The tie itself rounds to even, up to 1.0f, so justAbove - 2 is the highest
    // value that stays under 1.
    const std::uint64_t justAbove = (std::uint64_t{1} << 53) - (std::uint64_t{1} << 28) + 1;
    EXPECT_EQ(static_cast<float>(BattleRandom::Open(justAbove)), 1.0f);
    EXPECT_LT(static_cast<float>(BattleRandom::Open(justAbove - 2)), 1.0f);
    // Below n never reaches n, also at the top of the range.
    EXPECT_EQ(BattleRandom::Below(top, 7), 6);
    EXPECT_EQ(BattleRandom::Below(zero, 7), 0);
    // This n is the width of min to max; the highest draw added to min gives 2147483646, one short
    // of max.
    EXPECT_EQ(BattleRandom::Below(top, 4294967295LL), 4294967294LL);
}

// The n-th output of an independent generator of the same seed: how far the battle's has gone.
std::uint32_t NthOutput(std::uint32_t seed, int n) {
    // n counts from zero: 0 discards nothing and returns the seed's first output, 2 returns the
    // third.
    std::mt19937 reference(seed);
    reference.discard(static_cast<unsigned long long>(n));
    return static_cast<std::uint32_t>(reference());
}

TEST_F(BattleRandomTest, OutputsEachDrawTakes) {
    const auto battle = FixtureBattle::Create();
    struct Case {
        const char* what;
        int (*draw)(BaseBattle&);
        // How many 32-bit outputs the draw must use up: 0 where the range holds at most one value
        // or is reversed, and then the lower bound comes back.
        int outputs;
    };
    const Case cases[] = {
        {"(5, 5)", [](BaseBattle& b) { return b.RandomValue(5, 5); }, 0},
        {"(5, 6)", [](BaseBattle& b) { return b.RandomValue(5, 6); }, 0},
        {"(5, 4)", [](BaseBattle& b) { return b.RandomValue(5, 4); }, 0},
        {"(5, 7)", [](BaseBattle& b) { return b.RandomValue(5, 7); }, 2},
        {"open", [](BaseBattle& b) { return static_cast<int>(b.RandomValue()); }, 2},
        {"closed", [](BaseBattle& b) { return static_cast<int>(b.RandomValue(true)); }, 2},
        {"float range", [](BaseBattle& b) { return static_cast<int>(b.RandomValue(0.0f, 10.0f)); }, 2},
        {"RandomInt", [](BaseBattle& b) { return b.RandomInt(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battle->SetRandSeed(77);
        const int value = c.draw(*battle);
        // The next output shows how many went before: after a draw of two it must be the third of
        // seed 77, as each case is seeded afresh.
        EXPECT_EQ(battle->_rand->NextOutput(), NthOutput(77, c.outputs));
        if (c.outputs == 0) {
            EXPECT_EQ(value, 5);
        }
    }
}

TEST_F(BattleRandomTest, ASeedOfZeroOrLessTakesTheSeedSource) {
    for (const int given : {0, -1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(given);
        // The source is static and outlasts this battle. It must be set before Start, which needs
        // it when the given seed is not positive.
        BattleRandom::SetSeedSource([] { return std::int64_t{424242}; });
        const auto battle = FixtureBattle::Create();
        battle->Start(given, std::nullopt);
        EXPECT_EQ(battle->RandSeed, 424242);
        EXPECT_EQ(GameMgr::RandSeed, 424242);
        EXPECT_EQ(battle->_rand->NextOutput(), NthOutput(424242, 0));
    }
    // A source outside the range is folded into [1, 2147483647).
    for (const std::int64_t drawn :
         {std::int64_t{0}, std::int64_t{2147483647}, std::int64_t{-5}, std::int64_t{1} << 40}) {
        // Tries both edges, a negative, and 2^40, whose low 32 bits are zero: simply cut to an int
        // it would be 0, outside the range.
        BattleRandom::SetSeedSource([drawn] { return drawn; });
        const int seed = BattleRandom::FreshSeed();
        EXPECT_GE(seed, 1) << drawn;
        EXPECT_LT(seed, 2147483647) << drawn;
    }
    // The device's seeds lie in the range too.
    BattleRandom::SetSeedSource({});
    for (int i = 0; i < 20; ++i) {
        const int seed = BattleRandom::FreshSeed();
        EXPECT_GE(seed, 1);
        EXPECT_LT(seed, 2147483647);
    }
}

TEST_F(BattleRandomTest, StartSeedsTakesTheFactorsAndTellsTheRoot) {
    const auto battle = FixtureBattle::Create();
    // Gives the frame count a chance to move, so that the 0 after Start means a reset.
    battle->Update(0.0f);
    battle->Start(9, std::vector<ValType>{{9, 20}, {10, 5}, {9, 99}, {20, -10}});
    EXPECT_EQ(battle->FrameCount(), 0);
    EXPECT_EQ(battle->RandSeed, 9);
    EXPECT_EQ(GameMgr::RandSeed, 9);
    // -1 is none of the expected values, so a life of 0 shows that a missing factor is written as
    // 0, not left alone.
    int magic = -1, attack = -1, life = -1, sp = -1;
    battle->GetBattleFactors(magic, attack, life, sp);
    EXPECT_EQ(magic, 5);
    EXPECT_EQ(attack, 20); // the first factor of an id counts
    EXPECT_EQ(life, 0);
    EXPECT_EQ(sp, -10);
    battle->Start(9, std::nullopt);
    EXPECT_EQ(battle->FindBattleFactor(9), 0);
}

TEST_F(BattleRandomTest, ADrawBeforeStartGivesZeroAndTakesNothing) {
    const auto battle = FixtureBattle::Create();
    EXPECT_EQ(battle->RandomValue(), 0.0f);
    EXPECT_EQ(battle->RandomValue(true), 0.0f);
    EXPECT_EQ(battle->RandomValue(2.0f, 3.0f), 2.0f);
    EXPECT_EQ(battle->RandomValue(2.0f, 3.0f, true), 2.0f);
    EXPECT_EQ(battle->RandomValue(-4, 9), -4);
    EXPECT_EQ(battle->RandomValue(4, 4), 4);
    EXPECT_EQ(battle->RandomInt(), 0);
    EXPECT_FALSE(battle->_rand.has_value());
    // Seven draws but six errors: (4, 4) needs no output even with a generator.
    EXPECT_EQ(log.Count(engine::LogType::Error, "before Start"), 6);
}

} // namespace
} // namespace rpg
