/*
 * Takes the sample from start-up to a running battle through a chain of asynchronous steps, in
 * which the callback or event that ends one step starts the next: bundle dependencies, resident
 * bundles, configuration, camera manager and scene. BeginStep names the current step and empties
 * the list of logged errors, and FailStep turns that list into the process-wide failure and lets
 * the chain stop. Once the scene is there, music and a report follow, and Update drives the
 * battle, the music and the game-server session frame by frame. Battle kind, seed and server
 * target are function-level statics that have to be set before the step that reads them.
 */
#include "host/SampleStartup.h"

#include "host/SampleSkirmish.h"
#include "host/SampleTeam.h"

#include "actors/ActorData.h"
#include "app/LuaBindings.h"
#include "app/LaunchThread.h"
#include "battle/BaseBattleScene.h"
#include "battle/TowerBattleCfgMgr.h"
#include "foundation/CameraMgr.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ECoreEventType.h"
#include "foundation/StringUtil.h"
#include "host/SampleLevels.h"
#include "host/SamplePreload.h"
#include "network/NetworkMgr.h"
#include "network/SecurityLayer.h"
#include "presentation/BattleCamera.h"
#include "resources/AssetsMgr.h"
#include "resources/GameSettings.h"
#include "resources/MusicMgr.h"
#include "resources/PrefabLightmapData.h"
#include "resources/ResourceMgr.h"
#include "resources/SceneEvent.h"
#include "resources/SceneMgr.h"
#include "resources/SceneObjData.h"
#include "resources/Tree.h"
#include "skills/SkillManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

