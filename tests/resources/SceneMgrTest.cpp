// Scene changes through the scene manager and the loader's scene routines, on packed bundles
// and built-in scene files, with the loaded notices seen by listeners and by a Lua callback.
#include "resources/SceneMgr.h"

#include "app/ComponentTypes.h"
#include "app/GameMgr.h"
#include "app/LuaMgr.h"
#include "app/StepDownloadHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/FileSystem.h"
#include "resources/AssetsMgr.h"
#include "resources/AssetsObscureUtil.h"
#include "resources/PrefabLightmapData.h"
#include "resources/ResourceMgr.h"
#include "resources/SceneEvent.h"
#include "resources/SceneObjData.h"

#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/FoundationTest.h"
#include "tests/fixtures/LuaState.h"

#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/BundleFormat.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GC.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace rpg {
namespace {

using Strings = std::vector<std::string>;

// Gives each test a packed content folder with two battle scenes that depend on one props bundle,
// plus three built-in scenes that need no bundle. Scene notices are written down as text in the
// order they come, so a test compares one list instead of counting callbacks.
class SceneMgrTest : public rpgtest::FoundationTest {
protected:
    // The order counts: the package and the built-in scenes must exist on disk before the loader
    // reads its dependencies, and the loader must be ready before a test asks for a scene.
    void SetUp() override {
        FoundationTest::SetUp();
        RegisterComponentTypes();

        package = std::make_unique<rpgtest::ContentPackage>(temp.path() / "content");
        package->Source("Assets/Content/Prefabs/Tree.prefab", R"({"name": "Tree"})");
        // Each battle scene has two root objects, for example Battle01Root and Ground. That is why
        // the checks on root activity expect lists of two.
        for (const char* battle : {"Battle01", "Battle02"}) {
            package->Source(std::string("Assets/Content/Scenes/") + battle + ".scene",
                            std::string(R"({"objects": [{"name": ")") + battle + R"(Root"}, {"name": "Ground"}]})");
        }
        package->Pack({{"bundles",
                        {{{"name", "props.qbx3d"}, {"assets", {"Assets/Content/Prefabs"}}},
                         {{"scene", "Battle01"},
                          {"assets", {"Assets/Content/Scenes/Battle01.scene"}},
                          {"dependencies", {"props.qbx3d"}}},
                         {{"scene", "Battle02"},
                          {"assets", {"Assets/Content/Scenes/Battle02.scene"}},
                          {"dependencies", {"props.qbx3d"}}}}}});
        // These three are the built-in scenes, with Login at index 0. Additive requests through
        // the manager load from this list, not from a bundle.
        Strings builtIn;
        for (const char* name : {"Login", "Lobby", "Shop"}) {
            const std::string scene = name;
            const std::string objects =
                R"({"objects": [{"name": ")" + scene + R"(Root"}, {"name": ")" + scene + R"(Light"}]})";
            builtIn.push_back(temp.Write("scenes/" + scene + ".scene", objects).string());
        }
        engine::SceneManager::SetBuildScenes(builtIn);

        // Created before the loader is used because GameMgr is the component that runs coroutines,
        // as the direct StartCoroutine call further down shows.
        engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
        bool ready = false;
        AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        RunUntil([&] { return ready; });
        ASSERT_TRUE(ready);

        for (const int id : {ECoreEventType::EID_Scene_Loaded, ECoreEventType::EID_Scene_Unloaded,
                             ECoreEventType::EID_SubScene_Loaded}) {
            EventMgr::AddEventListener<std::string>(
                id, EventMgr::CoreEventDelegate<std::string>([this](const CoreEvent<std::string>& e) {
                    // Writes the id and the scene name, as in "30:Battle01". In the expected lists
                    // 30 is a loaded scene, 31 an unloaded one and 32 a loaded additive scene.
                    Note(std::to_string(e.EventType()) + ":" + e.Data());
                }));
        }
        SceneMgr::Instance();
    }

    // Virtual because the listeners registered in SetUp call it later: the Lua fixture overrides
    // it to send the same entries into Lua's log.
    virtual void Note(const std::string& entry) { events.push_back(entry); }

    // Checks the condition before each frame, so nothing runs if it already holds. It gives up
    // silently after the limit, which means the caller has to check the outcome itself afterwards.
    template <class F> static void RunUntil(F done, int limit = 30) {
        for (int i = 0; i < limit && !done(); ++i) RunFrames(1);
    }

    static SceneMgr& Mgr() { return SceneMgr::Instance(); }
    static std::string FileOf(std::string_view logical) { return AssetsObscureUtil::GetABFileName(logical); }
    static std::string SceneFile(std::string_view scene) { return FileOf(AssetsObscureUtil::GetSceneABName(scene)); }

    // The comparison is exact, so pass the name in the letter case the manager will report. A
    // failed assertion here leaves this helper but not the calling test.
    void LoadMain(const std::string& name) {
        Mgr().AsyncLoadMainScene(name);
        RunUntil([&] { return Mgr().MainSceneName() == name; });
        ASSERT_EQ(Mgr().MainSceneName(), name);
    }

    static std::vector<bool> RootsActive(const std::string& scene) {
        std::vector<bool> out;
        for (engine::GameObject* root : engine::SceneManager::GetSceneByName(scene).GetRootGameObjects()) {
            out.push_back(root->activeSelf());
        }
        return out;
    }

    std::unique_ptr<rpgtest::ContentPackage> package;
    Strings events;
};

// Lua's callback runs after the events of the same load; listeners write into Lua's log too,
// so one list shows the order.
class SceneMgrLuaTest : public SceneMgrTest {
protected:
    // The base has to finish first, because the script uses SceneMgr.Instance, and the system has
    // to be registered before the script can see that name.
    void SetUp() override {
        SceneMgrTest::SetUp();
        state.RegisterSystem();
        Run(R"lua(
            log = {}
            SceneMgr.Instance:SetOnSceneLoadedLuaFunc(function(mgr, additive, name)
                log[#log + 1] = "lua:" .. tostring(additive) .. ":" .. name .. ":" .. tostring(mgr == SceneMgr.Instance)
            end)
        )lua");
    }

    // The entry is pasted into a quoted Lua string, so it must not contain a single quote, a
    // backslash or a line break. Ids and scene names meet that.
    void Note(const std::string& entry) override { Run("log[#log + 1] = '" + entry + "'"); }

    void Run(const std::string& code) { state.Run(code); }

    // Reading also empties the log, so each call returns what has come since the one before. Two
    // calls in a row give the entries and then an empty list.
    Strings LuaLog() {
        Strings out;
        // Entries are joined with spaces and split at spaces again, so an entry containing a space
        // would come back as two. The text is kept in a local before the log is replaced.
        const std::string text = state.Run<std::string>("local s = table.concat(log, ' '); log = {}; return s");
        // For "a bb" the first turn finds the space at 1, takes "a" and moves to 2; the second
        // finds none, takes the rest and ends the loop. Empty text is skipped, since it would
        // otherwise yield one empty entry.
        for (std::size_t at = 0; !text.empty() && at != std::string::npos;) {
            const std::size_t next = text.find(' ', at);
            out.push_back(text.substr(at, next == std::string::npos ? next : next - at));
            at = next == std::string::npos ? next : next + 1;
        }
        return out;
    }

    rpgtest::LuaState state;
};

TEST_F(SceneMgrLuaTest, LoadedNoticesInOrderForMainAndAdditiveScenes) {
    Run("SceneMgr.Instance:AsyncLoadMainScene('Battle01')");
    RunUntil([&] { return Mgr().MainSceneName() == "Battle01"; });
    // The old scene's unloading comes first, then the loaded event, then Lua's callback with false
    // for a main scene. The last field shows that Lua received the same manager object.
    EXPECT_EQ(LuaLog(), (Strings{"31:Untitled", "30:Battle01", "lua:false:Battle01:true"}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Battle01");

    // Samples the roots while the notice is being delivered. Looking after the frame would not
    // prove that the scene was hidden at that moment.
    std::vector<bool> activeAtNotice;
    EventMgr::AddEventListener<std::string>(
        ECoreEventType::EID_SubScene_Loaded,
        EventMgr::CoreEventDelegate<std::string>(
            [&](const CoreEvent<std::string>& e) { activeAtNotice = RootsActive(e.Data()); }));
    Run("SceneMgr.Instance:AsyncLoadAdditiveScene('Lobby')");
    EXPECT_TRUE(Mgr().IsLoadingScene("Lobby"));
    RunUntil([&] { return Mgr().IsLoadAdditiveScene("Lobby"); });
    EXPECT_EQ(LuaLog(), (Strings{"32:Lobby", "lua:true:Lobby:true"}));
    EXPECT_EQ(activeAtNotice, (std::vector<bool>{false, false})) << "an additive scene arrives hidden";
    EXPECT_FALSE(Mgr().IsLoadingScene("Lobby"));

    // Scenes already there answer during the call, with 30 for both kinds, and load nothing.
    Run("SceneMgr.Instance:AsyncLoadMainScene('Battle01')");
    Run("SceneMgr.Instance:AsyncLoadAdditiveScene('Lobby')");
    EXPECT_EQ(LuaLog(), (Strings{"30:Battle01", "30:Lobby"}));
    // The answers above came during the calls; further frames must add nothing, or a load would
    // have been started as well.
    RunFrames(3);
    EXPECT_EQ(LuaLog(), Strings{});

    // Switching shows the roots of the new active scene and hides those of the previous one, on
    // top of changing the engine's active scene.
    Run("SceneMgr.Instance:ActiveScene('Lobby')");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
    EXPECT_EQ(RootsActive("Lobby"), (std::vector<bool>{true, true}));
    EXPECT_EQ(RootsActive("Battle01"), (std::vector<bool>{false, false}));
    // Turns one root of the hidden scene on by hand. If a repeated ActiveScene hid the other
    // scenes again, this root would go dark and the change would show.
    engine::SceneManager::GetSceneByName("Battle01").GetRootGameObjects()[0]->SetActive(true);
    Run("SceneMgr.Instance:ActiveScene('Lobby')");
    EXPECT_EQ(RootsActive("Battle01"), (std::vector<bool>{true, false})) << "the active scene again changes nothing";
    EXPECT_EQ(RootsActive("Lobby"), (std::vector<bool>{true, true}));

    const auto name = state.DoString<std::string>("return SceneMgr.Instance.MainSceneName");
    ASSERT_TRUE(name.ok()) << name.error();
    EXPECT_EQ(name.value(), "Battle01");
}

// Init may be called again from Lua, and Lua may make and drop managers of its own: the
// engine's notices reach each live manager once and never one that is gone.
TEST_F(SceneMgrLuaTest, RepeatedInitsAndDroppedManagersNeverDoubleTheNotices) {
    // Calls Init twice on the shared manager and once on a manager that then loses its last
    // reference in the script. The second collection frees what the first one merely finalized, so
    // no dead manager lingers.
    Run(R"lua(
        SceneMgr.Instance:Init()
        local own = SceneMgr()
        own:Init()
        own = nil
        collectgarbage()
        collectgarbage()
    )lua");
    Run("SceneMgr.Instance:AsyncLoadMainScene('Battle01')");
    RunUntil([&] { return Mgr().MainSceneName() == "Battle01"; });
    RunFrames(2);
    EXPECT_EQ(LuaLog(), (Strings{"31:Untitled", "30:Battle01", "lua:false:Battle01:true"}));

    // Without subscriptions the manager hears nothing about the finished load, so it sends no
    // notice and does not list the scene as additive either.
    Mgr().UnInit();
    Run("SceneMgr.Instance:AsyncLoadAdditiveScene('Lobby')");
    RunFrames(5);
    EXPECT_EQ(LuaLog(), Strings{}) << "after UnInit no subscription is left";
    EXPECT_FALSE(Mgr().IsLoadAdditiveScene("Lobby"));
}

TEST_F(SceneMgrTest, RequestsInOneFrameShareOneLoadAndEveryRequestEmptiesTheCache) {
    ResourceMgr& cache = ResourceMgr::Instance();
    engine::GameObject* cached = engine::GameObject::Create("cached");
    // The entry is put in by hand so that emptying becomes visible. It has to be put back below,
    // because the first request already removed it.
    cache.AddLoadedResource("Assets/Content/Prefabs", "Tree", engine::Ref<engine::Object>(cached));
    Mgr().AsyncLoadMainScene("Battle01");
    EXPECT_FALSE(cache.ExistAssetPath("Assets/Content/Prefabs"));
    cache.AddLoadedResource("Assets/Content/Prefabs", "Tree", engine::Ref<engine::Object>(cached));
    Mgr().AsyncLoadMainScene("Battle01");
    EXPECT_FALSE(cache.ExistAssetPath("Assets/Content/Prefabs")) << "a request that starts nothing empties it too";
    // The second request in the same frame joins the load under way: one name in the list, not
    // two.
    EXPECT_EQ(Mgr().mLoadingScenes, Strings{"Battle01"});
    RunUntil([&] { return Mgr().MainSceneName() == "Battle01"; });
    RunFrames(3);
    // The three extra frames give a wrongly started second load time to announce itself before the
    // notices are counted.
    EXPECT_EQ(std::count(events.begin(), events.end(), "30:Battle01"), 1);

    AssetsMgr& loader = *AssetsMgr::Instance();
    ASSERT_TRUE(loader.mBundlesLoaded.contains("Battle01")) << "a scene bundle is kept under the scene name";
    // A dependency is kept under its file name while the scene's own bundle is kept under the
    // scene name. Code that looks up a bundle must use the key that fits its kind.
    EXPECT_TRUE(loader.mBundlesLoaded.contains(FileOf("props.qbx3d")));
    EXPECT_FALSE(loader.mBundlesLoaded.contains(SceneFile("Battle01")));
    EXPECT_TRUE(loader.mCurLoadingBundleDic.empty());

    // A later visit opens no bundle again.
    LoadMain("Battle02");
    // Taken once both battle scenes have been visited, so returning to Battle01 should leave the
    // number of open bundles as it is.
    const std::size_t open = engine::AssetBundle::GetAllLoadedAssetBundles().size();
    events.clear();
    LoadMain("Battle01");
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), open);
    EXPECT_EQ(events, (Strings{"31:Battle02", "30:Battle01"}));
}

// Memory is released when a main-scene request starts, also one that loads nothing, and when a
// main scene arrives; an additive scene releases nothing.
TEST_F(SceneMgrTest, MainSceneRequestsAndArrivalsReleaseMemory) {
    DebugHelper::set_LogLevel(LogLevel::Info);
    ASSERT_NE(LuaMgr::Instance(), nullptr);
    // Counts log lines that contain "LuaGC" and uses them to measure releases. Across the test the
    // count goes 1 during the first request, 2 on arrival, still 2 after the additive scene and 3
    // on the repeated request.
    const auto collections = [&] { return log.Count(engine::LogType::Log, "LuaGC"); };
    Mgr().AsyncLoadMainScene("Battle01");
    EXPECT_EQ(collections(), 1) << "during the call";
    RunUntil([&] { return Mgr().MainSceneName() == "Battle01"; });
    EXPECT_EQ(collections(), 2) << "when the main scene has loaded";
    // Unused assets go over several frames after an arrival. Letting those frames pass first keeps
    // that work from taking the clip created next.
    RunFrames(3);

    // Holding a reference does not count as use: the clip is expected to be destroyed by the later
    // release, after which the reference tests as false.
    const engine::Ref<engine::AudioClip> unused(engine::AudioClip::Create("unused", 1.0f));
    Mgr().AsyncLoadAdditiveScene("Lobby");
    RunUntil([&] { return Mgr().IsLoadAdditiveScene("Lobby"); });
    RunFrames(3);
    EXPECT_EQ(collections(), 2);
    EXPECT_TRUE(unused);

    ResourceMgr& cache = ResourceMgr::Instance();
    cache.AddLoadedResource("Assets/Content/Prefabs", "Tree",
                            engine::Ref<engine::Object>(engine::GameObject::Create("cached")));
    events.clear();
    // Read just before the request, so the check below can demand exactly one engine collection
    // for it.
    const int engineCollections = engine::GC::CollectionCount();
    Mgr().AsyncLoadMainScene("Battle01");
    EXPECT_FALSE(cache.ExistAssetPath("Assets/Content/Prefabs"));
    EXPECT_EQ(collections(), 3);
    EXPECT_EQ(events, Strings{"30:Battle01"}) << "the current main scene answers during the call";
    RunFrames(3);
    EXPECT_FALSE(unused) << "unused assets are unloaded over the next frames";
    EXPECT_EQ(engine::GC::CollectionCount(), engineCollections + 1);
    EXPECT_EQ(events, Strings{"30:Battle01"}) << "nothing was loaded";
    EXPECT_FALSE(Mgr().isLoadingScene);
}

TEST_F(SceneMgrTest, WaitsForItsDownloadsWithTheSceneFilesMovedFirst) {
    const std::string props = FileOf("props.qbx3d");
    // The props bundle stands behind an unrelated download. The request must put the scene's own
    // file first and its dependency next, and leave the unrelated file out of the priority list.
    StepDownloadHelper::downloadingList = {"other.qbx3d", props};
    Mgr().AsyncLoadMainScene("Battle01");
    EXPECT_EQ(StepDownloadHelper::validPriorityList, (Strings{SceneFile("Battle01"), props}));
    // Eight frames are more than an unhindered load needs in these tests, so a scene that is still
    // absent is really being held back.
    RunFrames(8);
    EXPECT_EQ(Mgr().MainSceneName(), "");
    EXPECT_FALSE(AssetsMgr::Instance()->mBundlesLoaded.contains(props));

    // Listing the file as downloaded is enough to release the wait, although it remains in the
    // downloading list.
    StepDownloadHelper::downloadedList = {props};
    RunUntil([&] { return Mgr().MainSceneName() == "Battle01"; });
    EXPECT_EQ(Mgr().MainSceneName(), "Battle01");
}

// The asynchronous loader is already opening the scene's dependency (held back by its
// download): the scene waits for it instead of loading without it.
TEST_F(SceneMgrTest, DependencyOpenedByTheLoaderIsWaitedFor) {
    const std::string props = FileOf("props.qbx3d");
    StepDownloadHelper::downloadingList = {props};
    std::vector<std::string> answers;
    AssetsMgr& loader = *AssetsMgr::Instance();
    // Goes to the loader directly, past the cache, so the props bundle is being opened on behalf
    // of an asset request and not of a scene.
    loader.GetAsset<engine::Ref<engine::GameObject>>(
        [&](const engine::Ref<engine::GameObject>& go, std::int64_t, const std::string&, const Strings&) {
            answers.push_back(go ? go->name() : "null");
        },
        ELoadType::OTHER, 7, "Assets/Content/Prefabs", {"Tree"});
    RunFrames(1);
    ASSERT_TRUE(loader.mCurLoadingBundleDic.contains(props));

    // Sampled inside the loaded notice: the dependency has to be open when the scene arrives, not
    // just some time later. An entry whose mAsset is null does not count as open.
    bool dependencyOpenAtLoad = false;
    EventMgr::AddEventListener<std::string>(
        ECoreEventType::EID_Scene_Loaded, EventMgr::CoreEventDelegate<std::string>([&](const CoreEvent<std::string>&) {
            const auto it = loader.mBundlesLoaded.find(props);
            dependencyOpenAtLoad = it != loader.mBundlesLoaded.end() && it->second.mAsset;
        }));
    Mgr().AsyncLoadMainScene("Battle01");
    RunFrames(8);
    EXPECT_EQ(Mgr().MainSceneName(), "");

    StepDownloadHelper::downloadedList = {props};
    // Waits for both results because the scene and the asset request share the bundle and either
    // may finish first.
    RunUntil([&] { return Mgr().MainSceneName() == "Battle01" && !answers.empty(); });
    EXPECT_EQ(Mgr().MainSceneName(), "Battle01");
    EXPECT_TRUE(dependencyOpenAtLoad);
    EXPECT_EQ(answers, Strings{"Tree"});
}

// A request for an asset of a bundle the scene routine is opening is answered once it opens.
TEST_F(SceneMgrTest, RequestsWaitingForASceneDependencyAreAnswered) {
    Mgr().AsyncLoadMainScene("Battle01");
    AssetsMgr& loader = *AssetsMgr::Instance();
    // Secures the situation under test: the scene request marks the dependency as being opened
    // within the call, so the request below has to wait for someone else's opening.
    ASSERT_TRUE(loader.mCurLoadingBundleDic.contains(FileOf("props.qbx3d")));
    std::vector<std::string> answers;
    loader.GetAsset<engine::Ref<engine::GameObject>>(
        [&](const engine::Ref<engine::GameObject>& go, std::int64_t, const std::string&, const Strings&) {
            answers.push_back(go ? go->name() : "null");
        },
        ELoadType::OTHER, 9, "Assets/Content/Prefabs", {"Tree"});
    RunUntil([&] { return !answers.empty(); });
    EXPECT_EQ(answers, Strings{"Tree"});
    // Back at zero means the waiting request gave up its place in the loader's count once it was
    // answered.
    EXPECT_EQ(loader.mLoadingCoroutineCount, 0);
}

// Loads an asset synchronously in its late frame, after the loader's frame step.
class LateSyncLoad : public engine::Component {
public:
    // An empty name keeps the component idle, so it can be added first and told what to load
    // afterwards.
    std::string name;
    // Set before the load is tried, so a failing load is not repeated on later frames.
    bool tried = false;
    engine::Ref<engine::GameObject> loaded;
    void LateUpdate() override {
        if (!name.empty() && !tried) {
            tried = true;
            loaded = AssetsMgr::Instance()->LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", name);
        }
    }
};

// Compares the last part of each open bundle's path, since the loader's file names carry no
// folder. A result of 2 would mean the same file had been opened twice.
int OpenCount(const std::string& fileName) {
    int count = 0;
    for (engine::AssetBundle* bundle : engine::AssetBundle::GetAllLoadedAssetBundles()) {
        count += fs::path(bundle->path()).filename() == fileName ? 1 : 0;
    }
    return count;
}

// A synchronous load of a dependency the scene routine is opening: in the frame the routine
// asked for it, or after its opening ended but before the routine looked at it. The file is
// opened once, the load gets its asset, and a request waiting for the bundle is answered.
class SceneDependencySyncLoadTest : public SceneMgrTest {
protected:
    // Runs the same story for two moments and expects the same end. An asset request is always
    // waiting for the bundle too, so the synchronous load must not take the bundle away from it or
    // leave it without an answer.
    void Check(bool afterTheOpening) {
        AssetsMgr& loader = *AssetsMgr::Instance();
        std::vector<std::string> answers;
        Mgr().AsyncLoadMainScene("Battle01");
        loader.GetAsset<engine::Ref<engine::GameObject>>(
            [&](const engine::Ref<engine::GameObject>& go, std::int64_t, const std::string&, const Strings&) {
                answers.push_back(go ? go->name() : "null");
            },
            ELoadType::OTHER, 7, "Assets/Content/Prefabs", {"Tree"});
        engine::Ref<engine::GameObject> tree;
        if (afterTheOpening) {
            RunFrames(1); // the request is started and waits; the file opens at the end of the frame
            tree = loader.LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", "Tree");
        } else {
            // The late component loads within the very frame in which the routine asked for the
            // file, while the opening is still unfinished. Its name must be set before the frame
            // runs.
            auto* late = engine::GameObject::Create("late")->AddComponent<LateSyncLoad>();
            late->name = "Tree";
            RunFrames(1);
            tree = late->loaded;
        }
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->name(), "Tree");
        RunUntil([&] { return Mgr().MainSceneName() == "Battle01" && !answers.empty(); }, 60);
        EXPECT_EQ(answers, Strings{"Tree"});
        EXPECT_EQ(loader.mLoadingCoroutineCount, 0);
        // No bundle may stay marked as loading, since a leftover mark would keep later requests
        // waiting for an opening that has already ended.
        EXPECT_TRUE(loader.mBundlesLoading.empty());
        EXPECT_EQ(Mgr().MainSceneName(), "Battle01");
        // The synchronous load and the scene routine must end up sharing a single opened file,
        // with no complaint from the engine about a second opening.
        EXPECT_EQ(OpenCount(FileOf("props.qbx3d")), 1);
        EXPECT_FALSE(log.Has(engine::LogType::Error, "already open"));
    }
};

TEST_F(SceneDependencySyncLoadTest, WhileTheOpeningIsUnderWay) {
    Check(false);
}

TEST_F(SceneDependencySyncLoadTest, AfterTheOpeningEndedBeforeTheRoutineLooked) {
    Check(true);
}

// A scene asked for in another letter case than its bundle's: the notices carry the name as
// asked, the name leaves the loading list, and later requests in any case are answered.
TEST_F(SceneMgrTest, SceneNamesMatchInAnyLetterCase) {
    Mgr().AsyncLoadMainScene("battle01");
    // Waits for the name to leave the loading list. It would stay there if the finished scene,
    // which comes back as Battle01, were compared by exact case.
    RunUntil([&] { return !Mgr().IsLoadingScene("battle01"); });
    EXPECT_EQ(events, (Strings{"31:Untitled", "30:battle01"}));
    EXPECT_TRUE(Mgr().mLoadingScenes.empty());
    EXPECT_FALSE(Mgr().isLoadingScene);

    events.clear();
    Mgr().AsyncLoadMainScene("BATTLE01");
    EXPECT_EQ(events, Strings{"30:BATTLE01"}) << "the current main scene answers during the call";

    // Moves to another scene first; otherwise the next request would be answered during the call
    // and no load would run.
    LoadMain("Battle02");
    const std::size_t open = engine::AssetBundle::GetAllLoadedAssetBundles().size();
    events.clear();
    Mgr().AsyncLoadMainScene("BATTLE01");
    EXPECT_TRUE(Mgr().IsLoadingScene("Battle01"));
    Mgr().AsyncLoadMainScene("Battle01"); // the same load
    RunUntil([&] { return !Mgr().isLoadingScene; });
    // The notice uses the spelling of the request that started the load, BATTLE01, not that of the
    // one which joined it.
    EXPECT_EQ(events, (Strings{"31:Battle02", "30:BATTLE01"}));
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), open) << "its bundle is open already";
    EXPECT_FALSE(log.Has(engine::LogType::Error, "already open"));
    // The lookup key is exact, so a second entry under the new spelling would show here. The open
    // bundle must be found again under its first name.
    EXPECT_EQ(AssetsMgr::Instance()->mBundlesLoaded.count("BATTLE01"), 0u);

