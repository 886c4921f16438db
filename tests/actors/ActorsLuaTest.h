// Test base for the actor records that Lua drives: the sample content's tables and a Lua state
// with every binding, in which a test builds the tables it hands to the records.
#pragma once

#include "app/LuaBindings.h"
#include "tests/actors/SampleContentTest.h"

#include "platform/lua/LuaFunction.h"
#include "platform/lua/State.h"

#include <gtest/gtest.h>

namespace rpgtest {

class ActorsLuaTest : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        rpg::RegisterAllLuaBindings(state);
    }

    void TearDown() override {
        state.Close();
        SampleContentTest::TearDown();
    }

    // The table a chunk returns.
    luabind::LuaTable LuaTable(const char* code) {
        auto result = state.DoString<luabind::LuaTable>(code);
        EXPECT_TRUE(result.ok()) << code << "\n" << result.error();
        return result.ok() ? result.value() : luabind::LuaTable();
    }

    // Runs a chunk that returns a boolean: its value, or false with the error reported.
    bool Check(const char* code) {
        auto result = state.DoString<bool>(code);
        EXPECT_TRUE(result.ok()) << code << "\n" << result.error();
        return result.ok() && result.value();
    }

    luabind::State state;
};

} // namespace rpgtest
