// Scene decoration that takes part in culling: SceneObjData on each decoration object and
// SceneRoot on the scene's root object, which gives the culled area and keeps the scene's tree.
#pragma once

#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"

#include <memory>

namespace rpg {

class Tree;

enum class SceneObjStatus { Old = 0, New = 1 };

class SceneObjData : public engine::Component {
public:
    bool mbIsUsed = true;   // false objects are never inserted into a tree
    engine::Bounds mBounds; // world bounds of the object's mesh renderer, taken on wake
    SceneObjStatus mStatus = SceneObjStatus::Old;

    [[nodiscard]] engine::Vector3 Center() const noexcept { return mBounds.center(); }
    [[nodiscard]] SceneObjStatus Status() const noexcept { return mStatus; }
    void set_Status(SceneObjStatus value) noexcept { mStatus = value; }

    void Awake() override;
};

class SceneRoot : public engine::Component {
public:
    engine::Bounds mainBound; // the area the culling tree covers, set by the scene's author
    bool bInitEnd = false;
    std::shared_ptr<Tree> mTree;

    [[nodiscard]] bool InitEnd() const noexcept { return bInitEnd; }
    void set_InitEnd(bool value) noexcept { bInitEnd = value; }
    [[nodiscard]] const std::shared_ptr<Tree>& T() const noexcept { return mTree; }
    void set_T(std::shared_ptr<Tree> value) { mTree = std::move(value); }
};

} // namespace rpg