namespace host {
namespace {

using IntListener = rpg::EventMgr::CoreEventDelegate<int>;
using SceneListener = rpg::EventMgr::CoreEventDelegate<std::string>;

// Adding and removing both build their delegate here, so the two calls name the same object and
// the same method.
IntListener ConfigListener(SampleStartup* self) {
    return IntListener::Bind(engine::Ref<SampleStartup>(self), &SampleStartup::OnConfigMgrInited);
}
IntListener CameraListener(SampleStartup* self) {
    return IntListener::Bind(engine::Ref<SampleStartup>(self), &SampleStartup::OnCameraMgrInited);
}
SceneListener SceneLoadedListener(SampleStartup* self) {
    return SceneListener::Bind(engine::Ref<SampleStartup>(self), &SampleStartup::OnSceneLoaded);
}

// Blanks around a name are trimmed and empty names dropped: "a, ,b" gives "a" and "b". An empty
// string gives an empty list, which Update checks before it takes the first sound.
std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    std::stringstream in(names);
    for (std::string name; std::getline(in, name, ',');) {
        name = rpg::StringUtil::Trim(name);
        if (!name.empty()) out.push_back(name);
    }
    return out;
}

// The singular is taken for exactly 1, so zero reads "0 tables".
std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What a normal battle's scene does once loaded: a tree over the scene root's area with every
// decoration below it, then one culling pass with the scene's camera.
std::string CullScene(const std::string& sceneName) {
    const engine::Scene scene = engine::SceneManager::GetSceneByName(sceneName);
    rpg::SceneRoot* root = nullptr;
    engine::Camera* camera = nullptr;
    for (engine::GameObject* go : scene.GetRootGameObjects()) {
        // The first match among the root objects is kept for each of the two, so the scene root
        // and the camera may come from different objects.
        if (root == nullptr) root = go->GetComponent<rpg::SceneRoot>();
        if (camera == nullptr) camera = go->GetComponentInChildren<engine::Camera>();
    }
    if (root == nullptr) {
        return "no scene root";
    }
    const auto decorations = root->gameObject()->GetComponentsInChildren<rpg::SceneObjData>(true);
    // A root that already has its tree keeps it, so the decorations are not inserted a second
    // time. Without decorations no tree is made and the culling pass below is left out.
    if (!decorations.empty() && !root->T()) {
        auto tree = std::make_shared<rpg::Tree>(root->mainBound);
        for (rpg::SceneObjData* obj : decorations) tree->InsertObj(obj);
        // The root gets the tree after it has been filled, and InitEnd is set last, so a reader of
        // the root does not meet a half-built tree.
        root->set_T(tree);
        root->set_InitEnd(true);
    }
    int hidden = 0;
    if (root->T() && camera != nullptr) {
        rpg::BaseBattleScene battleScene;
        root->T()->TriggerMove(camera, &battleScene);
        // The pass leaves its result in the objects' layers, so the hidden ones are counted by
        // layer after TriggerMove. With no tree or no camera the count stays 0.
        for (const rpg::SceneObjData* obj : decorations) {
            if (obj->gameObject()->layer() == rpg::BattleCamera::hideLayer()) ++hidden;
        }
    }
    int events = 0;
    int shown = 0;
    for (const rpg::SceneEvent* event : root->gameObject()->GetComponentsInChildren<rpg::SceneEvent>(true)) {
        ++events;
        if (event->enabled()) ++shown;
    }
    int used = 0;
    for (const rpg::SceneObjData* obj : decorations) {
        if (obj->mbIsUsed) ++used;
    }
    return std::to_string(decorations.size()) + " decorations (" + std::to_string(used) + " culled), " +
           std::to_string(hidden) + " out of the camera's view; " + std::to_string(events) + " scene events, " +
           std::to_string(shown) + " placed and shown";
}

// What a battle's scene picked up once its scene was there.
std::string DescribeBattleScene(const rpg::BaseBattleScene& scene) {
    // The rig and the cameras are described for a loaded scene alone; after that, a missing one is
    // named in the line instead of ending the report.
    if (!scene.IsLoaded()) {
        return scene.mSceneName + " not loaded";
    }
    std::string line = scene.mSceneName + " loaded: ";
    line += scene.CameraContainer ? "camera rig " + scene.CameraContainer->name() : std::string("no camera rig");
    line += scene.CameraTrans ? " with camera " + scene.CameraTrans->gameObject()->name()
                              : std::string(" without a camera");
    line += scene.ComingCamera ? ", coming camera " + scene.ComingCamera->name() : std::string(", no coming camera");
    return line;
}

// Instantiates the tile and leaves it in the scene. Each early return gives the reason as text, so
// the caller can print the result whatever happened.
std::string PlaceTile(const std::string& tilePath, const std::string& tileName) {
    if (tileName.empty()) {
        return "no runway tile";
    }
    const auto prefab = rpg::AssetsMgr::Instance()->LoadAssetSync<engine::GameObject>(tilePath, tileName);
    if (!prefab) {
        return "runway tile " + tileName + " not found";
    }
    engine::GameObject* tile = engine::Object::Instantiate(prefab.get());
    auto* lightmaps = tile != nullptr ? tile->GetComponent<rpg::PrefabLightmapData>() : nullptr;
    if (lightmaps == nullptr) {
        return "runway tile without lightmaps";
    }
    // Has to come before the count, which reads the two texture lists afterwards. With three
    // textures in each list and one empty place, the report says 1 of 6 could not be read.
    lightmaps->SetUpLightmap();
    // A texture that could not be read is an empty place in the lists, not a lightmap.
    std::size_t textures = 0, missing = 0;
    for (const auto* list : {&lightmaps->lightmapColor, &lightmaps->lightmapDir}) {
        for (const auto& texture : *list) {
            ++textures;
            if (!texture) ++missing;
        }
    }
    if (missing > 0) {
        return "runway tile lightmaps not in place: " + std::to_string(missing) + " of " + std::to_string(textures) +
               " textures could not be read";
    }
    return "runway tile lightmaps in place: " + std::to_string(engine::LightmapSettings::lightmaps().size()) +
           " entries for " + std::to_string(lightmaps->m_RendererInfo.size()) + " renderers";
}

// The sample's skill owner: a woman of the magic profession, so that her skills take the
// timelines written for her gender and job where there are such.
class SampleOwner final : public rpg::ActorData {
public:
    SampleOwner() { set_Gender(1); }
    [[nodiscard]] int Profession() const override { return static_cast<int>(rpg::ProfessionType::Pro_Type_Magic); }
};

std::string DescribeSkill(const char* role, const rpg::BaseSkill& skill) {
    std::string line = "skill " + std::to_string(skill.Id()) + " (" + role + ") level " +
                       std::to_string(skill.Level()) + (skill.IsValid() ? " valid" : " invalid");
    for (const auto& buff : skill.BuffList()) {
        // A negative frame count is raised to 0 before the conversion to an unsigned type, where
        // -1 would turn into a huge number.
        line += "; buff " + std::to_string(buff->buffID) + ": " +
                Counted(static_cast<std::size_t>(std::max(buff->totalFrame, 0)), "frame", "frames") + ", events";
        for (const auto& event : buff->ActionFrameEvents()) line += " " + event->name;
    }
    return line;
}

// As an actor record does once the tables are in: a skill manager with a normal attack, three
// slots and a passive skill, one line per skill.
void ReportSkills() {
    const auto owner = std::make_shared<SampleOwner>();
    owner->mSkillMgr = std::make_shared<rpg::SkillManager>(owner);
    rpg::SkillManager& skills = *owner->mSkillMgr;
    skills.InitializeSkill(std::vector<std::string>{"1001"},
                           std::vector<rpg::SkillParam>{{1002, 1}, {1003, 2}, {1004, 1}});
    skills.InitPassiveSkills(std::vector<std::string>{"1005"});
    skills.LoadNorlSkills();
    skills.LoadSkills();
    for (const auto& skill : skills.NormalSkills())
        std::printf("rpg-host: %s\n", DescribeSkill("normal", *skill).c_str());
    // An empty slot prints nothing but keeps its number: with the second slot empty, the third
    // still reads "slot 3".
    for (std::size_t i = 0; i < skills.Skills().size(); ++i) {
        if (skills.Skills()[i]) {
            const std::string role = "slot " + std::to_string(i + 1);
            std::printf("rpg-host: %s\n", DescribeSkill(role.c_str(), *skills.Skills()[i]).c_str());
        }
    }
    for (const auto& skill : skills.PassiveSkills())
        std::printf("rpg-host: %s\n", DescribeSkill("passive", *skill).c_str());
    std::fflush(stdout);
    // Comes after the printing, as the lines above read the skills that the manager holds.
    skills.Dispose();
}

// Guards g_failure in Failure, ResetFailure and FailStep.
std::mutex g_failureLock;
// Empty while no step has failed. The first failure stays until ResetFailure, so a later one
// cannot cover the cause.
std::optional<LaunchFailure> g_failure;

// A few errors, each cut to a readable length.
std::string JoinErrors(const std::vector<std::string>& errors) {
    constexpr std::size_t kShown = 3, kLength = 300;
    std::string out;
    // The newest errors are kept: with five errors the loop starts at index 2 and joins the last
    // three, in the order they were logged.
    const std::size_t from = errors.size() > kShown ? errors.size() - kShown : 0;
    for (std::size_t i = from; i < errors.size(); ++i) {
        if (!out.empty()) out += "; ";
        out += errors[i].size() > kLength ? errors[i].substr(0, kLength) + "..." : errors[i];
    }
    return out;
}

// A static inside a function exists from its first use, so the target can be set before a
// SampleStartup exists.
GameServerTarget& GameServer() {
    static GameServerTarget target;
    return target;
}

int& BattleSeed() {
    static int seed = 0;
    return seed;
}

// "normal" selects the normal battle; any other text leads to the skirmish.
std::string& SampleBattleKind() {
    static std::string kind = "normal";
    return kind;
}

// Asked in FinishLaunch and again in ReportScene, so the kind has to stay the same from one to the
// other; otherwise both battles or neither would be started.
bool RunsNormalBattle() {
    return SampleBattleKind() == "normal";
}

// A fresh connection key for this run: 16 printable characters from the system's random source.
std::string MakeAesKey() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::string key;
    // sizeof counts the closing zero of the literal, hence the minus 1: 63 bytes give 62
    // characters and indexes 0 to 61.
    for (int i = 0; i < 16; ++i) key += kAlphabet[source() % (sizeof(kAlphabet) - 1)];
    return key;
}

} // namespace

