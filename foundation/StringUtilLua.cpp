// The text helpers as Lua sees them.
//
//     local ids = StringUtil.split2Int("1;2;3", ";")             -- {1, 2, 3}; nil for nil or ""
//     local pos = StringUtil.convertVector3("1;0;2.5")          -- a Vector3
//     local y = StringUtil.GetVector3Field({pos = {1, "2", 3}}, "pos")
//     local s = StringUtil.FormatString("{0} x {1:F1}", {"a", 2})
//
// Separators are one-character texts or character codes (StringUtil.split(s, 59) splits at ";"). A JSON object is passed as the Lua table it decodes to.
// GetTextLeng, which measures a UI text widget, comes with the widget. The vector results are
// the engine's Vector2 and Vector3, registered with the engine's classes.
#include "foundation/LuaRegistrations.h"
#include "foundation/LuaFormatArg.h"
#include "foundation/StringUtil.h"
#include "platform/lua/Class.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace rpg {

// A Lua table read as the JSON value it stands for: a sequence as a list, other tables as
// objects with text keys, numbers, texts and booleans as themselves, anything else as null.
struct LuaJson {
    nlohmann::json value;
};

// A separator: a one-character text, or a character code.
struct LuaSeparator {
    // Get either sets this from the Lua value or throws, so the comma stands only in a separator
    // built without it.
    char value = ',';
};

} // namespace rpg

// Has to be declared before the lambdas below that take a LuaSeparator: a specialization must come
// before the first use that would instantiate the general template.
template <> struct luabind::Stack<rpg::LuaSeparator> {
    using Stored = rpg::LuaSeparator;
    // Looser than Get: a text of any length or any number passes here, and Get then rejects the
    // ones that are not a single character or a valid code.
    static bool Is(lua_State* L, int idx) noexcept { return lua_type(L, idx) == LUA_TSTRING || lua_isnumber(L, idx); }
    static rpg::LuaSeparator Get(lua_State* L, int idx) {
        // Tests the actual type, not lua_isnumber, which also accepts numeric texts. So "5" is the
        // character 5 and not the character with code 5.
        if (lua_type(L, idx) == LUA_TNUMBER) {
            const double code = lua_tonumber(L, idx);
            // The range is checked before the cast, since converting a double that does not fit an
            // int is undefined. The comparison then rejects fractions: 59.5 becomes 59, which
            // differs. NaN already fails the first test.
            if (code >= 0 && code <= 255 && code == static_cast<double>(static_cast<int>(code))) {
                return {static_cast<char>(static_cast<unsigned char>(code))};
            }
        } else if (lua_type(L, idx) == LUA_TSTRING) {
            std::size_t len = 0;
            const char* text = lua_tolstring(L, idx, &len);
            // The length is in bytes, so a character that takes several bytes in UTF-8 is refused;
            // the parsers cut at a single byte.
            if (len == 1) {
                return {text[0]};
            }
        }
        throw internal::ArgError{idx, "separator", internal::TypeNameAt(L, idx),
                                 "a separator is one character or a character code from 0 to 255"};
    }
};

template <> struct luabind::Stack<rpg::LuaJson> {
    using Stored = rpg::LuaJson;
    // Bounds the recursion, so a table that contains itself still ends. The outermost table has
    // depth 0; a table met at depth 8 is read as null.
    static constexpr int kMaxDepth = 8;

    // A nil or absent argument is accepted and becomes JSON null, for which the vector getters
    // give the zero vector.
    static bool Is(lua_State* L, int idx) noexcept { return lua_isnoneornil(L, idx) || lua_istable(L, idx); }
    static rpg::LuaJson Get(lua_State* L, int idx) {
        if (!Is(L, idx)) {
            internal::ThrowArg(L, idx, "table");
        }
        // Read pushes values, which would shift the meaning of a negative index, so it is made
        // absolute first: with 3 values on the stack, -1 becomes 3 - 1 + 1 = 3.
        return {Read(L, idx < 0 ? lua_gettop(L) + idx + 1 : idx, 0)};
    }

private:
    static nlohmann::json Read(lua_State* L, int idx, int depth) {
        switch (lua_type(L, idx)) {
        // Whole numbers are stored as floating-point JSON too; JsonItemAsFloat accepts any kind of
        // JSON number.
        case LUA_TNUMBER: return lua_tonumber(L, idx);
        case LUA_TBOOLEAN: return lua_toboolean(L, idx) != 0;
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            return std::string(s, len);
        }
        case LUA_TTABLE: break;
        default: return nullptr;
        }
        // Each level needs two free slots, for the key and the value that lua_next leaves. When
        // the stack cannot grow, the table reads as null.
        if (depth >= kMaxDepth || lua_checkstack(L, 2) == 0) {
            return nullptr;
        }
        // A length above 0 makes the table a list, and its text keys are then ignored: {1, 2, x =
        // 3} gives [1, 2]. An empty table has length 0 and becomes an empty object.
        const auto n = static_cast<int>(lua_objlen(L, idx));
        if (n > 0) {
            nlohmann::json list = nlohmann::json::array();
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(L, idx, i);
                // The pushed item sits at the top, and gettop gives its absolute index. Read
                // leaves the stack as it found it, so the pop below removes just this item.
                list.push_back(Read(L, lua_gettop(L), depth + 1));
                lua_pop(L, 1);
            }
            return list;
        }
        nlohmann::json object = nlohmann::json::object();
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            // Keys of other types are skipped. The test must come before lua_tolstring, which
            // would turn a number key into a text in place and confuse the next lua_next.
            if (lua_type(L, -2) == LUA_TSTRING) {
                std::size_t len = 0;
                const char* key = lua_tolstring(L, -2, &len);
                object[std::string(key, len)] = Read(L, lua_gettop(L), depth + 1);
            }
            // Removes the value only; the key stays on the stack because lua_next continues from
            // it.
            lua_pop(L, 1);
        }
        return object;
    }
};

