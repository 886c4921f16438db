// Font metrics of the headless engine: nothing is drawn, every character has one advance.
//
// As with a real font atlas, a character's metrics are known only after it has been
// requested at that size and style; the advance is the size times the font's advance
// ratio, rounded, for every character.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;
};

class Font {
public:
    static constexpr int kDefaultSize = 16;

    explicit Font(std::string name = "Arial", float advanceRatio = 0.5f);

    [[nodiscard]] const std::string& name() const noexcept { return m_name; }
    [[nodiscard]] float advanceRatio() const noexcept { return m_advanceRatio; }
    void set_advanceRatio(float value) noexcept { m_advanceRatio = value; }
    // The size used where a size of 0 is given.
    [[nodiscard]] int fontSize() const noexcept { return m_fontSize; }
    void set_fontSize(int value) noexcept { m_fontSize = value; }

    // Adds the code points of the UTF-8 text at that size and style; a broken byte is skipped.
    void RequestCharactersInTexture(std::string_view characters, int size = 0, FontStyle style = FontStyle::Normal);
    // False, with info untouched, for a character not requested at that size and style.
    bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size = 0, FontStyle style = FontStyle::Normal) const;
    // Forgets every requested character.
    void ClearRequested() noexcept { m_requested.clear(); }

private:
    [[nodiscard]] int SizeOf(int size) const noexcept { return size > 0 ? size : m_fontSize; }

    std::string m_name;
    float m_advanceRatio;
    int m_fontSize = kDefaultSize;
    std::set<std::tuple<char32_t, int, FontStyle>> m_requested;
};

} // namespace engine
