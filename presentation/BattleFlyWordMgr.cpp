#include "presentation/BattleFlyWordMgr.h"

#include "battle/BattleMgr.h"
#include "foundation/ECoreEventType.h"

#include "platform/engine/Object.h"

#include <utility>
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

void BattleDropMgr::Init() {
    EventMgr::AddEventListener(
        ECoreEventType::EID_DROP_ITEMS,
        EventDelegate<CoreEvent<std::vector<engine::Vector3>>>::Bind<&BattleDropMgr::OnDropItems>(this));
}

void BattleDropMgr::UnInit() {
    EventMgr::RemoveEventListener(
        ECoreEventType::EID_DROP_ITEMS,
        EventDelegate<CoreEvent<std::vector<engine::Vector3>>>::Bind<&BattleDropMgr::OnDropItems>(this));
}

void BattleDropMgr::GenerateDropItems(engine::Vector3 startPos, bool createGold, engine::Vector3 toGoldPos,
                                      bool createExp, engine::Vector3 toExpPos, bool createPartnerExp,
                                      engine::Vector3 toPartnerExpPos, bool createJobExp, engine::Vector3 toJobExpPos,
                                      float /*goldRange*/, float /*expRange*/,
                                      const std::vector<std::string>& itemIcons) {
    const std::pair<bool, engine::Vector3> targets[] = {{createGold, toGoldPos},
                                                        {createExp, toExpPos},
                                                        {createPartnerExp, toPartnerExpPos},
                                                        {createJobExp, toJobExpPos}};
    for (const auto& [create, to] : targets) {
        if (create) {
            mDrops.push_back(Drop{startPos, to, {}});
        }
    }
    for (const std::string& icon : itemIcons) {
        mDrops.push_back(Drop{startPos, BattleMgr::s_reward_pos, icon});
    }
}

void BattleDropMgr::OnDropItems(const CoreEvent<std::vector<engine::Vector3>>& e) {
    for (const engine::Vector3& pos : e.Data()) {
        mDrops.push_back(Drop{pos, BattleMgr::s_reward_pos, {}});
    }
}

void BattleDropMgr::Update(float /*deltaTime*/) {
    ++mUpdateCount;
}

} // namespace rpg