// Hands out a copy made under the lock, so the caller holds nothing that another thread could
// change.
std::optional<LaunchFailure> SampleStartup::Failure() {
    std::lock_guard lock(g_failureLock);
    return g_failure;
}

void SampleStartup::ResetFailure() {
    std::lock_guard lock(g_failureLock);
    g_failure.reset();
}

void SampleStartup::BeginStep(std::string step) {
    m_step = std::move(step);
    {
        // Errors of the step before are dropped, so a failure is explained by what was logged
        // during its own step.
        std::lock_guard lock(m_stepErrors->lock);
        m_stepErrors->errors.clear();
    }
    // One hook serves all steps. It is installed at the first step, and again if a step begins
    // after StopCollecting has set the id back to 0.
    if (m_errorHook != 0) return;
    m_errorHook = engine::Debug::AddLogHook(
        [errors = m_stepErrors](engine::LogType type, std::string_view message, std::string_view) {
            if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
            // Where the mapping file was looked for is logged at error level on every run.
            if (message.starts_with("==assetsmapping")) return;
            // Messages can come from another thread, such as the launch worker while it parses the
            // tables, so the list is locked for each one.
            std::lock_guard lock(errors->lock);
            errors->errors.emplace_back(message);
        });
}

void SampleStartup::StopCollecting() {
    // The id returns to 0 after removal, so a second call does nothing. OnDestroy relies on this,
    // as a finished or failed launch has already stopped collecting.
    if (m_errorHook != 0) {
        engine::Debug::RemoveLogHook(m_errorHook);
        m_errorHook = 0;
    }
}

