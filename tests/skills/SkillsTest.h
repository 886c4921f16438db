// Test base for skills and buffs: configuration tables and XML texts served from memory, loaded
// on the main thread.
#pragma once

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "skills/SkillActionEventCfgMgr.h"
#include "tests/fixtures/ConfigContent.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace rpgtest {

class SkillsTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        log.Silence();
    }

    // A table text: a description line, then the key line and the rows.
    void Table(const std::string& name, const std::string& keysAndRows) {
        content.Table(name, "test table\n" + keysAndRows);
    }
    void Xml(const std::string& name, const std::string& text) { content.Xml(name, text); }

    // Loads what was given, with a table and an XML text of its own: the tables count only once
    // both parts are in, and neither part counts without a text.
    void Load() {
        Table("TestPlaceholderCfg", "id,v\n1,1\n");
        Xml("TestPlaceholderXml", "<Placeholder/>");
        (void)rpg::ConfigMgr::Instance();
        ASSERT_TRUE(rpg::ConfigMgr::InitFinished());
    }
};

} // namespace rpgtest
