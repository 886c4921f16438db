// Reading the Lua tables that Lua hands to the actor records (team, skill, buff and actor rows):
// every value is read from its text form, so a number, a numeric text and a boolean text all
// serve. A value that does not parse counts as 0 or false; a missing key keeps its default.
#pragma once

#include "platform/lua/LuaFunction.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rpg::internal {

// One value of such a table.
struct LuaRowValue {
    enum class Kind { Nil, Text, Table, Other };
    Kind kind = Kind::Nil;
    // Numbers as decimal integers when whole (below 2^63), else in their shortest exact form;
    // booleans "true" or "false"; texts as they are; empty for other values.
    std::string text;
    luabind::LuaTable table; // set for a table
};

class LuaRow {
public:
    explicit LuaRow(luabind::LuaTable table) : m_table(std::move(table)) {}

    [[nodiscard]] bool IsValid() const noexcept { return m_table.IsValid(); }
    // The length of the array part.
    [[nodiscard]] std::size_t Length() const noexcept { return m_table.Length(); }

    // Nil for a missing key; an error raised by the table's metamethods is logged and reads as nil.
    [[nodiscard]] LuaRowValue Get(std::string_view key) const;
    [[nodiscard]] LuaRowValue Get(std::int64_t index) const;

    // Each is false, with `out` untouched, when the key is missing; a value that does not
    // parse stores 0 or false.
    bool ReadInt32(std::string_view key, std::int32_t& out) const;
    bool ReadInt64(std::string_view key, std::int64_t& out) const;
    bool ReadBool(std::string_view key, bool& out) const;
    bool ReadText(std::string_view key, std::string& out) const;
    // The table under the key; none when the key is missing or holds something else.
    [[nodiscard]] std::optional<luabind::LuaTable> Table(std::string_view key) const;

    // The text forms, as read: "true" in any letter case (spaces around allowed) is true.
    [[nodiscard]] static std::int32_t ToInt32(const LuaRowValue& value) noexcept;
    [[nodiscard]] static std::int64_t ToInt64(const LuaRowValue& value) noexcept;
    [[nodiscard]] static bool ToBool(const LuaRowValue& value) noexcept;

private:
    luabind::LuaTable m_table;
};

} // namespace rpg::internal
