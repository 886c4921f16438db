#include "presentation/BattleFlyWordMgr.h"

#include "platform/engine/Object.h"

#include <vector>

namespace rpg {

void BattleFlyWordMgr::InitMgr() {
    if (mHud) {
        return;
    }
    engine::GameObject* hud = engine::GameObject::Create("BattleHud");
    hud->transform()->SetParent(transform(), false);
    mHud = hud;
    mHudVisible = hud->activeSelf();
}

void BattleFlyWordMgr::Clear() {
    engine::Transform* root = HudRootTrans();
    if (root == nullptr) {
        return;
    }
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < root->childCount(); ++i) {
        children.push_back(root->GetChild(i)->gameObject());
    }
    for (engine::GameObject* child : children) {
        engine::Object::Destroy(child);
    }
}

void BattleFlyWordMgr::SetHudVisible(bool visible, float /*recoverTime*/) {
    mHudVisible = visible;
    if (mHud) {
        mHud->SetActive(visible);
    }
}

void BattleDropMgr::Update(float /*deltaTime*/) {
    ++mUpdateCount;
}

} // namespace rpg
