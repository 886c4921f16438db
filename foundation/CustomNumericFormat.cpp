// Custom numeric formats: sections, the layout of a section's placeholders, and its text.
#include "foundation/CustomNumericFormat.h"

#include <utility>
#include <vector>

namespace rpg::internal {
namespace {

// The sections of a format, split at every ';' outside quotes and escapes: 0 positive,
// 1 negative, 2 zero.
std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const auto close = format.find(c, i + 1);
            i = close == std::string_view::npos ? format.size() : close;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

constexpr std::string_view kPerMille = "\xE2\x80\xB0";

struct CustomLayout {
    int digitCount = 0;  // '0' and '#' placeholders
    int decimalPos = -1; // placeholders before the point
    int firstZero = -1;  // index of the first '0'
    int lastZero = 0;    // one past the index of the last '0'
    int scaleAdjust = 0; // % and ‰ multiply, trailing commas divide
    bool grouped = false;
    bool scientific = false;
    int exponentDigits = 0;
};

// Commas before the point: between placeholders they group the integer digits; right before
// the point (or the end) each divides the number by 1000.
struct Commas {
    int lastPos = -1; // placeholders before the last run of commas
    int count = 0;    // commas in that run

    void Add(CustomLayout& layout) {
        if (layout.digitCount == 0 || layout.decimalPos >= 0) {
            return;
        }
        if (lastPos >= 0 && lastPos == layout.digitCount) {
            ++count;
            return;
        }
        if (lastPos >= 0) {
            layout.grouped = true;
        }
        lastPos = layout.digitCount;
        count = 1;
    }

    void Finish(CustomLayout& layout) const {
        if (lastPos < 0) {
            return;
        }
        if (lastPos == layout.decimalPos) {
            layout.scaleAdjust -= count * 3;
        } else {
            layout.grouped = true;
        }
    }
};

// An "E" or "e" at i followed by an optional sign and zeros makes the first such one the
// exponent; returns the index of the last character it takes.
std::size_t ReadExponent(std::string_view section, std::size_t i, CustomLayout& layout) {
    std::size_t j = i + 1;
    if (j < section.size() && (section[j] == '+' || section[j] == '-')) {
        ++j;
    }
    if (j >= section.size() || section[j] != '0' || layout.scientific) {
        return i;
    }
    layout.scientific = true;
    while (j < section.size() && section[j] == '0') {
        ++layout.exponentDigits;
        ++j;
    }
    return j - 1;
}

CustomLayout ParseLayout(std::string_view section) {
    CustomLayout layout;
    Commas commas;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        switch (c) {
        case '#': ++layout.digitCount; break;
        case '0':
            if (layout.firstZero < 0) {
                layout.firstZero = layout.digitCount;
            }
            ++layout.digitCount;
            layout.lastZero = layout.digitCount;
            break;
        case '.':
            if (layout.decimalPos < 0) {
                layout.decimalPos = layout.digitCount;
            }
            break;
        case ',': commas.Add(layout); break;
        case '%': layout.scaleAdjust += 2; break;
        case '\'':
        case '"': {
            const auto close = section.find(c, i + 1);
            i = close == std::string_view::npos ? section.size() : close;
            break;
        }
        case '\\': ++i; break;
        case 'E':
        case 'e': i = ReadExponent(section, i, layout); break;
        default:
            if (section.substr(i, kPerMille.size()) == kPerMille) {
                layout.scaleAdjust += 3;
                i += kPerMille.size() - 1;
            }
            break;
        }
    }
    if (layout.decimalPos < 0) {
        layout.decimalPos = layout.digitCount;
    }
    commas.Finish(layout);
    return layout;
}

// The section a number takes and its layout: a missing or empty one falls back to the first.
struct Section {
    std::string_view text;
    int index = 0;
    CustomLayout layout;
};

Section PickSection(const std::vector<std::string_view>& sections, int index) {
    std::string_view text = static_cast<std::size_t>(index) < sections.size()
                                ? sections[static_cast<std::size_t>(index)]
                                : std::string_view();
    if (text.empty() && index != 0) {
        text = sections.front();
        index = 0;
    }
    return {text, index, ParseLayout(text)};
}

// Scales a number that is not zero by the layout's percent, per-mille and trailing-comma
// factors and rounds it to the placeholders; returns the exponent a scientific layout shows.
int ScaleAndRound(Number& number, const CustomLayout& layout) {
    int exponent = 0;
    number.scale += layout.scaleAdjust;
    if (layout.scientific) {
        exponent = number.scale - layout.decimalPos;
        number.scale = layout.decimalPos;
        RoundNumber(number, layout.digitCount);
        if (number.scale != layout.decimalPos && !number.isZero()) {
            exponent += number.scale - layout.decimalPos;
            number.scale = layout.decimalPos;
        }
    } else {
        RoundNumber(number, number.scale + layout.digitCount - layout.decimalPos);
    }
    return exponent;
}

// The digits shown: integer digits (at least the '0' placeholders before the point) and
// fraction digits (trailing zeros only where '0' placeholders ask for them).
struct ShownDigits {
    std::string integer;
    std::string fraction;
};

ShownDigits DigitsFor(const Number& number, const CustomLayout& layout) {
    const int minInt =
        layout.firstZero >= 0 && layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0;
    Number shown = number;
    if (shown.isZero()) {
        shown.scale = 0;
    }
    ShownDigits digits;
    for (int i = 0; i < shown.scale; ++i) {
        digits.integer += shown.at(i);
    }
    if (static_cast<int>(digits.integer.size()) < minInt) {
        digits.integer.insert(0, static_cast<std::size_t>(minInt) - digits.integer.size(), '0');
    }
    const int fractionSlots = layout.digitCount - layout.decimalPos;
    const int minFraction = layout.lastZero > layout.decimalPos ? layout.lastZero - layout.decimalPos : 0;
    digits.fraction = FractionPart(shown, fractionSlots);
    while (static_cast<int>(digits.fraction.size()) > minFraction && digits.fraction.back() == '0') {
        digits.fraction.pop_back();
    }
    return digits;
}

// Writes a section character by character, with the digits in place of its placeholders and
// a minus sign first for a negative number in the first section.
class SectionWriter {
public:
    SectionWriter(const Section& chosen, const Number& number, int exponent, ShownDigits digits)
        : m_section(chosen.text),
          m_layout(chosen.layout),
          m_number(number),
          m_exponent(exponent),
          m_digits(std::move(digits)),
          m_intCount(static_cast<int>(m_digits.integer.size())) {
        if (number.negative && !number.isZero() && chosen.index == 0) {
            m_out += '-';
        }
    }

