// The culling quadtree of a scene's decoration: the area is split in the X-Z plane into four
// quadrants, twice (at most 21 nodes). Each decoration sits in the deepest node whose box
// holds its centre alone among its siblings; a centre outside every child, or on a border
// that two children share, keeps the object at the parent.
#pragma once

#include "platform/engine/Bounds.h"
#include "platform/engine/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
}

namespace rpg {

class BaseBattleScene;
class SceneObjData;
class Tree;

class INode {
public:
    virtual ~INode() = default;
    [[nodiscard]] virtual const engine::Bounds& bound() const noexcept = 0;
    virtual void set_bound(const engine::Bounds& value) noexcept = 0;
    virtual void InsertObj(SceneObjData* obj) = 0;
    // Objects held by nodes in the camera's view go to the scene's decision; those of nodes
    // out of view are moved to the hidden layer.
    virtual void TriggerMove(const engine::Camera* camera, BaseBattleScene* scene) = 0;
    virtual void DrawBound() = 0;
};

class Node final : public INode {
public:
    Node(const engine::Bounds& bound, int depth, Tree* belongTree);

    [[nodiscard]] const engine::Bounds& bound() const noexcept override { return mBound; }
    void set_bound(const engine::Bounds& value) noexcept override { mBound = value; }
    void InsertObj(SceneObjData* obj) override;
    void TriggerMove(const engine::Camera* camera, BaseBattleScene* scene) override;
    void DrawBound() override;

    // Four children: (-x, -z), (-x, +z), (+x, -z), (+x, +z), each of the parent's full height.
    void CerateChild();
    // Moves every object of this node and of its subtree, with their descendants, to the
    // hidden layer.
    void HideSceneObj();

    [[nodiscard]] const std::vector<engine::Ref<SceneObjData>>& ObjList() const noexcept { return objList; }

    engine::Bounds mBound;
    int id;
    int depth;
    Tree* belongTree;
    std::vector<std::unique_ptr<Node>> childList; // empty until the first insertion, when depth allows
    std::vector<engine::Ref<SceneObjData>> objList;
};

class Tree final : public INode {
public:
    // Numbers every node ever made, across trees.
    static inline int nodeInstanceId = 1;
    // Numbers nodes from the start again.
    static void ResetStatics();

    explicit Tree(const engine::Bounds& bound);

    [[nodiscard]] const engine::Bounds& bound() const noexcept override { return mBound; }
    void set_bound(const engine::Bounds& value) noexcept override { mBound = value; }
    void InsertObj(SceneObjData* obj) override { root->InsertObj(obj); }
    void TriggerMove(const engine::Camera* camera, BaseBattleScene* scene) override {
        root->TriggerMove(camera, scene);
    }
    void DrawBound() override { root->DrawBound(); }

    [[nodiscard]] const std::vector<engine::Ref<SceneObjData>>& ObjList() const noexcept { return root->objList; }

    engine::Bounds mBound;
    std::unique_ptr<Node> root;
    int maxDepth = 2;
    int maxChildCount = 4;
};

} // namespace rpg
