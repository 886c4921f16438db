/*
 * Exercises prefab loading and object copying from file to live scene. SetUp registers the fields
 * of Gear by name, points the asset database at a temporary folder and writes prefab files there.
 * The tests load Robot.prefab as a template, pass it to Object::Instantiate and compare values,
 * references and placement between template and copies. Gear records what it saw in Awake, which
 * shows whether properties were in place by then. Registration has to come before loading, because
 * the files name their components by type string.
 */
#include "platform/engine/Asset.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::AssetDatabase;
using engine::Color;
using engine::GameObject;
using engine::Object;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using ::testing::HasSubstr;

// Files store the number, so "mood": 2 has to read back as Angry. The gap at 1 would expose code
// that used the position in the list instead of the value.
enum class Mood { Calm = 0, Angry = 2 };

// One field of every kind a file can set.
class Gear : public engine::Component {
public:
    int count = 0;
    float weight = 0.0f;
    bool shiny = false;
    std::string label;
    engine::Vector2 size;
    Vector3 offset;
    engine::Vector4 extra;
    Color tint;
    Mood mood = Mood::Calm;
    Ref<Transform> socket;
    Ref<GameObject> spare;
    Ref<engine::TextAsset> notes;

    // These two are not in the Field list of SetUp, so a prefab file does not set them. Starting
    // countAtAwake at -1 separates "Awake has not run" from "Awake saw a count of 0".
    int awakeCount = 0;
    int countAtAwake = -1;
    void Awake() override {
        ++awakeCount;
        countAtAwake = count;
    }
};

// Has no Register call, so it can be added directly by type but Instantiate has no entry from
// which to recreate it.
class Unregistered : public engine::Component {};

class InstantiateTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The strings are the keys looked up under "properties" in the prefab JSON, so a renamed
        // key must change here and in the file text together.
        engine::ComponentRegistry::Register<Gear>("Gear")
            .Field("count", &Gear::count)
            .Field("weight", &Gear::weight)
            .Field("shiny", &Gear::shiny)
            .Field("label", &Gear::label)
            .Field("size", &Gear::size)
            .Field("offset", &Gear::offset)
            .Field("extra", &Gear::extra)
            .Field("tint", &Gear::tint)
            .Field("mood", &Gear::mood)
            .Field("socket", &Gear::socket)
            .Field("spare", &Gear::spare)
            .Field("notes", &Gear::notes);
        // Asset paths in the tests start with "Assets/Content/" and are taken relative to this
        // folder, so it is the temporary root and not the Content folder.
        AssetDatabase::set_contentFolder(temp.path().string());
        temp.Write("Assets/Content/Text/notes.txt", "keep it oiled");
        temp.Write("Assets/Content/Prefabs/Bolt.prefab", R"({"name": "Bolt"})");
        // The two reference forms differ: "ref" walks object names inside this prefab, starting
        // with the root's own name, while "asset" names another file below the content folder.
        // Bolt.prefab and notes.txt are written first so that both targets exist when Robot is
        // loaded.
        temp.Write("Assets/Content/Prefabs/Robot.prefab", R"({
            "name": "Robot", "transform": {"position": [0, 1, 0]},
            "components": [{"type": "Gear", "properties": {
                "count": 3, "weight": 2.5, "shiny": true, "label": "r1", "size": [1, 2],
                "offset": [1, 2, 3], "extra": [1, 2, 3, 4], "tint": [1, 0, 0], "mood": 2,
                "socket": {"ref": "Robot/Arm/Hand"},
                "spare": {"asset": "Assets/Content/Prefabs/Bolt.prefab"},
                "notes": {"asset": "Assets/Content/Text/notes.txt"}}}],
            "children": [{"name": "Arm", "transform": {"position": [1, 0, 0]},
                          "children": [{"name": "Hand", "transform": {"position": [0, -1, 0]}}]}]})");
    }
};

