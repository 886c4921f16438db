/*
 * Runs the Lua client as a component in a simulated engine and follows it from start-up through
 * frames to shutdown. A recording subclass notes each step and then calls the base, while scripts
 * report back through test.Note. Both logs and the script directory are file-level variables,
 * since AddComponent passes no arguments to the client and the bind function is a plain function.
 * Start-up happens inside AddComponent, so the script, the directory and the bind function must be
 * in place before it.
 */
#include "LuaFixture.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/lua/Class.h"
#include "platform/lua/LuaClient.h"

#include <string>
#include <vector>

namespace {

// The base scripts come from the source tree; only Main.lua is written for each test.
const std::string kBaseScripts = std::string(RPG_SOURCE_DIR) + "/content/sample/Assets/Content/Vaskel/Lua";

// Steps in the order they were entered, as each override records before it calls the base.
std::vector<std::string> g_steps;
std::vector<std::string> g_seen; // what Lua reported through test.Note
std::string g_scriptDir;

// Frame gives scripts the engine's frame number, so a coroutine can measure its waits in frames.
void BindTestFunctions(luabind::State& state) {
    luabind::Function(state, "test.Note", [](const std::string& text) { g_seen.push_back(text); });
    luabind::Function(state, "test.Frame", [] { return engine::Time::frameCount(); });
}

// Records every start-up step, then does what the base client does.
class RecordingClient : public luabind::LuaClient {
protected:
    std::unique_ptr<luabind::FileLoader> InitLoader() override {
        // The longer text proves that Instance() already returns this client when the first step
        // runs.
        g_steps.push_back(Instance() == this ? "InitLoader as instance" : "InitLoader");
        auto loader = LuaClient::InitLoader();
        // The base directory is added before the test's own, and the missing-script test expects
        // it in the list of places tried.
        loader->AddSearchPath(kBaseScripts);
        loader->AddSearchPath(g_scriptDir);
        return loader;
    }
    void LoadLuaFiles() override {
        g_steps.push_back("LoadLuaFiles");
        LuaClient::LoadLuaFiles();
    }
    void OpenLibs() override {
        g_steps.push_back("OpenLibs");
        LuaClient::OpenLibs();
        lua_pushnil(luaState()->L()); // left over for the client to clear
    }
    void CallMain() override {
        g_steps.push_back("CallMain");
        LuaClient::CallMain();
    }
    void StartMain() override {
        // UpdateBeat comes from the base scripts, so finding it shows that they ran before the
        // main script starts.
        const bool baseRan = luaState()->GetTable("UpdateBeat").IsValid();
        g_steps.push_back(baseRan ? "StartMain after base script" : "StartMain");
        LuaClient::StartMain();
    }
    void Bind() override {
        // Records two facts in one step: the nil pushed in OpenLibs is gone, giving top=0, and
        // cjson is already loaded. If the query fails, it counts as not loaded.
        const bool modules = luaState()->DoString<bool>("return package.loaded.cjson ~= nil").value_or(false);
        g_steps.push_back("Bind top=" + std::to_string(lua_gettop(luaState()->L())) + (modules ? " modules" : ""));
        LuaClient::Bind();
    }
    void OnLoadFinished() override {
        g_steps.push_back("OnLoadFinished");
        LuaClient::OnLoadFinished();
    }
    void Destroy() override {
        g_steps.push_back("Destroy");
        LuaClient::Destroy();
    }
};

class LuaClientTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        // These variables survive from test to test, so they are emptied before a client can write
        // to them.
        g_steps.clear();
        g_seen.clear();
        g_scriptDir = temp.path().string();
        // Has to precede StartClient, because the client binds during its start-up.
        luabind::AddBindFunction(&BindTestFunctions);
    }
    void TearDown() override {
        // Resetting the engine comes before the base fixture is torn down. The bind functions are
        // cleared as well, so that a client in a later test does not pick them up.
        engine::Engine::Reset();
        luabind::ClearBindFunctions();
        LuaTest::TearDown();
    }
    // Writes the script before adding the component, which loads it straight away. The returned
    // pointer is not owning; the client goes away with host.
    RecordingClient* StartClient(const std::string& mainScript) {
        temp.Write("Main.lua", mainScript);
        host = engine::GameObject::Create("LuaClient");
        return host->AddComponent<RecordingClient>();
    }
    engine::GameObject* host = nullptr;
};

