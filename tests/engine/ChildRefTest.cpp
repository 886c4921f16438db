// Object properties that name objects below the component's own object ({"child": path}), in
// scene and prefab files, in fields and lists, and in copies.
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// An element of a list property: its reference must be resolved inside the record, not just in the
// component's direct fields.
struct Slot {
    int order = 0;
    Ref<Transform> point;
};

// Holds the places where an object reference can sit: a component reference, a GameObject
// reference and a list of records with references inside.
class Layout : public engine::Component {
public:
    Ref<Transform> centre;
    Ref<GameObject> marker;
    std::vector<Slot> slots;
};

class ChildRefTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The record type describes one list element. Its fields are named before it is handed to
        // List, which uses it to read each entry of "slots".
        engine::RecordType<Slot> slot;
        slot.Field("order", &Slot::order).Field("point", &Slot::point);
        engine::ComponentRegistry::Register<Layout>("ChildRefLayout")
            .Field("centre", &Layout::centre)
            .Field("marker", &Layout::marker)
            .List("slots", &Layout::slots, slot);
        // Asset paths such as "Assets/Content/Prefabs/Post.prefab" are then found under the test's
        // temp folder, where temp.Write puts them.
        engine::AssetDatabase::set_contentFolder(temp.path().string());
    }

    static GameObject* LoadPrefab(const std::string& path) {
        return engine::AssetDatabase::LoadAssetAtPath<GameObject>(path);
    }
};

// Two layouts use the same child names: each finds its own, and a top object of that name is not
// taken for one below.
TEST_F(ChildRefTest, ScenePathsStartBelowTheComponentsObject) {
    // P1 exists three times: once at the top and once under each Row. Because the top one comes
    // first in the file, a search by name from the scene's root would find it instead of the
    // intended child.
    engine::SceneManager::SetBuildScenes({temp.Write("Scenes/Field.scene", R"({"objects": [
        {"name": "P1"},
        {"name": "Left", "components": [{"type": "ChildRefLayout", "properties": {
            "centre": {"child": "Row/P1"}, "marker": {"ref": "P1"},
            "slots": [{"order": 1, "point": {"child": "Row/P1"}}, {"order": 2, "point": {"child": "Row/P2"}}]}}],
         "children": [{"name": "Row", "children": [{"name": "P1"}, {"name": "P2"}]}]},
        {"name": "Right", "components": [{"type": "ChildRefLayout", "properties": {
            "centre": {"child": "Row/P1"}, "slots": [{"order": 1, "point": {"child": "Row/P2"}}]}}],
         "children": [{"name": "Row", "children": [{"name": "P1"}, {"name": "P2"}]}]}
    ]})")});
    ASSERT_TRUE(engine::SceneManager::LoadScene("Field"));
    GameObject* top = GameObject::Find("P1");
    ASSERT_NE(top, nullptr);
    // The same path text must give a different object for each owner, so both are checked against
    // their own transform.
    for (const char* name : {"Left", "Right"}) {
        SCOPED_TRACE(name);
        GameObject* owner = GameObject::Find(name);
        ASSERT_NE(owner, nullptr);
        const Layout* layout = owner->GetComponent<Layout>();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->centre.get(), owner->transform()->Find("Row/P1"));
        // Guards against the top-level P1 being taken for the child.
        EXPECT_NE(layout->centre.get(), top->transform());
        ASSERT_FALSE(layout->slots.empty());
    }
    const Layout* left = GameObject::Find("Left")->GetComponent<Layout>();
    // In the same component, marker uses "ref" with the bare name P1 and gets the top object,
    // while centre uses "child" and gets the one under Row.
    EXPECT_EQ(left->marker.get(), top) << "\"ref\" still starts at the top";
    ASSERT_EQ(left->slots.size(), 2u);
    EXPECT_EQ(left->slots[1].point.get(), GameObject::Find("Left")->transform()->Find("Row/P2"));
    const Layout* right = GameObject::Find("Right")->GetComponent<Layout>();
    // Right's first slot names P2, unlike Left's first, so a list shared between the two
    // components would be noticed.
    EXPECT_EQ(right->slots[0].point.get(), GameObject::Find("Right")->transform()->Find("Row/P2"));
}

