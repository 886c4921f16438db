/*
 * Drives scene loading and unloading with small scene files written to a temporary folder. Each
 * test registers its files as the build list, loads by name or index, and compares the outcome
 * with a shared event log. Marker components add their waking and destruction to that log and the
 * fixture's handlers add the scene events, so one list shows the order across both. The rest
 * covers asynchronous steps, objects that outlive a load, and files that are malformed or name
 * unknown types.
 */
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Global because both the components and the scene handlers append to it; SetUp empties it so that
// no test sees another's events.
std::vector<std::string> g_events;

// Records what it saw when it woke: the file's properties are set before Awake.
class Marker : public engine::Component {
public:
    int count = 0;
    std::string label;
    Ref<engine::Transform> target;
    // Starts at -1 to tell a marker that did not wake from one that woke with the default count of
    // 0.
    int countAtAwake = -1;

    void Awake() override {
        countAtAwake = count;
        g_events.push_back("Awake " + label);
    }
    void OnDestroy() override { g_events.push_back("OnDestroy " + label); }
};

class SceneManagerTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
        engine::ComponentRegistry::Register<Marker>("Marker")
            .Field("count", &Marker::count)
            .Field("label", &Marker::label)
            .Field("target", &Marker::target);
        // The handlers capture nothing and write to the global log, so they do not depend on the
        // fixture object's lifetime.
        SceneManager::sceneLoaded().Add([](Scene s, LoadSceneMode m) {
            g_events.push_back("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
        SceneManager::sceneUnloaded().Add([](Scene s) { g_events.push_back("unloaded " + s.name()); });
        SceneManager::activeSceneChanged().Add([](Scene, Scene now) { g_events.push_back("active " + now.name()); });
    }

    // A scene with one root object named after the scene, holding a Marker labelled alike.
    std::string SimpleScene(const std::string& name) {
        // The name is pasted into the JSON unescaped, so it must not contain quotes or
        // backslashes. It serves as file name, object name and label, which is why events such as
        // "Awake First" identify their scene.
        return temp
            .Write("Scenes/" + name + ".scene",
                   R"({"objects": [{"name": ")" + name +
                       R"(", "components": [{"type": "Marker", "properties": {"label": ")" + name + R"("}}]}]})")
            .string();
    }

    // A file's position in this list is its build index, counted from zero.
    void UseScenes(const std::vector<std::string>& files) { SceneManager::SetBuildScenes(files); }
};

