#include "host/Host.h"

#include "host/ComponentTypes.h"
#include "host/LocalGameServer.h"
#include "host/SampleStartup.h"

#include "app/ComponentTypes.h"
#include "foundation/CommonTool.h"
#include "foundation/DebugHelper.h"
#include "foundation/Singleton.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Layers.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace host {
namespace {

// Set by the signal handler, read by the frame loop: the only thing a handler may safely do.
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int signal) {
    g_signal = signal;
}

// SIGTERM and SIGINT end the run after the current frame, with the usual end-of-run steps;
// the previous handlers come back when the run is over.
class StopSignals {
public:
    StopSignals() {
        g_signal = 0;
        struct sigaction action {};
        action.sa_handler = &OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: a sleeping wait ends early
        sigaction(SIGTERM, &action, &m_term);
        sigaction(SIGINT, &action, &m_int);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &m_term, nullptr);
        sigaction(SIGINT, &m_int, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    [[nodiscard]] static int Received() noexcept { return g_signal; }

private:
    struct sigaction m_term {};
    struct sigaction m_int {};
};

const char* SignalName(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "a signal";
}

// Saves the stored preferences; on failure, why (the store logs it as an error).
std::string SavePreferences() {
    struct Errors {
        std::mutex lock;
        std::string first;
    };
    auto errors = std::make_shared<Errors>();
    const int hook =
        engine::Debug::AddLogHook([errors](engine::LogType type, std::string_view message, std::string_view) {
            if (type != engine::LogType::Error || !message.starts_with("PlayerPrefs:")) return;
            std::lock_guard lock(errors->lock);
            if (errors->first.empty()) errors->first = std::string(message);
        });
    const bool saved = engine::PlayerPrefs::Save();
    engine::Debug::RemoveLogHook(hook);
    if (saved) return {};
    std::lock_guard lock(errors->lock);
    return errors->first.empty() ? std::string("PlayerPrefs: not saved") : errors->first;
}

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
    for (const auto& [layer, name] : config.layers) LayerMask::SetLayerName(layer, name);
    AssetDatabase::set_contentFolder(config.content.string());
    Resources::set_folder(config.resources.string());
    std::vector<std::string> scenes;
    for (const auto& scene : config.scenes) scenes.push_back(scene.string());
    SceneManager::SetBuildScenes(std::move(scenes));
    rpg::CommonTool::set_IPEchoUrl(config.ipEchoUrl);
    rpg::CommonTool::set_LocalIPProbeAddress(config.localIpProbe);
}

void RegisterComponents() {
    RegisterHostComponentTypes();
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

// Where the system's log went: ", log <file>", or the folder when no line reached a file; and
// the first failure of file logging, when there was one.
std::string LogFileNote() {
    const std::string problem = rpg::DebugHelper::FileLogError();
    const std::string path = rpg::DebugHelper::GetLogerPath(rpg::SLogCategory::Normal);
    if (path.empty()) return problem.empty() ? std::string() : ", no log file: " + problem;
    const std::filesystem::path file = std::filesystem::path(path).lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        return ", log " + file.string() + (problem.empty() ? std::string() : " (incomplete: " + problem + ")");
    if (!problem.empty()) return ", no log file: " + problem;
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
    const StopSignals signals;
    std::error_code ec;
    std::filesystem::create_directories(config.persistentRoot, ec);
    if (ec) {
        std::fprintf(stderr, "rpg-host: cannot make the persistent root %s: %s\n", config.persistentRoot.c_str(),
                     ec.message().c_str());
        return 1;
    }

    LocalGameServer gameServer;
    if (!SetUpGameServer(config, gameServer)) return 1;
    SampleStartup::SetBattleSeed(config.randomSeed ? static_cast<int>(*config.randomSeed) : 0);
    SampleStartup::SetSampleBattle(config.sampleBattle);

    engine::Engine::Reset();
    SampleStartup::ResetFailure();
    ApplySettings(config);
    if (config.logFolderMiB) rpg::DebugHelper::set_MaxLogFolderKiB(*config.logFolderMiB * 1024);
    SeedPreferences(config);
    RegisterComponents();
    if (!engine::SceneManager::LoadScene(config.firstScene)) {
        std::fprintf(stderr, "rpg-host: the first scene '%s' could not be loaded\n", config.firstScene.c_str());
        return 1;
    }
    if (config.logLevel) rpg::DebugHelper::set_LogLevel(*config.logLevel);

    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    std::string reason;
    std::optional<LaunchFailure> failure;
    while (true) {
        if (StopSignals::Received() != 0) {
            reason = std::string("stopped by ") + SignalName(StopSignals::Received());
            break;
        }
        if ((failure = SampleStartup::Failure())) {
            reason = "start-up failed at " + failure->step + ": " + failure->why;
            break;
        }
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
    // At a limit, a failed start-up or a stop signal the application closes as if the user had
    // closed it: the quit handlers run and what changed is saved.
    engine::Engine::Quit();
    engine::Engine::Shutdown();
    const std::string notSaved = SavePreferences();
    gameServer.Stop();
    if (!gameServer.summary().empty()) std::printf("rpg-host: local %s\n", gameServer.summary().c_str());
    SampleStartup::SetGameServer({});
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string saveNote = notSaved.empty() ? std::string() : "; preferences not saved: " + notSaved;
    std::printf("rpg-host: %lld frames, %.3f s simulated, %.3f s wall (%s%s)%s%s\n", static_cast<long long>(frames),
                engine::Time::unscaledTimeAsDouble(), wall, reason.c_str(), saveNote.c_str(), AudioNote().c_str(),
                LogFileNote().c_str());
    std::fflush(stdout);
    int exitCode = engine::Application::IsQuitRequested() ? engine::Application::QuitExitCode() : 0;
    if (exitCode == 0 && !notSaved.empty()) exitCode = kExitNotSaved;
    if (failure) exitCode = kExitStartupFailed;
    if (StopSignals::Received() != 0) exitCode = 128 + StopSignals::Received();
    // Managers go newest first while everything they use still exists; left to static
    // destruction, one could reach another already gone. The engine objects they leave
    // (assets, bundles) go last.
    rpg::internal::DestroyAllSingletons();
    engine::Engine::Reset();
    return exitCode;
}

} // namespace host
