// Test base for the level and position data: configuration tables and XML texts served from
// memory and loaded on the main thread, with helpers that write the level and map tables.
#pragma once

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/GlobalConfig.h"
#include "tests/fixtures/FoundationTest.h"
#include "tests/foundation/ConfigContent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Vector3.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rpgtest {

// Bit-exact, so that a written number that reads back differently shows.
inline bool SameBits(engine::Vector3 a, engine::Vector3 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

class LevelDataTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        engine::Debug::SetEchoToStderr(false);
        rpg::ConfigMgr::ResetStatics();
        rpg::DebugHelper::set_LogLevel(rpg::LogLevel::Info);
        content.Install();
    }

    void TearDown() override {
        ResetFoundation();
        rpg::ConfigMgr::ResetStatics();
        FoundationTest::TearDown();
        engine::Debug::SetEchoToStderr(true);
    }

    // A table text: a description line, then the key line and the rows.
    void Table(const std::string& name, const std::string& keysAndRows) {
        content.Table(name, "test table\n" + keysAndRows);
    }
    void Xml(const std::string& name, const std::string& text) { content.Xml(name, text); }
    // The reward minutes (global value 47); a table without the row when 0.
    void RewardMinutes(int minutes) {
        Table("GlobalCfg",
              "id,IVal,FVal,SVal\n" + (minutes == 0 ? std::string() : "47," + std::to_string(minutes)) + "\n");
    }
    // "MapCfg" with one map.
    void Map(int mapId, const std::string& levelName = "Arena") {
        Table("MapCfg", "id,Name,LevelName,BgmMusic\n" + std::to_string(mapId) + ",map_" + std::to_string(mapId) + "," +
                            levelName + ",bgm_map\n");
    }

    // Loads what was given: the tables count only once both parts are in.
    void Load() {
        Table("TestPlaceholderCfg", "id,v\n1,1\n");
        Xml("TestPlaceholderXml", "<Placeholder/>");
        (void)rpg::ConfigMgr::Instance();
        ASSERT_TRUE(rpg::ConfigMgr::InitFinished());
    }

    // Forgets the loaded content, to load other tables.
    void Unload() {
        ResetFoundation();
        rpg::ConfigMgr::ResetStatics();
        content.folders.clear();
        content.Install();
        log.Clear();
    }

    // Starts the log files, where assertions are written.
    void StartFileLog() {
        m_logger = engine::GameObject::Create("Logger")->AddComponent<rpg::DebugHelper>();
        rpg::DebugHelper::BeginLogs();
    }
    // Everything written to the log files so far.
    std::string FileLog() {
        m_logger->Update();
        EXPECT_TRUE(DrainLogWriter());
        std::string text;
        for (const auto& file : std::filesystem::directory_iterator(temp.path() / "persistent" / "Log")) {
            std::ifstream in(file.path(), std::ios::binary);
            std::ostringstream read;
            read << in.rdbuf();
            text += read.str();
        }
        return text;
    }

    ConfigContent content;

private:
    rpg::DebugHelper* m_logger = nullptr;
};

} // namespace rpgtest