// The order matters: the errors are joined first, then the hook goes, and the step's own message
// is logged last, so it does not appear among the causes. When nothing was logged during the step,
// that message itself becomes the reason.
void SampleStartup::FailStep(const std::string& what) {
    std::string why;
    {
        std::lock_guard lock(m_stepErrors->lock);
        why = JoinErrors(m_stepErrors->errors);
    }
    StopCollecting();
    engine::Debug::LogError(what);
    std::lock_guard lock(g_failureLock);
    if (!g_failure) g_failure = LaunchFailure{m_step, why.empty() ? what : why};
}

// Read once the configuration is ready. An empty host means that no session is started.
void SampleStartup::SetGameServer(GameServerTarget target) {
    GameServer() = std::move(target);
}

// Read when either battle begins; a later change does not affect a battle already started.
void SampleStartup::SetBattleSeed(int seed) {
    BattleSeed() = seed;
}

void SampleStartup::SetSampleBattle(std::string kind) {
    SampleBattleKind() = std::move(kind);
}

void SampleStartup::Start() {
    m_sounds = SplitNames(fightSounds);
    // Created ahead of the configuration step, whose tables are parsed on this worker.
    rpg::LaunchThread::CreateInstance();
    rpg::MusicMgr::Instance()->InitMgr();
    BeginStep("bundle dependencies");
    // The callback may come after this component is destroyed, so it holds a reference that it
    // tests first; when the component is gone, the chain ends there.
    const engine::Ref<SampleStartup> self(this);
    rpg::AssetsMgr::Instance()->InitDependenciesAsync([self](bool ok) {
        if (self) self->OnDependenciesInited(ok);
    });
}

void SampleStartup::OnDependenciesInited(bool ok) {
    // A failed step returns without starting the next one, so nothing later runs on missing
    // bundles.
    if (!ok) {
        FailStep("Init Dependencies Fail");
        return;
    }
    engine::Debug::Log("bundle dependencies ready: mapping file and manifest read");
    BeginStep("resident bundles");
    const engine::Ref<SampleStartup> self(this);
    rpg::AssetsMgr::Instance()->InitResidentAssetBundleList([self](bool done) {
        if (self) self->OnResidentAssetBundleListCompleted(done);
    });
}

