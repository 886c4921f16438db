/*
 * Sorts decoration into a quadtree that grows as objects arrive, and walks it to decide what is
 * shown. An insertion descends from the root, splitting childless nodes above the depth limit, and
 * a camera move descends the same way, hiding whole branches out of view. Nodes read their limits
 * through belongTree, so the tree must stay at its address while they live.
 */
#include "resources/Tree.h"

#include "battle/BaseBattleScene.h"
#include "foundation/CommonUtil.h"
#include "foundation/SceneObjectUtils.h"
#include "foundation/StartUpValues.h"
#include "presentation/BattleCamera.h"
#include "resources/SceneObjData.h"

#include "platform/engine/GameObject.h"

namespace rpg {
namespace {

const internal::StartUpValues kStartUp{Tree::nodeInstanceId};

} // namespace

Node::Node(const engine::Bounds& bound, int depth_, Tree* belongTree_)
    : mBound(bound), id(Tree::nodeInstanceId++), depth(depth_), belongTree(belongTree_) {}

void Node::InsertObj(SceneObjData* obj) {
    if (obj == nullptr || !obj->mbIsUsed) {
        return;
    }
    // With maxDepth 2, nodes at depth 0 and 1 split on their first object and those at depth 2
    // stay leaves.
    if (depth < belongTree->maxDepth && childList.empty()) {
        CerateChild();
    }
    if (childList.empty()) {
        objList.emplace_back(obj);
        return;
    }
    Node* holder = nullptr;
    int holders = 0;
    for (const auto& child : childList) {
        if (child->mBound.Contains(obj->Center()) && ++holders == 1) {
            holder = child.get();
        }
        // A second holder already settles that the object stays here, so the rest need no test.
        if (holders > 1) {
            break;
        }
    }
    if (holders == 1) {
        holder->InsertObj(obj);
    } else {
        objList.emplace_back(obj);
    }
}

void Node::CerateChild() {
    const engine::Vector3 c = mBound.center();
    const engine::Vector3 s = mBound.size();
    const engine::Vector3 size(s.x / 2.0f, s.y, s.z / 2.0f);
    // A quarter of the size leads from the parent's centre to a child's: a 40 by 80 area centred
    // on 0, 0 gives 20 by 40 children centred at x ±10 and z ±20.
    const float dx = s.x / 4.0f;
    const float dz = s.z / 4.0f;
    childList.clear();
    childList.reserve(static_cast<std::size_t>(belongTree->maxChildCount));
    for (const auto& [sx, sz] : {std::pair{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}}) {
        const engine::Vector3 center(c.x + sx * dx, c.y, c.z + sz * dz);
        childList.push_back(std::make_unique<Node>(engine::Bounds(center, size), depth + 1, belongTree));
    }
}

void Node::TriggerMove(const engine::Camera* camera, BaseBattleScene* scene) {
    // A node's own objects go to the scene without a test here, since the caller tested its box.
    // The root's box is not tested at all.
    for (const auto& obj : objList) {
        if (obj && scene != nullptr) {
            scene->SetSceneOjbVis(obj.get());
        }
    }
    for (const auto& child : childList) {
        if (SceneObjectUtils::CheckBoundIsInCamera(child->mBound, camera)) {
            child->TriggerMove(camera, scene);
        } else {
            child->HideSceneObj();
        }
    }
}

void Node::HideSceneObj() {
    const int hidden = BattleCamera::hideLayer();
    for (const auto& obj : objList) {
        if (obj) {
            CommonUtil::SetGameObjectLayer(obj->gameObject(), hidden);
        }
    }
    for (const auto& child : childList) {
        child->HideSceneObj();
    }
}

void Node::DrawBound() {
    for (const auto& child : childList) {
        child->DrawBound();
    }
}

void Tree::ResetStatics() {
    kStartUp.Restore();
}

// Members initialise in declaration order, so the root is built before maxDepth and maxChildCount
// have values. Node's constructor must therefore only store the tree pointer, not read through it.
Tree::Tree(const engine::Bounds& bound) : mBound(bound), root(std::make_unique<Node>(bound, 0, this)) {}

} // namespace rpg