    Mgr().AsyncLoadAdditiveScene("Lobby");
    RunUntil([&] { return Mgr().IsLoadAdditiveScene("lobby"); });
    events.clear();
    Mgr().AsyncLoadAdditiveScene("LOBBY");
    EXPECT_EQ(events, Strings{"30:LOBBY"});
    Mgr().ActiveScene("lobby");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Lobby");
    Mgr().RemoveAdditiveScene("LOBBY");
    EXPECT_TRUE(Mgr().mAddtivieScenes.empty());
}

// A load that cannot finish is reported and forgotten, so the scene can be asked for again.
TEST_F(SceneMgrTest, FailedLoadsLeaveTheLoadingList) {
    struct Case {
        const char* what;
        // A pointer to the load method, so one loop can run the main and the additive request
        // through the same checks.
        void (SceneMgr::*load)(const std::string&);
        const char* scene;
        const char* logged;
    };
    const Case cases[] = {
        {"main scene without a bundle", &SceneMgr::AsyncLoadMainScene, "Missing", "Missing could not be opened"},
        {"additive scene not built in", &SceneMgr::AsyncLoadAdditiveScene, "Nowhere", "Load Scene Nowhere Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        events.clear();
        (Mgr().*c.load)(c.scene);
        RunFrames(6);
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.logged));
        EXPECT_FALSE(Mgr().IsLoadingScene(c.scene));
        EXPECT_FALSE(Mgr().isLoadingScene);
        EXPECT_TRUE(events.empty()) << "a failure is not announced as a load";
        (Mgr().*c.load)(c.scene);
        RunFrames(6);
        // The log is not cleared between the two requests, so a count of 2 proves that the second
        // one ran. If the name had stayed on the loading list, the request would have been taken
        // as already under way and logged nothing.
        EXPECT_EQ(log.Count(engine::LogType::Error, c.logged), 2) << "a later request runs again";
    }

    // A synchronous main-scene load of an unknown scene keeps the old main scene.
    Mgr().LoadMainScene("Login");
    EXPECT_EQ(Mgr().MainSceneName(), "Login");
    // The failed load must also reset isLoadingScene, while the name of the main scene stays at
    // Login.
    Mgr().LoadMainScene("Unknown");
    EXPECT_EQ(Mgr().MainSceneName(), "Login");
    EXPECT_FALSE(Mgr().isLoadingScene);
}

