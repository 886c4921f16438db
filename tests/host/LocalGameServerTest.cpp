// The sample's local game-server peer: its private key goes through a pipe, so nothing of it is
// ever on disk, and key files earlier versions left behind are removed.
#include "host/LocalGameServer.h"

#include "tests/fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(LocalGameServerTest, TheKeyGoesThroughAPipeAndLeftoverKeyFilesGo) {
    rpgtest::TempDir temp;
    const std::filesystem::path scratch = temp.path() / "persistent";
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch / "gameserver-key-4242.pem") << "-----BEGIN PRIVATE KEY-----\n";
    std::ofstream(scratch / "keep.txt") << "not a key";
    host::LocalGameServer peer;
    std::string error;
    ASSERT_TRUE(peer.Start(std::string(RPG_BINARY_DIR) + "/rpg-gameserver", scratch, &error)) << error;
    EXPECT_GT(peer.port(), 0) << "the peer read a usable key";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"keep.txt"});
    peer.Stop();
    EXPECT_NE(peer.summary().find("0 connections"), std::string::npos) << peer.summary();
}

} // namespace
