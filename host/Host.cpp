#include "host/Host.h"

#include "host/SampleCameraInit.h"
#include "host/SampleSceneLoader.h"
#include "host/SampleTicker.h"

#include "app/ComponentTypes.h"
#include "foundation/CommonTool.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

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
    SampleCameraInit::Register();
    SampleSceneLoader::Register();
    rpg::RegisterComponentTypes();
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

} // namespace

int Run(const HostConfig& config) {
    std::error_code ec;
    std::filesystem::create_directories(config.persistentRoot, ec);
    if (ec) {
        std::fprintf(stderr, "rpg-host: cannot make the persistent root %s: %s\n", config.persistentRoot.c_str(),
                     ec.message().c_str());
        return 1;
    }

    engine::Engine::Reset();
    ApplySettings(config);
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
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("rpg-host: %lld frames, %.3f s simulated, %.3f s wall (%s)%s\n", static_cast<long long>(frames),
                engine::Time::unscaledTimeAsDouble(), wall, reason, LogFileNote().c_str());
    std::fflush(stdout);
    return engine::Application::IsQuitRequested() ? engine::Application::QuitExitCode() : 0;
}

} // namespace host
