// Shared set-up of the binding's tests: the Lua test base with a bare state, and the errors the
// binding logs.
#pragma once

#include "tests/fixtures/LuaScriptTest.h"

#include <string>
#include <string_view>
#include <vector>

class LuaTest : public rpgtest::LuaScriptTest {
protected:
    LuaTest() : LuaScriptTest(Bindings::None) {}

    // The errors logged (the binding reports failed calls as errors).
    [[nodiscard]] std::vector<std::string> Logs() const { return log.Messages(engine::LogType::Error); }
    [[nodiscard]] bool Logged(std::string_view part) const { return log.Has(engine::LogType::Error, part); }
    void ClearLogs() { log.Clear(); }
};
