// The component singletons that scripts reach by name: Instance, HasInstance, InitMgr, and a
// destroyed manager reading as nil.
#include "app/GameMgr.h"
#include "app/LuaMgr.h"
#include "tests/fixtures/LuaScriptTest.h"
#include "ui/UIMgr.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

using SingletonComponentLuaTest = rpgtest::LuaScriptTest;

struct ManagerCase {
    const char* name;
    // The engine object the manager went to, as the script made it.
    engine::GameObject* (*owner)();
    bool onOwnChild;
};

TEST_F(SingletonComponentLuaTest, ScriptsCreateFindAndLoseTheManagers) {
    const ManagerCase cases[] = {
        {"LuaMgr", [] { return LuaMgr::instance() ? LuaMgr::instance()->gameObject() : nullptr; }, false},
        {"UIMgr", [] { return UIMgr::instance() ? UIMgr::instance()->gameObject() : nullptr; }, true},
    };
    engine::GameObject* root = engine::GameObject::Create("GameMgr");
    root->AddComponent<GameMgr>();

    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mgr = c.name;
        EXPECT_TRUE(Check(("return not " + mgr + ".HasInstance()").c_str()));
        EXPECT_TRUE(Check(("kept = kept or {}; local m = " + mgr + ".Instance; kept." + mgr +
                           " = m; m:InitMgr()\n"
                           "return m ~= nil and " +
                           mgr + ".HasInstance() and m == " + mgr + ".Instance")
                              .c_str()));
        engine::GameObject* owner = c.owner();
        ASSERT_NE(owner, nullptr);
        if (c.onOwnChild) {
            EXPECT_EQ(owner->name(), mgr);
            EXPECT_EQ(owner->transform()->parent(), root->transform());
        } else {
            EXPECT_EQ(owner, root);
        }
    }

    engine::Object::DestroyImmediate(root);
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mgr = c.name;
        EXPECT_TRUE(
            Check(("return ComponentBase.Equals(kept." + mgr + ", nil) and not " + mgr + ".HasInstance()").c_str()));
    }
}

// The managers are engine components to Lua: their object, transform, flag and name read
// through, Equals is a method, and the engine helpers take them; once destroyed a manager
// equals nil, the helpers pass it over and a read names the destroyed object.
TEST_F(SingletonComponentLuaTest, ManagersAreEngineComponentsToScripts) {
    engine::GameObject* root = engine::GameObject::Create("GameMgr");
    root->AddComponent<GameMgr>();
    const char* const managers[] = {"GameMgr", "LuaMgr", "UIMgr", "CameraMgr", "MusicMgr"};
    for (const char* name : managers) {
        SCOPED_TRACE(name);
        const std::string m =
            std::string("kept = kept or {}; kept.") + name + " = " + name + ".Instance; local m = kept." + name + "\n";
        EXPECT_TRUE(Check((m + R"(
            local go = m.gameObject
            return go ~= nil and m.transform == go.transform and m.enabled == true and m.name == go.name
               and m:Equals(m) and not m:Equals(nil) and m:GetInstanceID() ~= 0
        )")
                              .c_str()));
        EXPECT_TRUE(Check((m + R"(
            SceneObjectUtils.SetSafeEnable(m, false)
            local off = m.enabled == false
            SceneObjectUtils.SetSafeEnable(m, true)
            return off and m.enabled
        )")
                              .c_str()));
    }

    engine::Object::DestroyImmediate(root);
    for (const char* name : managers) {
        SCOPED_TRACE(name);
        const std::string m = std::string("local m = kept.") + name + "\n";
        EXPECT_TRUE(Check((m + R"(
            SceneObjectUtils.SetSafeEnable(m, true)
            local ok, err = pcall(function() return m.gameObject end)
            return m:Equals(nil) and ComponentBase.Equals(m, nil) and not ok and tostring(err):find("destroyed") ~= nil
        )")
                              .c_str()));
    }
}

} // namespace
} // namespace rpg
