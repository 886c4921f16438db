// Shared set-up of the binding's tests: a fresh state, and the errors the binding logs.
#pragma once

#include "platform/lua/State.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class LuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        luabind::SetLogHook([this](std::string_view text) {
            std::lock_guard lock(m_logLock);
            m_logs.emplace_back(text);
        });
    }
    void TearDown() override {
        state.Close();
        luabind::SetLogHook({});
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

#include <filesystem>
#include <fstream>
#include <stdlib.h>

// A folder of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "luabind-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }
    void Write(const std::string& relative, std::string_view text) const {
        const auto file = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::string m_path;
};