// A scene bundle whose scene no reader can take (a number out of range, nesting too deep) fails
// that load like a missing bundle: logged, off the loading list, no notice.
TEST_F(SceneMgrTest, ASceneThatCannotBeReadFailsItsLoad) {
    std::string deep = R"({"objects": [)";
    // Each turn opens an object and an array, two levels, so a limit of 256 is passed after
    // roughly 128 turns. Nothing is ever closed, which does not matter because reading stops at
    // the depth long before the end of the text.
    for (int i = 0; i < 7000; ++i) deep += R"({"name": "n", "children": [)";
    // The first text fails on a value: 1e999 lies beyond the range of a double, which ends near
    // 1.8e308. The second fails on its structure.
    const std::pair<const char*, std::string> cases[] = {
        {"Battle07", R"({"objects": [{"name": "Root", "transform": {"scale": [1, 1, 1e999]}}]})"},
        {"Battle08", deep},
    };
    for (const auto& [scene, text] : cases) {
        SCOPED_TRACE(scene);
        engine::BundleWriter writer;
        ASSERT_TRUE(
            writer.Add(std::string("Assets/Content/Scenes/") + scene + ".scene", engine::AssetKind::Scene, text));
        // Written straight into the shipped folder under the file name derived from the scene
        // name, so the loader finds it although the package was packed without it.
        ASSERT_TRUE(writer.WriteFile(package->shippedFolder() / SceneFile(scene)));
        log.Clear();
        events.clear();
        Mgr().AsyncLoadMainScene(scene);
        RunFrames(6);
        EXPECT_TRUE(log.Has(engine::LogType::Error, std::string("Load Scene ") + scene + " Failed"));
        // Either reason is accepted because both cases share the check; the point is that the
        // reader's own message reaches the log next to the failed scene.
        EXPECT_TRUE(log.Has(engine::LogType::Error, "number out of range") ||
                    log.Has(engine::LogType::Error, "nested deeper than 256 levels"));
        EXPECT_FALSE(Mgr().IsLoadingScene(scene));
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(SceneMgrTest, SynchronousMainSceneLoads) {
    Mgr().LoadMainScene("Login");
    // No frame has run since the call: the synchronous form delivers both notices before it
    // returns.
    EXPECT_EQ(events, (Strings{"31:Untitled", "30:Login"}));
    events.clear();
    Mgr().LoadMainScene("Login");
    EXPECT_EQ(events, Strings{"30:Login"});

    // Cuts the list down to its first entry, Login. With one scene left the load of Lobby is
    // refused with the count in the message, and neither the main scene nor the notices change.
    engine::SceneManager::SetBuildScenes({engine::SceneManager::GetScenePathByBuildIndex(0)});
    events.clear();
    Mgr().LoadMainScene("Lobby");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "场景数量不对:1"));
    EXPECT_EQ(Mgr().MainSceneName(), "Login");
    EXPECT_TRUE(events.empty());
}

