// Stored preferences: integer, float and text values by key, kept in one JSON file under
// the persistent root ("playerprefs.json") and loaded on first use.
//
// Save writes the whole table through a temporary file renamed into place. A corrupt file
// is logged, set aside as "playerprefs.json.corrupt" and treated as empty. Text that is not
// UTF-8 is stored byte for byte in hexadecimal. Values are typed:
// reading a key with another type's getter gives the default.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "playerprefs.json";

    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the table when it changed since the last load or save; false when the write fails
    // (logged) or there is no persistent root.
    static bool Save();

    // Forgets the table without saving; the next use loads the file again, as at start-up.
    static void Reset();
};

} // namespace engine
