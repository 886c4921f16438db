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

// One row per manager. The name serves both as the Lua global to look up and, for a manager on a
// child object, as the object name expected. The owner is read through the C++ instance(), so what
// a script created is confirmed from the other side.
struct ManagerCase {
    const char* name;
    // The engine object the manager went to, as the script made it.
    engine::GameObject* (*owner)();
    // True when the manager must sit on a child of the root that bears its name, false when it
    // must sit on the root itself.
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
        state.SetGlobal("name", mgr);
        // This has to run before the next script, because reading Instance there is what brings
        // the manager into being.
        EXPECT_TRUE(Check("return not _G[name].HasInstance()"));
        // kept is a Lua global on purpose: a local would end with this chunk, while the loop after
        // the destroy still needs these references.
        EXPECT_EQ(FailedChecks(R"(
            local class = _G[name]
            kept = kept or {}
            local m = class.Instance
            kept[name] = m
            m:InitMgr()
            expect("made", m ~= nil)
            expect("HasInstance", class.HasInstance())
            expect("the same instance", m == class.Instance)
        )"),
                  "");
        engine::GameObject* owner = c.owner();
        ASSERT_NE(owner, nullptr);
        if (c.onOwnChild) {
            EXPECT_EQ(owner->name(), mgr);
            EXPECT_EQ(owner->transform()->parent(), root->transform());
        } else {
            EXPECT_EQ(owner, root);
        }
    }

    // Takes effect at once, with no frame in between. The UI manager goes too, since its object is
    // a child of the root.
    engine::Object::DestroyImmediate(root);
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.SetGlobal("name", std::string(c.name));
        EXPECT_EQ(FailedChecks(R"(
            expect("the kept instance equals nil", ComponentBase.Equals(kept[name], nil))
            expect("no instance", not _G[name].HasInstance())
        )"),
                  "");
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
        // For UIMgr the prefix reads "kept = kept or {}; kept.UIMgr = UIMgr.Instance; local m =
        // kept.UIMgr". The local m ends with its chunk, so the prefix is put in front of both
        // scripts below.
        const std::string m =
            std::string("kept = kept or {}; kept.") + name + " = " + name + ".Instance; local m = kept." + name + "\n";
        EXPECT_EQ(FailedChecks(m + R"(
            local go = m.gameObject
            expect("gameObject", go ~= nil)
            expect("transform", m.transform == go.transform)
            expect("enabled", m.enabled == true)
            expect("name", m.name == go.name)
            expect("Equals", m:Equals(m) and not m:Equals(nil))
            expect("GetInstanceID", m:GetInstanceID() ~= 0)
        )"),
                  "");
        EXPECT_EQ(FailedChecks(m + R"(
            SceneObjectUtils.SetSafeEnable(m, false)
            expect("disabled", m.enabled == false)
            SceneObjectUtils.SetSafeEnable(m, true)
            expect("enabled again", m.enabled)
        )"),
                  "");
    }

    engine::Object::DestroyImmediate(root);
    for (const char* name : managers) {
        SCOPED_TRACE(name);
        // Uses the stored reference and not Instance, since the aim is to look at the destroyed
        // manager and not to ask for a live one.
        const std::string m = std::string("local m = kept.") + name + "\n";
        // SetSafeEnable is called bare, so an error from it would end the chunk and fail the test.
        // Only the read that is expected to raise is wrapped in pcall.
        EXPECT_EQ(FailedChecks(m + R"(
            SceneObjectUtils.SetSafeEnable(m, true)
            local ok, err = pcall(function() return m.gameObject end)
            expect("Equals nil", m:Equals(nil))
            expect("ComponentBase.Equals nil", ComponentBase.Equals(m, nil))
            expect("a read fails naming the destroyed object", not ok and tostring(err):find("destroyed") ~= nil)
        )"),
                  "");
    }
}

} // namespace
} // namespace rpg