TEST_F(SceneMgrTest, AdditiveScenesLeaveWithTheMainSceneAndAreRemovedLastFirst) {
    LoadMain("Battle01");
    for (const char* scene : {"Lobby", "Shop"}) {
        Mgr().AsyncLoadAdditiveScene(scene);
        // Waiting for each scene before asking for the next fixes the order of the list, on which
        // the order of removal depends.
        RunUntil([&] { return Mgr().IsLoadAdditiveScene(scene); });
    }
    EXPECT_EQ(Mgr().mAddtivieScenes, (Strings{"Lobby", "Shop"}));
    events.clear();
    Mgr().RemoveAllAdditiveScene();
    // The manager's list is empty as soon as the call returns, while the notices are read after
    // two more frames, last added scene first.
    EXPECT_TRUE(Mgr().mAddtivieScenes.empty());
    RunFrames(2);
    EXPECT_EQ(events, (Strings{"31:Shop", "31:Lobby"}));

    Mgr().AsyncLoadAdditiveScene("Lobby");
    RunUntil([&] { return Mgr().IsLoadAdditiveScene("Lobby"); });
    events.clear();
    LoadMain("Battle02");
    EXPECT_FALSE(Mgr().IsLoadAdditiveScene("Lobby")) << "the main-scene load unloaded it";
    Mgr().AsyncLoadAdditiveScene("Lobby");
    RunUntil([&] { return Mgr().IsLoadAdditiveScene("Lobby"); });
    // The main-scene load first unloads the old main scene, then the additive one, and only then
    // announces itself. Lobby had to be forgotten on the way, or the request for it would have
    // been answered with 30 instead of a real load and 32.
    EXPECT_EQ(events, (Strings{"31:Battle01", "31:Lobby", "30:Battle02", "32:Lobby"}));
}

