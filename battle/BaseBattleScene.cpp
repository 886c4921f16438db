#include "battle/BaseBattleScene.h"

namespace rpg {

void BaseBattleScene::SetSceneOjbVis(SceneObjData*) {}

} // namespace rpg
