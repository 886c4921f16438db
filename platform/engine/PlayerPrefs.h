// Stored preferences: integer, float and text values by key, kept in one JSON file under
// the persistent root ("playerprefs.json") and loaded on first use.
//
// Save writes through a temporary file renamed into place, under an advisory lock on the
// persistent root, merging the keys this process changed (set or deleted) into the file as it
// is on disk then: processes sharing the root keep each other's changes of other keys.
// Entries this version does not read (another type, a value of the wrong kind) are invisible
// to the getters and written back as they were. A corrupt file is logged, set aside under a
// name of its own ("playerprefs.json.corrupt", then ".corrupt.2", ...) and treated as empty.
// A file that exists but cannot be read, or was written in a newer format, is never
// overwritten: saves fail with an error instead. Text that is not UTF-8 is stored byte for
// byte in hexadecimal. Values are typed: reading a key with another type's getter gives the
// default.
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
    // Writes this run's changes when there are any since the last load or save; false when the
    // write fails or is refused (logged) or there is no persistent root.
    static bool Save();

    // Forgets the table without saving; the next use loads the file again, as at start-up.
    static void Reset();
};

} // namespace engine
