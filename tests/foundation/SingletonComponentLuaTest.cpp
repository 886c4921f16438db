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

} // namespace
} // namespace rpg
