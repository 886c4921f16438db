// How the binding reports failures: results that carry Lua's message, and one log hook.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace luabind {

// Receives the text (message and traceback) of every failed call into Lua.
using LogHook = std::function<void(std::string_view text)>;

// Replaces the hook; an empty hook restores the default, engine::Debug::LogError.
void SetLogHook(LogHook hook);
// Sends a text to the current hook. Safe from any thread.
void LogError(std::string_view text);

// The outcome of a call into Lua: a value, or the error text (already logged). Cheap to move,
// since a success carries no text.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::in_place_index<0>, std::move(value)) {} // NOLINT: a value is a success
    static Result Failure(std::string error) { return Result(Failed{std::move(error)}); }

    [[nodiscard]] bool ok() const noexcept { return m_value.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }
    // Throws std::bad_variant_access on a failure; check ok() first.
    [[nodiscard]] T& value() & { return std::get<0>(m_value); }
    [[nodiscard]] const T& value() const& { return std::get<0>(m_value); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(m_value)); }
    [[nodiscard]] T value_or(T fallback) const& { return ok() ? std::get<0>(m_value) : std::move(fallback); }
    [[nodiscard]] const std::string& error() const noexcept {
        static const std::string none;
        return ok() ? none : std::get<1>(m_value).text;
    }

private:
    struct Failed {
        std::string text;
    };
    explicit Result(Failed f) : m_value(std::in_place_index<1>, std::move(f)) {}
    std::variant<T, Failed> m_value;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    static Result Failure(std::string error) {
        Result r;
        r.m_error = std::move(error);
        return r;
    }

    [[nodiscard]] bool ok() const noexcept { return !m_error.has_value(); }
    explicit operator bool() const noexcept { return ok(); }
    [[nodiscard]] const std::string& error() const noexcept {
        static const std::string none;
        return m_error ? *m_error : none;
    }

private:
    std::optional<std::string> m_error;
};

} // namespace luabind
