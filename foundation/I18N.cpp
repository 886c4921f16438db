/*
 * Turns text keys and numeric ids into display text from tables chosen by the current language.
 * The public functions first check that a configuration manager exists, then go through one shared
 * lookup, which reloads the keywords if needed and takes the table name from a per-table cache.
 * Cells found get real line breaks, and a failed lookup falls back to the key or number itself.
 * The name caches are file-wide mutable state.
 */
#include "foundation/I18N.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/StringFormat.h"

#include <vector>

namespace rpg {

namespace {

// A table name formed with the language key; formed again once the key has changed, also
// when the change came while no configuration manager existed.
struct CachedName {
    std::string_view prefix;
    std::string name;
    std::string key;

    // An empty name forces a rebuild, which is how other code here invalidates the cache. With
    // prefix "LanguagePackage" and key "EN" the name becomes "LanguagePackageEN". The reference
    // returned shows the new name after a later rebuild.
    const std::string& Get() {
        if (name.empty() || key != ConfigMgr::CurLangKey()) {
            key = ConfigMgr::CurLangKey();
            name = std::string(prefix) + key;
        }
        return name;
    }
};

CachedName s_languageTable{"LanguagePackage", {}, {}};
CachedName s_operaTable{"OperaKeywords", {}, {}};
CachedName s_operaBranchTable{"OperaBranchwords", {}, {}};

// Table cells write a line break as the two characters backslash and n.
std::string WithLineBreaks(std::string text) {
    std::size_t at = text.find("\\n");
    if (at == std::string::npos) {
        return text;
    }
    std::string out;
    // Each replacement shortens the text by one character, so this reservation is enough for the
    // whole result.
    out.reserve(text.size());
    std::size_t from = 0;
    for (; at != std::string::npos; at = text.find("\\n", from)) {
        out.append(text, from, at - from);
        out.push_back('\n');
        // Skips both characters of the marker, so the four characters a, backslash, n, b become
        // three.
        from = at + 2;
    }
    out.append(text, from, std::string::npos);
    return out;
}

// The cell of a key once the configuration manager exists, reloading the language table
// first when the configuration is not fully loaded or holds another language's table.
std::optional<std::string> LookUp(CachedName& table, std::string_view key, std::string_view column) {
    // Callers check HasInstance first and handle the case without a manager themselves.
    ConfigMgr& config = ConfigMgr::Instance();
    if (!ConfigMgr::LanguageLoaded()) {
        config.ResetKeywords();
        table.name.clear();
        // The state is tested again because the reset may have finished the load. Only the
        // language table gives up here; the two opera tables still go on to the query.
        if (&table == &s_languageTable && !ConfigMgr::LanguageLoaded()) {
            return std::nullopt; // on its way
        }
    }
    return config.getValue(key, column, table.Get());
}

} // namespace

std::string I18N::T(std::optional<std::string_view> key) {
    if (!key) {
        DebugHelper::LogWarning("[ I18N.T ] keyword is null!!!");
        return {};
    }
    if (!ConfigMgr::HasInstance()) {
        return std::string(*key);
    }
    std::optional<std::string> text = LookUp(s_languageTable, *key, "Language");
    return text ? WithLineBreaks(std::move(*text)) : std::string(*key);
}

std::string I18N::SetLanguageValue(std::optional<std::string_view> key, std::span<const std::string> param) {
    // Without parameters the text skips the formatter, so braces in it stay as written.
    if (param.empty()) {
        return T(key);
    }
    if (!key) {
        DebugHelper::LogWarning("[ I18N.T ] keyword is null!!!");
        return {};
    }
    if (!ConfigMgr::HasInstance()) {
        return std::string(*key);
    }
    std::optional<std::string> text = LookUp(s_languageTable, *key, "Language");
    // This also happens while the language table is still loading, so the warning does not prove
    // that the key is absent.
    if (!text) {
        DebugHelper::LogWarning(std::string("[ I18N.T ]ConfigMgr.cant find the key or keyword is null!!!  ") +
                                std::string(*key));
        return std::string(*key);
    }
    // Line breaks are converted before formatting, so a backslash and n inside a parameter stay as
    // they are.
    std::string format = WithLineBreaks(std::move(*text));
    std::vector<FormatArg> args(param.begin(), param.end());
    FormatResult formatted = StringFormat::FormatArgs(format, args);
    if (!formatted.ok()) {
        DebugHelper::LogError("[ I18N.SetLanguageValue ] {0}: {1}", *key, formatted.Message());
        // On a formatting error the text is still shown, with its placeholders unfilled.
        return format;
    }
    return std::move(formatted.text);
}

const std::string& I18N::tableName() {
    return s_languageTable.Get();
}

void I18N::ResetStatics() {
    // Clearing the names is enough, since Get then refreshes the stored key as well.
    s_languageTable.name.clear();
    s_operaTable.name.clear();
    s_operaBranchTable.name.clear();
}

std::string I18NOpera::T(int key) {
    // The decimal text serves both as lookup key and as fallback result.
    std::string number = std::to_string(key);
    if (!ConfigMgr::HasInstance()) {
        return number;
    }
    std::optional<std::string> text = LookUp(s_operaTable, number, "info");
    return text ? WithLineBreaks(std::move(*text)) : number;
}

const std::string& I18NOpera::tableName() {
    return s_operaTable.Get();
}

std::string I18NOperaBranch::T(int key) {
    std::string number = std::to_string(key);
    if (!ConfigMgr::HasInstance()) {
        return number;
    }
    std::optional<std::string> text = LookUp(s_operaBranchTable, number, "info");
    if (!text) {
        // A missing branch text is logged with its table name, while I18NOpera::T falls back
        // silently.
        DebugHelper::LogError("in {0},can not find value by key :{1}", s_operaBranchTable.Get(), key);
        return number;
    }
    return WithLineBreaks(std::move(*text));
}

const std::string& I18NOperaBranch::tableName() {
    return s_operaBranchTable.Get();
}

} // namespace rpg
