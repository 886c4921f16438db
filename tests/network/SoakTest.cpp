// The soak of the session through our fault proxy: over 1,000 reconnects for each Lua style,
// plain and AES bodies, nothing confirmed is lost and nothing is handed to Lua twice.
#include "tests/network/Soak.h"
#include "foundation/DebugHelper.h"
#include "tests/network/SessionTest.h"
#include "tests/network/TestKeys.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct SoakCase {
    const char* style;
    bool aes;
};

class SoakTest : public rpgtest::SessionTest, public ::testing::WithParamInterface<SoakCase> {};

TEST_P(SoakTest, NothingConfirmedIsLostOrHandedOverTwice) {
    rpgtest::UseKeys(rpgtest::FirstKeyPair());
    rpg::DebugHelper::set_LogLevel(rpg::LogLevel::Error);
    const SoakCase c = GetParam();
    const auto counts = rpgtest::RunSoak(state, rpgtest::FirstKeyPair().privateKeyPk8, c.style, c.aes, 1000, 39);
    std::printf("%s\n", counts.Line(std::string(c.style) + (c.aes ? " AES" : " plain")).c_str());
    EXPECT_TRUE(counts.finished);
    EXPECT_GE(counts.reconnects, 1000);
    EXPECT_GT(counts.sent, 500);
    EXPECT_GT(counts.peerRepeats, 0) << "unconfirmed messages crossed connections";
    EXPECT_EQ(counts.missing, 0);
    EXPECT_EQ(counts.twice, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, SoakTest,
                         ::testing::Values(SoakCase{"hold", false}, SoakCase{"hold", true}, SoakCase{"eager", false},
                                           SoakCase{"eager", true}, SoakCase{"unconfirmedLogin", false},
                                           SoakCase{"unconfirmedLogin", true}),
                         [](const auto& info) {
                             return std::string(info.param.style) + (info.param.aes ? "Aes" : "Plain");
                         });

} // namespace
