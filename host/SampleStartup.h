// The sample's start-up, standing in for the application shell's launch sequence until that
// exists. It runs the launch's steps in their order, each started by the previous step's
// callback or event: bundle dependencies, resident bundles, configuration tables parsed on the
// launch worker (event 3), the resident resource list, the camera manager (event 17). Then, as
// the game's Lua would, it loads the sample battle scene from its bundle through a battle scene,
// reports what the scene holds and what the battle scene found, and plays the battle music with bursts of fight sounds, switching music and
// volume as a player would. One log line per start step; the scene report and, at quit, the
// saved settings on standard output. A step that fails ends the launch: the failure, with the
// errors logged during that step, is kept for the host (LaunchFailure), which ends the run.
#pragma once

#include "host/SampleNormalBattle.h"
#include "host/SampleSkirmish.h"

#include "foundation/EventMgr.h"

#include "platform/lua/State.h"

#include "platform/engine/Component.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace rpg {
class BaseBattleScene;
}

namespace host {

struct LaunchFailure {
    std::string step; // "bundle dependencies", "configuration", ...
    std::string why;  // the errors logged during that step, or what was missing
};

// The game server the sample connects to, with the key pair of its RSA login.
struct GameServerTarget {
    std::string host;
    int port = 0;
    std::string publicKey;
    std::string privateKey;
};

class SampleStartup : public engine::Component {
public:
    // The failure of the launch of this process, if any; kept after the component is gone.
    [[nodiscard]] static std::optional<LaunchFailure> Failure();
    static void ResetFailure();

    std::string sceneName; // the battle scene loaded once the launch is done
    std::string tilePath = "Assets/Content/Prefabs";
    std::string tileName;  // a prefab with PrefabLightmapData; none when empty
    std::string music;     // the battle music
    std::string nextMusic; // played switchAfter seconds later; none when empty
    float switchAfter = 2.0f;
    std::string fightSounds;   // names separated by ","; the first is played in bursts
    int burst = 5;             // identical calls per second
    float musicVolume = -1.0f; // written once the next music plays; left alone below 0

    // Set by the host before the first scene; an empty host leaves the game server out.
    static void SetGameServer(GameServerTarget target);
    // The seed of the sample skirmish's battle, set by the host before the first scene (0 lets
    // the battle draw one).
    static void SetBattleSeed(int seed);
    // The battle run once the launch is done: "normal" (the sample's normal battle, which loads
    // the scene itself; the application quits at its end) or "skirmish" (once the scene is in).
    static void SetSampleBattle(std::string kind);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    void OnConfigMgrInited(const rpg::CoreEvent<int>& e);
    void OnCameraMgrInited(const rpg::CoreEvent<int>& e);
    void OnSceneLoaded(const rpg::CoreEvent<std::string>& e);

private:
    void OnDependenciesInited(bool ok);
    void OnResidentAssetBundleListCompleted(bool ok);
    void FinishLaunch();
    void BeginNormalBattle();
    void WaitForLaunchWorker();
    void StartMusic();
    engine::Routine ReportScene();
    // The skirmish of the sample's battle scene.
    void BeginSkirmish();
    void StopListening();
    // Each step's errors are collected, so that a failure can say why.
    void BeginStep(std::string step);
    void FailStep(const std::string& what);
    void StopCollecting();
    // Once the tables are ready: the keys, the network manager and the sample's Lua session.
    void StartGameServerSession();
    // Simulated frames cost nothing: while the session runs, each frame gives the server a
    // moment to answer, bounded.
    void WaitForGameServer();

    std::unique_ptr<luabind::State> m_lua;
    bool m_sessionRunning = false;
    double m_sessionStartedAt = 0.0;
    // The game-server session's bound, in simulated seconds.
    static constexpr double kGameServerSessionSeconds = 30.0;
    // Once the battle scene is in and the sample's preload has ended (its end clears the caches
    // the skirmish would fill).
    std::unique_ptr<SampleSkirmish> m_skirmish;
    bool m_skirmishWaiting = false;
    // The normal battle, from the end of the launch and of the sample's preload.
    std::unique_ptr<SampleNormalBattle> m_normal;
    bool m_normalWaiting = false;
    bool m_quitAsked = false;

    std::vector<std::string> m_sounds;
    // Loads the scene as a battle does, and keeps what it found for the report.
    std::shared_ptr<rpg::BaseBattleScene> m_battleScene;
    bool m_listeningConfig = false;
    bool m_listeningCamera = false;
    bool m_listeningScene = false;
    bool m_musicStarted = false;
    bool m_switched = false;
    double m_startedAt = 0.0;
    double m_nextBurst = 0.0;

    // Errors may be logged from any thread, also while this component goes: the log hook
    // holds the list it fills, not the component.
    struct StepErrors {
        std::mutex lock;
        std::vector<std::string> errors;
    };
    std::string m_step;
    int m_errorHook = 0;
    std::shared_ptr<StepErrors> m_stepErrors = std::make_shared<StepErrors>();
};

} // namespace host