TEST_F(InstantiateTest, PrefabLoadsAsAnInertTemplateWithEveryPropertyKindSet) {
    auto* robot = AssetDatabase::LoadAssetAtPath<GameObject>("Assets/Content/Prefabs/Robot.prefab");
    ASSERT_NE(robot, nullptr);
    EXPECT_TRUE(robot->isPrefabAsset());
    EXPECT_FALSE(robot->scene().IsValid());
    // Loading must not place anything in the scene; roots appear there once Instantiate is called.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 0);
    EXPECT_EQ(AssetDatabase::LoadAssetAtPath("Assets/Content/Prefabs/Robot.prefab"), robot); // loaded once

    const Gear* gear = robot->GetComponent<Gear>();
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->awakeCount, 0); // templates get no callbacks
    EXPECT_EQ(gear->count, 3);
    EXPECT_FLOAT_EQ(gear->weight, 2.5f);
    EXPECT_TRUE(gear->shiny);
    EXPECT_EQ(gear->label, "r1");
    EXPECT_EQ(gear->size, engine::Vector2(1, 2));
    EXPECT_EQ(gear->offset, Vector3(1, 2, 3));
    EXPECT_EQ(gear->extra, engine::Vector4(1, 2, 3, 4));
    // The file gives three numbers for tint, so the alpha of 1 is filled in by the loader.
    EXPECT_EQ(gear->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(gear->mood, Mood::Angry);
    // Find starts below the root, so the file's "Robot/Arm/Hand" is "Arm/Hand" here.
    EXPECT_EQ(gear->socket.get(), robot->transform()->Find("Arm/Hand"));
    ASSERT_TRUE(gear->spare);
    EXPECT_EQ(gear->spare->name(), "Bolt");
    ASSERT_TRUE(gear->notes);
    EXPECT_EQ(gear->notes->text(), "keep it oiled");
}

TEST_F(InstantiateTest, CopyIsWokenWithItsPropertiesAndInnerReferencesPointIntoTheCopy) {
    auto* robot = AssetDatabase::LoadAssetAtPath<GameObject>("Assets/Content/Prefabs/Robot.prefab");
    ASSERT_NE(robot, nullptr);
    GameObject* first = Object::Instantiate(robot);
    // The second copy is needed to show that the copies do not share a socket with one another.
    GameObject* second = Object::Instantiate(robot);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Robot(Clone)");
    EXPECT_FALSE(first->isPrefabAsset());
    EXPECT_EQ(first->scene(), engine::SceneManager::GetActiveScene());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 2);

    const Gear* copy = first->GetComponent<Gear>();
    EXPECT_EQ(copy->awakeCount, 1);
    // Awake saw 3 and not the default 0, so properties are applied before callbacks run.
    EXPECT_EQ(copy->countAtAwake, 3);
    EXPECT_EQ(copy->label, "r1");
    EXPECT_EQ(copy->mood, Mood::Angry);
    EXPECT_EQ(copy->socket.get(), first->transform()->Find("Arm/Hand")); // the copy's hand
    EXPECT_NE(copy->socket.get(), second->GetComponent<Gear>()->socket.get());
    EXPECT_EQ(copy->spare.get(), robot->GetComponent<Gear>()->spare.get()); // assets are shared
    EXPECT_EQ(robot->GetComponent<Gear>()->awakeCount, 0);

    Object::DestroyImmediate(first);
    EXPECT_TRUE(Ref<GameObject>(robot)); // the template is untouched
    EXPECT_EQ(robot->transform()->childCount(), 1);
}