void SampleStartup::OnResidentAssetBundleListCompleted(bool ok) {
    if (!ok) {
        FailStep("加载shader文件出错,请check!!!");
        return;
    }
    engine::Debug::Log("resident bundles ready");
    BeginStep("configuration");
    // The listener is in place before the manager is created, so the event cannot pass unheard.
    // The flag also tells WaitForLaunchWorker that tables are awaited.
    m_listeningConfig = rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_ConfigMgrInit, ConfigListener(this));
    // The tables are parsed on the launch worker; event 3 follows on the main thread.
    rpg::ConfigMgr::CreateInstance();
}

void SampleStartup::OnConfigMgrInited(const rpg::CoreEvent<int>& e) {
    // Removed before the result is looked at, so success and failure both leave no listener
    // behind. The cleared flag also ends the waiting in Update.
    rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_ConfigMgrInit, ConfigListener(this));
    m_listeningConfig = false;
    if (e.Data() != 1) {
        FailStep("加载配置文件出错,请check!!!");
        return;
    }
    engine::Debug::Log("configuration ready: event " + std::to_string(e.EventType()) + " with 1, " +
                       Counted(rpg::ConfigMgr::Instance().TableCount(), "table", "tables"));

    rpg::ResourceMgr& cache = rpg::ResourceMgr::Instance();
    cache.ReadResidentResCfg();
    engine::Debug::Log(
        "resident resource list read: " + Counted(cache.ResidentDirList().size(), "directory", "directories") + ", " +
        Counted(cache.ResidentResList().size(), "asset", "assets"));
    // The reports and the calls after them stand here because they need the parsed tables.
    ReportSkills();
    ReportSampleTeam();
    // The launch creates the versus configuration once the XML texts are in.
    rpg::TowerBattleCfgMgr::CreateInstance();
    ReportLevelData();
    // May still be running when the scene step comes. Both battles ask SamplePreloadRunning before
    // they begin, and Update starts the waiting one later.
    StartSamplePreload();
    StartGameServerSession();

    BeginStep("camera manager");
    m_listeningCamera = rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_CameraMgrInited, CameraListener(this));
    rpg::CameraMgr::Instance()->InitMgr();
}

void SampleStartup::OnCameraMgrInited(const rpg::CoreEvent<int>& e) {
    rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_CameraMgrInited, CameraListener(this));
    m_listeningCamera = false;
    if (e.Data() != 1) {
        FailStep("Camera 初始化失败，请check!!!");
        return;
    }
    const engine::Camera* camera = rpg::CameraMgr::Instance()->UICamera();
    engine::Debug::Log("camera manager ready: event " + std::to_string(e.EventType()) + " with 1, UI camera '" +
                       (camera != nullptr ? camera->gameObject()->name() : std::string()) + "'");
    FinishLaunch();
}

// The launch is over: its worker goes, and the game's first scene change follows.
void SampleStartup::FinishLaunch() {
    rpg::LaunchThread::DestroyInstance();
    // Without a scene name the launch ends here as a success, with no battle and no music, since
    // the music starts from the scene's event.
    if (sceneName.empty()) {
        StopCollecting();
        return;
    }
    BeginStep("scene " + sceneName);
    m_listeningScene =
        rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_Scene_Loaded, SceneLoadedListener(this));
    // The battle begins at once when the preload is over; otherwise m_normalWaiting stays set and
    // Update begins it in a later frame.
    if (RunsNormalBattle()) {
        m_normalWaiting = true;
        if (!SamplePreloadRunning()) {
            BeginNormalBattle();
        }
        return;
    }
    // The skirmish needs its scene first, so the load is asked for here and ReportScene starts the
    // fight afterwards.
    m_battleScene = std::make_shared<rpg::BaseBattleScene>(nullptr, sceneName);
    m_battleScene->StartLoad();
}

// The normal battle loads the map's scene while it preloads.
void SampleStartup::BeginNormalBattle() {
    // Cleared before the attempt, so a battle that fails to start is not tried again by Update in
    // the next frame.
    m_normalWaiting = false;
    m_normal = std::make_unique<SampleNormalBattle>(true);
    if (!m_normal->Begin(BattleSeed())) {
        m_normal.reset();
        // With the scene listener gone, Update's check for a failed load stays quiet and this
        // failure is the one reported.
        StopListening();
        FailStep("the sample normal battle did not start");
    }
}