    std::string Write() && {
        for (std::size_t i = 0; i < m_section.size(); ++i) {
            const char c = m_section[i];
            switch (c) {
            case '#':
            case '0': Placeholder(); break;
            case '.': Point(); break;
            case ',': break;
            case '\'':
            case '"': i = Quoted(i); break;
            case '\\':
                if (i + 1 < m_section.size()) {
                    m_out += m_section[++i];
                }
                break;
            case 'E':
            case 'e': i = Exponent(i); break;
            default: m_out += c; break;
            }
        }
        return std::move(m_out);
    }

private:
    void IntegerDigit(int pos) {
        m_out += m_digits.integer[static_cast<std::size_t>(pos)];
        const int rest = m_intCount - 1 - pos;
        if (m_layout.grouped && rest > 0 && rest % 3 == 0) {
            m_out += ',';
        }
    }

    void Placeholder() {
        if (m_placeholder < m_layout.decimalPos) {
            const int fromRight = m_layout.decimalPos - m_placeholder; // slots left including this one
            if (m_placeholder == 0) {
                // Digits beyond the placeholders all go at the first one.
                for (int pos = 0; pos < m_intCount - fromRight; ++pos) {
                    IntegerDigit(pos);
                }
            }
            if (const int pos = m_intCount - fromRight; pos >= 0) {
                IntegerDigit(pos);
            }
        } else {
            const int index = m_placeholder - m_layout.decimalPos;
            if (index < static_cast<int>(m_digits.fraction.size())) {
                m_out += m_digits.fraction[static_cast<std::size_t>(index)];
            }
        }
        ++m_placeholder;
    }

    void Point() {
        if (!m_pointWritten && m_layout.decimalPos == 0) {
            // No integer placeholders: the integer digits still show before the point.
            for (int pos = 0; pos < m_intCount; ++pos) {
                IntegerDigit(pos);
            }
        }
        if (!m_pointWritten && !m_digits.fraction.empty()) {
            m_out += '.';
        }
        m_pointWritten = true;
    }

    // A literal in quotes at i; returns the index of its closing quote (or the end).
    std::size_t Quoted(std::size_t i) {
        const auto close = m_section.find(m_section[i], i + 1);
        const std::size_t end = close == std::string_view::npos ? m_section.size() : close;
        m_out.append(m_section.substr(i + 1, end - i - 1));
        return end;
    }

    // An "E" or "e" at i: the exponent when the layout is scientific and zeros follow, else the
    // letter; returns the index of the last character used.
    std::size_t Exponent(std::size_t i) {
        const char letter = m_section[i];
        std::size_t j = i + 1;
        bool plus = false;
        if (j < m_section.size() && (m_section[j] == '+' || m_section[j] == '-')) {
            plus = m_section[j] == '+';
            ++j;
        }
        if (!m_layout.scientific || j >= m_section.size() || m_section[j] != '0') {
            m_out += letter;
            return i;
        }
        while (j < m_section.size() && m_section[j] == '0') {
            ++j;
        }
        m_out += ExponentText(m_number.isZero() ? 0 : m_exponent, letter, m_layout.exponentDigits, plus);
        return j - 1;
    }

    std::string_view m_section;
    const CustomLayout& m_layout;
    const Number& m_number;
    int m_exponent;
    ShownDigits m_digits;
    int m_intCount;
    int m_placeholder = 0; // index of the next digit placeholder
    bool m_pointWritten = false;
    std::string m_out;
};

} // namespace

std::string CustomText(Number number, std::string_view format) {
    const std::vector<std::string_view> sections = Sections(format);
    Section chosen = PickSection(sections, number.isZero() ? 2 : (number.negative ? 1 : 0));
    int exponent = 0;
    if (!number.isZero()) {
        exponent = ScaleAndRound(number, chosen.layout);
        if (number.isZero()) {
            // Rounded to zero: the zero section (or the first) applies after all.
            if (Section zero = PickSection(sections, 2); zero.index != chosen.index) {
                chosen = zero;
            }
        }
    }
    return SectionWriter(chosen, number, exponent, DigitsFor(number, chosen.layout)).Write();
}

} // namespace rpg::internal
