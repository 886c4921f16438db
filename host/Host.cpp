#include "host/Host.h"

#include "host/LocalGameServer.h"
#include "host/SampleStartup.h"
#include "host/SampleTicker.h"

#include "app/ComponentTypes.h"
#include "foundation/CommonTool.h"
#include "foundation/DebugHelper.h"
#include "foundation/Singleton.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace host {
namespace {

void ApplySettings(const HostConfig& config) {
    using namespace engine;
    Application::set_persistentDataPath(config.persistentRoot.string());
    Application::set_dataPath(config.package.string());
    Application::set_streamingAssetsPath("jar:file://" + config.package.string() + "!/assets");
    Application::set_platform(RuntimePlatform::Android);
    Application::set_isPlaying(true);
    Screen::SetSize(config.screenWidth, config.screenHeight);
    Screen::set_dpi(config.screenDpi);
    Screen::set_orientation(config.orientation);
    if (config.safeArea) Screen::set_safeArea(*config.safeArea);
    SystemInfo::Set(config.device);
    if (config.randomSeed) Random::InitState(*config.randomSeed);
    if (config.fixedStep) Time::set_fixedDeltaTime(*config.fixedStep);
    AssetDatabase::set_contentFolder(config.content.string());
    Resources::set_folder(config.resources.string());
    std::vector<std::string> scenes;
    for (const auto& scene : config.scenes) scenes.push_back(scene.string());
    SceneManager::SetBuildScenes(std::move(scenes));
    rpg::CommonTool::set_IPEchoUrl(config.ipEchoUrl);
    rpg::CommonTool::set_LocalIPProbeAddress(config.localIpProbe);
}

void RegisterComponents() {
    SampleTicker::Register();
    SampleStartup::Register();
    rpg::RegisterComponentTypes();
}

// Preferences the configuration brings, for keys the store does not hold yet.
void SeedPreferences(const HostConfig& config) {
    using engine::PlayerPrefs;
    for (const StoredPreference& pref : config.preferences) {
        if (PlayerPrefs::HasKey(pref.key)) continue;
        switch (pref.kind) {
        case StoredPreference::Kind::Int: PlayerPrefs::SetInt(pref.key, pref.intValue); break;
        case StoredPreference::Kind::Float: PlayerPrefs::SetFloat(pref.key, pref.floatValue); break;
        case StoredPreference::Kind::Text: PlayerPrefs::SetString(pref.key, pref.textValue); break;
        }
    }
}

// What the audio sources played, by object in order of the first start:
// ", audio: <object> played <clip> x<n>, <clip> x<n>; <object> played ...".
std::string AudioNote() {
    const auto tally = engine::AudioSource::RunTally();
    std::vector<std::string> objects;
    for (const auto& entry : tally)
        if (std::find(objects.begin(), objects.end(), entry.object) == objects.end()) objects.push_back(entry.object);
    std::string note;
    for (const std::string& object : objects) {
        note += (note.empty() ? ", audio: " : "; ") + object + " played";
        const char* separator = " ";
        for (const auto& entry : tally) {
            if (entry.object != object) continue;
            note += separator + entry.clip + " x" + std::to_string(entry.plays);
            separator = ", ";
        }
    }
    return note;
}

// Where the system's log went: ", log <file>", or the folder when no line reached a file.
std::string LogFileNote() {
    const std::string path = rpg::DebugHelper::GetLogerPath(rpg::SLogCategory::Normal);
    if (path.empty()) return {};
    const std::filesystem::path file = std::filesystem::path(path).lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return ", log " + file.string();
    return ", no log lines at level " + std::to_string(rpg::DebugHelper::LogLevel()) + " in " +
           file.parent_path().string();
}

// The sample's game server: the local peer started for this run, or the configured server with
// the keys of the key file (the public key, then the PKCS#8 private key, both PEM).
bool SetUpGameServer(const HostConfig& config, LocalGameServer& peer) {
    if (config.gameServerHost.empty()) return true;
    GameServerTarget target{config.gameServerHost, config.gameServerPort, {}, {}};
    if (!config.gameServerPeer.empty()) {
        std::string error;
        if (!peer.Start(config.gameServerPeer, config.persistentRoot, &error)) {
            std::fprintf(stderr, "rpg-host: the local game server could not start: %s\n", error.c_str());
            return false;
        }
        target.port = peer.port();
        target.publicKey = peer.publicKey();
        target.privateKey = peer.privateKey();
    } else if (!config.gameServerKeyFile.empty()) {
        std::ifstream in(config.gameServerKeyFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string keys = text.str();
        const auto split = keys.find("-----BEGIN PRIVATE KEY-----");
        if (!in || split == std::string::npos) {
            std::fprintf(stderr, "rpg-host: %s holds no public and private key\n", config.gameServerKeyFile.c_str());
            return false;
        }
        target.publicKey = keys.substr(0, split);
        target.privateKey = keys.substr(split);
    }
    SampleStartup::SetGameServer(std::move(target));
    return true;
}

} // namespace

int Run(const HostConfig& config) {
    std::error_code ec;
    std::filesystem::create_directories(config.persistentRoot, ec);
    if (ec) {
        std::fprintf(stderr, "rpg-host: cannot make the persistent root %s: %s\n", config.persistentRoot.c_str(),
                     ec.message().c_str());
        return 1;
    }

    LocalGameServer gameServer;
    if (!SetUpGameServer(config, gameServer)) return 1;

    engine::Engine::Reset();
    ApplySettings(config);
    SeedPreferences(config);
    RegisterComponents();
    if (!engine::SceneManager::LoadScene(config.firstScene)) {
        std::fprintf(stderr, "rpg-host: the first scene '%s' could not be loaded\n", config.firstScene.c_str());
        return 1;
    }
    if (config.logLevel) rpg::DebugHelper::set_LogLevel(*config.logLevel);

    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    const char* reason = "";
    while (true) {
        if (engine::Engine::HasQuit()) {
            reason = "the application quit";
            break;
        }
        if (config.frameLimit && frames >= *config.frameLimit) {
            reason = "frame limit";
            break;
        }
        if (config.secondsLimit && engine::Time::unscaledTimeAsDouble() + 1e-9 >= *config.secondsLimit) {
            reason = "time limit";
            break;
        }
        engine::Engine::RunFrame(config.frameTime);
        ++frames;
    }
    // At a limit the application closes as if the user had closed it.
    engine::Engine::Quit();
    engine::Engine::Shutdown();
    engine::PlayerPrefs::Save();
    gameServer.Stop();
    if (!gameServer.summary().empty()) std::printf("rpg-host: local %s\n", gameServer.summary().c_str());
    SampleStartup::SetGameServer({});
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("rpg-host: %lld frames, %.3f s simulated, %.3f s wall (%s)%s%s\n", static_cast<long long>(frames),
                engine::Time::unscaledTimeAsDouble(), wall, reason, AudioNote().c_str(), LogFileNote().c_str());
    std::fflush(stdout);
    const int exitCode = engine::Application::IsQuitRequested() ? engine::Application::QuitExitCode() : 0;
    // Managers go newest first while everything they use still exists; left to static
    // destruction, one could reach another already gone. The engine objects they leave
    // (assets, bundles) go last.
    rpg::internal::DestroyAllSingletons();
    engine::Engine::Reset();
    return exitCode;
}

} // namespace host
