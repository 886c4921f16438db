/*
 * Turns table cells and JSON fields into lists and vectors, and measures, trims and filters UTF-8
 * text. The list and vector parsers count the parts first and then send each one through a shared
 * cutter, so a reserved size or a fixed array matches the callbacks that follow. The text scanners
 * walk by decoded code point and advance by its byte length, so a character is kept or dropped
 * whole. No state is kept here between calls, so they can be called in any order.
 */
#include "foundation/StringUtil.h"

#include "foundation/DebugHelper.h"
#include "foundation/NumberParse.h"
#include "foundation/NumericUtil.h"
#include "foundation/Utf8.h"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

namespace rpg {
namespace {

// Both ends are inclusive. An ideograph outside the range, such as U+3400, counts as an ordinary
// character: one display unit, and type 0 in JudgeCharType.
constexpr char32_t kIdeographFirst = 0x4E00;
constexpr char32_t kIdeographLast = 0x9FA5;

constexpr bool IsIdeograph(char32_t c) noexcept {
    return c >= kIdeographFirst && c <= kIdeographLast;
}

// Display units of one code point: UTF-16 units, an ideograph two.
constexpr int DisplayUnits(char32_t c) noexcept {
    return IsIdeograph(c) ? 2 : utf8::Utf16Units(c);
}

// Calls part(view) for every part of str cut at sep.
template <typename F> void ForEachPart(std::string_view str, char sep, F&& part) {
    std::size_t start = 0;
    while (true) {
        const std::size_t at = str.find(sep, start);
        if (at == std::string_view::npos) {
            // What follows the last separator is a part too, even when empty: "1;2;" gives "1",
            // "2" and "", and an empty str gives one empty part.
            part(str.substr(start));
            return;
        }
        part(str.substr(start, at - start));
        start = at + 1;
    }
}

// One more than the separators, which is exactly how often ForEachPart calls back. The vector
// parsers rely on this match to stay inside their fixed arrays, so change the two together.
std::size_t PartCount(std::string_view str, char sep) {
    std::size_t n = 1;
    for (char c : str) {
        n += c == sep ? 1 : 0;
    }
    return n;
}

float FloatOrZero(std::string_view text) {
    return ParseFloat(text).value_or(0.0f);
}

// char.IsWhiteSpace: the Unicode white space characters.
constexpr bool IsWhiteSpace(char32_t c) noexcept {
    // U+200B, the zero-width space, is not in the set, so Trim stops at it.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length in bytes of the white space that ends text (code points read backwards).
std::size_t TrailingWhiteSpace(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        // Steps back over continuation bytes (10xxxxxx) to the lead byte, going at most four bytes
        // back from end, the longest UTF-8 sequence.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) {
            --start;
        }
        const utf8::CodePoint cp = utf8::Decode(text, start);
        // The decoded character must end exactly at end. For a space followed by a stray 0x80,
        // start reaches the space, whose length 1 does not cover the 2 bytes, so nothing is
        // trimmed.
        if (!cp.valid || start + cp.length != end || !IsWhiteSpace(cp.value)) {
            break;
        }
        end = start;
    }
    return text.size() - end;
}

float JsonItemAsFloat(const nlohmann::json& item) {
    if (item.is_number()) {
        return static_cast<float>(item.get<double>());
    }
    if (item.is_string()) {
        return FloatOrZero(item.get_ref<const std::string&>());
    }
    return 0.0f;
}

// The result points into obj, so it is usable only while obj lives unchanged. The bound is
// exclusive: moreThan 2 demands at least three items, which makes indexes 0 to 2 valid for the
// caller.
const nlohmann::json* JsonList(const nlohmann::json& obj, std::string_view name, std::size_t moreThan) {
    if (!obj.is_object()) {
        return nullptr;
    }
    const auto it = obj.find(name);
    if (it == obj.end() || !it->is_array() || it->size() <= moreThan) {
        return nullptr;
    }
    return &*it;
}

} // namespace

bool StringUtil::isIpString(std::string_view str) {
    if (str.empty() || PartCount(str, '.') != 4) {
        return false;
    }
    bool ok = true;
    // After the first part that fails, ok short-circuits the parse, though the cutter still visits
    // the remaining parts.
    ForEachPart(str, '.', [&](std::string_view part) { ok = ok && ParseInt32(part).has_value(); });
    return ok;
}

std::vector<std::string> StringUtil::split(std::string_view str, char sperator) {
    std::vector<std::string> parts;
    if (str.empty()) {
        return parts;
    }
    parts.reserve(PartCount(str, sperator));
    ForEachPart(str, sperator, [&](std::string_view part) { parts.emplace_back(part); });
    return parts;
}