TEST_F(ChildRefTest, PrefabCopiesPointAtTheirOwnChildren) {
    // The component sits on Guard, one level below the prefab's root. Its paths therefore start at
    // Guard: "Spot" is Guard's child, and "Spot/Mark" is one level further down.
    temp.Write("Assets/Content/Prefabs/Post.prefab", R"({"name": "Post", "children": [
        {"name": "Guard", "components": [{"type": "ChildRefLayout", "properties": {
            "centre": {"child": "Spot"}, "slots": [{"order": 3, "point": {"child": "Spot/Mark"}}]}}],
         "children": [{"name": "Spot", "children": [{"name": "Mark"}]}]}]})");
    GameObject* prefab = LoadPrefab("Assets/Content/Prefabs/Post.prefab");
    ASSERT_NE(prefab, nullptr);
    GameObject* copy = GameObject::Instantiate(prefab);
    ASSERT_NE(copy, nullptr);
    // The prefab and its copy go through the same checks, each against its own tree. A copy that
    // kept the prefab's pointers would fail here, because its centre would be the prefab's Spot
    // and not its own.
    for (GameObject* post : {prefab, copy}) {
        Transform* guard = post->transform()->Find("Guard");
        ASSERT_NE(guard, nullptr);
        const Layout* layout = guard->gameObject()->GetComponent<Layout>();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->centre.get(), guard->Find("Spot"));
        ASSERT_EQ(layout->slots.size(), 1u);
        EXPECT_EQ(layout->slots[0].order, 3);
        EXPECT_EQ(layout->slots[0].point.get(), guard->Find("Spot/Mark"));
    }
}

TEST_F(ChildRefTest, PathsThatDoNotLeadBelowTheObjectBuildNothing) {
    struct Case {
        const char* properties;
        const char* error;
    };
    // Each case pairs a properties object with part of the error it must log. Where the text
    // begins with "properties", it also fixes the place reported, down to the list index as in
    // slots[0].point. The cases cover paths that lead nowhere, an empty path, a value of the wrong
    // type and an unknown key.
    const Case cases[] = {
        // "Spot" exists, but beside the guard, not below it.
        {R"({"centre": {"child": "Spot"}})", "properties.centre: no object at path 'Spot' below 'Guard'"},
        {R"({"centre": {"child": "Guard/Inner"}})", "no object at path 'Guard/Inner' below 'Guard'"},
        {R"({"slots": [{"point": {"child": "Nobody"}}]})", "properties.slots[0].point: no object at path 'Nobody'"},
        {R"({"centre": {"child": ""}})", "properties.centre.child: empty path"},
        {R"({"centre": {"child": 3}})", "properties.centre.child: expected a text"},
        {R"({"centre": {"children": "Inner"}})", R"(expected {"ref": path}, {"child": path})"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        // Several cases log similar messages, so an error left from the case before could
        // otherwise satisfy this one.
        log.Clear();
        // Each case gets its own file name, so no result can come from a prefab loaded for an
        // earlier case.
        const std::string path = "Assets/Content/Prefabs/Bad" + std::to_string(n++) + ".prefab";
        temp.Write(path, std::string(R"({"name": "Post", "children": [{"name": "Spot"}, {"name": "Guard",
            "components": [{"type": "ChildRefLayout", "properties": )") +
                             c.properties + R"(}], "children": [{"name": "Inner"}]}]})");
        // One unresolved reference fails the whole prefab: the caller gets null, not an object
        // with an empty field.
        EXPECT_EQ(LoadPrefab(path), nullptr);
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.error));
    }
}

} // namespace
