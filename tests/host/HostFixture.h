// Shared set-up of the host program's tests: a temporary folder for configurations, content
// and the persistent root, and bounded runs of rpg-host on them.
#pragma once

#include "tests/fixtures/HostProgram.h"
#include "tests/fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpgtest {

// The sample content's source folder.
inline const std::string kSampleContent = std::string(RPG_SOURCE_DIR) + "/content/sample";

class HostFixture : public ::testing::Test {
protected:
    // Writes the configuration to temp/host.json and runs the host on it.
    HostOutcome RunHost(const std::string& config);
    // Runs the host with exactly these arguments.
    HostOutcome RunHostWith(std::vector<std::string> arguments);

    // A configuration over temp's "content", "package" and "persistent" folders; `extra` adds
    // keys (", \"frameTime\": 0.1").
    static std::string Config(const std::string& extra);
    // The sample's start-up and battle scene for three simulated seconds at 30 frames a second.
    static std::string SampleConfig(const std::string& package, const std::string& content = kSampleContent);
    // Writes content/Assets/Scenes/Idle.scene: one object whose ticker logs "idle ticking".
    void WriteIdleScene() const;

    TempDir temp;
};

} // namespace rpgtest