void SampleStartup::OnSceneLoaded(const rpg::CoreEvent<std::string>& e) {
    // Another scene's event is passed over and the listener stays until the awaited name comes.
    if (e.Data() != sceneName) {
        return;
    }
    rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_Scene_Loaded, SceneLoadedListener(this));
    m_listeningScene = false;
    // The launch has reached its goal, so errors logged from here on are no longer gathered for a
    // failure.
    StopCollecting();
    engine::Debug::Log("scene ready: event " + std::to_string(e.EventType()) + " with " + sceneName);
    StartMusic();
    StartCoroutine(ReportScene());
}

// One frame later, when the scene's components have started and placed their events.
engine::Routine SampleStartup::ReportScene() {
    co_yield nullptr;
    std::printf("rpg-host: scene %s loaded from its bundle; %s; %s\n", sceneName.c_str(), CullScene(sceneName).c_str(),
                PlaceTile(tilePath, tileName).c_str());
    // A normal battle owns its scene; for the skirmish it is the one FinishLaunch asked for.
    const std::shared_ptr<rpg::BaseBattleScene> battleScene = m_normal ? m_normal->Scene() : m_battleScene;
    if (battleScene) {
        std::printf("rpg-host: battle scene %s\n", DescribeBattleScene(*battleScene).c_str());
    }
    std::fflush(stdout);
    if (RunsNormalBattle()) co_return;
    m_skirmishWaiting = true;
    if (!SamplePreloadRunning()) {
        BeginSkirmish();
    }
}

void SampleStartup::BeginSkirmish() {
    m_skirmishWaiting = false;
    SampleSkirmish::Options options;
    options.print = true;
    options.luaScript = engine::AssetDatabase::contentFolder() + "/Assets/Content/Lua/SampleBattleMgr.lua";
    m_skirmish = std::make_unique<SampleSkirmish>(std::move(options));
    // A skirmish that does not start is dropped without failing the launch: scene and music go on,
    // and Update finds nothing to step.
    if (!m_skirmish->Begin(BattleSeed())) {
        m_skirmish.reset();
    }
}

void SampleStartup::StartMusic() {
    if (music.empty() || !rpg::MusicMgr::HasInstance()) {
        return;
    }
    // Opens the music part of Update, which does nothing until this is set.
    m_musicStarted = true;
    m_startedAt = engine::Time::timeAsDouble();
    // The first burst is due at once, in the first Update after this, and the later ones follow at
    // whole seconds from here.
    m_nextBurst = m_startedAt;
    rpg::MusicMgr& mgr = *rpg::MusicMgr::Instance();
    rpg::MusicMgr::music_battle_default = music;
    mgr.PlayBGMusic(rpg::MusicMgr::music_battle_default);
    mgr.PreloadFightSound(m_sounds);
    engine::Debug::Log("music started: " + music + ", " + Counted(m_sounds.size(), "fight sound", "fight sounds") +
                       " preloaded");
}