namespace rpg {
namespace {

char Separator(const LuaSeparator& sep) {
    return sep.value;
}

// nil for no list, as the parsers give none for a missing text.
template <class T> std::optional<std::vector<T>> List(std::vector<T> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    return values;
}

// Makes nil and "" the same empty view. The view borrows from s, so it must not outlive the
// optional; the lambdas below use it only while their parameter is alive.
std::string_view Text(const std::optional<std::string>& s) {
    return s ? std::string_view(*s) : std::string_view();
}

} // namespace

void RegisterStringUtilLua(luabind::State& state) {
    using Maybe = std::optional<std::string>;
    luabind::Class<StringUtil>(state, "StringUtil")
        .Constructor<>()
        .Static("isIpString", [](const Maybe& str) { return StringUtil::isIpString(Text(str)); })
        .Static("split", [](const Maybe& str,
                            const LuaSeparator& sep) { return List(StringUtil::split(Text(str), Separator(sep))); })
        .Static("split2Int",
                [](const Maybe& str, const LuaSeparator& sep) {
                    return List(StringUtil::split2Int(Text(str), Separator(sep)));
                })
        .Static("split2Float",
                [](const Maybe& str, const LuaSeparator& sep) {
                    return List(StringUtil::split2Float(Text(str), Separator(sep)));
                })
        .Static("convert2IntList",
                [](const Maybe& str, const LuaSeparator& sep) {
                    return List(StringUtil::convert2IntList(Text(str), Separator(sep)));
                })
        .Static("convertVector3", [](const Maybe& str) { return StringUtil::convertVector3(Text(str)); })
        .Static("convertVector2", [](const Maybe& str) { return StringUtil::convertVector2(Text(str)); })
        .Static("ConvertVector2Str", [](const engine::Vector3& v) { return StringUtil::ConvertVector2Str(v); })
        .Static("GetVector3Field", [](const LuaJson& obj,
                                      const std::string& name) { return StringUtil::GetVector3Field(obj.value, name); })
        .Static("GetVector2Field", [](const LuaJson& obj,
                                      const std::string& name) { return StringUtil::GetVector2Field(obj.value, name); })
        .Static("PrintLong", [](std::uint64_t uid) { return StringUtil::PrintLong(uid); })
        .Static("TrimEdgeSpace", [](const std::string& str) { return StringUtil::TrimEdgeSpace(str); })
        .Static("Trim", [](const std::string& str) { return StringUtil::Trim(str); })
        .Static("CutOutString",
                [](const Maybe& str, int count) -> Maybe {
                    // Checked here rather than through Text, so that nil stays nil while an empty
                    // text gives an empty text.
                    if (!str) {
                        return std::nullopt;
                    }
                    return StringUtil::CutOutString(*str, count);
                })
        .Static("GetStringByteLength", [](const Maybe& str) { return StringUtil::GetStringByteLength(Text(str)); })
        .Static("JudgeCharType", [](char32_t chr) { return StringUtil::JudgeCharType(chr); })
        .Static("JudgeString_CN_EN_NUM", [](const Maybe& str) { return StringUtil::JudgeString_CN_EN_NUM(Text(str)); })
        .Static("FilterEmoji", [](const std::string& str) { return StringUtil::FilterEmoji(str); })
        .Static("FormatString", [](const Maybe& format, const std::optional<std::vector<LuaLogArg>>& args) -> Maybe {
            // Without an argument list the result is nil and nothing is logged, even when the
            // format has no placeholders.
            if (!args) {
                return std::nullopt;
            }
            // A FormatArg only borrows its text, so whatever the list refers to must live until
            // FormatString returns. The loop takes each element by reference, which avoids
            // pointing into a copy that ends with its iteration.
            std::vector<FormatArg> list;
            list.reserve(args->size());
            for (const auto& arg : *args) {
                list.push_back(arg.Format());
            }
            // A nil format arrives as an empty one, so it gives nil without a log entry.
            return StringUtil::FormatString(Text(format), list);
        });
}

} // namespace rpg
