/*
 * Checks what the Lua registration leaves in a state and how scripts use the result. One test
 * registers the engine's bindings alone in one state and all bindings in another, then compares
 * the two through the binding library's internal records. The other runs a script against the full
 * set and looks at its effects from C++. The two states belong to the fixture, which closes them
 * before the base teardown.
 */
#include "app/LuaBindings.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Core.h"
#include "platform/lua/State.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace rpg {
namespace {

luabind::internal::StateData& Data(luabind::State& state) {
    return *luabind::internal::StateData::From(state.L());
}

class EngineLuaTest : public rpgtest::FoundationTest {
protected:
    // Left to the destructor, the states would outlive the base teardown, and their last cleanup
    // would run after the fixture's environment had been taken down.
    void TearDown() override {
        engineOnly.Close();
        all.Close();
        FoundationTest::TearDown();
    }

    luabind::State engineOnly;
    luabind::State all;
};

// The engine's registration runs first and alone makes the engine classes: every member of
// those classes, after all registrations, is one the engine's registration added.
TEST_F(EngineLuaTest, TheEngineClassesAreRegisteredFirstAndNowhereElse) {
    // A state may hold functions before registration, so the count is taken as a difference.
    const std::size_t engineStart = Data(engineOnly).functions.size();
    RegisterEngineLua(engineOnly);
    const std::size_t engineCount = Data(engineOnly).functions.size() - engineStart;

    const std::size_t start = Data(all).functions.size();
    RegisterAllLuaBindings(all);
    // Maps each function record to its position in registration order. With start 10 and 200
    // engine functions, the engine's own lie at 10 to 209.
    std::map<const luabind::internal::FnHeader*, std::size_t> order;
    for (std::size_t i = 0; i < Data(all).functions.size(); ++i) {
        order[Data(all).functions[i].get()] = i;
    }

    std::set<std::string> names;
    for (const auto& [type, engineClass] : Data(engineOnly).classes) {
        if (engineClass->name.empty()) {
            continue;
        }
        names.insert(engineClass->name);
        // Classes are matched between the two states by type, not by name.
        const luabind::internal::ClassInfo* registered = Data(all).FindClass(type);
        ASSERT_NE(registered, nullptr) << engineClass->name;
        std::set<std::string> keys;
        for (const auto& [key, overloads] : registered->members) {
            keys.insert(key);
            for (const luabind::internal::FnHeader* fn : overloads->fns) {
                // An overload that is not in the function list makes at() throw, which also fails
                // the test.
                const std::size_t at = order.at(fn);
                EXPECT_TRUE(at >= start && at < start + engineCount)
                    << engineClass->name << " member " << key << " comes from another registration";
            }
        }
        std::set<std::string> engineKeys;
        for (const auto& [key, overloads] : engineClass->members) {
            engineKeys.insert(key);
        }
        // The position check above catches an overload added to an existing member; comparing the
        // keys catches a difference in the member names themselves.
        EXPECT_EQ(keys, engineKeys) << engineClass->name;
    }
    // Guards against an empty pass: had the engine registration made no named classes, the loop
    // above would have checked nothing.
    for (const char* name : {"Object", "GameObject", "Component", "Transform", "Vector2", "Vector3", "Color", "Asset",
                             "TextAsset", "Sprite", "Texture2D", "Material", "Shader", "RuntimeAnimatorController"}) {
        EXPECT_TRUE(names.contains(name)) << name;
    }
}

TEST_F(EngineLuaTest, ScriptsRenameObjectsAndAssetsAndUseTheValueClasses) {
    RegisterAllLuaBindings(all);
    // The pointer is passed as a plain Object, yet the script reads note.text, so the binding has
    // to find the asset's actual class.
    engine::Object* note = engine::internal::MakeAsset(engine::AssetKind::Text, "Assets/Content/Text/note.txt", "hi");
    all.SetGlobal("note", note);
    const auto r = all.DoString<std::string>(R"(
        local go = GameObject.Create("first")
        go.name = "renamed"
        note.name = "memo"
        local v = Vector3.New(1, 2, 3)
        local c = Color(0.5, 0.25, 0, 1)
        return go.name .. " " .. note.name .. " " .. note.text .. " " .. (v.x + v.z) .. " " .. c.g)");
    ASSERT_TRUE(r.ok()) << r.error();
    // The 4 is v.x + v.z, that is 1 + 3, and 0.25 is the second colour component. The script
    // builds one value with New and the other by calling the class.
    EXPECT_EQ(r.value(), "renamed memo hi 4 0.25");
    // The new name has to reach the engine's own lookup, not just the script's view of the object.
    EXPECT_NE(engine::GameObject::Find("renamed"), nullptr);
    EXPECT_EQ(note->name(), "memo");
}

} // namespace
} // namespace rpg
