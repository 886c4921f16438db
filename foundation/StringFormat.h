// Composite formatting of "{0}" texts: index, alignment and numeric format strings.
//
// Renders as .NET composite formatting does under the invariant culture: "{index[,alignment][:format]}",
// doubled braces for literal braces, the standard numeric formats (C, D, E, F, G, N, P, R, X with an
// optional precision of up to two digits) and custom numeric formats ("0.00", "#,##0", "0.#%",
// sections split by ";", quoted literals). A float or double without a format (and "R") shows the
// shortest text that reads back to the same value; a precision format ("F2", "N0", "0.00", ...)
// rounds the exact binary value, midpoints of its decimal expansion away from zero, so 2.5 gives
// "3" and 1.005, stored as 1.00499..., gives "1.00". Booleans print "True" and "False".
// A malformed text or a placeholder beyond the arguments is reported, never thrown.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rpg {

// One argument; texts are borrowed for the duration of the call.
class FormatArg {
public:
    enum class Kind : std::uint8_t { Null, Signed, Unsigned, Float, Double, Text, Bool };

    constexpr FormatArg() noexcept = default;
    constexpr FormatArg(std::nullptr_t) noexcept {}
    constexpr FormatArg(bool value) noexcept : m_kind(Kind::Bool), m_bool(value) {}
    constexpr FormatArg(float value) noexcept : m_kind(Kind::Float), m_float(value) {}
    constexpr FormatArg(double value) noexcept : m_kind(Kind::Double), m_double(value) {}
    constexpr FormatArg(std::string_view value) noexcept : m_kind(Kind::Text), m_text(value) {}
    constexpr FormatArg(const char* value) noexcept : FormatArg(value ? std::string_view(value) : std::string_view()) {}
    FormatArg(const std::string& value) noexcept : m_kind(Kind::Text), m_text(value) {}
    constexpr FormatArg(char value) = delete;

    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    constexpr FormatArg(T value) noexcept : m_bits(static_cast<std::uint8_t>(sizeof(T) * 8)) {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_signed = value;
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = value;
        }
    }

    [[nodiscard]] constexpr Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] constexpr std::int64_t signedValue() const noexcept { return m_signed; }
    [[nodiscard]] constexpr std::uint64_t unsignedValue() const noexcept { return m_unsigned; }
    [[nodiscard]] constexpr float floatValue() const noexcept { return m_float; }
    [[nodiscard]] constexpr double doubleValue() const noexcept { return m_double; }
    [[nodiscard]] constexpr bool boolValue() const noexcept { return m_bool; }
    [[nodiscard]] constexpr std::string_view textValue() const noexcept { return m_text; }
    // Width of an integer argument in bits (hexadecimal shows its two's complement).
    [[nodiscard]] constexpr int bits() const noexcept { return m_bits; }

private:
    Kind m_kind = Kind::Null;
    std::uint8_t m_bits = 0;
    union {
        std::int64_t m_signed = 0;
        std::uint64_t m_unsigned;
        float m_float;
        double m_double;
        bool m_bool;
    };
    std::string_view m_text;
};

enum class FormatError : std::uint8_t {
    None,
    BadFormat,       // malformed braces, index or alignment
    MissingArgument, // a placeholder beyond the arguments
    BadSpecifier,    // a format string the argument does not take ("X" of a float, "Q")
};

struct FormatResult {
    std::string text; // empty on failure
    FormatError error = FormatError::None;

    [[nodiscard]] bool ok() const noexcept { return error == FormatError::None; }
    // The failure's message, as the caller logs it.
    [[nodiscard]] std::string_view Message() const noexcept;
};

class StringFormat {
public:
    [[nodiscard]] static FormatResult FormatArgs(std::string_view format, std::span<const FormatArg> args);

    template <typename... Args> [[nodiscard]] static FormatResult Format(std::string_view format, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)..., FormatArg()};
        return FormatArgs(format, std::span<const FormatArg>(list, sizeof...(Args)));
    }

    // One value with a format string, as "{0:format}" shows it.
    [[nodiscard]] static FormatResult FormatValue(const FormatArg& value, std::string_view format);

    // The default text of a number: the shortest text that reads back to the same value
    // ("0.1", "1E+15", "16777216"); zero of either sign is "0".
    [[nodiscard]] static std::string DefaultText(double value);
    [[nodiscard]] static std::string DefaultText(float value);
};

} // namespace rpg
