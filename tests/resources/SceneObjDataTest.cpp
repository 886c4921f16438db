// Decoration data for culling: the box taken from the object's mesh renderer when it wakes.
#include "resources/SceneObjData.h"

#include "app/ComponentTypes.h"

#include "tests/fixtures/EngineTest.h"

#include "platform/engine/AssetDatabase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Renderer.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::Vector3;

// Checks that decoration data takes its culling box from the mesh renderer on its own object,
// whether the object is built in code or loaded from a prefab. The first test adds the components
// directly and compares the world box with numbers worked out by hand. The second writes a prefab
// into the temporary folder, instantiates it and reads the values back from the copy.
class SceneObjDataTest : public rpgtest::EngineTest {};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SceneObjDataTest, WakeTakesTheMeshRenderersWorldBox) {
    engine::GameObject* rock = engine::GameObject::Create("Rock");
    rock->transform()->set_position({10, 0, 0});
    rock->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    rock->transform()->set_localScale({2, 2, 2});
    auto* mesh = rock->AddComponent<engine::MeshRenderer>();
    // Scaling by 2 gives centre (2, 0, 0) and size (4, 4, 8). The quarter turn about y then moves
    // the centre to (0, 0, -2) and swaps the x and z sizes, and the position adds 10 to x.
    mesh->localBounds = engine::Bounds({1, 0, 0}, {2, 2, 4});
    const SceneObjData* data = rock->AddComponent<SceneObjData>();
    ExpectNear(data->Center(), {10, 0, -2});
    ExpectNear(data->mBounds.size(), {8, 4, 4});

    // Without a mesh renderer (a skinned one does not count) the box stays empty.
    engine::GameObject* figure = engine::GameObject::Create("Figure");
    // Placed off the origin so that a box built from the transform would differ from the empty
    // one.
    figure->transform()->set_position({3, 3, 3});
    figure->AddComponent<engine::SkinnedMeshRenderer>();
    EXPECT_EQ(figure->AddComponent<SceneObjData>()->mBounds, engine::Bounds());
}

TEST_F(SceneObjDataTest, SceneFilesPlaceDecorationAndTheRootsArea) {
    RegisterComponentTypes();
    engine::AssetDatabase::set_contentFolder(temp.path().string());
    // The bush lists its renderer after its decoration data, so the centre expected below also
    // needs the box to be read once both components exist.
    temp.Write("Assets/Content/Prefabs/Yard.prefab", R"({
        "name": "Yard",
        "components": [{"type": "SceneRoot", "properties": {"mainBoundCenter": [0, 1, 0], "mainBoundSize": [40, 2, 40]}}],
        "children": [{"name": "Bush", "transform": {"position": [5, 0, 5]},
                      "components": [{"type": "SceneObjData", "properties": {"mbIsUsed": false, "mStatus": 1}},
                                     {"type": "MeshRenderer", "properties": {"boundsSize": [1, 1, 1]}}]}]})");
    auto* prefab = engine::AssetDatabase::LoadAssetAtPath<engine::GameObject>("Assets/Content/Prefabs/Yard.prefab");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* yard = engine::GameObject::Instantiate(prefab);
    const SceneRoot* root = yard->GetComponent<SceneRoot>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mainBound, engine::Bounds({0, 1, 0}, {40, 2, 40}));
    const SceneObjData* bush = yard->GetComponentInChildren<SceneObjData>();
    ASSERT_NE(bush, nullptr);
    EXPECT_FALSE(bush->mbIsUsed);
    EXPECT_EQ(bush->Status(), SceneObjStatus::New);
    ExpectNear(bush->Center(), {5, 0, 5});
}

} // namespace
} // namespace rpg
