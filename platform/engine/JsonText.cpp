/*
 * Turns JSON text into a document, or into a message that says where and why reading failed.
 * ParseJsonText feeds the parser's events to a Builder, which keeps a stack of the open containers
 * and puts each value into the innermost one. On failure the same stack still stands, so it names
 * the place of the fault, while the byte position is turned into line and column. JsonInteger and
 * JsonNumber then read numbers from a parsed document without silent overflow.
 */
#include "platform/engine/JsonText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// Builds the document from the parser's events with an explicit stack, so the depth of the
// input costs heap, not the call stack, and the cap is checked before anything is built.
class Builder final : public nlohmann::json_sax<Json> {
public:
    explicit Builder(std::size_t maxDepth) : m_maxDepth(maxDepth) {}

    // Each handler returns true to let the parser go on; false stops it and makes sax_parse return
    // false.
    bool null() override { return Put(Json(nullptr)); }
    bool boolean(bool value) override { return Put(Json(value)); }
    bool number_integer(number_integer_t value) override { return Put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Put(Json(value)); }
    bool string(string_t& value) override { return Put(Json(std::move(value))); }
    bool binary(binary_t& value) override { return Put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool key(string_t& value) override {
        // The key waits in the innermost frame until its value arrives. Insert uses it as the slot
        // name and Place as part of the path.
        m_frames.back().key = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
        m_errorPosition = position;
        // Id 406 is the library's out-of-range error for a number too large for a double. With
        // position 12 and the five-character token 1e999, the result is 12 - 5 + 1 = 8, the
        // number's first byte counted from 1.
        if (e.id == 406) {
            // Point at the number's first character rather than past its last.
            if (position >= token.size()) m_errorPosition = position - token.size() + 1;
            m_error = "number out of range: " + token;
        } else {
            m_error = "not valid JSON (" + JsonExceptionText(e) + ")";
        }
        return false;
    }

    Json& root() { return m_root; }
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] std::size_t errorPosition() const { return m_errorPosition; }

    // Where the next value would go: "screen.dpi", "scenes[2]"; empty at the top.
    [[nodiscard]] std::string Place() const {
        std::string out;
        for (std::size_t i = 0; i < m_frames.size(); ++i) {
            const Frame& frame = m_frames[i];
            // While reading inside the third element of "scenes", that array already holds three
            // elements and is not the last frame, so the index is 3 - 1 = 2. Between elements it
            // is the last frame, and its size is the index of the next value.
            if (frame.container->is_array()) {
                // An open child is already the array's last element.
                const std::size_t size = frame.container->size();
                const bool last = i + 1 == m_frames.size();
                out += "[" + std::to_string(last || size == 0 ? size : size - 1) + "]";
            } else if (!frame.key.empty()) {
                if (!out.empty()) out += '.';
                out += frame.key;
            }
            if (out.size() > 160) return out.substr(0, 160) + "...";
        }
        return out;
    }

private:
    // The container pointer stays valid while its frame is open: values go only into the innermost
    // container, so the parent's storage cannot grow and move until the child has been closed.
    struct Frame {
        Json* container;
        std::string key; // the key of the value being read, in an object
    };

    // Returns the address where the value finally rests, which Open needs for its new frame. With
    // no frame open the value becomes the root.
    Json* Insert(Json&& value) {
        if (m_frames.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Frame& top = m_frames.back();
        if (top.container->is_array()) {
            top.container->push_back(std::move(value));
            return &top.container->back();
        }
        // A key that repeats within an object overwrites the earlier value, so the last one wins.
        Json& slot = (*top.container)[top.key];
        slot = std::move(value);
        return &slot;
    }

    bool Put(Json&& value) {
        Insert(std::move(value));
        return true;
    }

    bool Open(Json&& container) {
        // Checked before inserting, so a refused container is never built. With a cap of 2, "[["
        // is accepted and a third "[" fails. The error position stays 0 here, so ParseJsonText
        // reports this message without line, column or place.
        if (m_frames.size() >= m_maxDepth) {
            m_error = "nested deeper than " + std::to_string(m_maxDepth) + " levels";
            return false;
        }
        Json* made = Insert(std::move(container));
        m_frames.push_back({made, {}});
        return true;
    }

    bool Close() {
        m_frames.pop_back();
        return true;
    }

    std::size_t m_maxDepth;
    Json m_root;
    std::vector<Frame> m_frames;
    std::string m_error;
    std::size_t m_errorPosition = 0;
};

// 1-based line and column of the byte before `position` (the parser's count of bytes read).
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t position) {
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min<std::size_t>(position > 0 ? position - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

} // namespace

std::optional<Json> ParseJsonText(std::string_view text, std::string_view label, std::string* error,
                                  std::size_t maxDepth) noexcept {
    try {
        Builder builder(maxDepth);
        // The root is moved out only after a complete parse; a partly built document is dropped
        // with the builder.
        if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.root());
        if (error != nullptr) {
            std::string message(label);
            message += ": ";
            if (builder.error().empty()) {
                message += "not valid JSON";
            } else if (builder.errorPosition() > 0) {
                // Place can be asked for here because a failed parse leaves the frames open.
                const auto [line, column] = LineAndColumn(text, builder.errorPosition());
                message += "line " + std::to_string(line) + ", column " + std::to_string(column);
                const std::string place = builder.Place();
                if (!place.empty()) message += ", at \"" + place + "\"";
                message += ": " + builder.error();
            } else {
                message += builder.error();
            }
            *error = std::move(message);
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        // Out of memory, most likely: the read fails like any other.
        if (error != nullptr) *error = std::string(label) + ": cannot be read: " + e.what();
        return std::nullopt;
    }
}

std::string JsonExceptionText(const std::exception& e) {
    std::string text = e.what();
    if (text.rfind("[json.exception.", 0) == 0) {
        const std::size_t end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
        // The parser's own position is given separately.
        if (text.rfind("parse error", 0) == 0) {
            const std::size_t colon = text.find(": ");
            if (colon != std::string::npos) text.erase(0, colon + 2);
        }
    }
    return text;
}

std::optional<std::int64_t> JsonInteger(const Json& value) noexcept {
    // Unsigned must be tested first, because is_number_integer is also true for unsigned values
    // and would let 9223372036854775808 through to a signed conversion. A float such as 1.0 gives
    // nothing, even though it is whole.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> JsonNumber(const Json& value) noexcept {
    if (!value.is_number()) return std::nullopt;
    // Integers beyond 2^53 in size may be rounded to the nearest double.
    const double v = value.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace engine