// Simulated frames cost nothing here, so without a wait the run could end before the worker
// has parsed the tables; a device's real frames give it that time. Bounded, so a stuck job
// only delays the sample.
void SampleStartup::WaitForLaunchWorker() {
    // Blocks only while the configuration event is awaited; in the frames after that it returns at
    // once.
    if (!m_listeningConfig || !rpg::LaunchThread::HasInstance()) return;
    const rpg::LaunchThread& worker = rpg::LaunchThread::Instance();
    // Measured on a real clock, because simulated time stands still while this loop holds the
    // frame.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (worker.IsAlive() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A failure here is logged and leaves m_sessionRunning unset, so it neither stops the launch nor
// holds back the end of the run. The next BeginStep clears its errors from the list.
void SampleStartup::StartGameServerSession() {
    const GameServerTarget& target = GameServer();
    if (target.host.empty()) return;
    rpg::SecurityLayer::SetKeyConfig(target.publicKey, target.privateKey);
    if (!rpg::SecurityLayer::Instance().Init()) {
        engine::Debug::LogError("game server: the key pair could not be loaded");
        return;
    }
    // The network manager and the bindings are in place before the script's text runs, so the
    // script finds them.
    rpg::NetworkMgr::CreateInstance();
    m_lua = std::make_unique<luabind::State>();
    rpg::RegisterAllLuaBindings(*m_lua);
    const std::string script = engine::AssetDatabase::contentFolder() + "/Assets/Content/Lua/GameServerSample.lua";
    std::ifstream in(script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto loaded = m_lua->DoString(text.str(), "GameServerSample.lua");
    // The stream is tested as well as the script, because a file that cannot be opened gives an
    // empty text, and an empty chunk runs without an error.
    if (!in || !loaded.ok()) {
        engine::Debug::LogError("game server: the sample script " + script + " did not run");
        return;
    }
    const auto start = m_lua->DoString<luabind::LuaFunction>("return GameServerSample.Start");
    // Counts as started when the function was found, the call came back with a value and that
    // value is true; a call that fails gives false through value_or.
    m_sessionRunning = start.ok() && start.value().Invoke<bool>(target.host, target.port, MakeAesKey()).value_or(false);
    m_sessionStartedAt = engine::Time::unscaledTimeAsDouble();
    engine::Debug::Log("game server session " + std::string(m_sessionRunning ? "started" : "not started") +
                       " towards " + target.host + ":" + std::to_string(target.port));
}

// Simulated frames cost nothing, the peer's answers take real time: each frame of the session
// gives it a little, until the session has ended or its simulated seconds are up.
void SampleStartup::WaitForGameServer() {
    if (!m_sessionRunning || !m_lua) return;
    const auto done = m_lua->DoString<bool>("return GameServerSample.done");
    // A flag that cannot be read does not end the session by itself; the time limit does.
    if ((done.ok() && done.value()) ||
        engine::Time::unscaledTimeAsDouble() - m_sessionStartedAt > kGameServerSessionSeconds) {
        m_sessionRunning = false;
        return;
    }
    // Real time per simulated frame: 100 frames of a running session give the peer at least 300
    // milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

// The battle states' part: bursts of identical hits every second, then the next music.
void SampleStartup::Update() {
    WaitForLaunchWorker();
    // The scene manager takes a failed load off its list without a notice. The normal battle
    // asks for its scene in its first step.
    if (m_normalWaiting && !SamplePreloadRunning()) {
        BeginNormalBattle();
    }
    const std::shared_ptr<rpg::BaseBattleScene> normalScene = m_normal ? m_normal->Scene() : nullptr;
    // Keeps a scene not yet asked for from being taken for a failed one. It is false while the
    // normal battle waits, and after that until its scene is loading or loaded; for the skirmish
    // it is true, as FinishLaunch has asked already.
    const bool loadAsked =
        !m_normalWaiting && (!m_normal || (normalScene && (normalScene->IsLoading() || normalScene->IsLoaded())));
    // A successful load would have cleared m_listeningScene through its event. Still listening,
    // with the load asked for and the scene manager no longer loading it, therefore means failure.
    // Listening stops first, so it is reported once.
    if (m_listeningScene && loadAsked && !rpg::SceneMgr::Instance().IsLoadingScene(sceneName)) {
        StopListening();
        FailStep("the scene " + sceneName + " could not be loaded");
    }
    WaitForGameServer();
    if (m_skirmishWaiting && !SamplePreloadRunning()) {
        BeginSkirmish();
    }
    if (m_skirmish) m_skirmish->Frame();
    // The normal battle's end ends the run, once the game-server session has ended too: its
    // summary then has the same counts in every run.
    if (m_normal && !m_normal->Frame(engine::Time::deltaTime()) && m_normal->Over() && !m_quitAsked &&
        !m_sessionRunning) {
        m_quitAsked = true;
        engine::Application::Quit(0);
    }
    if (!m_musicStarted || !rpg::MusicMgr::HasInstance()) return;
    rpg::MusicMgr& mgr = *rpg::MusicMgr::Instance();
    const double now = engine::Time::timeAsDouble();
    // The small tolerance lets a clock summed from frame steps count as on time when it stands at
    // 0.9999999 instead of 1.
    if (!m_sounds.empty() && now + 1e-6 >= m_nextBurst) {
        // A burst of identical hits within one step plays one sound.
        for (int i = 0; i < burst; ++i) mgr.PlayFightSound(m_sounds.front(), false);
        for (std::size_t i = 1; i < m_sounds.size(); ++i) mgr.PlayFightSound(m_sounds[i], false);
        // Counted from the due time and not from now, so lateness does not add up: a burst due at
        // 2.0 and played at 2.03 is followed by one due at 3.0.
        m_nextBurst += 1.0;
    }
    // Happens once. A negative musicVolume leaves the volume as it is.
    if (!m_switched && !nextMusic.empty() && now + 1e-6 >= m_startedAt + switchAfter) {
        m_switched = true;
        mgr.PlayBGMusic(nextMusic);
        if (musicVolume >= 0.0f) mgr.set_MusicVolume(musicVolume);
    }
}

// Each flag tells whether its listener is still registered, so this can be called at any stage of
// the launch, and more than once.
void SampleStartup::StopListening() {
    if (m_listeningConfig) {
        rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_ConfigMgrInit, ConfigListener(this));
        m_listeningConfig = false;
    }
    if (m_listeningCamera) {
        rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_CameraMgrInited, CameraListener(this));
        m_listeningCamera = false;
    }
    if (m_listeningScene) {
        rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_Scene_Loaded, SceneLoadedListener(this));
        m_listeningScene = false;
    }
}

