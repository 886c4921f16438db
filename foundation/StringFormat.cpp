// Composite formatting: the placeholder parser; the numeric formats live in
// StandardNumericFormat and CustomNumericFormat.
#include "foundation/StringFormat.h"

#include "foundation/CustomNumericFormat.h"
#include "foundation/StandardNumericFormat.h"

#include <cmath>
#include <optional>

namespace rpg {
namespace {

constexpr int kMaxIndex = 1000000;
constexpr int kMaxWidth = 1000000;

std::optional<std::string> ArgumentText(const FormatArg& arg, std::string_view format) {
    switch (arg.kind()) {
    case FormatArg::Kind::Null: return std::string();
    case FormatArg::Kind::Text: return std::string(arg.textValue());
    case FormatArg::Kind::Bool: return std::string(arg.boolValue() ? "True" : "False");
    default: break;
    }
    if (internal::IsFloating(arg)) {
        const double v = internal::FloatingValue(arg);
        if (std::isnan(v)) {
            return std::string("NaN");
        }
        if (std::isinf(v)) {
            return std::string(v < 0 ? "-Infinity" : "Infinity");
        }
    }
    if (const auto standard = internal::ParseStandard(format)) {
        return internal::StandardText(arg, *standard);
    }
    return internal::CustomText(internal::ArgumentNumber(arg), format);
}

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipSpaces(std::string_view format, std::size_t& pos) {
    while (pos < format.size() && format[pos] == ' ') {
        ++pos;
    }
}

// Where a scan of text with brace escapes ended.
enum class Scan { Stopped, End, LoneBrace };

// Copies the text from pos, a doubled brace as one brace, up to a lone `stop` brace (pos is
// left on it) or the end of the text. A lone brace of the other kind is malformed.
Scan CopyEscaped(std::string_view format, std::size_t& pos, char stop, std::string& out) {
    while (pos < format.size()) {
        const char c = format[pos];
        if (c == '{' || c == '}') {
            if (pos + 1 < format.size() && format[pos + 1] == c) {
                out += c;
                pos += 2;
                continue;
            }
            return c == stop ? Scan::Stopped : Scan::LoneBrace;
        }
        out += c;
        ++pos;
    }
    return Scan::End;
}

// One or more decimal digits at pos; reading stops at the limit, so that digits beyond it make
// the placeholder malformed. False when there is no digit or the text ends in the number.
bool ReadNumber(std::string_view format, std::size_t& pos, int limit, int& value) {
    if (pos == format.size() || !IsDigit(format[pos])) {
        return false;
    }
    do {
        value = value * 10 + (format[pos] - '0');
        ++pos;
        if (pos == format.size()) {
            return false;
        }
    } while (IsDigit(format[pos]) && value < limit);
    return true;
}

// "index[,alignment][:format]}": what follows a placeholder's opening brace.
struct Placeholder {
    int index = 0;
    int width = 0;
    bool leftAlign = false;
    std::string spec;
};

// Reads the placeholder at pos and moves past its closing brace. An index beyond the
// arguments is reported once the alignment is read, before the format string.
FormatError ReadPlaceholder(std::string_view format, std::size_t& pos, std::size_t argumentCount, Placeholder& p) {
    if (!ReadNumber(format, pos, kMaxIndex, p.index)) {
        return FormatError::BadFormat;
    }
    SkipSpaces(format, pos);
    if (pos < format.size() && format[pos] == ',') {
        ++pos;
        SkipSpaces(format, pos);
        if (pos < format.size() && format[pos] == '-') {
            p.leftAlign = true;
            ++pos;
        }
        if (!ReadNumber(format, pos, kMaxWidth, p.width)) {
            return FormatError::BadFormat;
        }
    }
    SkipSpaces(format, pos);
    if (pos == format.size()) {
        return FormatError::BadFormat;
    }
    if (static_cast<std::size_t>(p.index) >= argumentCount) {
        return FormatError::MissingArgument;
    }
    if (format[pos] == ':') {
        ++pos;
        if (CopyEscaped(format, pos, '}', p.spec) != Scan::Stopped) {
            return FormatError::BadFormat;
        }
    }
    if (format[pos] != '}') {
        return FormatError::BadFormat;
    }
    ++pos;
    return FormatError::None;
}

// The text padded with spaces to the width, in characters, on the left or on the right.
void AppendAligned(std::string& out, const std::string& text, int width, bool leftAlign) {
    const std::size_t shown = CodePoints(text);
    const std::size_t pad = static_cast<std::size_t>(width) > shown ? static_cast<std::size_t>(width) - shown : 0;
    if (!leftAlign) {
        out.append(pad, ' ');
    }
    out += text;
    if (leftAlign) {
        out.append(pad, ' ');
    }
}

} // namespace

std::string_view FormatResult::Message() const noexcept {
    switch (error) {
    case FormatError::None: return {};
    case FormatError::BadFormat: return "Input string was not in a correct format.";
    case FormatError::MissingArgument:
        return "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
    case FormatError::BadSpecifier: return "Format specifier was invalid.";
    }
    return {};
}

FormatResult StringFormat::FormatValue(const FormatArg& value, std::string_view format) {
    auto text = ArgumentText(value, format);
    if (!text) {
        return {{}, FormatError::BadSpecifier};
    }
    return {std::move(*text)};
}

FormatResult StringFormat::FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    const auto fail = [](FormatError error) { return FormatResult{{}, error}; };
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t pos = 0;
    while (true) {
        const Scan literal = CopyEscaped(format, pos, '{', out);
        if (literal == Scan::End) {
            break;
        }
        if (literal == Scan::LoneBrace) {
            return fail(FormatError::BadFormat);
        }
        ++pos; // the placeholder's opening brace
        Placeholder placeholder;
        if (const FormatError error = ReadPlaceholder(format, pos, args.size(), placeholder);
            error != FormatError::None) {
            return fail(error);
        }
        auto text = ArgumentText(args[static_cast<std::size_t>(placeholder.index)], placeholder.spec);
        if (!text) {
            return fail(FormatError::BadSpecifier);
        }
        AppendAligned(out, *text, placeholder.width, placeholder.leftAlign);
    }
    return {std::move(out)};
}

std::string StringFormat::DefaultText(double value) {
    return ArgumentText(FormatArg(value), {}).value_or(std::string());
}

std::string StringFormat::DefaultText(float value) {
    return ArgumentText(FormatArg(value), {}).value_or(std::string());
}

} // namespace rpg
