// The sample's game-server session, as `make run` runs it: every run prints the same counts, the
// run ending only once the session has.
#include "tests/host/HostFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace {

using ::testing::HasSubstr;
using Outcome = rpgtest::HostOutcome;

class GameServerSampleTest : public rpgtest::HostFixture {};

// The lines of the session and of the local peer, without the port (a free one each run).
std::string SessionLines(const std::string& out) {
    std::istringstream lines(out);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("rpg-host: game server") || line.starts_with("rpg-host: local rpg-gameserver")) {
            result += std::regex_replace(line, std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:*") + "\n";
        }
    }
    return result;
}

TEST_F(GameServerSampleTest, EveryRunPrintsTheSameCounts) {
    std::string config = SampleConfig(std::string(RPG_BINARY_DIR) + "/sample-package");
    config.replace(config.find(R"("seconds": 4)"), 12, R"("seconds": 300)");
    config.insert(config.size() - 1, R"(, "randomSeed": 20240101, "network": {"gameServerHost": "127.0.0.1",
        "gameServerPort": 0, "gameServerPeer": ")" +
                                         std::string(RPG_BINARY_DIR) + R"(/rpg-gameserver"})");
    const Outcome first = RunHost(config);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string lines = SessionLines(first.out);
    EXPECT_THAT(lines, HasSubstr("messages 5 sent, 5 confirmed, 2 resent, 8 received; 1 dropped connection(s), all "
                                 "confirmed after the reconnect"));
    EXPECT_THAT(lines, HasSubstr("2 connections, 9 packets, 0 heartbeats, 2 logins (0 denied), 1 resend requests, 5 "
                                 "echoes (5 delivered, 0 repeated), 0 undecryptable"));
    const Outcome again = RunHost(config);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(SessionLines(again.out), lines);
}

} // namespace