void SampleStartup::OnDestroy() {
    // The battles go first, while the scene and the network manager are still there. The
    // connection is closed before the Lua state in which the session's script ran is let go.
    m_skirmish.reset();
    m_normal.reset();
    if (m_battleScene) {
        m_battleScene->Dispose();
        m_battleScene.reset();
    }
    StopListening();
    StopCollecting();
    if (rpg::NetworkMgr::HasInstance()) rpg::NetworkMgr::Instance().CloseGameServerConnect();
    m_lua.reset();
}

// As the root object will: the settings are saved when the application quits.
void SampleStartup::OnApplicationQuit() {
    // Covers a skirmish cut short by the quit, whose summary has not been reached.
    if (m_skirmish && !m_skirmish->Result().finished) {
        std::printf("rpg-host: %s\n", m_skirmish->SummaryLine().c_str());
        std::fflush(stdout);
    }
    if (m_normal && !m_normal->Over()) {
        // Ended before its summary is read, so the text covers a closed battle. One that is
        // already over is left alone.
        m_normal->End();
        std::printf("rpg-host: %s\n", m_normal->SummaryText().c_str());
        std::fflush(stdout);
    }
    if (m_lua) {
        // If the script did not run, GameServerSample is nil, and the "and" then yields nil
        // instead of raising an error by indexing it.
        const auto report = m_lua->DoString<std::string>("return GameServerSample and GameServerSample.Report()");
        if (report.ok()) std::printf("rpg-host: %s\n", report.value().c_str());
        std::fflush(stdout);
    }
    if (!rpg::MusicMgr::HasInstance()) return;
    rpg::MusicMgr& mgr = *rpg::MusicMgr::Instance();
    const rpg::GameSettings& settings = rpg::GameSettings::Instance();
    // Taken before saving, to compare with the state afterwards: changed before and still changed
    // after reads "not saved", changed before and no longer after reads "saved".
    const bool changed = settings.SettingChanged();
    mgr.SaveSetting();
    std::printf(
        "rpg-host: music %s; settings %s (music %s %.2f, sounds %s %.2f, graphics level %d, quality level %d)\n",
        mgr.CurrentMusicName().empty() ? "none" : mgr.CurrentMusicName().c_str(),
        changed ? (settings.SettingChanged() ? "not saved" : "saved") : "unchanged",
        settings.MusicMute() ? "muted" : "on", static_cast<double>(settings.MusicVolume()),
        settings.SoundMute() ? "muted" : "on", static_cast<double>(settings.SoundVolume()), settings.GraphicLevel(),
        engine::QualitySettings::GetQualityLevel());
    std::fflush(stdout);
}

} // namespace host