// The additive form from a bundle does not wait for downloads, and arrives hidden like any
// additive scene.
TEST_F(SceneMgrTest, AdditiveSceneFromItsBundleSkipsTheDownloadWaits) {
    LoadMain("Battle01");
    // Marks the scene's own file as still downloading. A main-scene load waits in this situation,
    // so an arrival within the frame limit shows that this path does not ask.
    StepDownloadHelper::downloadingList = {SceneFile("Battle02")};
    events.clear();
    // Starts the loader's routine directly, since the manager's additive request takes scenes from
    // the built-in list.
    ASSERT_TRUE(GameMgr::instance()->StartCoroutine(AssetsMgr::Instance()->LoadSubSceneFromAssetBundle("Battle02")));
    RunUntil([&] { return Mgr().IsLoadAdditiveScene("Battle02"); });
    EXPECT_EQ(events, Strings{"32:Battle02"});
    EXPECT_TRUE(StepDownloadHelper::validPriorityList.empty());
    EXPECT_EQ(RootsActive("Battle02"), (std::vector<bool>{false, false}));
    EXPECT_EQ(Mgr().MainSceneName(), "Battle01");

    // Only a loaded scene can be made active.
    Mgr().ActiveScene("Nowhere");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Nowhere is not loaded"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Battle01");
    // The refused call must not have hidden the current scene before finding out that the new one
    // is missing.
    EXPECT_EQ(RootsActive("Battle01"), (std::vector<bool>{true, true}));
}

} // namespace
} // namespace rpg

