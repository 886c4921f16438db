#include "app/GameMgr.h"

#include "platform/engine/GameObject.h"

namespace rpg {

namespace internal {

engine::GameObject* RootGameObject()
{
    GameMgr* root = GameMgr::instance().get();
    return root != nullptr ? root->gameObject() : nullptr;
}

} // namespace internal

void GameMgr::Awake()
{
    set_instance(this);
    engine::Object::DontDestroyOnLoad(gameObject());
}

} // namespace rpg