std::vector<std::int32_t> StringUtil::split2Int(std::string_view str, char sperator) {
    std::vector<std::int32_t> values;
    if (str.empty()) {
        return values;
    }
    values.reserve(PartCount(str, sperator));
    ForEachPart(str, sperator, [&](std::string_view part) {
        // The integer reading comes first because a float cannot hold every 32-bit integer:
        // 16777217 would come back as 16777216. Only a part such as "2.9" falls through to the
        // float and gives 2.
        if (const auto i = ParseInt32(part)) {
            values.push_back(*i);
        } else if (const auto f = ParseFloat(part)) {
            values.push_back(TruncateToInt32(*f));
        } else {
            values.push_back(0);
        }
    });
    return values;
}

std::vector<float> StringUtil::split2Float(std::string_view str, char sperator) {
    std::vector<float> values;
    if (str.empty()) {
        return values;
    }
    values.reserve(PartCount(str, sperator));
    ForEachPart(str, sperator, [&](std::string_view part) { values.push_back(FloatOrZero(part)); });
    return values;
}

std::vector<std::int32_t> StringUtil::convert2IntList(std::string_view str, char seperator) {
    std::vector<std::int32_t> values;
    if (str.empty()) {
        return values;
    }
    values.reserve(PartCount(str, seperator));
    ForEachPart(str, seperator, [&](std::string_view part) { values.push_back(ParseInt32(part).value_or(0)); });
    return values;
}

engine::Vector3 StringUtil::convertVector3(std::string_view str) {
    // The count check also guards the array: the callback writes v[i++] without a bound, so a
    // fourth part would land beyond v.
    if (str.empty() || PartCount(str, ';') != 3) {
        return engine::Vector3::zero();
    }
    float v[3] = {};
    int i = 0;
    ForEachPart(str, ';', [&](std::string_view part) { v[i++] = FloatOrZero(part); });
    return {v[0], v[1], v[2]};
}

engine::Vector2 StringUtil::convertVector2(std::string_view str) {
    if (str.empty() || PartCount(str, ';') != 2) {
        return engine::Vector2::zero();
    }
    float v[2] = {};
    int i = 0;
    ForEachPart(str, ';', [&](std::string_view part) { v[i++] = FloatOrZero(part); });
    return {v[0], v[1]};
}

std::string StringUtil::ConvertVector2Str(engine::Vector3 v) {
    std::string out = StringFormat::DefaultText(v.x);
    out += ';';
    out += StringFormat::DefaultText(v.y);
    out += ';';
    out += StringFormat::DefaultText(v.z);
    return out;
}

engine::Vector3 StringUtil::GetVector3Field(const nlohmann::json& jsonObj, std::string_view name) {
    const nlohmann::json* list = JsonList(jsonObj, name, 2);
    if (list == nullptr) {
        return engine::Vector3::zero();
    }
    return {JsonItemAsFloat((*list)[0]), JsonItemAsFloat((*list)[1]), JsonItemAsFloat((*list)[2])};
}

engine::Vector2 StringUtil::GetVector2Field(const nlohmann::json& jsonObj, std::string_view name) {
    const nlohmann::json* list = JsonList(jsonObj, name, 1);
    if (list == nullptr) {
        return engine::Vector2::zero();
    }
    return {JsonItemAsFloat((*list)[0]), JsonItemAsFloat((*list)[1])};
}

std::string StringUtil::PrintLong(std::uint64_t uid) {
    return std::to_string(uid);
}

int StringUtil::GetTextLeng(engine::Font& font, int fontSize, engine::FontStyle fontStyle, std::string_view widgetText,
                            std::string_view str) {
    const std::string_view text = str.empty() ? widgetText : str;
    font.RequestCharactersInTexture(text, fontSize, fontStyle);
    // Summed in 64 bits, so adding up the advances of a long text does not overflow before the
    // final narrowing.
    std::int64_t width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::CodePoint cp = utf8::Decode(text, pos);
        pos += cp.length;
        engine::CharacterInfo info;
        // Broken bytes and characters the font has no information for add no width, but pos has
        // already moved past them.
        if (cp.valid && font.GetCharacterInfo(cp.value, info, fontSize, fontStyle)) {
            width += info.advance;
        }
    }
    return TruncateToInt32(static_cast<double>(width));
}

