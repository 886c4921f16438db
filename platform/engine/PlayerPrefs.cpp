#include "platform/engine/PlayerPrefs.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr int kFormat = 1;

struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    std::map<std::string, Value, std::less<>> values;
};

std::mutex g_lock;
PrefsState g_prefs;

fs::path PrefsFile() {
    const std::string root = Application::persistentDataPath();
    if (root.empty()) return {};
    return fs::path(root) / std::string(PlayerPrefs::kFileName);
}

// JSON has no NaN or infinities: those floats are written as text.
Json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}

std::optional<float> FloatFromJson(const Json& j) {
    if (j.is_number()) return static_cast<float>(j.get<double>());
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") return std::nanf("");
        if (s == "inf") return HUGE_VALF;
        if (s == "-inf") return -HUGE_VALF;
    }
    return std::nullopt;
}

// Strict UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Texts that are not UTF-8 cannot be JSON strings: they are kept byte for byte in hexadecimal.
Json StringEntry(const std::string& text) {
    if (IsUtf8(text)) return {{"type", "string"}, {"value", text}};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return {{"type", "bytes"}, {"value", std::move(hex)}};
}

std::optional<std::string> BytesFromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>((hi << 4) | lo);
    }
    return out;
}

Json ToJson(const PrefsState& state) {
    Json entries = Json::object();
    // Keys that are not UTF-8 cannot be written as JSON names; such entries are dropped, with a warning.
    for (const auto& [key, value] : state.values) {
        if (!IsUtf8(key)) {
            Debug::LogWarning("PlayerPrefs: a key that is not UTF-8 text is not saved");
            continue;
        }
        if (const int* i = std::get_if<int>(&value))
            entries[key] = {{"type", "int"}, {"value", *i}};
        else if (const float* f = std::get_if<float>(&value))
            entries[key] = {{"type", "float"}, {"value", FloatToJson(*f)}};
        else
            entries[key] = StringEntry(std::get<std::string>(value));
    }
    return {{"format", kFormat}, {"entries", std::move(entries)}};
}

std::optional<Value> EntryFromJson(const Json& entry) {
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string())
        return std::nullopt;
    const std::string& type = entry["type"].get_ref<const std::string&>();
    const Json& v = entry["value"];
    if (type == "int" && v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
            return std::nullopt;
        const auto n = v.get<std::int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return Value(static_cast<int>(n));
    }
    if (type == "float") {
        if (auto f = FloatFromJson(v)) return Value(*f);
        return std::nullopt;
    }
    if (type == "string" && v.is_string()) return Value(v.get<std::string>());
    if (type == "bytes" && v.is_string()) {
        if (auto bytes = BytesFromHex(v.get<std::string>())) return Value(std::move(*bytes));
    }
    return std::nullopt;
}

void SetAsideCorrupt(const fs::path& file, const std::string& why) {
    fs::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    fs::rename(file, aside, ec);
    Debug::LogError("PlayerPrefs: " + file.string() + " is unreadable (" + why + "); starting with no preferences" +
                    (ec ? std::string() : ", the file was kept as " + aside.string()));
}

void LoadLocked() {
    if (g_prefs.loaded) return;
    g_prefs = PrefsState{};
    g_prefs.loaded = true;
    const fs::path file = PrefsFile();
    if (file.empty() || !Files::Exists(file.string())) return;
    std::string error;
    const auto text = Files::ReadAllText(file.string(), &error);
    if (!text) {
        Debug::LogError("PlayerPrefs: cannot read " + file.string() + ": " + error);
        return;
    }
    const Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) return SetAsideCorrupt(file, "not JSON");
    if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object())
        return SetAsideCorrupt(file, "no entries");
    int skipped = 0;
    for (const auto& [key, entry] : doc["entries"].items()) {
        if (auto value = EntryFromJson(entry))
            g_prefs.values.emplace(key, std::move(*value));
        else
            ++skipped;
    }
    if (skipped > 0)
        Debug::LogWarning("PlayerPrefs: skipped " + std::to_string(skipped) + " malformed entries in " + file.string());
}

template <typename T> T Get(std::string_view key, T defaultValue) {
    std::lock_guard lock(g_lock);
    LoadLocked();
    const auto it = g_prefs.values.find(key);
    if (it == g_prefs.values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

void Set(std::string_view key, Value value) {
    std::lock_guard lock(g_lock);
    LoadLocked();
    const auto it = g_prefs.values.find(key);
    if (it != g_prefs.values.end()) {
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        g_prefs.values.emplace(std::string(key), std::move(value));
    }
    g_prefs.dirty = true;
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, Value(value));
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Set(key, Value(value));
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard lock(g_lock);
    LoadLocked();
    return g_prefs.values.find(key) != g_prefs.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(g_lock);
    LoadLocked();
    const auto it = g_prefs.values.find(key);
    if (it == g_prefs.values.end()) return;
    g_prefs.values.erase(it);
    g_prefs.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(g_lock);
    LoadLocked();
    if (g_prefs.values.empty()) return;
    g_prefs.values.clear();
    g_prefs.dirty = true;
}

bool PlayerPrefs::Save() {
    std::lock_guard lock(g_lock);
    LoadLocked();
    if (!g_prefs.dirty) return true;
    const fs::path file = PrefsFile();
    if (file.empty()) {
        Debug::LogWarning("PlayerPrefs: no persistent data path; preferences are not saved");
        return false;
    }
    std::string text;
    try {
        text = ToJson(g_prefs).dump(1, '\t');
    } catch (const Json::exception& e) {
        Debug::LogError(std::string("PlayerPrefs: cannot encode the preferences: ") + e.what());
        return false;
    }
    std::string error;
    if (!Files::WriteAllBytesAtomic(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &error)) {
        Debug::LogError("PlayerPrefs: " + error);
        return false;
    }
    g_prefs.dirty = false;
    return true;
}

void PlayerPrefs::Reset() {
    std::lock_guard lock(g_lock);
    g_prefs = PrefsState{};
}

} // namespace engine
