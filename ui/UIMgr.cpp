#include "ui/UIMgr.h"

namespace rpg {

void UIMgr::InitMgr() {
    Init();
}

void UIMgr::Init() {
    engine::Object::DontDestroyOnLoad(gameObject());
    engine::GameObject* root = engine::GameObject::Find("UIRoot");
    if (root == nullptr) {
        root = engine::GameObject::Create("UIRoot");
    }
    engine::Object::DontDestroyOnLoad(root);
    mUIRoot = root;
    mUIRootTrans = root->transform();
}

} // namespace rpg
