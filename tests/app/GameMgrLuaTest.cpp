/*
 * Runs Lua scripts against the root object and the logger it starts, and checks both sides of the
 * binding. Scripts look for the instances before they exist, while they live and after they are
 * destroyed, and they write properties that C++ then reads back. FailedChecks gives the failed
 * expectations as text, so an empty string means that the whole script passed.
 */
#include "app/GameMgr.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "tests/fixtures/LuaScriptTest.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using GameMgrLuaTest = rpgtest::LuaScriptTest;

TEST_F(GameMgrLuaTest, ScriptsReachTheRootAndItsLoggerAndSeeThemGo) {
    EXPECT_EQ(FailedChecks(R"(
        expect("no root", GameMgr.HasInstance() == false)
        expect("no logger", DebugHelper.instance == nil)
    )"),
              "");
    engine::GameObject* root = engine::GameObject::Create("GameMgr");
    GameMgr* mgr = root->AddComponent<GameMgr>();
    // Called directly so that the logger exists at once, without running a frame first.
    mgr->StartLog();

    // keptRoot and keptLogger are globals on purpose: they have to survive into the script that
    // runs after the root is destroyed.
    EXPECT_EQ(FailedChecks(R"(
        keptRoot = GameMgr.Instance
        keptLogger = DebugHelper.instance
        keptRoot:InitMgr()
        expect("root", GameMgr.HasInstance() and keptRoot == GameMgr.Instance)
        expect("logger", keptLogger ~= nil and not ComponentBase.Equals(keptLogger, nil))
        expect("root equals itself", ComponentBase.Equals(keptRoot, GameMgr.Instance))
    )"),
              "");

    // Immediate destruction takes the logger component along with its object. The Lua values
    // remain, so the next script tests them with ComponentBase.Equals, which has to treat a
    // destroyed component as nil on either side.
    engine::Object::DestroyImmediate(root);
    EXPECT_EQ(FailedChecks(R"(
        expect("root gone", ComponentBase.Equals(keptRoot, nil))
        expect("logger gone", ComponentBase.Equals(keptLogger, nil) and ComponentBase.Equals(nil, keptLogger))
        expect("no logger", DebugHelper.instance == nil)
        expect("no root", not GameMgr.HasInstance())
    )"),
              "");
}

// Lua reads and changes the language through the root object.
TEST_F(GameMgrLuaTest, TheLanguageKeyForwardsToTheConfiguration) {
    engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    EXPECT_TRUE(Check("return GameMgr.Instance.CurLangKey == '_cn'"));
    EXPECT_TRUE(Check("GameMgr.Instance.CurLangKey = '_en'; return GameMgr.Instance.CurLangKey == '_en'"));
    EXPECT_EQ(ConfigMgr::CurLangKey(), "_en");
    // Changing the key only selects a language; it loads nothing.
    EXPECT_FALSE(ConfigMgr::LanguageLoaded());
    // A change made in C++ must show in Lua too, which rules out a copy kept by the root object.
    ConfigMgr::set_CurLangKey("_fr");
    EXPECT_TRUE(Check("return GameMgr.Instance.CurLangKey == '_fr'"));
}

TEST_F(GameMgrLuaTest, ScriptsMayReplaceTheLoggerInstance) {
    engine::GameObject* root = engine::GameObject::Create("GameMgr");
    root->AddComponent<GameMgr>()->StartLog();
    EXPECT_EQ(FailedChecks(R"(
        local keep = DebugHelper.instance
        DebugHelper.instance = nil
        expect("cleared", DebugHelper.instance == nil)
        DebugHelper.instance = keep
        expect("set again", DebugHelper.instance == keep)
    )"),
              "");
    // After the script has put the instance back, C++ sees the very component that sits on the
    // root object.
    EXPECT_EQ(DebugHelper::instance().get(), root->GetComponent<DebugHelper>());
    EXPECT_FALSE(state.DoString("DebugHelper.instance = GameMgr.Instance").ok()) << "only a DebugHelper fits";
}

} // namespace
} // namespace rpg
