/*
 * Records which characters were requested at which size and style, and answers metric queries from
 * that record. Requests decode UTF-8 into code points; a query must match code point, resolved
 * size and style, and computes the advance on the spot.
 */
#include "platform/engine/Font.h"

#include "platform/engine/Mathf.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

// The next code point of a UTF-8 text, or nothing for a broken byte (which is skipped).
bool NextCodePoint(std::string_view text, std::size_t& pos, char32_t& out) {
    // The caller must ensure pos is inside the text. The position moves on in every case, so a
    // caller's loop ends.
    const auto b0 = static_cast<unsigned char>(text[pos]);
    const std::size_t length = b0 < 0x80             ? 1
                               : (b0 & 0xE0) == 0xC0 ? 2
                               : (b0 & 0xF0) == 0xE0 ? 3
                               : (b0 & 0xF8) == 0xF0 ? 4
                                                     : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return false;
    }
    // The mask strips the length bits of the first byte. For C3 A9 the length is 2, the mask 0x1F,
    // and 3 shifted by 6 plus 0x29 gives U+00E9.
    char32_t value = length == 1 ? b0 : (b0 & (0x7F >> length));
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Only the first byte is skipped, so the byte that broke the sequence is tried as a
            // start of its own.
            ++pos;
            return false;
        }
        value = (value << 6) | (b & 0x3F);
    }
    pos += length;
    out = value;
    return true;
}

} // namespace

Font::Font(std::string name, float advanceRatio) : m_name(std::move(name)), m_advanceRatio(advanceRatio) {}

void Font::RequestCharactersInTexture(std::string_view characters, int size, FontStyle style) {
    // A size of 0 is stored as the current font size, so after set_fontSize a query with size 0
    // looks for a different entry.
    const int at = SizeOf(size);
    std::size_t pos = 0;
    char32_t ch = 0;
    while (pos < characters.size()) {
        if (NextCodePoint(characters, pos, ch)) {
            m_requested.emplace(ch, at, style);
        }
    }
}

bool Font::GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style) const {
    const int at = SizeOf(size);
    if (m_requested.find({ch, at, style}) == m_requested.end()) {
        return false;
    }
    info.index = ch;
    info.size = at;
    info.style = style;
    // With the default rounding mode halves go to the even number: at ratio 0.5, size 13 gives 6
    // and size 15 gives 8.
    info.advance = internal::SaturateToInt(std::nearbyint(static_cast<double>(at) * m_advanceRatio));
    return true;
}

} // namespace engine
