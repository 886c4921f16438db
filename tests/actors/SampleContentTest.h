// Test base over the sample content's tables and XML texts, read from content/sample as the
// host reads them.
#pragma once

#include "tests/actors/ActorsTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rpgtest {

// Registration comes before the configuration manager is touched, because the manager reads the
// tables as it starts. A derived fixture that overrides SetUp calls this one first.
class SampleContentTest : public ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        const std::filesystem::path root = std::filesystem::path(RPG_SOURCE_DIR) / "content/sample/Assets/Content";
        for (const auto& entry : std::filesystem::directory_iterator(root / "Config")) {
            content.Table(entry.path().stem().string(), ReadFile(entry.path()));
        }
        for (const auto& entry : std::filesystem::directory_iterator(root / "Xml")) {
            content.Xml(entry.path().stem().string(), ReadFile(entry.path()));
        }
        (void)rpg::ConfigMgr::Instance();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a half-read
        // configuration.
        ASSERT_TRUE(rpg::ConfigMgr::InitFinished());
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        // Binary mode keeps line endings and other bytes exactly as stored.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace rpgtest
