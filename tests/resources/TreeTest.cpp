// The culling quadtree: node order and numbering, where decorations settle, and which of them
// the camera's view hands to the battle scene and which it hides.
#include "resources/Tree.h"

#include "battle/BaseBattleScene.h"
#include "resources/SceneObjData.h"

#include "tests/fixtures/EngineTest.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Quaternion.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::Bounds;
using engine::Vector3;

// Records the decorations it is asked about and shows them on the default layer.
class RecordingScene : public BaseBattleScene {
public:
    void SetSceneOjbVis(SceneObjData* obj) override {
        decided.push_back(obj->gameObject()->name());
        // Changes this object only, not its children, which lets a test tell the scene's decision
        // apart from the tree's hiding.
        obj->gameObject()->set_layer(0);
    }
    // Names in the order asked; they pile up over passes until a test clears them.
    std::vector<std::string> decided;
};

class TreeTest : public rpgtest::EngineTest {
protected:
    // A decoration centred at `at` with one child object, both starting on layer 5.
    static SceneObjData* Decoration(const std::string& name, Vector3 at, bool used = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        engine::GameObject* part = engine::GameObject::Create(name + "Part");
        part->transform()->SetParent(go->transform(), false);
        go->set_layer(5);
        part->set_layer(5);
        auto* data = go->AddComponent<SceneObjData>();
        // Set after the component is added, because waking without a mesh renderer leaves the box
        // empty. The object itself stays at the origin, so only this box tells the tree where the
        // decoration is.
        data->mBounds = Bounds(at, {1, 1, 1});
        data->mbIsUsed = used;
        return data;
    }

    // The child indexes leading to the node that holds the object; nothing when none does.
    static std::optional<std::vector<int>> PathTo(const Node& node, const SceneObjData* obj) {
        for (const auto& held : node.ObjList()) {
            // An empty path means this very node holds the object, which at the top level is the
            // root.
            if (held.get() == obj) return std::vector<int>{};
        }
        for (std::size_t i = 0; i < node.childList.size(); ++i) {
            if (auto below = PathTo(*node.childList[i], obj)) {
                // The path is built from the bottom up: the holder returns {}, and each ancestor
                // puts its own child index in front, so a leaf under quadrant 3 may give {3} and
                // then {3, 3}.
                below->insert(below->begin(), static_cast<int>(i));
                return below;
            }
        }
        return std::nullopt;
    }

    // Spans -20 to 20 in x and z and -5 to 5 in y.
    static constexpr Bounds kArea{Vector3(0, 0, 0), Vector3(40, 10, 40)};
};

TEST_F(TreeTest, QuadrantsInOrderSplitOnlyInTheGroundPlane) {
    // The id counter is static and outlives a tree, so ids are compared relative to its value
    // before this tree is built.
    const int first = Tree::nodeInstanceId;
    Tree tree(kArea);
    EXPECT_EQ(tree.maxDepth, 2);
    EXPECT_EQ(tree.maxChildCount, 4);
    EXPECT_EQ(tree.root->id, first);
    EXPECT_TRUE(tree.root->childList.empty()) << "children come with the first insertion";
    tree.InsertObj(Decoration("Rock", {-15, 0, -15}));

    const Node& root = *tree.root;
    ASSERT_EQ(root.childList.size(), 4u);
    // The index runs through z first and then x: low x takes 0 and 1, high x takes 2 and 3. The
    // height of 10 is never halved.
    const Vector3 quadrants[] = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, -10}, {10, 0, 10}};
    for (int i = 0; i < 4; ++i) {
        const Node& child = *root.childList[static_cast<std::size_t>(i)];
        EXPECT_EQ(child.id, first + 1 + i);
        EXPECT_EQ(child.depth, 1);
        EXPECT_EQ(child.bound(), Bounds(quadrants[i], {20, 10, 20}));
    }
    const Node& split = *root.childList[0];
    ASSERT_EQ(split.childList.size(), 4u);
    const Vector3 eighths[] = {{-15, 0, -15}, {-15, 0, -5}, {-5, 0, -15}, {-5, 0, -5}};
    for (int i = 0; i < 4; ++i) {
        const Node& leaf = *split.childList[static_cast<std::size_t>(i)];
        // The root takes first and its four quadrants the next four ids, so all siblings are
        // numbered before the first quadrant splits and its leaves start at first + 5.
        EXPECT_EQ(leaf.id, first + 5 + i);
        EXPECT_EQ(leaf.bound(), Bounds(eighths[i], {10, 10, 10}));
        EXPECT_TRUE(leaf.childList.empty()) << "depth 2 is the last";
    }
    EXPECT_EQ(split.childList[0]->ObjList().size(), 1u);
    // Only the branch the rock went down is split further.
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(root.childList[static_cast<std::size_t>(i)]->childList.empty());
}