std::string StringUtil::TrimEdgeSpace(std::string_view str) {
    const std::size_t first = str.find_first_not_of(' ');
    // Covers both an empty text and one of spaces only; without it, substr would throw for the
    // position npos. Past this point find_last_not_of is sure to find something. For "  a b "
    // first is 2 and the last match 4, so 3 bytes are kept: "a b".
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(str.substr(first, str.find_last_not_of(' ') - first + 1));
}

std::string StringUtil::Trim(std::string_view str) {
    std::size_t start = 0;
    while (start < str.size()) {
        const utf8::CodePoint cp = utf8::Decode(str, start);
        if (!cp.valid || !IsWhiteSpace(cp.value)) {
            break;
        }
        start += cp.length;
    }
    // The front goes first, so a text of white space only is already empty when its end is
    // measured. Measuring both ends on the full text would remove the same bytes twice.
    str.remove_prefix(start);
    str.remove_suffix(TrailingWhiteSpace(str));
    return std::string(str);
}

std::string StringUtil::CutOutString(std::string_view _str, int _count) {
    if (_count >= GetStringByteLength(_str)) {
        return std::string(_str);
    }
    std::size_t pos = 0;
    int length = 0;
    // The length is tested before a character is added, so the last one may overshoot. For "a", an
    // ideograph and "b" with _count 2, length goes to 1 and then 3: the ideograph stays and "b" is
    // cut. A _count of zero or less leaves a non-empty text with nothing.
    while (pos < _str.size() && length < _count) {
        const utf8::CodePoint cp = utf8::Decode(_str, pos);
        length += DisplayUnits(cp.value);
        pos += cp.length;
    }
    return std::string(_str.substr(0, pos));
}

int StringUtil::GetStringByteLength(std::string_view _str) {
    std::int64_t length = 0;
    for (std::size_t pos = 0; pos < _str.size();) {
        const utf8::CodePoint cp = utf8::Decode(_str, pos);
        // Counts the same units as CutOutString, whose shortcut for the whole text depends on the
        // two agreeing.
        length += DisplayUnits(cp.value);
        pos += cp.length;
    }
    return TruncateToInt32(static_cast<double>(length));
}

int StringUtil::JudgeCharType(char32_t _chr) {
    if (IsIdeograph(_chr)) {
        return 1;
    }
    // Only the ASCII letters and digits count here; an accented letter or a full-width digit gives
    // 0.
    if ((_chr >= 'a' && _chr <= 'z') || (_chr >= 'A' && _chr <= 'Z')) {
        return 2;
    }
    if (_chr >= '0' && _chr <= '9') {
        return 3;
    }
    return 0;
}

bool StringUtil::JudgeString_CN_EN_NUM(std::string_view _str) {
    if (_str.empty()) {
        DebugHelper::LogError("null or empty string:{0}", _str);
        return false;
    }
    for (std::size_t pos = 0; pos < _str.size();) {
        const utf8::CodePoint cp = utf8::Decode(_str, pos);
        // A character beyond U+FFFF is two surrogates, and a surrogate has type 0.
        if (!cp.valid || JudgeCharType(cp.value) == 0) {
            return false;
        }
        pos += cp.length;
    }
    return true;
}

std::string StringUtil::FilterEmoji(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    for (std::size_t pos = 0; pos < str.size();) {
        const utf8::CodePoint cp = utf8::Decode(str, pos);
        // Moved on before the tests, so each continue below still makes progress; the append has
        // to step back by cp.length to find the character's bytes.
        pos += cp.length;
        if (!cp.valid || cp.value > 0xFFFF) {
            continue;
        }
        const auto type = u_charType(static_cast<UChar32>(cp.value));
        // The explicit range is needed because it holds assigned symbols, such as U+2705, that the
        // two category tests let through.
        if (type == U_PRIVATE_USE_CHAR || type == U_UNASSIGNED || (cp.value >= 0x2702 && cp.value <= 0x27B0)) {
            continue;
        }
        out.append(str.substr(pos - cp.length, cp.length));
    }
    return out;
}

std::optional<std::string> StringUtil::FormatString(std::string_view format, std::span<const FormatArg> args) {
    if (format.empty()) {
        return std::nullopt;
    }
    FormatResult result = StringFormat::FormatArgs(format, args);
    if (!result.ok()) {
        // The failing format is passed as an argument rather than joined into the message
        // template, so its own braces are not read as placeholders.
        DebugHelper::LogError("FormatString: {0} ({1})", result.Message(), format);
        return std::nullopt;
    }
    // The move is needed: a member of a local is not moved implicitly on return, so the text would
    // be copied.
    return std::move(result.text);
}

} // namespace rpg
