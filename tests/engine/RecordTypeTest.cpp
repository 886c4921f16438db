// List properties in prefab files and copies: plain values and records, with references to
// objects of the same file and to assets.
#include "platform/engine/Asset.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// Files store the number, so "pace": 2 reads as Run. Neither value is zero, which lets a Walk
// default be told from a zeroed field.
enum class Pace { Walk = 1, Run = 2 };

// A list element starts from these defaults, and the keys present in the file then replace them.
struct Waypoint {
    Ref<Transform> point;
    float wait = 5.0f;
    Pace pace = Pace::Walk;
};

// Covers three kinds of list element: a record, a plain number and an asset reference.
class Patrol : public engine::Component {
public:
    std::vector<Waypoint> waypoints;
    std::vector<int> order;
    std::vector<Ref<engine::TextAsset>> notes;
};

class RecordTypeTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The names given here are the keys looked up in each list element, and they also appear
        // in messages such as "waypoints[2].colour". The record description has to be complete
        // before it is handed to List.
        engine::RecordType<Waypoint> waypoint;
        waypoint.Field("point", &Waypoint::point).Field("wait", &Waypoint::wait).Field("pace", &Waypoint::pace);
        engine::ComponentRegistry::Register<Patrol>("Patrol")
            .List("waypoints", &Patrol::waypoints, waypoint)
            .List("order", &Patrol::order)
            .List("notes", &Patrol::notes);
        engine::AssetDatabase::set_contentFolder(temp.path().string());
        temp.Write("Assets/Content/Texts/a.bytes", "A");
    }

    static GameObject* Load(const char* path) { return engine::AssetDatabase::LoadAssetAtPath<GameObject>(path); }
};

TEST_F(RecordTypeTest, ListsReadFromAFileAndCopiedWithTheirReferences) {
    // Reference paths begin with the root's own name. The second waypoint leaves out its wait and
    // pace, and the third has an unknown key and no point.
    temp.Write("Assets/Content/Prefabs/Guard.prefab", R"({
        "name": "Guard",
        "components": [{"type": "Patrol", "properties": {
            "waypoints": [{"point": {"ref": "Guard/A"}, "wait": 1.5, "pace": 2},
                          {"point": {"ref": "Guard/B"}},
                          {"wait": 0, "colour": "red"}],
            "order": [2, 0, 1],
            "notes": [{"asset": "Assets/Content/Texts/a.bytes"}, null]}}],
        "children": [{"name": "A"}, {"name": "B"}]})");
    GameObject* prefab = Load("Assets/Content/Prefabs/Guard.prefab");
    ASSERT_NE(prefab, nullptr);
    // An unknown key costs a warning that gives its place, and the rest of the element is still
    // read.
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "waypoints[2].colour"));

    GameObject* copy = GameObject::Instantiate(prefab);
    ASSERT_NE(copy, nullptr);
    // The same checks run on both objects. Find starts from the guard being checked, so the copy
    // passes only if its waypoints point to its own children and not to the prefab's.
    for (GameObject* guard : {prefab, copy}) {
        const Patrol* patrol = guard->GetComponent<Patrol>();
        ASSERT_NE(patrol, nullptr);
        ASSERT_EQ(patrol->waypoints.size(), 3u);
        EXPECT_EQ(patrol->waypoints[0].point.get(), guard->transform()->Find("A"));
        EXPECT_EQ(patrol->waypoints[1].point.get(), guard->transform()->Find("B"));
        EXPECT_EQ(patrol->waypoints[2].point.get(), nullptr);
        EXPECT_FLOAT_EQ(patrol->waypoints[0].wait, 1.5f);
        EXPECT_FLOAT_EQ(patrol->waypoints[1].wait, 5.0f) << "a field left out keeps its default";
        EXPECT_FLOAT_EQ(patrol->waypoints[2].wait, 0.0f);
        EXPECT_EQ(patrol->waypoints[0].pace, Pace::Run);
        EXPECT_EQ(patrol->waypoints[1].pace, Pace::Walk);
        EXPECT_EQ(patrol->order, (std::vector<int>{2, 0, 1}));
        // The null entry keeps its place in the list as an empty reference instead of being
        // dropped.
        ASSERT_EQ(patrol->notes.size(), 2u);
        ASSERT_TRUE(patrol->notes[0]);
        EXPECT_EQ(patrol->notes[0]->text(), "A");
        EXPECT_FALSE(patrol->notes[1]);
    }
}

TEST_F(RecordTypeTest, MalformedListsBuildNothing) {
    struct Case {
        const char* properties;
        const char* error;
    };
    // Each message gives the path down to the faulty element, with indexes counted from zero.
    const Case cases[] = {
        {R"({"order": 3})", "properties.order: expected an array"},
        {R"({"order": [1, "two"]})", "properties.order[1]: expected an integer"},
        {R"({"waypoints": [3]})", "properties.waypoints[0]: expected an object"},
        {R"({"waypoints": [{"point": {"ref": "Nobody"}}]})", "properties.waypoints[0].point: no object at path"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        log.Clear();
        // A separate file for each case keeps its load apart from the earlier ones.
        const std::string path = "Assets/Content/Prefabs/Bad" + std::to_string(n++) + ".prefab";
        temp.Write(path, std::string(R"({"name": "Bad", "components": [{"type": "Patrol", "properties": )") +
                             c.properties + "}]}");
        // One bad element fails the whole prefab, so no half-filled object comes back.
        EXPECT_EQ(Load(path.c_str()), nullptr);
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.error));
    }
}

} // namespace