namespace rpg {
namespace {

// The sample package the build packs: its battle scene comes from its bundle with decoration,
// scene events and a lightmapped runway tile.
class SampleBattleSceneTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        RegisterComponentTypes();
        // The path has to be changed before the file cache is reset and before any manager is
        // created; otherwise lookups could still answer for the previous folder.
        engine::Application::set_dataPath(std::string(RPG_BINARY_DIR) + "/sample-package");
        FileSystem::ResetCache();
    }
};

TEST_F(SampleBattleSceneTest, LoadsWithDecorationEventsAndALightmappedTile) {
    engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    // Three states: 0 while waiting, 1 for success, -1 for failure. A failure therefore ends the
    // loop at once instead of using up the frames.
    int ready = 0;
    AssetsMgr::Instance()->InitDependenciesAsync(
        [&](bool ok) { AssetsMgr::Instance()->InitResidentAssetBundleList([&, ok](bool) { ready = ok ? 1 : -1; }); });
    for (int i = 0; i < 20 && ready == 0; ++i) RunFrames(1);
    ASSERT_EQ(ready, 1);
    SceneMgr::Instance().AsyncLoadMainScene("Battle_Forest");
    for (int i = 0; i < 20 && SceneMgr::Instance().MainSceneName().empty(); ++i) RunFrames(1);
    ASSERT_EQ(SceneMgr::Instance().MainSceneName(), "Battle_Forest");
    // One more frame lets the started components place the scene's events, which the checks below
    // rely on.
    RunFrames(1);

    engine::GameObject* root = engine::GameObject::Find("SceneRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<SceneRoot>()->mainBound, engine::Bounds({0, 0, 0}, {80, 20, 80}));
    // Passing true includes inactive objects, so the count does not depend on which decorations
    // are showing.
    const auto decorations = root->GetComponentsInChildren<SceneObjData>(true);
    ASSERT_EQ(decorations.size(), 5u);
    EXPECT_EQ(decorations[2]->gameObject()->name(), "Pine");
    EXPECT_EQ(decorations[2]->Center(), engine::Vector3(25, 5, 25));

    const auto* cfg = root->GetComponent<SceneEventCfg>();
    ASSERT_NE(cfg, nullptr);
    ASSERT_EQ(cfg->sceneEvents.size(), 3u);
    const SceneEvent* merchant = cfg->GetEvent(1);
    ASSERT_NE(merchant, nullptr);
    EXPECT_EQ(merchant->transform()->parent()->name(), "Gate");
    EXPECT_TRUE(merchant->enabled());
    // Adds the two flags as numbers: a sum of 1 means exactly one of the events 2 and 3 was
    // placed, without saying which, since that is left to chance.
    EXPECT_EQ(cfg->GetEvent(2)->IsArrange() + cfg->GetEvent(3)->IsArrange(), 1) << "one random event at a time";
    EXPECT_EQ(cfg->GetEvent(2)->MovePaths.size(), 2u);
    EXPECT_EQ(cfg->GetEvent(3)->MoveType, SceneMoveType::Circle);

    const auto prefab =
        AssetsMgr::Instance()->LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", "RunwayTile");
    ASSERT_TRUE(prefab);
    // Works on a copy, so that setting up the lightmaps changes the tile and not the loaded
    // prefab.
    engine::GameObject* tile = engine::Object::Instantiate(prefab.get());
    auto* lightmaps = tile->GetComponent<PrefabLightmapData>();
    ASSERT_NE(lightmaps, nullptr);
    lightmaps->SetUpLightmap();
    EXPECT_EQ(engine::LightmapSettings::lightmaps().size(), 2u);
    auto* road = tile->transform()->Find("Road")->gameObject()->GetComponent<engine::MeshRenderer>();
    // The road must point at the first of the two lightmaps that were set, so the index has to be
    // valid in the engine's list after SetUpLightmap.
    EXPECT_EQ(road->lightmapIndex, 0);
    EXPECT_EQ(road->material()->shader()->shaderName, "Unlit/Texture");
}

} // namespace
} // namespace rpg
