/*
 * Feeds a ticker four 0.2 s frames against a 0.5 s limit: only the third count, at 0.6, succeeds,
 * and the sum restarts from zero, dropping the excess.
 */
#include "foundation/Ticker.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace rpg {
namespace {

class TickerTest : public rpgtest::FoundationTest {};

TEST_F(TickerTest, CountsScaledFrameTime) {
    Ticker ticker;
    std::vector<bool> results;
    for (int i = 0; i < 4; ++i) {
        RunFrames(1, 0.2f);
        results.push_back(ticker.Count(0.5f));
    }
    EXPECT_EQ(results, (std::vector<bool>{false, false, true, false}));
    EXPECT_FLOAT_EQ(ticker.mTime, 0.2f);
    ticker.Reset();
    EXPECT_EQ(ticker.mTime, 0.0f);
}

} // namespace
} // namespace rpg