TEST_F(TreeTest, DecorationSettlesInTheDeepestNodeHoldingItsCentreAlone) {
    struct Case {
        const char* what;
        Vector3 centre;
        bool used;
        std::optional<std::vector<int>> path;
    };
    // A centre goes down only while exactly one child holds it. (12, 0, 17) lies in quadrant 3 (0
    // to 20) and then in its child 3 (10 to 20). With x = -10 it fits quadrant 0 but sits on the
    // line between two of its leaves, so it stops there. Centres that no child holds stay at the
    // root.
    const Case cases[] = {
        {"inside a deep quadrant", {12, 0, 17}, true, std::vector<int>{3, 3}},
        {"on the area's centre", {0, 0, 0}, true, std::vector<int>{}},
        {"on a border of two quadrants", {0, 0, -15}, true, std::vector<int>{}},
        {"on a border inside a quadrant", {-10, 0, -15}, true, std::vector<int>{0}},
        {"outside the area", {100, 0, 0}, true, std::vector<int>{}},
        {"above the area's height", {-15, 50, -15}, true, std::vector<int>{}},
        {"not used", {-15, 0, -15}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree(kArea);
        SceneObjData* obj = Decoration("Deco", c.centre, c.used);
        tree.InsertObj(obj);
        // An empty path and no path are different results: the first is an object kept at the
        // root, the second one that was never stored.
        EXPECT_EQ(PathTo(*tree.root, obj), c.path);
    }
}

TEST_F(TreeTest, QuadrantsOutOfViewAreHiddenAndTheRestGoToTheScene) {
    // Looking straight down on x in [-21, -1] and z in [-9, 11].
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    eye->transform()->set_position({-11, 50, 1});
    eye->transform()->set_rotation(engine::Quaternion::Euler(90, 0, 0));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // Half the view's height; with aspect 1 the view reaches 10 to each side of the camera's x and
    // z.
    camera->orthographicSize = 10;
    camera->set_aspect(1);

    Tree tree(kArea);
    for (auto [name, at] : {std::pair{"Middle", Vector3(0, 0, 0)},
                            {"Beyond", {100, 0, 100}},
                            {"Near", {-8, 0, -2}},
                            {"Behind", {-15, 0, -15}},
                            {"Far", {15, 0, 15}}}) {
        tree.InsertObj(Decoration(name, at));
    }
    RecordingScene scene;
    tree.TriggerMove(camera, &scene);
    // The root's own objects come first, even Beyond, which is far out of view. Near follows from
    // the leaf covering -10 to 0 in x and z, which the view overlaps.
    EXPECT_EQ(scene.decided, (std::vector<std::string>{"Middle", "Beyond", "Near"}))
        << "objects held at the root always go to the scene";
    const int hidden = engine::LayerMask::NameToLayer("Hide");
    // Far's whole quadrant starts at x = 0, past the view's edge at -1. Behind shares a visible
    // quadrant with Near, but its leaf ends at z = -10, short of the view's edge at -9. Hiding
    // reaches the child parts too.
    for (const char* name : {"Far", "FarPart", "Behind", "BehindPart"}) {
        EXPECT_EQ(engine::GameObject::Find(name)->layer(), hidden) << name;
    }
    EXPECT_EQ(engine::GameObject::Find("Near")->layer(), 0);
    EXPECT_EQ(engine::GameObject::Find("NearPart")->layer(), 5) << "the scene decides about its own object";
    EXPECT_TRUE(engine::GameObject::Find("Far")->activeSelf()) << "culling changes layers only";

    // Whatever the scene would decide, a hidden quadrant hides all of its subtree again.
    engine::GameObject::Find("Far")->set_layer(0);
    // Without this the second pass would add to the first one's names and the count below would be
    // 6.
    scene.decided.clear();
    tree.TriggerMove(camera, &scene);
    EXPECT_EQ(engine::GameObject::Find("Far")->layer(), hidden);
    // The same three are asked about again although the camera has not moved; hidden objects never
    // reach the scene.
    EXPECT_EQ(scene.decided.size(), 3u);
}

} // namespace
} // namespace rpg
