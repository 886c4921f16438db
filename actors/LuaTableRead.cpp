/*
 * Turns values of a Lua table into C++ numbers, booleans, texts and subtables by way of one
 * neutral form, LuaRowValue. The Stack specialization converts whatever lies on the Lua stack into
 * that form, Read fetches it by key, and the LuaRow readers then parse its text. Nil alone means
 * "missing"; every other kind counts as present, even when it cannot be parsed. Callers can thus
 * fill in defaults first and let the readers overwrite only what the table holds.
 */
#include "actors/LuaTableRead.h"

#include "foundation/NumberParse.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace luabind {

template <> struct Stack<rpg::internal::LuaRowValue> {
    using Value = rpg::internal::LuaRowValue;
    using Stored = Value;
    // Accepts every Lua type, so an unexpected one is not a conversion error; Get sorts it into a
    // kind instead.
    static bool Is(lua_State*, int) noexcept { return true; }
    static Value Get(lua_State* L, int idx) {
        Value value;
        switch (lua_type(L, idx)) {
        case LUA_TNONE:
        case LUA_TNIL: break;
        case LUA_TNUMBER:
            value.kind = Value::Kind::Text;
            value.text = NumberText(lua_tonumber(L, idx));
            break;
        case LUA_TBOOLEAN:
            value.kind = Value::Kind::Text;
            value.text = lua_toboolean(L, idx) != 0 ? "true" : "false";
            break;
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, idx, &length);
            value.kind = Value::Kind::Text;
            // Copies by length, so zero bytes inside the text survive, and the copy does not
            // depend on Lua keeping its string alive.
            value.text.assign(text, length);
            break;
        }
        case LUA_TTABLE:
            value.kind = Value::Kind::Table;
            value.table = Stack<LuaTable>::Get(L, idx);
            break;
        default: value.kind = Value::Kind::Other; break;
        }
        return value;
    }

    // Whole numbers must print without a fraction or exponent so that the integer parsers can read
    // them: 5.0 gives "5", while 0.5 gives "0.5". The bound also guards the cast, which is
    // undefined for values outside the range of long long; infinities and NaN go to to_chars.
    static std::string NumberText(lua_Number number) {
        // 2^63 is exact in double; whole numbers below it print as the integers they are.
        if (std::trunc(number) == number && std::fabs(number) < 9223372036854775808.0) {
            return std::to_string(static_cast<long long>(number));
        }
        std::array<char, 64> buffer{};
        const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
        return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
    }
};

} // namespace luabind

namespace rpg::internal {

namespace {

// An invalid table, a failed read and a missing key all end as Nil, so the readers above this
// level need just one test.
template <class K> LuaRowValue Read(const luabind::LuaTable& table, const K& key) {
    if (!table.IsValid()) {
        return {};
    }
    luabind::Result<LuaRowValue> read = table.Get<LuaRowValue>(key);
    return read.ok() ? std::move(read).value() : LuaRowValue{};
}

std::string_view Trimmed(std::string_view text) noexcept {
    // The cast matters: isspace is undefined for a negative char, which bytes above 127 can be.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

LuaRowValue LuaRow::Get(std::string_view key) const {
    return Read(m_table, std::string(key));
}

LuaRowValue LuaRow::Get(std::int64_t index) const {
    // Lua treats 3.0 and 3 as the same table key, so a double reaches the array part.
    return Read(m_table, static_cast<double>(index));
}

std::int32_t LuaRow::ToInt32(const LuaRowValue& value) noexcept {
    return value.kind == LuaRowValue::Kind::Text ? ParseInt32(value.text).value_or(0) : 0;
}

std::int64_t LuaRow::ToInt64(const LuaRowValue& value) noexcept {
    return value.kind == LuaRowValue::Kind::Text ? ParseInt64(value.text).value_or(0) : 0;
}

// Only the word counts: " TRUE " is true, but the number 1 arrives as the text "1" and is false.
bool LuaRow::ToBool(const LuaRowValue& value) noexcept {
    if (value.kind != LuaRowValue::Kind::Text) {
        return false;
    }
    const std::string_view text = Trimmed(value.text);
    constexpr std::string_view kTrue = "true";
    return std::equal(text.begin(), text.end(), kTrue.begin(), kTrue.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool LuaRow::ReadInt32(std::string_view key, std::int32_t& out) const {
    const LuaRowValue value = Get(key);
    // Tests the kind and not the parsed number, so a key that holds 0 differs from a missing one.
    // A table under the key counts as present and stores 0.
    if (value.kind == LuaRowValue::Kind::Nil) {
        return false;
    }
    out = ToInt32(value);
    return true;
}

bool LuaRow::ReadInt64(std::string_view key, std::int64_t& out) const {
    const LuaRowValue value = Get(key);
    if (value.kind == LuaRowValue::Kind::Nil) {
        return false;
    }
    out = ToInt64(value);
    return true;
}

bool LuaRow::ReadBool(std::string_view key, bool& out) const {
    const LuaRowValue value = Get(key);
    if (value.kind == LuaRowValue::Kind::Nil) {
        return false;
    }
    out = ToBool(value);
    return true;
}

bool LuaRow::ReadText(std::string_view key, std::string& out) const {
    LuaRowValue value = Get(key);
    if (value.kind == LuaRowValue::Kind::Nil) {
        return false;
    }
    // A table or another value without a text form stores an empty text and still returns true.
    out = std::move(value.text);
    return true;
}

std::optional<luabind::LuaTable> LuaRow::Table(std::string_view key) const {
    LuaRowValue value = Get(key);
    if (value.kind != LuaRowValue::Kind::Table) {
        return std::nullopt;
    }
    return std::move(value.table);
}

} // namespace rpg::internal
