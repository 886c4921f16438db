// The team preview's loading: the scene and the preparation loader in turn, the progress reported
// to a recording Lua table, the scene's camera posed from the team born layout.
#include "presentation/PreviewTeamMgr.h"

#include "app/LuaMgr.h"
#include "battle/TowerBattleCfgMgr.h"
#include "foundation/ECoreEventType.h"
#include "presentation/BattleCamera.h"
#include "presentation/BattleFlyWordMgr.h"
#include "tests/battle/LevelDataTest.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/LuaState.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/lua/Class.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using E = ECoreEventType;
using Kind = rpgtest::FixtureActor::Kind;

// Every call on the table becomes one line: the name and its arguments, numbers to hundredths.
constexpr const char* kRecorder = R"(
calls = {}
rec = setmetatable({}, {__index = function(t, name)
    return function(self, ...)
        local parts = {name}
        for i = 1, select("#", ...) do
            local v = (select(i, ...))
            parts[#parts + 1] = type(v) == "number" and string.format("%.2f", v) or tostring(v)
        end
        calls[#calls + 1] = table.concat(parts, " ")
        if hooks[name] then hooks[name]() end
    end
end})
hooks = {}
)";

// No scene is really loaded: the tests report it themselves by sending the event. A recording Lua
// table keeps the order of the reports, and the event recorder shows where the completion event
// falls among them.
class PreviewTeamMgrTest : public rpgtest::LevelDataTest {
protected:
    void SetUp() override {
        LevelDataTest::SetUp();
        log.Silence(); // the preview scenes are in no bundle here
        // The born layout supplies the camera values checked later: position 0;9;-12 and a field
        // of view of 40.
        Xml("TowerBattleCfg", R"(<BattleFields>
            <TeamBorn p0="-4;0;-2" p1="0;0;-2" p2="4;0;-2" camPos="0;9;-12" camRot="30;0;0" camFov="40"/>
        </BattleFields>)");
        Load();
        lua.RegisterSystem();
        // These two functions let a Lua hook end the preview from inside one of its own reports,
        // while the manager is still in the middle of the call.
        luabind::Function(lua, "TestClean", [] { PreviewTeamMgr::Instance()->Clean(); });
        luabind::Function(lua, "TestDestroy",
                          [] { engine::Object::DestroyImmediate(PreviewTeamMgr::Instance()->gameObject()); });
        lua.Run(kRecorder);
        (void)LuaMgr::Instance();
        // The note is evaluated when the event arrives, so each entry holds the Lua calls made up
        // to that moment and fixes the event's place among them.
        events.Listen<bool>(E::EID_LOAD_COMPLETE, [this] { return Calls(); });
    }

    static PreviewTeamMgr& Mgr() { return *PreviewTeamMgr::Instance(); }
    // The table stores no methods, so every name goes through __index, and any report is recorded
    // whatever it is called.
    luabind::LuaTable Table() { return lua.Run<luabind::LuaTable>("return rec"); }
    std::string Calls() { return lua.Run<std::string>("return table.concat(calls, '|')"); }
    // A count of 0 gives an array that is present but empty, which is a different case from
    // passing no array at all.
    static PreviewTeamMgr::ActorArray Team(int count) {
        std::vector<std::shared_ptr<ActorData>> team;
        for (int i = 1; i <= count; ++i) {
            team.push_back(std::make_shared<rpgtest::FixtureActor>(Kind::Hero, i));
        }
        return team;
    }
    static void SceneLoaded(const std::string& name) {
        EventMgr::DispatchEvent(CoreEvent<std::string>(E::EID_Scene_Loaded, name));
    }

    // Declared before the event recorder and therefore destroyed after it, since the recorder's
    // note reads this state.
    rpgtest::LuaState lua;
    rpgtest::EventRecorder events;
};

TEST_F(PreviewTeamMgrTest, ATeamOfThreeReportsItsProgressThenCompletesAndStarts) {
    Mgr().LoadPreviewActorsAndScene(Team(3), "Dojo", Table());
    EXPECT_TRUE(Mgr().InPreview());
    // The request itself produces one report; the progress begins with the scene's event.
    EXPECT_EQ(Calls(), "OnLoadBegin");
    ASSERT_TRUE(Mgr().mTeamBornInfo);
    EXPECT_EQ(Mgr().mTeamBornInfo->fov, 40.0f);

    // The preparation loader has nothing to load and answers inside the scene's report.
    SceneLoaded("Dojo");
    EXPECT_TRUE(Mgr().bSceneLoaded);
    EXPECT_TRUE(Mgr().bActorsLoaded);
    // The scene gives 0.30 and 0.70 comes twice; a team of three then adds 0.80 and 0.90. A team
    // of one goes from the second 0.70 straight to the completion, as the Lua cases below show.
    const std::string placed = "OnLoadBegin|OnLoadProgress 0.30|OnLoadProgress 0.70|OnLoadProgress 0.70|"
                               "OnLoadProgress 0.80|OnLoadProgress 0.90|OnLoadComplete";
    EXPECT_EQ(Calls(), placed + "|OnStartPreview");
    ASSERT_EQ(events.Entries().size(), 1u);
    // The note ends at OnLoadComplete while the full list also has OnStartPreview, so listeners
    // hear of the completion before the preview starts.
    EXPECT_EQ(events.Entries()[0].note, placed) << "302 between the completion and the start";

    SceneLoaded("Dojo");
    EXPECT_EQ(events.Entries().size(), 1u) << "one scene report per request";
}

TEST_F(PreviewTeamMgrTest, MissingArgumentsRequestNothing) {
    const struct {
        const char* what;
        PreviewTeamMgr::ActorArray actors;
        const char* scene;
    } cases[] = {{"no team", std::nullopt, "Dojo"}, {"an empty team", Team(0), "Dojo"}, {"no scene", Team(2), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mgr().LoadPreviewActorsAndScene(c.actors, c.scene, Table());
        EXPECT_FALSE(Mgr().InPreview());
        EXPECT_TRUE(Mgr().mActors.empty());
        // A scene report without a request behind it must be ignored, so the loaded flag stays
        // false and the Lua table hears nothing, not even OnLoadBegin.
        SceneLoaded("Dojo");
        EXPECT_FALSE(Mgr().bSceneLoaded);
        EXPECT_EQ(Calls(), "");
    }
}

TEST_F(PreviewTeamMgrTest, TheScenesCameraTargetTakesTheBornCameraPose) {
    // Built by hand as the content of the scene: an inactive root called camera_target with a
    // disabled camera on its child. The manager has to switch on both, and the move puts the root
    // into the scene whose name is reported.
    const engine::Scene scene = engine::SceneManager::CreateScene("Dojo");
    engine::GameObject* target = engine::GameObject::Create("camera_target");
    engine::GameObject* lens = rpgtest::CreateChild(target, "lens");
    auto* camera = lens->AddComponent<engine::Camera>();
    camera->set_enabled(false);
    target->SetActive(false);
    engine::SceneManager::MoveGameObjectToScene(target, scene);
    // Read before the load, so the comparison below shows that the preview camera takes over the
    // battle camera's mask.
    const int mask = BattleCamera::Instance().CullingMask();

    Mgr().LoadPreviewActorsAndScene(Team(1), "Dojo", Table());
    SceneLoaded("Dojo");
    ASSERT_EQ(Mgr().mCamGo.get(), target);
    EXPECT_TRUE(target->activeSelf());
    // The pose goes onto the target object, not onto the child that holds the camera.
    EXPECT_EQ(target->transform()->position(), engine::Vector3(0, 9, -12));
    EXPECT_EQ(Mgr().mCam.get(), camera);
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(camera->fieldOfView, 40.0f);
    EXPECT_EQ(camera->cullingMask, mask);

    // A report naming a scene that is not loaded leaves the camera unset.
    Mgr().Clean();
    Mgr().LoadPreviewActorsAndScene(Team(1), "Elsewhere", Table());
    SceneLoaded("Elsewhere");
    EXPECT_FALSE(Mgr().mCamGo);
    // A missing camera does not stop the loading: the actors still complete.
    EXPECT_TRUE(Mgr().bActorsLoaded);
}

TEST_F(PreviewTeamMgrTest, ACleanedPreviewNoLongerWaitsForItsLoads) {
    Mgr().LoadPreviewActorsAndScene(Team(2), "Dojo", Table());
    Mgr().Clean();
    EXPECT_FALSE(Mgr().InPreview());
    EXPECT_TRUE(Mgr().mActors.empty());
    EXPECT_FALSE(Mgr().mTeamBornInfo);
    SceneLoaded("Dojo");
    // Sent by hand to stand for a late answer from the preparation loader. A cleaned preview must
    // ignore it just as it ignores the scene's report.
    EventMgr::DispatchEvent(CoreEvent<bool>(E::EID_PREPARE_LOAD_OK, true));
    EXPECT_FALSE(Mgr().bSceneLoaded);
    EXPECT_FALSE(Mgr().bActorsLoaded);
    EXPECT_TRUE(events.Entries().empty()) << "no completion of a preview that is gone";
    EXPECT_EQ(Calls(), "OnLoadBegin");

    // Destroyed while loading: the reports reach nothing.
    Mgr().LoadPreviewActorsAndScene(Team(2), "Dojo", Table());
    // Unlike the cleaned case, the manager itself is gone when the report arrives, so its
    // subscription has to end with it.
    engine::Object::DestroyImmediate(Mgr().gameObject());
    SceneLoaded("Dojo");
    EXPECT_TRUE(events.Entries().empty());
}

// The recorder writes its line before it runs the hook, so the report that ends the preview is
// itself the last entry. The manager must check after each call into Lua whether it is still there
// and still in preview.
TEST_F(PreviewTeamMgrTest, LuaThatEndsThePreviewInsideAReportStopsTheRest) {
    const struct {
        const char* what;
        const char* hook;
        const char* calls;
    } cases[] = {
        {"cleaned at the begin", "hooks.OnLoadBegin = TestClean", "OnLoadBegin"},
        {"cleaned at the scene's report", "hooks.OnLoadProgress = TestClean", "OnLoadBegin|OnLoadProgress 0.30"},
        {"destroyed at the scene's report", "hooks.OnLoadProgress = TestDestroy", "OnLoadBegin|OnLoadProgress 0.30"},
        {"cleaned at the completion", "hooks.OnLoadComplete = TestClean",
         "OnLoadBegin|OnLoadProgress 0.30|OnLoadProgress 0.70|OnLoadProgress 0.70|OnLoadComplete"},
        {"destroyed at the completion", "hooks.OnLoadComplete = TestDestroy",
         "OnLoadBegin|OnLoadProgress 0.30|OnLoadProgress 0.70|OnLoadProgress 0.70|OnLoadComplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder looks up calls and hooks as globals at each call, so replacing both tables
        // here gives every case a clean record without building the recorder again.
        lua.Run(std::string("calls = {} hooks = {} ") + c.hook);
        Mgr().LoadPreviewActorsAndScene(Team(1), "Dojo", Table());
        SceneLoaded("Dojo");
        EXPECT_EQ(Calls(), c.calls);
        // This holds for the cases ended at OnLoadComplete too, because the completion event
        // follows that report and is dropped.
        EXPECT_TRUE(events.Entries().empty()) << "no completion once the preview is gone";
        // The cases that destroy the manager leave no instance, so its state is asked for only
        // when one remains.
        if (PreviewTeamMgr::HasInstance()) {
            EXPECT_FALSE(Mgr().InPreview());
        }
        // The hooks go first, so the clean-up and the next case cannot set off the function of
        // this one.
        lua.Run("hooks = {}");
        Mgr().Clean();
    }
}

} // namespace
} // namespace rpg