TEST_F(SceneManagerTest, SingleLoadBuildsTheFileTreeWithPropertiesSetBeforeWaking) {
    // Hall's marker refers to Door, a child that appears later in the same file, so the reference
    // can be resolved only once the child exists.
    UseScenes({temp.Write("Scenes/Town.scene", R"({"objects": [
        {"name": "Hall", "layer": "UI", "tag": "Player",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "Marker", "properties": {
             "count": 7, "label": "hall", "target": {"ref": "Hall/Door"}}}],
         "children": [
             {"name": "Door", "transform": {"position": [0, 0, 1]}},
             {"name": "Cellar", "active": false, "components": [{"type": "Marker", "enabled": false}]}]},
        {"name": "Well"}]})")
                   .string()});
    ASSERT_TRUE(SceneManager::LoadScene("Town"));

    const Scene town = SceneManager::GetActiveScene();
    EXPECT_EQ(town.name(), "Town");
    EXPECT_EQ(town.buildIndex(), 0);
    const auto roots = town.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    GameObject* hall = roots[0];
    EXPECT_EQ(hall->name(), "Hall");
    EXPECT_EQ(roots[1]->name(), "Well");
    // The file gives the layer by name; "UI" is layer 5.
    EXPECT_EQ(hall->layer(), 5);
    EXPECT_EQ(hall->tag(), "Player");

    auto* marker = hall->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->countAtAwake, 7);
    EXPECT_EQ(marker->label, "hall");
    engine::Transform* door = hall->transform()->Find("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(marker->target.get(), door);
    EXPECT_NEAR(door->position().x, 3.0f, 1e-4f); // (1, 2, 3) + yaw of 90 turns 2 * forward to +x
    // The turned offset lies wholly along x, so z stays at the parent's 3.
    EXPECT_NEAR(door->position().z, 3.0f, 1e-4f);

    GameObject* cellar = hall->transform()->Find("Cellar")->gameObject();
    EXPECT_FALSE(cellar->activeInHierarchy());
    EXPECT_FALSE(cellar->GetComponent<Marker>()->enabled());
    // The scene present before the load goes first, the new one becomes active before its
    // components wake, and the loaded event comes last. The bare "Awake " belongs to the Cellar's
    // marker, which has no label.
    EXPECT_THAT(g_events,
                ElementsAre("unloaded Untitled", "active Town", "Awake hall", "Awake ", "loaded Town single"));
}

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsSurvivingObjects) {
    UseScenes({SimpleScene("First"), SimpleScene("Second"), SimpleScene("Third")});
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    ASSERT_TRUE(SceneManager::LoadScene("Second", LoadSceneMode::Additive));
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<Marker>();
    engine::Object::DontDestroyOnLoad(keeper);
    // A Ref compares equal to null once its object is destroyed, so it can be tested after the
    // load where a raw pointer could not.
    const Ref<GameObject> firstRoot(SceneManager::GetSceneByName("First").GetRootGameObjects().front());
    // Drops the events of the setup, including the keeper's own waking.
    g_events.clear();

    ASSERT_TRUE(SceneManager::LoadScene(2)); // Third, by build index
    EXPECT_TRUE(firstRoot == nullptr);
    ASSERT_NE(keeper, nullptr);
    EXPECT_TRUE(Ref<GameObject>(keeper));
    EXPECT_TRUE(keeper->survivesSceneLoads());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Third");
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    // Within each old scene the objects are destroyed before its unloaded event, and both scenes
    // are gone before Third wakes. There is no unlabelled "OnDestroy " here, which shows that the
    // keeper's marker was left alone.
    EXPECT_THAT(g_events, ElementsAre("OnDestroy First", "unloaded First", "OnDestroy Second", "unloaded Second",
                                      "active Third", "Awake Third", "loaded Third single"));
}