TEST_F(LuaClientTest, StartsUpInOrder) {
    RecordingClient* client = StartClient("function Main() test.Note('main') end test.Note('main script')");
    ASSERT_NE(client, nullptr);
    const std::vector<std::string> expected = {
        "InitLoader as instance",      "OpenLibs", "Bind top=0 modules", "LoadLuaFiles", "OnLoadFinished",
        "StartMain after base script", "CallMain",
    };
    EXPECT_EQ(g_steps, expected);
    // The body of the script runs first and Main is called afterwards.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"main script", "main"}));
    EXPECT_EQ(luabind::LuaClient::Instance(), client);
    EXPECT_NE(client->looper(), nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(Logs().empty()) << Logs().front();
}

TEST_F(LuaClientTest, FrameDriverFeedsTheFrameEvents) {
    // The failing handler sits between working ones to show that its error does not stop the rest.
    // The table given to Add is meant to arrive as the handler's self. In the notes, subtraction
    // binds tighter than .. in Lua, so the frame difference is computed before it is joined to the
    // text.
    StartClient(R"(
        frames, lates, fixed = 0, 0, 0
        UpdateBeat:Add(function(dt, unscaled)
          frames = frames + 1
          test.Note(string.format('update %.4f %.4f', dt, unscaled))
        end)
        UpdateBeat:Add(function() error('one bad handler') end)
        LateUpdateBeat:Add(function(self) self.n = self.n + 1 end, {n = 0})
        LateUpdateBeat:Add(function() lates = lates + 1 end)
        FixedUpdateBeat:Add(function(step) fixed = fixed + 1 test.Note(string.format('fixed %.4f', step)) end)
        coroutine.start(function()
          local start = test.Frame()
          coroutine.step(2) test.Note('stepped ' .. test.Frame() - start)
          local waitStart = test.Frame()
          coroutine.wait(0.1) test.Note('waited ' .. test.Frame() - waitStart)
        end)
    )");
    // A fixed step as long as a frame gives about one fixed update per frame. Rounding may shift
    // one out of the six frames, so the check below asks for at least five.
    engine::Time::set_fixedDeltaTime(1.0f / 30.0f);
    // Only notes from the frames that follow are counted.
    g_seen.clear();
    RunFrames(6, 1.0f / 30.0f);
    auto count = [](const std::string& prefix) {
        return std::count_if(g_seen.begin(), g_seen.end(), [&](const std::string& s) { return s.starts_with(prefix); });
    };
    EXPECT_EQ(count("update 0.0333 0.0333"), 6);
    EXPECT_GE(count("fixed 0.0333"), 5);
    // Started before the first frame, the routine resumes in the second; 0.1 s is three frames.
    EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), "stepped 2"), g_seen.end());
    EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), "waited 3"), g_seen.end());
    // The failing handler is logged every frame; the others went on.
    int failures = 0;
    for (const auto& line : Logs()) failures += line.find("one bad handler") != std::string::npos ? 1 : 0;
    EXPECT_EQ(failures, 6);
    EXPECT_EQ(luabind::LuaClient::Instance()->luaState()->DoString<int>("return lates").value(), 6);
}

TEST_F(LuaClientTest, TearDownCallsQuitStopsTheDriverAndClosesTheState) {
    RecordingClient* client = StartClient(
        "function OnApplicationQuit() test.Note('quit') end UpdateBeat:Add(function() test.Note('frame') end)");
    // Taken while the client is alive, so that one handler fewer afterwards shows it removed its
    // own.
    const std::size_t handlers = engine::SceneManager::sceneLoaded().size();
    // Held across the shutdown to show that closing the state invalidates function handles kept in
    // C++.
    auto fn = client->luaState()->GetFunction("Update");
    ASSERT_TRUE(fn.IsValid());
    const engine::Ref<luabind::LuaLooper> looper(client->looper());
    engine::Object::Destroy(host);
    // Destruction is deferred: the first frame still runs the handler and the second must not, so
    // 'frame' is noted once.
    RunFrames(2);
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "frame"), 1) << "the frame of the destroy still runs";
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "quit"), 1);
    EXPECT_EQ(g_steps.back(), "Destroy");
    EXPECT_EQ(luabind::LuaClient::Instance(), nullptr);
    EXPECT_EQ(looper, nullptr);
    EXPECT_FALSE(fn.IsValid());
    EXPECT_EQ(engine::SceneManager::sceneLoaded().size(), handlers - 1);
    // Raises the scene event after the shutdown; a handler left behind would run without its
    // client and could show up in the log.
    engine::SceneManager::sceneLoaded().Invoke(engine::Scene(), engine::LoadSceneMode::Single);
    EXPECT_TRUE(Logs().empty()) << Logs().front();
}

TEST_F(LuaClientTest, DestroyingOnlyTheClientRemovesItsDriverWithoutQuitHandler) {
    RecordingClient* client = StartClient("");
    const engine::Ref<luabind::LuaLooper> looper(client->looper());
    // Removes the component alone. The looper must go with it, while host and its transform stay.
    engine::Object::DestroyImmediate(client);
    RunFrames(1);
    EXPECT_EQ(looper, nullptr);
    EXPECT_NE(host->transform(), nullptr);
    EXPECT_TRUE(Logs().empty()) << "a missing OnApplicationQuit is not an error";
}

TEST_F(LuaClientTest, AMissingMainScriptIsLoggedWithThePlacesTried) {
    // Repeats StartClient without its write, so no Main.lua exists in either directory.
    host = engine::GameObject::Create("LuaClient");
    host->AddComponent<RecordingClient>();
    EXPECT_TRUE(Logged("cannot open Main.lua\n\tno file '" + kBaseScripts + "/Main.lua'"));
    // CallMain is skipped when the script could not be loaded.
    EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "CallMain"), 0);
}

} // namespace
