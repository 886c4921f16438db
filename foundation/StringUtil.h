// Text helpers: the list and vector cells of tables and XML attributes, display lengths, filters.
//
// Texts are UTF-8. An empty text stands for a missing one: the list parsers give an empty list
// for it (a non-empty text always gives at least one part). Display lengths count UTF-16 code
// units, plus one more for each CJK ideograph from U+4E00 to U+9FA5.
#pragma once

#include "foundation/StringFormat.h"

#include "platform/engine/Font.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class StringUtil {
public:
    // Four parts split at "." that each read as an integer (no range check: "300" passes).
    [[nodiscard]] static bool isIpString(std::string_view str);

    // Cut at every separator, empty parts kept; empty for an empty text.
    [[nodiscard]] static std::vector<std::string> split(std::string_view str, char sperator);
    // Each part as an integer, else as a float truncated toward zero, else 0.
    [[nodiscard]] static std::vector<std::int32_t> split2Int(std::string_view str, char sperator);
    // Each part as a float, 0 when it does not read as one.
    [[nodiscard]] static std::vector<float> split2Float(std::string_view str, char sperator);
    // Each part as an integer, 0 when it does not read as one (no float fallback).
    [[nodiscard]] static std::vector<std::int32_t> convert2IntList(std::string_view str, char seperator);

    // "x;y;z" (exactly three parts, each a float or 0); the zero vector for anything else.
    [[nodiscard]] static engine::Vector3 convertVector3(std::string_view str);
    // "x;y" likewise.
    [[nodiscard]] static engine::Vector2 convertVector2(std::string_view str);
    // "x;y;z" in the default float text, the inverse of convertVector3.
    [[nodiscard]] static std::string ConvertVector2Str(engine::Vector3 v);

    // The key's value when it is a list of more than 2 (1) items: its first items read as floats
    // (a number as it is, a text parsed, anything else 0); else the zero vector.
    [[nodiscard]] static engine::Vector3 GetVector3Field(const nlohmann::json& jsonObj, std::string_view name);
    [[nodiscard]] static engine::Vector2 GetVector2Field(const nlohmann::json& jsonObj, std::string_view name);

    [[nodiscard]] static std::string PrintLong(std::uint64_t uid);

    // Width in pixels of str (or, when str is empty, of the widget's own text) drawn in the font
    // at that size and style: the characters are requested first, then their advances summed.
    [[nodiscard]] static int GetTextLeng(engine::Font& font, int fontSize, engine::FontStyle fontStyle,
                                         std::string_view widgetText, std::string_view str);

    // Only the space character removed at both ends.
    [[nodiscard]] static std::string TrimEdgeSpace(std::string_view str);
    // All Unicode white space removed at both ends.
    [[nodiscard]] static std::string Trim(std::string_view str);

    // The whole text when _count reaches its display length, else the shortest prefix whose
    // display length reaches _count (so one more when it ends in an ideograph). A character
    // beyond U+FFFF is never split.
    [[nodiscard]] static std::string CutOutString(std::string_view _str, int _count);
    [[nodiscard]] static int GetStringByteLength(std::string_view _str);
    // 1 for a CJK ideograph (U+4E00 to U+9FA5), 2 for a Latin letter, 3 for a digit, else 0.
    [[nodiscard]] static int JudgeCharType(char32_t _chr);
    // Every character of type 1, 2 or 3; an empty text is logged as an error and gives false.
    [[nodiscard]] static bool JudgeString_CN_EN_NUM(std::string_view _str);
    // Without characters beyond U+FFFF, private-use and unassigned characters, U+2702 to U+27B0,
    // and broken UTF-8 bytes.
    [[nodiscard]] static std::string FilterEmoji(std::string_view str);

    // format with {0}, {1}, ... replaced by the arguments; nothing for an empty format, and
    // nothing (logged) for a malformed one.
    [[nodiscard]] static std::optional<std::string> FormatString(std::string_view format,
                                                                 std::span<const FormatArg> args);
};

} // namespace rpg