TEST_F(InstantiateTest, PlacementUnderAParentAndAtAPose) {
    auto* robot = AssetDatabase::LoadAssetAtPath<GameObject>("Assets/Content/Prefabs/Robot.prefab");
    ASSERT_NE(robot, nullptr);
    Transform* dock = GameObject::Create("Dock")->transform();
    dock->set_position({10, 0, 0});
    dock->set_localScale({2, 2, 2});

    GameObject* local = Object::Instantiate(robot, dock);
    EXPECT_EQ(local->transform()->parent(), dock);
    EXPECT_EQ(local->transform()->localPosition(), Vector3(0, 1, 0));
    // The dock's scale of 2 doubles the local offset: (10, 0, 0) + 2 * (0, 1, 0) = (10, 2, 0).
    EXPECT_EQ(local->transform()->position(), Vector3(10, 2, 0));

    GameObject* world = Object::Instantiate(robot, dock, true);
    // With true as the third argument the template's own position and scale are kept in world
    // space, so the dock's offset and doubling must be cancelled in the local values.
    EXPECT_EQ(world->transform()->position(), Vector3(0, 1, 0));
    EXPECT_EQ(world->transform()->lossyScale(), Vector3(1, 1, 1));

    GameObject* posed = Object::Instantiate(robot, Vector3(5, 5, 5), Quaternion::Euler(0, 90, 0));
    // The given pose replaces the template's root position of (0, 1, 0); it is not added to it.
    EXPECT_EQ(posed->transform()->position(), Vector3(5, 5, 5));
    EXPECT_EQ(posed->transform()->Find("Arm")->position(), Vector3(5, 5, 4)); // arm's +x turned to -z

    // A component as the original: the whole object is copied, its copy returned.
    Gear* gear = Object::Instantiate(local->GetComponent<Gear>());
    ASSERT_NE(gear, nullptr);
    // The suffix is appended to the name of the object being copied, which was itself a copy.
    EXPECT_EQ(gear->gameObject()->name(), "Robot(Clone)(Clone)");
    EXPECT_EQ(gear->gameObject()->transform()->position(), Vector3(10, 2, 0));
}

TEST_F(InstantiateTest, UnregisteredComponentsAreLeftOutOfTheCopyWithAWarning) {
    GameObject* original = GameObject::Create("Thing");
    original->AddComponent<Unregistered>();
    original->AddComponent<Gear>()->label = "kept";
    GameObject* copy = Object::Instantiate(original);
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Gear>()->label, "kept");
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "not a registered component type"));
    // The cast gives the null pointer a type, so that the GameObject overload is chosen.
    EXPECT_EQ(Object::Instantiate(static_cast<GameObject*>(nullptr)), nullptr);

    // The registry also serves adding, finding and destroying by type name.
    engine::Component* byName = copy->AddComponent("Gear");
    EXPECT_NE(dynamic_cast<Gear*>(byName), nullptr);
    // The copy now carries two Gears, the copied one and the one added by name; both lookups must
    // settle on the same one.
    EXPECT_EQ(copy->GetComponent("Gear"), copy->GetComponent<Gear>());
    EXPECT_EQ(copy->AddComponent("NoSuchType"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "unknown component type 'NoSuchType'"));
    Object::DestroyImmediate(copy->GetComponent("Gear"));
    // One of the two Gears was destroyed by name, and the other must survive.
    EXPECT_EQ(copy->GetComponents<Gear>().size(), 1u);
}

TEST_F(InstantiateTest, MalformedPrefabOrUnsafeAssetPathLoadsNothing) {
    // The bad value sits in a child's component, so the message has to build up the whole path to
    // it. One wrong property rejects the entire prefab, not just that child.
    temp.Write("Assets/Content/Prefabs/Broken.prefab",
               R"({"name": "Broken", "children": [{"components": [{"type": "Gear", "properties": {"size": [1]}}]}]})");
    EXPECT_EQ(AssetDatabase::LoadAssetAtPath("Assets/Content/Prefabs/Broken.prefab"), nullptr);
    EXPECT_TRUE(
        log.Has(engine::LogType::Error,
                "Broken.prefab: root.children[0].components[0].properties.size: expected an array of 2 numbers"));

    temp.Write("Assets/Content/Prefabs/Escape.prefab",
               R"({"components": [{"type": "Gear", "properties": {"notes": {"asset": "../secret.txt"}}}]})");
    EXPECT_EQ(AssetDatabase::LoadAssetAtPath("Assets/Content/Prefabs/Escape.prefab"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Escape.prefab: root.components[0].properties.notes.asset"));
    EXPECT_EQ(AssetDatabase::LoadAssetAtPath("/etc/passwd"), nullptr);
    // Rejected loads must not leave half-built objects in the scene.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 0);
}

} // namespace
