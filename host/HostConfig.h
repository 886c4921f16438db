// The host configuration: where content, package and persistent data live, how frames run.
#pragma once

#include "platform/engine/Rect.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// A stored preference the host puts in place when the store does not hold the key yet, as if
// an earlier run had saved it.
struct StoredPreference {
    enum class Kind { Int, Float, Text };
    std::string key;
    Kind kind = Kind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string textValue;
};

struct HostConfig {
    std::filesystem::path content;        // asset paths ("Assets/...") are relative to it
    std::filesystem::path package;        // the application data path: "jar:file://" reads here
    std::filesystem::path persistentRoot; // stored preferences and other writable state
    std::filesystem::path resources;      // built-in resources
    float frameTime = 1.0f / 30.0f;       // seconds per frame
    std::optional<float> fixedStep;
    std::optional<std::int64_t> frameLimit;
    std::optional<double> secondsLimit; // simulated, unscaled
    int screenWidth = 1920;
    int screenHeight = 1080;
    float screenDpi = 326.0f;
    engine::ScreenOrientation orientation = engine::ScreenOrientation::LandscapeLeft;
    std::optional<engine::Rect> safeArea;
    engine::SystemInfo::Values device;
    std::vector<std::filesystem::path> scenes; // build index order
    std::string firstScene;
    std::optional<int> randomSeed;
    // The system's log level (0 errors, 1 warnings, 2 information) once the first scene has
    // woken; without it the level stays as the root object sets it (errors only).
    std::optional<int> logLevel;
    // The most the run log files in "<persistent root>/Log" may take together, in MiB; the
    // oldest go first. Without it the logger's default holds.
    std::optional<std::int64_t> logFolderMiB;
    std::string ipEchoUrl;    // the client's public-address lookup; empty: none
    std::string localIpProbe; // the IPv4 address the local-address lookup routes towards
    // The game server the sample connects to once the tables are ready; none when the host is
    // empty. With a peer program, the run starts that local peer on a free port (the port here
    // is then ignored) and stops it at the end; the key file holds the public key and the
    // PKCS#8 private key (PEM) for another server.
    std::string gameServerHost;
    int gameServerPort = 0;
    std::filesystem::path gameServerPeer;
    std::filesystem::path gameServerKeyFile;
    std::vector<StoredPreference> preferences;
    // The game's layers (0..31) named over the engine's built-in ones.
    std::vector<std::pair<int, std::string>> layers;
    // The battle the sample start-up runs once its scene is in: "normal" (map 1's normal
    // battle) or "skirmish".
    std::string sampleBattle = "normal";
};

// Paths in the file are relative to the file's folder. Nothing, with a message naming the
// file and the key, when the file cannot be read or a value is missing, unknown or wrong.
std::optional<HostConfig> LoadHostConfig(const std::filesystem::path& file, std::string* error);

} // namespace host
