// The base of the battle scenes. Only the culling tree's hook is here so far: the kinds decide
// each visible decoration's layer.
#pragma once

namespace rpg {

class SceneObjData;

class BaseBattleScene {
public:
    virtual ~BaseBattleScene() = default;

    // Called by the culling tree for every decoration held by a node in the camera's view.
    virtual void SetSceneOjbVis(SceneObjData* obj);
};

} // namespace rpg