TEST_F(SceneManagerTest, AdditiveLoadsAndAsynchronousUnload) {
    UseScenes({SimpleScene("Base"), SimpleScene("Overlay")});
    ASSERT_TRUE(SceneManager::LoadScene("Base"));
    ASSERT_TRUE(SceneManager::LoadScene("Overlay", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Base");
    // An additive load leaves Base active. Making Overlay active means its unloading has to hand
    // that role back, which gives the "active Base" event below.
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Overlay")));
    g_events.clear();

    auto unload = SceneManager::UnloadSceneAsync("Overlay");
    ASSERT_NE(unload, nullptr);
    EXPECT_TRUE(SceneManager::GetSceneByName("Overlay").IsValid()); // still there during the frame
    RunFrames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(SceneManager::GetSceneByName("Overlay").IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Base");
    EXPECT_THAT(g_events, ElementsAre("OnDestroy Overlay", "unloaded Overlay", "active Base"));

    // One scene has to remain, so the request is refused at once with a null operation and an
    // error.
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Base"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "last loaded scene"));
}

TEST_F(SceneManagerTest, AsynchronousLoadAdvancesOverFrames) {
    UseScenes({SimpleScene("Base"), SimpleScene("Far")});
    ASSERT_TRUE(SceneManager::LoadScene("Base"));
    g_events.clear();
    auto load = SceneManager::LoadSceneAsync("Far");
    ASSERT_NE(load, nullptr);
    bool completed = false;
    // The handler writes to a local variable by reference, so that variable has to live until the
    // operation completes.
    load->AddCompletedHandler([&](engine::AsyncOperation&) { completed = true; });
    EXPECT_EQ(load->progress(), 0.0f);

    // The first frame moves progress to one half without touching the scenes: Far does not exist
    // yet and no event has fired. The second frame does the whole exchange, in the order of a
    // direct load.
    RunFrames(1);
    EXPECT_FALSE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 0.5f);
    EXPECT_FALSE(SceneManager::GetSceneByName("Far").IsValid());
    EXPECT_TRUE(g_events.empty());

    RunFrames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Far");
    EXPECT_THAT(g_events,
                ElementsAre("OnDestroy Base", "unloaded Base", "active Far", "Awake Far", "loaded Far single"));
}

TEST_F(SceneManagerTest, MalformedSceneFileNamesTheFileAndPlaceAndLoadsNothing) {
    struct Case {
        const char* what;
        const char* text;
        const char* place;
    };
    // The third member is a part of the expected message. In the first case the second line is two
    // spaces and then {"name": "A",,}: the brace is column 3, the first comma column 15, and the
    // second, where parsing fails, column 16.
    const Case cases[] = {
        {"not JSON", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "line 2, column 16"},
        {"no object list", R"({"things": []})", "top level: missing \"objects\""},
        {"wrong property type", R"({"objects": [{"components": [{"type": "Marker", "properties": {"count": "x"}}]}]})",
         "objects[0].components[0].properties.count: expected an integer"},
        {"fraction for an int", R"({"objects": [{"components": [{"type": "Marker", "properties": {"count": 1.5}}]}]})",
         "properties.count: expected an integer"},
        {"bad vector", R"({"objects": [{"children": [{"transform": {"position": [1, 2]}}]}]})",
         "objects[0].children[0].transform.position: expected an array of 3 numbers"},
        {"reference to nothing",
         R"({"objects": [{"name": "A", "components": [{"type": "Marker", "properties": {"target": {"ref": "A/B"}}}]}]})",
         "properties.target: no object at path 'A/B'"},
        {"unknown layer", R"({"objects": [{"layer": "Nowhere"}]})", "objects[0].layer: unknown layer 'Nowhere'"},
        {"component without type", R"({"objects": [{"components": [{}]}]})",
         "objects[0].components[0]: missing \"type\""},
    };
    // Bad.scene has to be in the list to be found by name. It starts empty and is rewritten for
    // each case under the same path, so every attempt must read the file anew.
    UseScenes({SimpleScene("Good"), temp.Write("Scenes/Bad.scene", "").string()});
    ASSERT_TRUE(SceneManager::LoadScene("Good"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        temp.Write("Scenes/Bad.scene", c.text);
        log.Clear();
        EXPECT_FALSE(SceneManager::LoadScene("Bad"));
        // The asynchronous form reports a malformed file by returning null straight away, not
        // through an operation that fails later.
        EXPECT_EQ(SceneManager::LoadSceneAsync("Bad", LoadSceneMode::Additive), nullptr);
        // One error from each of the two calls; the first entry, examined below, comes from the
        // direct load.
        ASSERT_EQ(log.Count(engine::LogType::Error), 2);
        const std::string message = log.entries().front().message;
        EXPECT_THAT(message, HasSubstr("Bad.scene: "));
        EXPECT_THAT(message, HasSubstr(c.place));
        // A single load would normally replace Good. That it is still there, active and with its
        // one root, shows that the file is rejected before anything is unloaded or built.
        EXPECT_EQ(SceneManager::sceneCount(), 1);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Good");
        EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
    }
    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "neither in the host's scene list nor in an open bundle"));
}

TEST_F(SceneManagerTest, UnknownComponentTypeIsLoggedAndTheObjectKeptWithoutIt) {
    // Two kinds of unknown name: a component type, which loses that component and logs an error,
    // and a property, which is skipped with a warning. Neither stops the load.
    UseScenes({temp.Write("Scenes/Odd.scene", R"({"objects": [{"name": "Box", "components": [
        {"type": "NoSuchThing", "properties": {"x": 1}},
        {"type": "Marker", "properties": {"label": "box", "unheardOf": 3}}]}]})")
                   .string()});
    ASSERT_TRUE(SceneManager::LoadScene("Odd"));
    GameObject* box = GameObject::Find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->components().size(), 2u); // transform and marker
    EXPECT_EQ(box->GetComponent<Marker>()->label, "box");
    EXPECT_TRUE(log.Has(engine::LogType::Error, "unknown component type 'NoSuchThing'"));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "unheardOf"));
}

} // namespace
