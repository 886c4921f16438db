// Localised texts: the current language's table, story tables, and formatting with parameters.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rpg {

// A text key is looked up in "LanguagePackage" + the language key, column "Language"; a
// backslash-n pair in a cell stands for a line break. A missing text shows the key itself.
// Main thread only.
class I18N {
public:
    I18N() = delete;

    // The localised text; a null key gives "" with a warning.
    [[nodiscard]] static std::string T(std::optional<std::string_view> key);
    [[nodiscard]] static std::string T(std::nullptr_t) { return T(std::nullopt); }
    // The localised text used as a "{0}" format with the parameters. A missing text logs a
    // warning and gives the key unformatted; a format the parameters do not fit logs an error
    // and gives the text unformatted.
    [[nodiscard]] static std::string SetLanguageValue(std::optional<std::string_view> key,
                                                      std::span<const std::string> param);

    // The cached table name, formed with the current language key when empty.
    [[nodiscard]] static const std::string& tableName();
    // Forgets the cached table names of all three classes (tests).
    static void ResetStatics();
};

// Story texts by number, table "OperaKeywords" + the language key, column "info".
class I18NOpera {
public:
    I18NOpera() = delete;
    // The text, or the number's decimal text when there is none.
    [[nodiscard]] static std::string T(int key);
    [[nodiscard]] static const std::string& tableName();
};

// Branch story texts by number, table "OperaBranchwords" + the language key, column "info".
class I18NOperaBranch {
public:
    I18NOperaBranch() = delete;
    // The text, or the number's decimal text with an error when there is none.
    [[nodiscard]] static std::string T(int key);
    [[nodiscard]] static const std::string& tableName();
};

} // namespace rpg
