// Test base for the actor records: configuration tables and XML texts served from memory,
// loaded on the main thread, with the global values and formula parameters read from them.
#pragma once

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/GlobalConfig.h"
#include "tests/fixtures/FoundationTest.h"
#include "tests/foundation/ConfigContent.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace rpgtest {

class ActorsTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        engine::Debug::SetEchoToStderr(false);
        rpg::ConfigMgr::ResetStatics();
        rpg::DebugHelper::set_LogLevel(rpg::LogLevel::Info);
        content.Install();
    }

    void TearDown() override {
        rpg::GlobalConfig::DestroyInstance();
        rpg::ConfigMgr::DestroyInstance();
        rpg::ConfigMgr::ResetStatics();
        FoundationTest::TearDown();
        engine::Debug::SetEchoToStderr(true);
    }

    // A table text: a description line, then the key line and the rows.
    void Table(const std::string& name, const std::string& keysAndRows) {
        content.Table(name, "test table\n" + keysAndRows);
    }

    // Loads what was given: the tables count only once both parts are in, and neither part
    // counts without a text.
    void Load() {
        Table("TestPlaceholderCfg", "id,v\n1,1\n");
        content.Xml("TestPlaceholderXml", "<Placeholder/>");
        (void)rpg::ConfigMgr::Instance();
        ASSERT_TRUE(rpg::ConfigMgr::InitFinished());
    }

    // Forgets the loaded content, to load other tables.
    void Unload() {
        rpg::GlobalConfig::DestroyInstance();
        rpg::ConfigMgr::DestroyInstance();
        rpg::ConfigMgr::ResetStatics();
        content.folders.clear();
        content.Install();
        log.Clear();
    }

    ConfigContent content;
};

} // namespace rpgtest
