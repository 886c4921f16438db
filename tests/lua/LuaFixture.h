// Shared set-up of the binding's tests: a clean engine, a fresh state, and the errors the
// binding logs.
#pragma once

#include "platform/lua/State.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class LuaTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        rpgtest::EngineTest::SetUp();
        luabind::SetLogHook([this](std::string_view text) {
            std::lock_guard lock(m_logLock);
            m_logs.emplace_back(text);
        });
    }
    void TearDown() override {
        state.Close();
        luabind::SetLogHook({});
        rpgtest::EngineTest::TearDown();
    }

    // Runs code that must succeed and returns its first result.
    template <class T = void> T Run(std::string_view code) {
        auto r = state.DoString<T>(code);
        EXPECT_TRUE(r.ok()) << code << "\n" << r.error();
        if constexpr (!std::is_void_v<T>) return r.ok() ? r.value() : T{};
    }
    // The error text of code that must fail.
    std::string Fails(std::string_view code) {
        auto r = state.DoString(code);
        EXPECT_FALSE(r.ok()) << code;
        return r.error();
    }

    [[nodiscard]] std::vector<std::string> Logs() {
        std::lock_guard lock(m_logLock);
        return m_logs;
    }
    [[nodiscard]] bool Logged(std::string_view part) {
        for (const auto& line : Logs())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    void ClearLogs() {
        std::lock_guard lock(m_logLock);
        m_logs.clear();
    }

    luabind::State state;

private:
    std::mutex m_logLock;
    std::vector<std::string> m_logs;
};
